/*
 * Whole-section reads and writes. Each profile call may parse and rewrite
 * the whole file, so a workspace of many windows is read with one
 * GetPrivateProfileSectionA and written with one WritePrivateProfileSectionA
 * instead of one call per key. The outcome is the one the key-by-key calls
 * would give: existing keys keep their place and take the new value, new
 * keys follow in the order written. A section these calls could not carry
 * over unchanged (a line without '=', an empty key, a key given twice, which
 * key by key reads and writes only the first of) or one too large to read
 * is left to the key-by-key path. So is a save into a file that holds lines
 * a section write would drop although no read shows them (comments, or a
 * second section of the same name), into a file in Unicode, or of a key
 * whose bytes the profile functions would not match as they stand.
 */
#include "quillorn.h"

enum { FIRST_SECTION_SIZE = 4096, LAST_SECTION_SIZE = 64 * 1048576,
       SECTION_WRITE_LIMIT = 65535, LIST_LIMIT = 1048576 - 2,
       VALUE_LIMIT = 1048576 - 1 };

struct SectionLine {
    const char *key;
    int key_length;
    const char *value;     /* the bytes after '=', up to the line's end */
    int value_length;
};

static char ascii_upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/* Whether byte i of text starts the second half of a double-byte
 * character. */
static BOOL is_trail_byte(const char *text, int length, int i)
{
    for (int j = 0; j < i; j++)
        if (IsDBCSLeadByte(static_cast<BYTE>(text[j])) && j + 1 < length && ++j == i)
            return TRUE;
    return FALSE;
}

/* Keys match as the profile functions match them: ASCII letters in either
 * case, every other character exactly. The second byte of a double-byte
 * character may look like an ASCII letter, so it is compared as it is;
 * only a difference in case needs to know which bytes those are. */
static BOOL same_key(const char *a, int a_length, const char *b, int b_length)
{
    if (a_length != b_length)
        return FALSE;
    for (int i = 0; i < a_length; i++)
        if (a[i] != b[i] &&
            (ascii_upper(a[i]) != ascii_upper(b[i]) || is_trail_byte(a, a_length, i)))
            return FALSE;
    return TRUE;
}

/* FNV-1a over the key with ASCII letters in one case, so that keys that
 * same_key matches collide. */
static DWORD key_hash(const char *key, int length)
{
    DWORD hash = 2166136261u;
    for (int i = 0; i < length; i++)
        hash = (hash ^ static_cast<BYTE>(ascii_upper(key[i]))) * 16777619u;
    return hash;
}

/* The first '=' of a line, or null. No double-byte character has '=' for
 * its second byte, so the bytes are searched as they are. */
static char *find_equals(const char *line)
{
    for (; *line; line++)
        if (*line == '=')
            return const_cast<char *>(line);
    return NULL;
}

static int key_length(const char *line)
{
    return static_cast<int>(find_equals(line) - line);
}

/* Whether two lines of a plain section share a key; when the table cannot
 * be had, the section is treated as if they did. */
static BOOL has_repeated_key(const char *lines, int count)
{
    DWORD slots = 1;
    while (slots < 2u * static_cast<DWORD>(count) && slots < 0x10000000u)
        slots *= 2;
    const char **table = static_cast<const char **>(GlobalAlloc(GPTR, slots * sizeof(char *)));
    if (!table)
        return TRUE;
    BOOL repeated = FALSE;
    for (const char *line = lines; *line && !repeated; line += lstrlenA(line) + 1) {
        int length = key_length(line);
        DWORD slot = key_hash(line, length) & (slots - 1);
        for (; table[slot]; slot = (slot + 1) & (slots - 1))
            if (same_key(table[slot], key_length(table[slot]), line, length)) {
                repeated = TRUE;
                break;
            }
        table[slot] = line;
    }
    GlobalFree(table);
    return repeated;
}

/* "key=value" lines, each ended by a NUL, the list by an empty line; null
 * when the section does not fit the largest buffer, is not plain or gives a
 * key twice. */
static char *read_section(const char *name, int *line_count)
{
    /* Each read of a file written in the last two seconds parses it again.
     * A saved workspace has a line of some 30 to 60 bytes a window, so a
     * first size of 64 bytes a window usually takes one read. */
    DWORD size = FIRST_SECTION_SIZE;
    while (size < LAST_SECTION_SIZE && size / 64 < static_cast<DWORD>(state.entry_count) + 2)
        size *= 2;
    for (; size <= LAST_SECTION_SIZE; size *= 2) {
        char *lines = static_cast<char *>(GlobalAlloc(GPTR, size));
        if (!lines)
            return NULL;
        DWORD n = GetPrivateProfileSectionA(name, lines, size, state.ini_path);
        if (n < size - 2) {
            int count = 0;
            for (const char *line = lines; *line; line += lstrlenA(line) + 1, count++)
                if (line[0] == '=' || !find_equals(line)) {
                    GlobalFree(lines);
                    return NULL;
                }
            if (has_repeated_key(lines, count)) {
                GlobalFree(lines);
                return NULL;
            }
            *line_count = count;
            return lines;
        }
        GlobalFree(lines);
    }
    return NULL;
}

static SectionLine split_line(const char *line)
{
    SectionLine split;
    const char *equals = find_equals(line);
    split.key = line;
    split.key_length = static_cast<int>(equals - line);
    split.value = equals + 1;
    split.value_length = lstrlenA(split.value);
    return split;
}

/* A value read on its own loses one pair of enclosing quotes. */
static void unquote_value(char *value)
{
    int length = lstrlenA(value);
    if (length < 2 || (value[0] != '"' && value[0] != '\'') || value[length - 1] != value[0])
        return;
    for (int i = 0; i < length - 2; i++)
        value[i] = value[i + 1];
    value[length - 2] = '\0';
}

BOOL load_section(const char *name)
{
    if (!state.ini_path[0])
        return FALSE;
    int count = 0;
    char *lines = read_section(name, &count);
    if (!lines)
        return FALSE;
    /* Key by key, a key list or a value this long could not be read at all:
     * such a section is left to that path, to fare the same. */
    int list_length = 1;
    for (const char *line = lines; *line; line += lstrlenA(line) + 1)
        list_length += key_length(line) + 1;
    if (list_length >= LIST_LIMIT) {
        GlobalFree(lines);
        return FALSE;
    }
    for (char *line = lines; *line;) {
        char *next = line + lstrlenA(line) + 1;
        char *equals = find_equals(line);
        *equals = '\0';
        unquote_value(equals + 1);
        if (lstrlenA(equals + 1) < VALUE_LIMIT)
            apply_entry(line, equals + 1);
        line = next;
    }
    GlobalFree(lines);
    return TRUE;
}

/* The line for `key`, looked for first where the previous one was found:
 * a section written by an earlier save lists its keys in the same order. */
static int find_line(const SectionLine *lines, int count, const char *key, int hint)
{
    int length = lstrlenA(key);
    for (int i = hint; i < count; i++)
        if (same_key(lines[i].key, lines[i].key_length, key, length))
            return i;
    for (int i = 0; i < hint && i < count; i++)
        if (same_key(lines[i].key, lines[i].key_length, key, length))
            return i;
    return -1;
}

static void append_bytes(char **cursor, const char *bytes, int length)
{
    for (int i = 0; i < length; i++)
        *(*cursor)++ = bytes[i];
}

/* One section write replaces the whole section. Older systems refuse more
 * than 65,535 bytes in one, so past that the lines that did not fit follow
 * key by key, each appended in its turn; they are copied out into the same
 * buffer, so that nothing can fail to be allocated once the section has
 * been replaced. -1 when nothing was written for want of memory. */
static int write_lines(const char *name, const SectionLine *lines, int count)
{
    int total = 1;
    for (int i = 0; i < count; i++)
        total += lines[i].key_length + 1 + lines[i].value_length + 1;
    char *text = static_cast<char *>(GlobalAlloc(GPTR, total));
    if (!text)
        return -1;
    char *cursor = text;
    int i = 0;
    for (; i < count; i++) {
        int length = lines[i].key_length + 1 + lines[i].value_length + 1;
        if ((cursor - text) + length + 1 > SECTION_WRITE_LIMIT)
            break;
        append_bytes(&cursor, lines[i].key, lines[i].key_length);
        *cursor++ = '=';
        append_bytes(&cursor, lines[i].value, lines[i].value_length);
        *cursor++ = '\0';
    }
    *cursor = '\0';
    BOOL written = WritePrivateProfileSectionA(name, text, state.ini_path);
    for (; written && i < count; i++) {
        cursor = text;
        append_bytes(&cursor, lines[i].key, lines[i].key_length);
        *cursor++ = '\0';
        char *value = cursor;
        append_bytes(&cursor, lines[i].value, lines[i].value_length);
        *cursor = '\0';
        written = WritePrivateProfileStringA(name, text, value, state.ini_path);
    }
    GlobalFree(text);
    return written;
}

/* The profile functions' blanks, which they drop around a line and around
 * a section's name. */
static BOOL is_blank(BYTE c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1A;
}

/* Whether the header line whose name starts at `text` names the section
 * `name`, in any case. */
static BOOL header_names(const BYTE *text, DWORD length, const char *name)
{
    DWORD end = 0;
    for (DWORD i = 0; i < length && text[i] != '\r' && text[i] != '\n'; i++)
        if (text[i] == ']')
            end = i;
    DWORD start = 0;
    while (start < end && is_blank(text[start]))
        start++;
    while (end > start && is_blank(text[end - 1]))
        end--;
    if (end - start >= MAX_PATH)
        return FALSE;
    char header[MAX_PATH];
    lstrcpynA(header, reinterpret_cast<const char *>(text + start), end - start + 1);
    return lstrcmpiA(header, name) == 0;
}

/* Whether only blanks stand between byte i and the start of its line. */
static BOOL at_line_start(const BYTE *bytes, DWORD i)
{
    while (i > 0 && is_blank(bytes[i - 1]))
        i--;
    return i == 0 || bytes[i - 1] == '\r' || bytes[i - 1] == '\n';
}

typedef DWORD __attribute__((may_alias, aligned(1))) Word;

/* Whether one of the four bytes of `word` is `byte`. */
static BOOL word_holds(DWORD word, BYTE byte)
{
    DWORD x = word ^ (byte * 0x01010101u);
    return ((x - 0x01010101u) & ~x & 0x80808080u) != 0;
}

/* Whether the file holds lines that a section write would drop although no
 * read shows them: comments, and a second section called `name`; `headers`
 * is set to the number of sections of that name. A file that cannot be
 * read is taken to hold some, and so is one in UTF-8 or UTF-16, whose bytes
 * are not the ANSI names compared here. */
static BOOL file_has_hidden_lines(const char *name, int *headers)
{
    *headers = 0;
    HANDLE file = CreateFileA(state.ini_path, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() != ERROR_FILE_NOT_FOUND;
    DWORD size = GetFileSize(file, NULL);
    BYTE *bytes = size == INVALID_FILE_SIZE ? NULL
                                            : static_cast<BYTE *>(GlobalAlloc(GMEM_FIXED, size + 1));
    DWORD read = 0;
    BOOL found = !bytes || !ReadFile(file, bytes, size, &read, NULL) || read != size;
    CloseHandle(file);
    if (!found && read >= 2)
        found = (bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF) ||
                (read >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF);
    for (DWORD i = 0; !found && i < read; i++) {
        /* Most of a large file is keys and numbers: skip it four bytes at
         * a time while none of them is ';' or '['. */
        while (i + 4 <= read && !word_holds(*reinterpret_cast<const Word *>(bytes + i), ';') &&
               !word_holds(*reinterpret_cast<const Word *>(bytes + i), '['))
            i += 4;
        if (i >= read || (bytes[i] != ';' && bytes[i] != '[') || !at_line_start(bytes, i))
            continue;
        if (bytes[i] == ';')
            found = TRUE;
        else if (header_names(bytes + i + 1, read - i - 1, name))
            found = ++*headers > 1;
    }
    if (bytes)
        GlobalFree(bytes);
    return found;
}

/* Whether `key` comes back the same from the profile functions, which
 * match keys in Unicode: bytes that convert to a character the code page
 * writes otherwise (a second code of the same character, or no character
 * at all) would not match the key the file holds. */
static BOOL survives_conversion(const char *key)
{
    const char *p = key;
    while (*p && static_cast<BYTE>(*p) < 0x80)
        p++;
    if (!*p)
        return TRUE;
    int length = lstrlenA(key);
    WCHAR wide[MAX_PATH];
    char back[2 * MAX_PATH];
    int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, key, length, wide, MAX_PATH);
    if (units <= 0)
        return FALSE;
    if (WideCharToMultiByte(CP_ACP, 0, wide, units, back, sizeof back, NULL, NULL) != length)
        return FALSE;
    for (int i = 0; i < length; i++)
        if (back[i] != key[i])
            return FALSE;
    return TRUE;
}

int save_section(const char *name, const SavedKey *keys, int key_count)
{
    if (!state.ini_path[0])
        return FALSE;
    for (int k = 0; k < key_count; k++)
        if (keys[k].readable && !survives_conversion(keys[k].key))
            return -1;
    int headers = 0;
    if (file_has_hidden_lines(name, &headers))
        return -1;
    int count = 0;
    char *existing = read_section(name, &count);
    if (!existing)
        return -1;
    /* A read that fails for want of memory looks like an empty section;
     * written back, it would drop every key this save does not write. */
    if (count == 0 && headers > 0) {
        GlobalFree(existing);
        return -1;
    }
    SectionLine *lines = static_cast<SectionLine *>(
        GlobalAlloc(GPTR, (count + key_count + 1) * sizeof(SectionLine)));
    if (!lines) {
        GlobalFree(existing);
        return -1;
    }
    int i = 0;
    for (const char *line = existing; *line; line += lstrlenA(line) + 1)
        lines[i++] = split_line(line);
    int hint = 0;
    for (int k = 0; k < key_count; k++) {
        if (!keys[k].readable)
            continue;
        int found = find_line(lines, count, keys[k].key, hint);
        if (found < 0) {
            found = count++;
            lines[found].key = keys[k].key;
            lines[found].key_length = lstrlenA(keys[k].key);
        }
        keep_hand_edits(const_cast<char *>(keys[k].value), lines[found].value, TRUE);
        lines[found].value = keys[k].value;
        lines[found].value_length = lstrlenA(keys[k].value);
        hint = found + 1;
    }
    BOOL written = write_lines(name, lines, count);
    GlobalFree(lines);
    GlobalFree(existing);
    return written;
}
