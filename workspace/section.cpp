/*
 * A workspace's section read and written whole, and the one plan of a save
 * (plan_save) that every way of writing it follows: the arrangements of
 * other setups kept (workspace/variants.cpp), each window's new value with
 * what the user added to its lines by hand, the lines of windows the save
 * cannot read left in their arrangement, and the setup line vouching for
 * today's. Each profile call may parse and rewrite the whole file, so a
 * save writes once:
 *
 * - with one WritePrivateProfileSectionA where the section can be carried
 *   whole: every line "key=value", no key twice, shorter than the 32,767
 *   characters a read is documented to show and than one write takes, and
 *   the file's raw bytes (workspace/raw_scan.cpp) confirm the read showed
 *   every line and no other section has the name; existing keys keep
 *   their place, new ones follow in the order written;
 * - otherwise with one rewrite of the file (workspace/file_rewrite.cpp),
 *   which keeps every line it does not change byte for byte, comments,
 *   blank lines, lines without '=' and repeated keys included;
 * - key by key through the profile functions, which keep a file's
 *   encoding, only for files the rewrite refuses (Unicode, one systems
 *   may read otherwise, two sections of the name) and for keys the
 *   profile functions could match otherwise than their bytes do.
 *
 * A key the code page writes otherwise (a second code of a character) is
 * saved in the bytes the profile functions would give it, which every
 * later read shows, unless a line of the section is one key with it to
 * the profile functions' comparison and not to its bytes, or the other
 * way round.
 *
 * A save that changes no value over lines saved on today's setup writes
 * nothing.
 */
#include "quillorn.h"

enum { FIRST_SECTION_SIZE = 4096, LAST_SECTION_SIZE = 65536, SECTION_CHARACTER_LIMIT = 32767,
       SECTION_WRITE_LIMIT = 65535 };

/* Keys that same_key matches hash alike. */
static DWORD key_hash(const char *key, int length)
{
    return fnv_add(fnv_start(), key, length, TRUE);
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
    SectionLine split = {};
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
    SectionLine *split = static_cast<SectionLine *>(GlobalAlloc(GPTR, (count + 1) * sizeof(SectionLine)));
    if (!split) {
        GlobalFree(lines);
        return FALSE;
    }
    int i = 0;
    for (char *line = lines; *line; i++) {
        char *next = line + lstrlenA(line) + 1;
        split[i] = split_line(line);
        *find_equals(line) = '\0';
        line = next;
    }
    apply_arrangement(split, count, TRUE);
    GlobalFree(split);
    GlobalFree(lines);
    return TRUE;
}

/* The line for `key`, looked for first where the previous one was found:
 * a section written by an earlier save lists its keys in the same order. */
static int find_line(const SectionLine *lines, int count, const char *key, int length, int hint,
                     const BYTE lead[256])
{
    for (int i = hint; i < count; i++)
        if (same_key(lines[i].key, lines[i].key_length, key, length, lead))
            return i;
    for (int i = 0; i < hint && i < count; i++)
        if (same_key(lines[i].key, lines[i].key_length, key, length, lead))
            return i;
    return -1;
}

static BOOL same_value(const SectionLine *line, const char *value, int length)
{
    if (line->value_length != length)
        return FALSE;
    for (int i = 0; i < length; i++)
        if (line->value[i] != value[i])
            return FALSE;
    return TRUE;
}

static void append_bytes(char **cursor, const char *bytes, int length)
{
    for (int i = 0; i < length; i++)
        *(*cursor)++ = bytes[i];
}

static void set_value(SectionLine *line, const char *value, int length)
{
    line->value = value;
    line->value_length = length;
    line->rewritten = TRUE;
}

static int append_line(SectionLine *lines, int count, const char *key, int key_length,
                       const char *value, int value_length)
{
    SectionLine *line = &lines[count];
    *line = SectionLine();
    line->key = key;
    line->key_length = key_length;
    set_value(line, value, value_length);
    return count + 1;
}

/* Room in a save's lines for the section's own, the keys it adds, the
 * lines carried for windows it cannot read, its setup line and a variant
 * of every line. */
static int plan_room(int count, int key_count)
{
    return 3 * count + key_count + 2;
}

/* What a save makes of a section's lines, whichever way they are then
 * written: the arrangements of other setups kept (workspace/variants.cpp),
 * each window's value, the setup line that vouches for today's. */
struct SavePlan {
    Variants made;
    char *setup;             /* the ordinary setup line's new value, or null */
    SectionLine *summed;     /* the window lines it sums, borrowed */
    BOOL stands;             /* the save changes nothing: write nothing */
};

static void release_plan(SavePlan *plan)
{
    release_variants(&plan->made);
    free_text(plan->setup);
    if (plan->summed)
        GlobalFree(plan->summed);
    ZeroMemory(plan, sizeof *plan);
}

/* A hand-added topmost bit or opacity belongs to the window: the save
 * takes it from the window's ordinary line, else from the first line of
 * another arrangement that has one, before any is taken out. */
struct HandEdits {
    const SectionLine *lines;    /* variant window lines that carry some */
    int count;
};

static BOOL find_hand_edits(const SectionLine *lines, int count, HandEdits *edits)
{
    edits->count = 0;
    SectionLine *found = static_cast<SectionLine *>(GlobalAlloc(GPTR, (count + 1) * sizeof(SectionLine)));
    edits->lines = found;
    if (!found)
        return FALSE;
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        if (lines[i].key_length < 0 ||
            !key_variant(lines[i].key, lines[i].key_length, &ordinary))
            continue;
        int length = lines[i].key_length - static_cast<int>(ordinary - lines[i].key);
        const char *value;
        int value_length = unquoted_value(lines[i].value, lines[i].value_length, &value);
        if (!is_window_key(ordinary, length) || !has_hand_edits(value, value_length))
            continue;
        /* By the variant's number (the digit of its "/N", before the
         * ordinary key), the order a load looks in too. */
        int j = edits->count++;
        for (; j > 0 && found[j - 1].key[-1] > lines[i].key[1]; j--)
            found[j] = found[j - 1];
        found[j] = lines[i];
        found[j].key = ordinary;
        found[j].key_length = length;
    }
    return TRUE;
}

static const char *hand_edits_for(const HandEdits *edits, const SectionLine *own, const char *key,
                                  int length, const BYTE lead[256], char buffer[64])
{
    const SectionLine *source = NULL;
    if (own) {
        const char *value;
        int value_length = unquoted_value(own->value, own->value_length, &value);
        if (has_hand_edits(value, value_length))
            source = own;
    }
    for (int i = 0; !source && i < edits->count; i++)
        if (same_key(edits->lines[i].key, edits->lines[i].key_length, key, length, lead))
            source = &edits->lines[i];
    if (!source)
        return NULL;
    const char *value;
    int value_length = unquoted_value(source->value, source->value_length, &value);
    if (value_length > 63)
        value_length = 63;
    for (int i = 0; i < value_length; i++)
        buffer[i] = value[i];
    buffer[value_length] = '\0';
    return buffer;
}

/* Whether the save writes a line that is read back under `key`: the
 * profile functions read a key up to its first '=', so a filter whose
 * name holds one writes the line of a shorter key. */
static BOOL writes_key(const SavedKey *keys, int key_count, const char *key, int length,
                       const BYTE lead[256])
{
    for (int k = 0; k < key_count; k++) {
        const char *equals = find_equals(keys[k].key);
        int written = equals ? static_cast<int>(equals - keys[k].key) : lstrlenA(keys[k].key);
        if (keys[k].readable && same_key(keys[k].key, written, key, length, lead))
            return TRUE;
    }
    return FALSE;
}

static BOOL is_ordinary_window(const SectionLine *line)
{
    const char *ordinary;
    return line->key_length >= 0 && !key_variant(line->key, line->key_length, &ordinary) &&
           is_window_key(line->key, line->key_length);
}

/* The save's lines made from the section's `*count`; *count grows by the
 * lines added. FALSE on no memory, or when no room is left for the
 * arrangement the save would replace (plan->made.refused). */
static BOOL plan_save(SectionLine *lines, int *count, const SavedKey *keys, int key_count,
                      const BYTE lead[256], SavePlan *plan)
{
    ZeroMemory(plan, sizeof *plan);
    int original = *count, n = original;
    HandEdits edits;
    BYTE *covered = static_cast<BYTE *>(GlobalAlloc(GPTR, plan_room(original, key_count)));
    int *written = static_cast<int *>(GlobalAlloc(GPTR, (key_count + 1) * sizeof(int)));
    int written_count = 0;
    plan->summed = static_cast<SectionLine *>(
        GlobalAlloc(GPTR, (plan_room(original, key_count) + 1) * sizeof(SectionLine)));
    BOOL ready = find_hand_edits(lines, original, &edits) && covered && written && plan->summed;
    Setup today;
    BOOL known = read_setup(&today);
    ready = ready && make_variants(lines, original, known ? &today : NULL, &plan->made);
    int summed = 0;
    BOOL changed = plan->made.changed;
    int hint = 0;
    for (int k = 0; ready && k < key_count; k++) {
        if (!keys[k].readable)
            continue;
        int length = lstrlenA(keys[k].key);
        int found = find_line(lines, n, keys[k].key, length, hint, lead);
        char buffer[64];
        const char *edit = hand_edits_for(&edits, found >= 0 ? &lines[found] : NULL, keys[k].key,
                                          length, lead, buffer);
        /* What the user added by hand to the window's lines stays. */
        keep_hand_edits(const_cast<char *>(keys[k].value), edit, FALSE);
        int value_length = lstrlenA(keys[k].value);
        if (found < 0) {
            found = n;
            n = append_line(lines, n, keys[k].key, length, keys[k].value, value_length);
            changed = TRUE;
        } else if (!same_value(&lines[found], keys[k].value, value_length)) {
            set_value(&lines[found], keys[k].value, value_length);
            changed = TRUE;
        }
        /* Two filters whose keys match write one line: it is summed once,
         * with the value the last of them left. */
        if (!covered[found])
            written[written_count++] = found;
        covered[found] = 1;
        hint = found + 1;
    }
    for (int w = 0; ready && w < written_count; w++)
        plan->summed[summed++] = lines[written[w]];
    /* A window the save cannot read keeps the place it had on today's
     * setup. */
    for (int c = 0; ready && c < plan->made.carried_count; c++) {
        const SectionLine *carried = &plan->made.carried[c];
        int found = find_line(lines, n, carried->key, carried->key_length, 0, lead);
        if ((found >= 0 && covered[found]) ||
            writes_key(keys, key_count, carried->key, carried->key_length, lead))
            continue;
        if (found < 0) {
            found = n;
            n = append_line(lines, n, carried->key, carried->key_length, carried->value,
                            carried->value_length);
            changed = TRUE;
        } else if (!same_value(&lines[found], carried->value, carried->value_length)) {
            set_value(&lines[found], carried->value, carried->value_length);
            changed = TRUE;
        }
        covered[found] = 2;
    }
    /* So does one whose line today's setup line vouched for. */
    for (int i = 0; ready && i < n; i++) {
        if (!is_ordinary_window(&lines[i]) || covered[i] == 1)
            continue;
        const char *value;
        int length = unquoted_value(lines[i].value, lines[i].value_length, &value);
        if (covered[i] == 2 ||
            (plan->made.ordinary_today &&
             vouches_line(&plan->made.ordinary_setup, lines[i].key, lines[i].key_length, value,
                          length)))
            plan->summed[summed++] = lines[i];
    }
    if (covered)
        GlobalFree(covered);
    if (written)
        GlobalFree(written);
    if (edits.lines)
        GlobalFree(const_cast<SectionLine *>(edits.lines));
    if (!ready)
        return FALSE;
    /* A save that changes no value, over lines saved on today's setup,
     * writes nothing: the setup line it would write differs only by its
     * sequence, and a write rewrites the whole file. */
    if (known && !changed && setup_line_stands(lines, n, &today, plan->summed, summed)) {
        plan->stands = TRUE;
        *count = n;
        return TRUE;
    }
    plan->setup = known ? setup_value(plan->made.sequence, &today, plan->summed, summed) : NULL;
    /* The setup line takes its place, or follows the keys the save added;
     * without one (a setup not known, or sums past what a value carries)
     * no line is vouched for wrongly. */
    int setup = find_line(lines, n, setup_key, lstrlenA(setup_key), 0, lead);
    if (plan->setup && setup >= 0)
        set_value(&lines[setup], plan->setup, lstrlenA(plan->setup));
    else if (plan->setup)
        n = append_line(lines, n, setup_key, lstrlenA(setup_key), plan->setup,
                        lstrlenA(plan->setup));
    else if (setup >= 0)
        lines[setup].key_length = -1;
    for (int v = 0; v < plan->made.count; v++)
        lines[n++] = plan->made.lines[v];
    *count = n;
    return TRUE;
}

/* One section write replaces the whole section. Older systems refuse more
 * than 65,535 bytes in one, and a section written in parts would be lost
 * in part when a later part failed, so a longer section is rewritten with
 * the file. */
static int write_lines(const char *name, const SectionLine *lines, int count)
{
    int total = 1;
    for (int i = 0; i < count; i++)
        if (lines[i].key_length >= 0)
            total += lines[i].key_length + 1 + lines[i].value_length + 1;
    if (total > SECTION_WRITE_LIMIT)
        return SAVE_BY_REWRITE;
    char *text = static_cast<char *>(GlobalAlloc(GPTR, total));
    if (!text)
        return SAVE_BY_PROFILE;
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
    return written ? SAVE_WRITTEN : SAVE_BY_PROFILE;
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

/* The bytes the profile functions write for `key`: its characters in the
 * code page's own codes. Null when a byte is no character, a character
 * has no code, or the bytes would not come back the same once more. */
static char *profile_form(const char *key)
{
    WCHAR wide[MAX_PATH];
    int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, key, lstrlenA(key), wide,
                                    MAX_PATH);
    char *form = units > 0 ? static_cast<char *>(GlobalAlloc(GPTR, 2 * MAX_PATH + 1)) : NULL;
    if (!form)
        return NULL;
    BOOL lost = FALSE;
    if (!WideCharToMultiByte(CP_ACP, 0, wide, units, form, 2 * MAX_PATH, NULL, &lost) || lost ||
        !survives_conversion(form)) {
        GlobalFree(form);
        return NULL;
    }
    return form;
}

/* A key as the profile functions compare it: in Unicode, in one case. */
static int compared_form(const char *key, int length, WCHAR wide[MAX_PATH])
{
    int units = length < MAX_PATH ? MultiByteToWideChar(CP_ACP, 0, key, length, wide, MAX_PATH)
                                  : 0;
    if (units > 0)
        CharUpperBuffW(wide, units);
    return units;
}

/* The keys of a save given other bytes, and whether each line of the
 * section is one key with one of them to the profile functions exactly
 * when it is to same_key; a variant's line for its window part. */
struct ConvertedKeys {
    const SavedKey *keys;
    const SavedKey *given;
    int count;
    const BYTE *lead;
    BOOL alike;
};

static BOOL compare_line(void *context, const SectionLine *line)
{
    ConvertedKeys *converted = static_cast<ConvertedKeys *>(context);
    if (!line->key || !line->key_length)
        return TRUE;
    const char *ordinary;
    key_variant(line->key, line->key_length, &ordinary);
    int length = line->key_length - static_cast<int>(ordinary - line->key);
    WCHAR wide[MAX_PATH], other[MAX_PATH];
    int units = compared_form(ordinary, length, wide);
    for (int k = 0; k < converted->count && converted->alike; k++) {
        const char *key = converted->keys[k].key;
        if (key == converted->given[k].key)
            continue;
        int key_units = compared_form(key, lstrlenA(key), other);
        BOOL same = units > 0 && units == key_units;
        for (int i = 0; same && i < units; i++)
            same = wide[i] == other[i];
        converted->alike = same == same_key(key, lstrlenA(key), ordinary, length, converted->lead);
    }
    return converted->alike;
}

static void release_keys(SavedKey *copy, const SavedKey *keys, int key_count)
{
    for (int k = 0; k < key_count; k++)
        if (copy[k].key != keys[k].key)
            free_text(const_cast<char *>(copy[k].key));
    GlobalFree(copy);
}

/* The keys of a save as the profile functions would write them, where
 * that can be done without changing which line a later read finds for any
 * of them; null when it cannot, or on failure. `*own` tells whether the
 * array is a copy to release with release_keys. */
static const SavedKey *keys_as_written(const SavedKey *keys, int key_count, const RawSection *raw,
                                       const BYTE lead[256], BOOL *own)
{
    *own = FALSE;
    SavedKey *copy = NULL;
    for (int k = 0; k < key_count; k++) {
        if (!keys[k].readable || survives_conversion(keys[k].key))
            continue;
        if (!copy) {
            copy = static_cast<SavedKey *>(GlobalAlloc(GPTR, key_count * sizeof(SavedKey)));
            if (!copy)
                return NULL;
            for (int i = 0; i < key_count; i++)
                copy[i] = keys[i];
            *own = TRUE;
        }
        copy[k].key = profile_form(keys[k].key);
        if (!copy[k].key) {
            copy[k].key = keys[k].key;
            release_keys(copy, keys, key_count);
            return NULL;
        }
    }
    if (!copy)
        return keys;
    ConvertedKeys converted = {copy, keys, key_count, lead, TRUE};
    if (raw->body && !walk_lines(reinterpret_cast<const char *>(raw->bytes) + raw->body,
                                 raw->end - raw->body, compare_line, &converted))
        converted.alike = FALSE;
    if (converted.alike)
        return copy;
    release_keys(copy, keys, key_count);
    return NULL;
}

/* The section's lines as the read shows them, when the file's raw bytes
 * confirm that it shows every one; null otherwise. Where the raw bytes can
 * only read one way, they are the lines, and the read, which may parse the
 * whole file again, is spared; a section not found is left to the read to
 * confirm where headers may read two ways. */
static char *read_whole_section(const char *name, const RawSection *raw, int *count,
                                const BYTE lead[256])
{
    /* A section the scan did not find, in a file whose every header all
     * systems read alike, has no lines: a read would only confirm it. */
    if (!raw->body && raw->clear) {
        *count = 0;
        return static_cast<char *>(GlobalAlloc(GPTR, 2));
    }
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

/* The lines of a section as the file's bytes hold them, its header among
 * them, each with its place; the header, comments, lines without '=' and
 * every repeat of a key are kept as they stand (key_length -2), as the
 * profile functions read only the first line of a key. */
struct ByteLines {
    SectionLine *lines;
    int count;
    const char **table;          /* the keys seen, by key_hash */
    DWORD slots;
    const BYTE *lead;
};

static BOOL take_line(void *context, const SectionLine *line)
{
    ByteLines *read = static_cast<ByteLines *>(context);
    SectionLine *own = &read->lines[read->count];
    *own = *line;
    if (!read->count++ || !line->key || !line->key_length) {
        own->key = NULL;
        own->key_length = -2;
        return TRUE;
    }
    DWORD slot = key_hash(line->key, line->key_length) & (read->slots - 1);
    for (; read->table[slot]; slot = (slot + 1) & (read->slots - 1)) {
        const SectionLine *seen = reinterpret_cast<const SectionLine *>(read->table[slot]);
        if (same_key(seen->key, seen->key_length, line->key, line->key_length, read->lead)) {
            own->key_length = -2;
            return TRUE;
        }
    }
    read->table[slot] = reinterpret_cast<const char *>(own);
    return TRUE;
}

SectionLine *read_section_lines(const char *bytes, DWORD size, int room_for_keys, int *count,
                                int *room, const BYTE lead[256])
{
    int line_count = 1;
    for (DWORD i = 0; i < size; i++)
        line_count += bytes[i] == '\n';
    ByteLines read = {};
    read.lead = lead;
    read.slots = 1;
    while (read.slots < 2u * static_cast<DWORD>(line_count))
        read.slots *= 2;
    *room = plan_room(line_count, room_for_keys);
    read.lines = static_cast<SectionLine *>(GlobalAlloc(GPTR, (*room + 1) * sizeof(SectionLine)));
    read.table = static_cast<const char **>(GlobalAlloc(GPTR, read.slots * sizeof(char *)));
    BOOL walked = read.lines && read.table && walk_lines(bytes, size, take_line, &read);
    if (read.table)
        GlobalFree(read.table);
    if (!walked && read.lines) {
        GlobalFree(read.lines);
        read.lines = NULL;
    }
    *count = read.count;
    return read.lines;
}

static BOOL is_blank_line(const char *bytes, const SectionLine *line)
{
    for (DWORD i = line->start; i < line->next; i++)
        if (bytes[i] != ' ' && bytes[i] != '\t' && bytes[i] != '\v' && bytes[i] != '\f' &&
            bytes[i] != '\r' && bytes[i] != '\n')
            return FALSE;
    return TRUE;
}

/* The section's new bytes: every line it keeps as it stood, a changed
 * one up to where its value starts, then the new value; the lines added
 * after its last line that is not blank. */
char *rewritten_bytes(const char *bytes, const SectionLine *lines, int original, int count,
                      DWORD *size)
{
    DWORD total = 2;
    int last = 0;
    for (int i = 0; i < count; i++) {
        if (lines[i].key_length == -1)
            continue;
        if (i < original)
            total += lines[i].next - lines[i].start;
        if (i >= original || lines[i].rewritten)
            total += lines[i].key_length + lines[i].value_length + 3;
        if (i < original && !is_blank_line(bytes, &lines[i]))
            last = i;
    }
    char *text = static_cast<char *>(GlobalAlloc(GPTR, total));
    if (!text)
        return NULL;
    char *cursor = text;
    for (int i = 0; i < original; i++) {
        const SectionLine *line = &lines[i];
        if (line->key_length != -1 && line->rewritten) {
            append_bytes(&cursor, bytes + line->start, line->value_start - line->start);
            append_bytes(&cursor, line->value, line->value_length);
            append_bytes(&cursor, "\r\n", 2);
        } else if (line->key_length != -1) {
            append_bytes(&cursor, bytes + line->start, line->next - line->start);
        }
        if (i != last)
            continue;
        if (cursor > text && cursor[-1] != '\n')
            append_bytes(&cursor, "\r\n", 2);
        for (int j = original; j < count; j++) {
            if (lines[j].key_length < 0)
                continue;
            append_bytes(&cursor, lines[j].key, lines[j].key_length);
            *cursor++ = '=';
            append_bytes(&cursor, lines[j].value, lines[j].value_length);
            append_bytes(&cursor, "\r\n", 2);
        }
    }
    *size = static_cast<DWORD>(cursor - text);
    return text;
}

/* A section the whole-section calls cannot carry (a comment, a blank line,
 * a line without '=', a key twice, past what one read shows or one write
 * takes) is saved by one rewrite of the file, every line it does not
 * change kept byte for byte. */
static int rewrite_section(const char *name, WorkspaceFile *file, const RawSection *raw,
                           const SavedKey *keys, int key_count, const BYTE lead[256])
{
    if (!file || (!file->sections && !split_sections(file)))
        return SAVE_BY_PROFILE;
    int i = find_section(file, name);
    if (i < 0 || file->sections[i].start != raw->header)
        return SAVE_BY_PROFILE;
    const SectionSpan *span = &file->sections[i];
    const char *bytes = file->bytes + span->start;
    int count = 0, room = 0;
    SectionLine *lines = read_section_lines(bytes, span->end - span->start, key_count, &count,
                                            &room, lead);
    if (!lines)
        return SAVE_BY_PROFILE;
    int original = count;
    SavePlan plan;
    int result = SAVE_BY_PROFILE;
    if (plan_save(lines, &count, keys, key_count, lead, &plan)) {
        DWORD size = 0;
        char *text = plan.stands ? NULL : rewritten_bytes(bytes, lines, original, count, &size);
        if (plan.stands)
            result = SAVE_WRITTEN;
        else if (text)
            result = put_section(file, i, text, size, TRUE) ? SAVE_WRITTEN : SAVE_FAILED;
        if (text)
            GlobalFree(text);
    } else if (plan.made.refused) {
        result = SAVE_REFUSED;
    }
    release_plan(&plan);
    GlobalFree(lines);
    return result;
}

static int save_keys(const char *name, WorkspaceFile *file, const RawSection *raw,
                     const SavedKey *keys, int key_count, const BYTE lead[256])
{
    int count = 0;
    char *existing = read_whole_section(name, raw, &count, lead);
    if (!existing)
        return raw->body ? rewrite_section(name, file, raw, keys, key_count, lead)
                         : SAVE_BY_PROFILE;
    SectionLine *lines = static_cast<SectionLine *>(
        GlobalAlloc(GPTR, (plan_room(count, key_count) + 1) * sizeof(SectionLine)));
    if (!lines) {
        GlobalFree(existing);
        return SAVE_BY_PROFILE;
    }
    int i = 0;
    for (const char *line = existing; *line; line += lstrlenA(line) + 1)
        lines[i++] = split_line(line);
    SavePlan plan;
    int written = SAVE_BY_PROFILE;
    if (plan_save(lines, &count, keys, key_count, lead, &plan))
        written = plan.stands ? SAVE_WRITTEN : write_lines(name, lines, count);
    else if (plan.made.refused)
        written = SAVE_REFUSED;
    release_plan(&plan);
    GlobalFree(lines);
    GlobalFree(existing);
    if (written == SAVE_BY_REWRITE)
        written = raw->body ? rewrite_section(name, file, raw, keys, key_count, lead)
                            : SAVE_BY_PROFILE;
    return written;
}

int save_section(const char *name, WorkspaceFile *file, const RawSection *raw,
                 const SavedKey *keys, int key_count)
{
    if (!state.ini_path[0])
        return SAVE_FAILED;
    if (!raw)
        return SAVE_BY_PROFILE;
    BYTE lead[256];
    fill_lead_bytes(lead);
    BOOL own = FALSE;
    const SavedKey *written = keys_as_written(keys, key_count, raw, lead, &own);
    if (!written)
        return SAVE_BY_PROFILE;
    int result = save_keys(name, file, raw, written, key_count, lead);
    if (own)
        release_keys(const_cast<SavedKey *>(written), keys, key_count);
    return result;
}

/* The longest key that can name a window: "/exdlg", or the longest of the
 * names the host gave its filters, in double quotes. A key longer than
 * that past a variant's "/N" names nothing ("/setup" is no longer than
 * "/exdlg"), and is passed over before its value is asked for: the profile
 * functions are not safe with keys of tens of thousands of characters (one
 * faults inside the platform). */
int longest_window_key(void)
{
    int longest = lstrlenA(state.exdlg_entry.name);
    for (int k = 0; k < state.entry_count; k++) {
        const char *name = entry_name(k);
        int length = name ? lstrlenA(name) + 2 : 0;
        if (length > longest)
            longest = length;
    }
    return longest;
}

/* For a file the rewrite refuses (Unicode, locked, one systems may read
 * otherwise), key by key through the profile functions, which keep its
 * encoding: the same plan, as deletions, then values, then the setup
 * line, then the new variant's lines. */
int save_by_profile(const char *name, const SavedKey *keys, int key_count)
{
    char *names = read_profile_text(name, NULL);
    if (!names)
        return SAVE_FAILED;
    int count = 0;
    for (const char *key = names; *key; key += lstrlenA(key) + 1)
        count++;
    SectionLine *lines = static_cast<SectionLine *>(
        GlobalAlloc(GPTR, (plan_room(count + key_count, key_count) + 1) * sizeof(SectionLine)));
    char **values =
        static_cast<char **>(GlobalAlloc(GPTR, (count + key_count + 1) * sizeof(char *)));
    if (!lines || !values) {
        if (lines)
            GlobalFree(lines);
        if (values)
            GlobalFree(values);
        free_text(names);
        return SAVE_FAILED;
    }
    BYTE lead[256];
    fill_lead_bytes(lead);
    int longest = longest_window_key(), i = 0;
    for (const char *key = names; *key; key += lstrlenA(key) + 1, i++) {
        SectionLine *line = &lines[i];
        line->key = key;
        line->key_length = lstrlenA(key);
        line->value = key + line->key_length;
        /* A key given again is listed again, but every profile call finds
         * its first line: the repeat is passed by, as a rewrite keeps it,
         * and still holds its variant's number. */
        if (find_line(lines, i, key, line->key_length, 0, lead) >= 0) {
            line->key_length = -2;
            continue;
        }
        const char *ordinary;
        key_variant(key, line->key_length, &ordinary);
        int length = line->key_length - static_cast<int>(ordinary - key);
        /* A window's key may match a line's in another case. */
        if (length <= longest)
            values[i] = read_profile_text(name, key);
        if (values[i]) {
            line->value = values[i];
            line->value_length = lstrlenA(values[i]);
        }
    }
    /* The key list ends at a line with an empty key; a window's line past
     * it is still read on its own, and is the line its write replaces. */
    for (int k = 0; k < key_count; k++) {
        int length = lstrlenA(keys[k].key);
        if (!keys[k].readable || find_line(lines, count, keys[k].key, length, 0, lead) >= 0)
            continue;
        values[count] = read_profile_text(name, keys[k].key);
        if (!values[count] || !values[count][0]) {
            free_text(values[count]);
            values[count] = NULL;
            continue;
        }
        SectionLine *line = &lines[count++];
        line->key = keys[k].key;
        line->key_length = length;
        line->value = values[count - 1];
        line->value_length = lstrlenA(line->value);
    }
    int original = count;
    SavePlan plan;
    int result = SAVE_FAILED;
    if (plan_save(lines, &count, keys, key_count, lead, &plan)) {
        result = SAVE_WRITTEN;
        for (int j = 0; !plan.stands && j < original; j++)
            if (lines[j].key_length == -1 &&
                !WritePrivateProfileStringA(name, lines[j].key, NULL, state.ini_path))
                result = SAVE_FAILED;
        /* Values, the setup line among them, in the order the lines hold
         * them; keys are NUL-ended where they were read or made. */
        for (int j = 0; !plan.stands && result == SAVE_WRITTEN && j < count; j++) {
            if (lines[j].key_length < 0 || (j < original && !lines[j].rewritten))
                continue;
            char *value = static_cast<char *>(GlobalAlloc(GPTR, lines[j].value_length + 1));
            char *key = static_cast<char *>(GlobalAlloc(GPTR, lines[j].key_length + 1));
            if (value && key) {
                for (int c = 0; c < lines[j].value_length; c++)
                    value[c] = lines[j].value[c];
                for (int c = 0; c < lines[j].key_length; c++)
                    key[c] = lines[j].key[c];
            }
            if (!value || !key || !WritePrivateProfileStringA(name, key, value, state.ini_path))
                result = SAVE_FAILED;
            free_text(value);
            free_text(key);
        }
    } else if (plan.made.refused) {
        result = SAVE_REFUSED;
    }
    release_plan(&plan);
    for (int j = 0; j < original; j++)
        free_text(values[j]);
    GlobalFree(values);
    GlobalFree(lines);
    free_text(names);
    return result;
}
