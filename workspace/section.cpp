/*
 * Whole-section reads and writes. Each profile call may parse and rewrite
 * the whole file, so a workspace of many windows is read with one
 * GetPrivateProfileSectionA and written with one WritePrivateProfileSectionA
 * instead of one call per key. The outcome is the one the key-by-key calls
 * would give: existing keys keep their place and take the new value, new
 * keys follow in the order written, then the setup line when it is new
 * (workspace/variants.cpp), then a variant the save makes. A save gives
 * its setup line a new sequence; one that knows no setup and changes no
 * value writes nothing. A section these calls could not carry over
 * unchanged (a line without '=', an empty key, a key given twice, which key by key reads
 * and writes only the first of) or one longer than the 32,767 characters
 * a section read is documented to hold is left to the key-by-key path. So
 * is a save unless the file's raw bytes show that the read showed every
 * line of the section and that no other section has its name
 * (workspace/raw_scan.cpp), a save of a key whose bytes the profile
 * functions would not match as they stand, and one whose section would not
 * fit one write: nothing is replaced that cannot be written whole.
 */
#include "quillorn.h"

enum { FIRST_SECTION_SIZE = 4096, LAST_SECTION_SIZE = 65536, SECTION_CHARACTER_LIMIT = 32767,
       SECTION_WRITE_LIMIT = 65535 };

static char ascii_upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/* Keys match as the profile functions match them: ASCII letters in either
 * case, every other character exactly. The second byte of a double-byte
 * character may look like an ASCII letter, so both bytes of such a
 * character are compared as they are. */
static BOOL same_key(const char *a, int a_length, const char *b, int b_length,
                     const BYTE lead[256])
{
    if (a_length != b_length)
        return FALSE;
    for (int i = 0; i < a_length; i++) {
        if (lead[static_cast<BYTE>(a[i])] && i + 1 < a_length) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return FALSE;
            i++;
        } else if (ascii_upper(a[i]) != ascii_upper(b[i])) {
            return FALSE;
        }
    }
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
static BOOL has_repeated_key(const char *lines, int count, const BYTE lead[256])
{
    DWORD slots = 1;
    while (slots < 2u * static_cast<DWORD>(count))
        slots *= 2;
    const char **table = static_cast<const char **>(GlobalAlloc(GPTR, slots * sizeof(char *)));
    if (!table)
        return TRUE;
    BOOL repeated = FALSE;
    for (const char *line = lines; *line && !repeated; line += lstrlenA(line) + 1) {
        int length = key_length(line);
        DWORD slot = key_hash(line, length) & (slots - 1);
        for (; table[slot]; slot = (slot + 1) & (slots - 1))
            if (same_key(table[slot], key_length(table[slot]), line, length, lead)) {
                repeated = TRUE;
                break;
            }
        table[slot] = line;
    }
    GlobalFree(table);
    return repeated;
}

/* Whether the lines, n bytes of them, are shorter than a read is sure to
 * show, all "key=value" and give no key twice; the count of them in
 * *line_count. */
static BOOL plain_section(const char *lines, DWORD n, int *line_count, const BYTE lead[256])
{
    /* A byte a character at most: only a long read needs counting. */
    BOOL plain = n < SECTION_CHARACTER_LIMIT ||
                 MultiByteToWideChar(CP_ACP, 0, lines, n, NULL, 0) < SECTION_CHARACTER_LIMIT;
    int count = 0;
    for (const char *line = lines; plain && *line; line += lstrlenA(line) + 1, count++)
        plain = line[0] != '=' && find_equals(line);
    *line_count = count;
    return plain && !has_repeated_key(lines, count, lead);
}

/* "key=value" lines, each ended by a NUL, the list by an empty line; null
 * when the section is longer than a read is sure to show, is not plain or
 * gives a key twice. */
static char *read_section(const char *name, int *line_count, const BYTE lead[256])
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
            if (plain_section(lines, n, line_count, lead))
                return lines;
            GlobalFree(lines);
            return NULL;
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

BOOL load_section(const char *name)
{
    if (!state.ini_path[0])
        return FALSE;
    BYTE lead[256];
    fill_lead_bytes(lead);
    int count = 0;
    char *lines = read_section(name, &count, lead);
    if (!lines)
        return FALSE;
    SectionPair *pairs = static_cast<SectionPair *>(GlobalAlloc(GPTR, (count + 1) * sizeof(SectionPair)));
    if (!pairs) {
        GlobalFree(lines);
        return FALSE;
    }
    int i = 0;
    for (char *line = lines; *line; i++) {
        char *next = line + lstrlenA(line) + 1;
        char *equals = find_equals(line);
        *equals = '\0';
        pairs[i].key = line;
        pairs[i].value = equals + 1;
        line = next;
    }
    apply_arrangement(pairs, count, TRUE);
    GlobalFree(pairs);
    GlobalFree(lines);
    return TRUE;
}

/* The line for `key`, looked for first where the previous one was found:
 * a section written by an earlier save lists its keys in the same order. */
static int find_line(const SectionLine *lines, int count, const char *key, int hint,
                     const BYTE lead[256])
{
    int length = lstrlenA(key);
    for (int i = hint; i < count; i++)
        if (same_key(lines[i].key, lines[i].key_length, key, length, lead))
            return i;
    for (int i = 0; i < hint && i < count; i++)
        if (same_key(lines[i].key, lines[i].key_length, key, length, lead))
            return i;
    return -1;
}

static BOOL same_value(const SectionLine *line, const char *value)
{
    for (int i = 0; i < line->value_length; i++)
        if (line->value[i] != value[i])
            return FALSE;
    return value[line->value_length] == '\0';
}

static void append_bytes(char **cursor, const char *bytes, int length)
{
    for (int i = 0; i < length; i++)
        *(*cursor)++ = bytes[i];
}

/* One section write replaces the whole section, or, failing, leaves it to
 * the key-by-key path. Older systems refuse more than 65,535 bytes in one,
 * and a section written in parts would be lost in part when a later part
 * failed, so a longer section is left to that path whole. */
static int write_lines(const char *name, const SectionLine *lines, int count)
{
    int total = 1;
    for (int i = 0; i < count; i++)
        if (lines[i].key_length >= 0)
            total += lines[i].key_length + 1 + lines[i].value_length + 1;
    if (total > SECTION_WRITE_LIMIT)
        return -1;
    char *text = static_cast<char *>(GlobalAlloc(GPTR, total));
    if (!text)
        return -1;
    char *cursor = text;
    for (int i = 0; i < count; i++) {
        if (lines[i].key_length < 0)
            continue;
        append_bytes(&cursor, lines[i].key, lines[i].key_length);
        *cursor++ = '=';
        append_bytes(&cursor, lines[i].value, lines[i].value_length);
        *cursor++ = '\0';
    }
    BOOL written = WritePrivateProfileSectionA(name, text, state.ini_path);
    GlobalFree(text);
    return written ? TRUE : -1;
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

/* The section's lines as the read shows them, when the file's raw bytes
 * confirm that it shows every one; null otherwise. Where the raw bytes can
 * only read one way, they are the lines, and the read, which may parse the
 * whole file again, is spared; a section not found is left to the read to
 * confirm. */
static char *read_whole_section(const char *name, const RawSection *raw, int *count,
                                const BYTE lead[256])
{
    char *lines = raw->end > raw->body ? lines_as_read(raw) : NULL;
    if (lines) {
        if (plain_section(lines, raw->end - raw->body, count, lead))
            return lines;
        GlobalFree(lines);
    }
    lines = read_section(name, count, lead);
    if (lines && !shows_every_line(raw, lines)) {
        GlobalFree(lines);
        lines = NULL;
    }
    return lines;
}

/* The setup line takes its place, or follows the keys the save added. */
static void put_setup_line(SectionLine *lines, int *count, const char *value,
                           const BYTE lead[256])
{
    int found = find_line(lines, *count, "/setup", 0, lead);
    if (found < 0) {
        found = (*count)++;
        lines[found].key = "/setup";
        lines[found].key_length = lstrlenA(lines[found].key);
    }
    lines[found].value = value;
    lines[found].value_length = lstrlenA(value);
}

int save_section(const char *name, const RawSection *raw, const SavedKey *keys, int key_count)
{
    if (!state.ini_path[0])
        return FALSE;
    if (!raw)
        return -1;
    for (int k = 0; k < key_count; k++)
        if (keys[k].readable && !survives_conversion(keys[k].key))
            return -1;
    BYTE lead[256];
    fill_lead_bytes(lead);
    int count = 0;
    char *existing = read_whole_section(name, raw, &count, lead);
    if (!existing)
        return -1;
    /* Room for the keys, the setup line and a variant of every line. */
    SectionLine *lines = static_cast<SectionLine *>(
        GlobalAlloc(GPTR, (2 * count + key_count + 1) * sizeof(SectionLine)));
    if (!lines) {
        GlobalFree(existing);
        return -1;
    }
    int i = 0;
    for (const char *line = existing; *line; line += lstrlenA(line) + 1)
        lines[i++] = split_line(line);
    Setup today;
    BOOL known = read_setup(&today);
    DWORD sequence = next_sequence(lines, count);
    Variants made;
    if (!make_variants(lines, count, known ? &today : NULL, &made)) {
        release_variants(&made);
        GlobalFree(lines);
        GlobalFree(existing);
        return -1;
    }
    /* Key by key, a value written as it stands leaves the file as it was. */
    BOOL changed = made.changed;
    int hint = 0;
    for (int k = 0; k < key_count; k++) {
        if (!keys[k].readable)
            continue;
        int found = find_line(lines, count, keys[k].key, hint, lead);
        if (found < 0) {
            found = count++;
            lines[found].key = keys[k].key;
            lines[found].key_length = lstrlenA(keys[k].key);
        } else {
            /* What the user added by hand to the line stays in it. */
            keep_hand_edits(const_cast<char *>(keys[k].value), lines[found].value, TRUE);
            if (same_value(&lines[found], keys[k].value)) {
                hint = found + 1;
                continue;
            }
        }
        changed = TRUE;
        lines[found].value = keys[k].value;
        lines[found].value_length = lstrlenA(keys[k].value);
        hint = found + 1;
    }
    char *setup = known ? setup_value(sequence, &today, keys, key_count) : NULL;
    int written = -1;
    if (setup || !known) {
        if (setup)
            put_setup_line(lines, &count, setup, lead);
        for (int v = 0; v < made.count; v++)
            lines[count++] = made.lines[v];
        written = changed || setup ? write_lines(name, lines, count) : TRUE;
    }
    free_text(setup);
    release_variants(&made);
    GlobalFree(lines);
    GlobalFree(existing);
    return written;
}
