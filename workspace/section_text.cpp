/*
 * The rules of a workspace section's text, each defined once: which keys
 * name which lines, how keys compare, how a value is read on its own, the
 * sum a setup line lists, and which files are Unicode. Every reader and
 * writer of a section (loads, saves, Manage's setups, Undo) asks these, so
 * that no two of them can disagree about a line; a second reader of
 * section headers once deleted a workspace through Undo.
 */
#include "quillorn.h"

const char main_key[] = "/main";
const char exdlg_key[] = "/exdlg";
const char setup_key[] = "/setup";
const char lock_key[] = "/locked";

char ascii_upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/* Keys match as the profile functions match them: ASCII letters in either
 * case, every other character exactly. The second byte of a double-byte
 * character may look like an ASCII letter, so both bytes of such a
 * character are compared as they are. */
BOOL same_key(const char *a, int a_length, const char *b, int b_length, const BYTE lead[256])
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

/* FNV-1a, folding ASCII letters to one case where asked: keys that
 * same_key matches hash and sum alike. */
DWORD fnv_start(void)
{
    return 2166136261u;
}

DWORD fnv_add(DWORD hash, const char *bytes, int length, BOOL any_case)
{
    for (int i = 0; i < length; i++)
        hash = (hash ^ static_cast<BYTE>(any_case ? ascii_upper(bytes[i]) : bytes[i])) * 16777619u;
    return hash;
}

static BOOL same_text(const char *key, int length, const char *text, BOOL any_case)
{
    int i = 0;
    for (; i < length && text[i]; i++)
        if (any_case ? ascii_upper(key[i]) != ascii_upper(text[i]) : key[i] != text[i])
            return FALSE;
    return i == length && !text[i];
}

int key_variant(const char *key, int length, const char **ordinary)
{
    *ordinary = key;
    if (length < 3 || key[0] != '/' || key[1] < '1' || key[1] > '0' + SETUP_VARIANTS ||
        (key[2] != '/' && key[2] != '"'))
        return 0;
    *ordinary = key + 2;
    return key[1] - '0';
}

int variant_of(const SectionLine *line, const char **ordinary, int *length)
{
    int n = key_variant(line->key, line->key_length, ordinary);
    *length = line->key_length - static_cast<int>(*ordinary - line->key);
    return n;
}

/* A repeat keeps its key, though not its length, which the prefix that
 * key_variant reads does not need. */
int any_variant_of(const SectionLine *line)
{
    const char *ordinary;
    if (line->key_length >= 0)
        return key_variant(line->key, line->key_length, &ordinary);
    if (!line->key)
        return -1;
    return key_variant(line->key, static_cast<int>(line->value - line->key), &ordinary);
}

/* The profile functions match keys in either case, and so does a save. */
BOOL is_setup_key(const char *ordinary, int length)
{
    return same_text(ordinary, length, setup_key, TRUE);
}

/* The lock's key is no other line's: not a window's, a setup line's nor a
 * variant's, so every reader passes it by as it passes by any unknown key
 * that starts with '/'. */
BOOL is_lock_key(const char *key, int length)
{
    return same_text(key, length, lock_key, TRUE);
}

/* The keys a load applies, matched as it matches them: the two fixed
 * ones byte for byte, a filter's by its quotes. */
BOOL is_window_key(const char *ordinary, int length)
{
    return (length > 0 && ordinary[0] == '"') || same_text(ordinary, length, main_key, FALSE) ||
           same_text(ordinary, length, exdlg_key, FALSE);
}

int unquoted_value(const char *value, int length, const char **start)
{
    *start = value;
    if (length >= 2 && (value[0] == '"' || value[0] == '\'') && value[length - 1] == value[0]) {
        ++*start;
        length -= 2;
    }
    return length;
}

/* FNV-1a over the key in one case, '=' and the value as the line holds it. */
DWORD line_sum(const char *ordinary, int key_length, const char *value, int value_length)
{
    DWORD sum = fnv_add(fnv_start(), ordinary, key_length, TRUE);
    sum = fnv_add(sum, "=", 1, FALSE);
    return fnv_add(sum, value, value_length, FALSE);
}

/* The sum a save writes for a line: of its monitor part, the value with
 * the topmost bit of its first field cleared and the sixth field on left
 * out, so that a topmost bit or an opacity added by hand keeps the line
 * vouched for (they belong to the window, whatever the monitors). The
 * bytes are summed as they stand, fields a hand edit left odd included;
 * a value whose first field is not one a save writes (plain_field) is
 * summed as it is. */
DWORD monitor_sum(const char *ordinary, int key_length, const char *value, int value_length)
{
    int field;
    int end = plain_field(value, value + value_length, &field);
    if (!end)
        return line_sum(ordinary, key_length, value, value_length);
    char first[16];
    int first_length = wsprintfA(first, "%d", field & ~TOPMOST_BIT);
    int last = end, spaces = 0;
    while (last < value_length && !(value[last] == ' ' && ++spaces == 5))
        last++;
    return fnv_add(line_sum(ordinary, key_length, first, first_length), value + end, last - end,
                   FALSE);
}

/* The profile functions read a file that opens with a byte-order mark as
 * Unicode, whose names are not the ANSI bytes this code handles. */
BOOL has_byte_order_mark(const BYTE *bytes, DWORD size)
{
    return (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) ||
                          (bytes[0] == 0xFE && bytes[1] == 0xFF))) ||
           (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF);
}
