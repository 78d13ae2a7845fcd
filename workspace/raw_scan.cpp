/*
 * The workspace file's raw bytes, read as the profile functions read them:
 * line by line and character by character, so that the second byte of a
 * double-byte character is never taken for a bracket. One reading of lines
 * and section lines serves two ends.
 *
 * The scan for one section: a whole-section write replaces every line of
 * its section, and empties every other section of that name, with what one
 * read of the section showed; the scan tells whether that read showed all
 * of it. Where systems may read the bytes differently (a NUL, a lone
 * carriage return, an end-of-file mark, a character cut short, a line that
 * only some of them take for a header), the scan gives no answer and the
 * caller keeps to the key-by-key calls, which are right everywhere.
 *
 * The file's split into sections, by which they are listed, renamed,
 * moved, deleted and put back, names every section as the profile
 * functions list it. For Windows and Wine alike a header is a line whose
 * first character other than spaces and tabs is '[', and its name ends at
 * the line's last ']' character, without the spaces and tabs around it
 * (the scan, which only needs to know when to give up, allows for a
 * system that ends it at the first). Where systems may read a line
 * otherwise (other bytes before the '[', no ']', a character at either end
 * of the name that some take for a blank, a name the code page does not
 * give back as the same bytes, besides what the scan gives up on), the
 * split refuses the whole file: a change made on the sections it found
 * could cut or join sections where another system sees them otherwise.
 */
#include "quillorn.h"

enum ByteKind { PLAIN, LINE_FEED, CARRIAGE_RETURN, UNREADABLE, LEAD };

/* A file's bytes and the kind of each byte value in its code page. */
struct RawText {
    const BYTE *bytes;
    DWORD size;
    const BYTE *lead;
    BYTE kind[256];
    DWORD high;            /* 0x80808080 where the code page has lead bytes */
};

static void start_text(RawText *text, const BYTE *bytes, DWORD size, const BYTE lead[256])
{
    text->bytes = bytes;
    text->size = size;
    text->lead = lead;
    text->high = 0;
    for (int c = 0; c < 256; c++) {
        text->kind[c] = lead[c] ? LEAD : PLAIN;
        text->high |= lead[c] ? 0x80808080 : 0;
    }
    text->kind['\n'] = LINE_FEED;
    text->kind['\r'] = CARRIAGE_RETURN;
    text->kind[0] = text->kind[0x1A] = UNREADABLE;
}

void fill_lead_bytes(BYTE lead[256])
{
    for (int c = 0; c < 256; c++)
        lead[c] = c >= 0x80 && IsDBCSLeadByte(static_cast<BYTE>(c));
}

/* The blanks the profile functions drop around a line, a key, a value and
 * a section's name. */
static BOOL is_blank(BYTE c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

/* Characters some system may drop around a section's name. */
static BOOL may_be_blank(WCHAR c)
{
    return c <= ' ' || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
           c == 0xFEFF;
}

/* A section's name in Unicode without blanks around it, in upper and in
 * lower case: systems differ in which of the two they compare. */
struct WideName {
    WCHAR upper[MAX_PATH];
    WCHAR lower[MAX_PATH];
    int length;
    BOOL ascii;            /* every character below 0x80 */
};

static BOOL widen_name(const BYTE *text, int length, WideName *name)
{
    int units = length ? MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char *>(text),
                                             length, name->upper, MAX_PATH) : 0;
    if (length && units <= 0)
        return FALSE;
    int start = 0;
    while (start < units && may_be_blank(name->upper[start]))
        start++;
    while (units > start && may_be_blank(name->upper[units - 1]))
        units--;
    name->length = units - start;
    for (int i = 0; i < name->length; i++)
        name->lower[i] = name->upper[i] = name->upper[start + i];
    CharUpperBuffW(name->upper, name->length);
    CharLowerBuffW(name->lower, name->length);
    name->ascii = TRUE;
    for (int i = 0; i < name->length; i++)
        name->ascii &= name->upper[i] < 0x80;
    return TRUE;
}

/* Character by character, either case: this takes in both systems'
 * comparisons and same_workspace_name's as well, which Undo relies on to
 * find the section a save changed. */
static BOOL same_letters(const WideName *a, const WideName *b)
{
    if (a->length != b->length)
        return FALSE;
    for (int i = 0; i < a->length; i++)
        if (a->upper[i] != b->upper[i] && a->lower[i] != b->lower[i])
            return FALSE;
    return TRUE;
}

/* Whether some system may read these bytes as the name `wanted`; a name too
 * long to convert here is taken to be it. */
static BOOL may_name(const BYTE *text, DWORD length, const WideName *wanted)
{
    /* Most names are ASCII, whose blanks and cases need no conversion. */
    DWORD start = 0, end = length;
    while (start < end && text[start] <= ' ')
        start++;
    while (end > start && text[end - 1] <= ' ')
        end--;
    BOOL ascii = wanted->ascii;
    for (DWORD i = start; ascii && i < end; i++)
        ascii = text[i] < 0x80;
    if (ascii) {
        if (end - start != static_cast<DWORD>(wanted->length))
            return FALSE;
        for (DWORD i = 0; i < end - start; i++) {
            BYTE c = text[start + i];
            if (static_cast<BYTE>(ascii_upper(static_cast<char>(c))) != wanted->upper[i])
                return FALSE;
        }
        return TRUE;
    }
    WideName name;
    if (length >= MAX_PATH || !widen_name(text, static_cast<int>(length), &name))
        return TRUE;
    return same_letters(&name, wanted);
}

/* One line of the file: where its text ends and where the next starts. */
struct RawLine {
    DWORD text_end;
    DWORD next;
};

/* Nearly every byte of a file is PLAIN, so they are passed over four at a
 * time; x86 reads a word at any address. */
typedef DWORD __attribute__((aligned(1), may_alias)) UnalignedWord;

/* The first byte from `i` on that may be other than PLAIN, or the size.
 * Every line end and unreadable byte is below 0x20, and every lead byte is
 * 0x80 or above, which `high` takes in. The subtraction borrows from a byte
 * only above one under 0x20, so the lowest byte it marks is the first such.
 * A ']' is PLAIN here: only a header's brackets count, and header_of()
 * finds those. */
static DWORD next_stop(const RawText *text, DWORD i)
{
    const BYTE *bytes = text->bytes;
    DWORD size = text->size, high = text->high;
    for (; i + 4 <= size; i += 4) {
        DWORD word = *reinterpret_cast<const UnalignedWord *>(bytes + i);
        DWORD stops = (((word - 0x20202020) & ~word) | (word & high)) & 0x80808080;
        if (stops)
            return i + __builtin_ctz(stops) / 8;
    }
    while (i < size && text->kind[bytes[i]] == PLAIN)
        i++;
    return i;
}

/* FALSE when systems may not agree on where the line from `i` ends. */
static BOOL walk_line(const RawText *text, DWORD i, RawLine *line)
{
    const BYTE *bytes = text->bytes;
    DWORD size = text->size;
    for (;;) {
        i = next_stop(text, i);
        if (i == size) {
            line->text_end = line->next = size;
            return TRUE;
        }
        switch (text->kind[bytes[i]]) {
        case PLAIN:        /* a tab, say, or a byte above 0x7F leading nothing */
            i++;
            break;
        case LINE_FEED:
            line->text_end = i;
            line->next = i + 1;
            return TRUE;
        case CARRIAGE_RETURN:
            line->text_end = i;
            line->next = i + 2;
            return i + 1 < size && bytes[i + 1] == '\n';
        case LEAD:
            /* Every trail byte is 0x40 or above, so a line end, '=' or ';'
             * is never one; below that, systems differ in what they make of
             * the two bytes. */
            if (i + 1 == size || bytes[i + 1] < 0x40)
                return FALSE;
            i += 2;
            break;
        default:
            return FALSE;
        }
    }
}

/* A line that some system may take for a section header: its name starts
 * after the '[' and ends, depending on the system, at the first or the last
 * ']' character of the line, or at its end when there is none. */
struct RawHeader {
    DWORD open;            /* just after the '[' */
    DWORD first_close;
    DWORD last_close;
    BOOL sure;             /* every system takes the line for the one header
                              its closing bracket tells */
    BOOL clear;            /* every system takes it for a header named by
                              the bytes from name_start to name_end */
    DWORD name_start, name_end;
};

/* Whether every system names a section with these bytes, the spaces and
 * tabs around them left out: no character at either end that some system
 * takes for a blank, and none that the code page turns into another (an
 * unassigned one, or the second of two codes for one character), which
 * would be listed as other bytes. Names of any length are converted: a
 * hand-made one may be longer than any buffer of a fixed size. */
static BOOL exact_name(const BYTE *text, DWORD length)
{
    BOOL ascii = TRUE;
    for (DWORD i = 0; i < length; i++)
        ascii &= text[i] < 0x80;
    if (ascii)
        return length == 0 || (text[0] > ' ' && text[length - 1] > ' ');
    WCHAR short_wide[MAX_PATH];
    char short_back[MAX_PATH];
    WCHAR *wide = short_wide;
    char *back = short_back;
    if (length >= MAX_PATH) {
        wide = static_cast<WCHAR *>(GlobalAlloc(GMEM_FIXED, length * sizeof(WCHAR)));
        back = static_cast<char *>(GlobalAlloc(GMEM_FIXED, length));
    }
    BOOL exact = FALSE;
    int units = wide && back ? MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS,
                                                   reinterpret_cast<const char *>(text),
                                                   static_cast<int>(length), wide,
                                                   static_cast<int>(length))
                             : 0;
    if (units > 0 && !may_be_blank(wide[0]) && !may_be_blank(wide[units - 1]) &&
        WideCharToMultiByte(CP_ACP, 0, wide, units, back, static_cast<int>(length), NULL,
                            NULL) == static_cast<int>(length)) {
        exact = TRUE;
        for (DWORD i = 0; exact && i < length; i++)
            exact = static_cast<BYTE>(back[i]) == text[i];
    }
    if (wide && wide != short_wide)
        GlobalFree(wide);
    if (back && back != short_back)
        GlobalFree(back);
    return exact;
}

static BOOL is_space_or_tab(BYTE c)
{
    return c == ' ' || c == '\t';
}

static BOOL header_of(const RawText *text, DWORD start, const RawLine *line, RawHeader *header)
{
    const BYTE *bytes = text->bytes;
    const BYTE *lead = text->lead;
    DWORD i = start;
    BOOL blank_before = TRUE;
    while (i < line->text_end && bytes[i] != '[' && (bytes[i] <= ' ' || bytes[i] >= 0x80)) {
        blank_before &= is_space_or_tab(bytes[i]);
        i += lead[bytes[i]] ? 2 : 1;
    }
    if (i >= line->text_end || bytes[i] != '[')
        return FALSE;
    header->open = i + 1;
    /* Character by character, so that a trail byte 0x5D is no ']'. */
    header->first_close = header->last_close = line->text_end;
    for (DWORD k = i + 1; k < line->text_end; k += lead[bytes[k]] ? 2 : 1)
        if (bytes[k] == ']') {
            if (header->first_close == line->text_end)
                header->first_close = k;
            header->last_close = k;
        }
    header->sure = i == start && header->first_close < line->text_end &&
                   header->first_close == header->last_close;
    /* No trail byte is a space or a tab, so the name is trimmed by bytes. */
    DWORD name_start = header->open, name_end = header->last_close;
    while (name_start < name_end && is_space_or_tab(bytes[name_start]))
        name_start++;
    while (name_end > name_start && is_space_or_tab(bytes[name_end - 1]))
        name_end--;
    header->name_start = name_start;
    header->name_end = name_end;
    header->clear = blank_before && header->last_close < line->text_end &&
                    exact_name(bytes + name_start, name_end - name_start);
    return TRUE;
}

/* A section line with an empty name ends the section before it, but its
 * section is not listed, as the profile functions do not list it. */
BOOL split_sections(WorkspaceFile *file)
{
    BYTE lead[256];
    fill_lead_bytes(lead);
    RawText text;
    start_text(&text, reinterpret_cast<const BYTE *>(file->bytes), file->size, lead);
    /* Every section line holds a '['. */
    DWORD brackets = 1;
    for (DWORD i = 0; i < file->size; i++)
        brackets += file->bytes[i] == '[';
    file->sections = static_cast<SectionSpan *>(GlobalAlloc(GPTR, brackets * sizeof(SectionSpan)));
    if (!file->sections)
        return FALSE;
    for (DWORD start = 0; start < file->size;) {
        RawLine line;
        RawHeader header;
        BOOL read = walk_line(&text, start, &line);
        BOOL is_header = read && header_of(&text, start, &line, &header);
        if (!read || (is_header && !header.clear)) {
            GlobalFree(file->sections);
            file->sections = NULL;
            file->count = 0;
            file->refusal = FILE_UNCLEAR;
            return FALSE;
        }
        if (is_header) {
            SectionSpan *span = &file->sections[file->count++];
            if (span > file->sections)
                span[-1].end = start;
            span->start = start;
            span->end = file->size;
            span->name_start = header.name_start;
            span->name_end = header.name_end;
        }
        start = line.next;
    }
    int kept = 0;
    for (int i = 0; i < file->count; i++)
        if (file->sections[i].name_start < file->sections[i].name_end)
            file->sections[kept++] = file->sections[i];
    file->count = kept;
    return TRUE;
}

BOOL scan_section(const char *name, const BYTE *bytes, DWORD size, const BYTE lead[256],
                  RawSection *section)
{
    section->bytes = bytes;
    section->header = section->body = section->end = 0;
    section->name_start = section->name_end = 0;
    section->clear = TRUE;
    WideName wanted;
    if (!widen_name(reinterpret_cast<const BYTE *>(name), lstrlenA(name), &wanted))
        return FALSE;
    /* Files in UTF-8 or UTF-16 do not hold the ANSI bytes compared here. */
    if (has_byte_order_mark(bytes, size))
        return FALSE;
    RawText text;
    start_text(&text, bytes, size, lead);
    BOOL inside = FALSE, found = FALSE;
    for (DWORD start = 0; start < size;) {
        RawLine line;
        if (!walk_line(&text, start, &line))
            return FALSE;
        RawHeader header;
        if (header_of(&text, start, &line, &header)) {
            section->clear &= header.clear;
            BOOL names = may_name(bytes + header.open, header.first_close - header.open, &wanted) ||
                         may_name(bytes + header.open, header.last_close - header.open, &wanted);
            /* A second section of the name, or a line that ends this one
             * for some systems only. */
            if ((names && (found || !header.sure)) || (inside && !header.sure))
                return FALSE;
            if (inside)
                section->end = start;
            inside = names;
            if (names) {
                found = TRUE;
                /* A header the write keeps needs a line end of its own. */
                if (line.next != line.text_end + 2)
                    return FALSE;
                section->header = start;
                section->body = line.next;
                section->name_start = header.name_start;
                section->name_end = header.name_end;
            }
        }
        start = line.next;
    }
    if (inside)
        section->end = size;
    return TRUE;
}

/* A line as every system reads it whole: no blank at its ends or around
 * its first '=', which the read would have dropped, and no comment. */
static BOOL plain_line(const char *line, int length)
{
    int equals = 0;
    while (line[equals] != '=')
        equals++;
    return !is_blank(line[0]) && line[0] != ';' && !is_blank(line[length - 1]) &&
           !is_blank(line[equals - 1]) && (equals + 1 == length || !is_blank(line[equals + 1]));
}

BOOL shows_every_line(const RawSection *section, const char *lines)
{
    const BYTE *raw = section->bytes + section->body;
    const BYTE *end = section->bytes + section->end;
    const char *line = lines;
    for (; raw < end; line += lstrlenA(line) + 1) {
        int length = lstrlenA(line);
        if (!length || end - raw < length + 2 || raw[length] != '\r' || raw[length + 1] != '\n' ||
            !plain_line(line, length))
            return FALSE;
        for (int i = 0; i < length; i++)
            if (raw[i] != static_cast<BYTE>(line[i]))
                return FALSE;
        raw += length + 2;
    }
    return !*line;
}

/* A section of printable ASCII lines reads as it stands on every system and
 * code page: no blank but the space, nothing a conversion could change.
 * Null for any other, which is for the read to show. */
char *lines_as_read(const RawSection *section)
{
    DWORD size = section->end - section->body;
    char *lines = static_cast<char *>(GlobalAlloc(GPTR, size + 2));
    if (!lines)
        return NULL;
    const BYTE *raw = section->bytes + section->body;
    char *out = lines;
    for (DWORD i = 0; i < size;) {
        DWORD length = 0;
        BOOL equals = FALSE;
        for (; i + length < size && raw[i + length] >= ' ' && raw[i + length] <= '~'; length++)
            equals |= raw[i + length] == '=';
        if (!length || raw[i] == '=' || !equals || i + length + 2 > size ||
            raw[i + length] != '\r' || raw[i + length + 1] != '\n' ||
            !plain_line(reinterpret_cast<const char *>(raw + i), static_cast<int>(length))) {
            GlobalFree(lines);
            return NULL;
        }
        for (DWORD k = 0; k < length; k++)
            *out++ = static_cast<char>(raw[i + k]);
        *out++ = '\0';
        i += length + 2;
    }
    return lines;
}

/* Key and value as the profile functions read them: the blanks around
 * each dropped, a line whose first character is ';' a comment. No trail
 * byte is an '=' or a ';', so both are found by bytes. */
static void split_key(const BYTE *bytes, DWORD start, DWORD end, SectionLine *line)
{
    line->key = line->value = NULL;
    line->key_length = line->value_length = 0;
    while (start < end && is_blank(bytes[start]))
        start++;
    DWORD equals = start;
    while (equals < end && bytes[equals] != '=')
        equals++;
    if (start == end || bytes[start] == ';' || equals == end)
        return;
    DWORD key_end = equals, value = equals + 1;
    while (key_end > start && is_blank(bytes[key_end - 1]))
        key_end--;
    while (value < end && is_blank(bytes[value]))
        value++;
    while (end > value && is_blank(bytes[end - 1]))
        end--;
    line->key = reinterpret_cast<const char *>(bytes + start);
    line->key_length = static_cast<int>(key_end - start);
    line->value = reinterpret_cast<const char *>(bytes + value);
    line->value_length = static_cast<int>(end - value);
    line->value_start = value;
}

BOOL walk_lines(const char *bytes, DWORD size, LineVisitor visit, void *context)
{
    BYTE lead[256];
    fill_lead_bytes(lead);
    RawText text;
    start_text(&text, reinterpret_cast<const BYTE *>(bytes), size, lead);
    for (DWORD start = 0; start < size;) {
        RawLine raw;
        if (!walk_line(&text, start, &raw))
            return FALSE;
        SectionLine line = {};
        line.start = start;
        line.next = raw.next;
        split_key(text.bytes, start, raw.text_end, &line);
        if (!visit(context, &line))
            return FALSE;
        start = line.next;
    }
    return TRUE;
}
