/*
 * One arrangement per setup. The ordinary lines always hold the latest
 * save, which earlier versions restore as they always have. Before a save
 * replaces them, the lines its setup line vouches for, when that setup is
 * not today's, are kept as a variant: the same lines under keys "/N" and
 * the key, which earlier versions pass by. A variant of today's setup is
 * dropped, the save taking its place, and so is the one saved longest ago
 * while there are more than SETUP_ARRANGEMENTS setups. Lines no setup line
 * vouches for are of no known setup and are replaced as they always were;
 * a variant without a readable setup line is left alone and keeps its N.
 */
#include "quillorn.h"

/* The setup lines of the ordinary lines (0) and of each variant. */
struct Arrangements {
    int line[SETUP_VARIANTS + 1];    /* the setup line's index, -1 for none */
    BOOL valid[SETUP_VARIANTS + 1];
    SetupLine setup[SETUP_VARIANTS + 1];
};

static int variant_of(const SectionLine *line, const char **ordinary, int *length)
{
    int n = key_variant(line->key, line->key_length, ordinary);
    *length = line->key_length - static_cast<int>(*ordinary - line->key);
    return n;
}

/* The value as a read of it alone gives it, one pair of enclosing quotes
 * taken off, as a load reads it. */
static int unquoted(const SectionLine *line, const char **value)
{
    int length = line->value_length;
    *value = line->value;
    if (length >= 2 && (**value == '"' || **value == '\'') && (*value)[length - 1] == **value) {
        ++*value;
        length -= 2;
    }
    return length;
}

static void read_arrangements(const SectionLine *lines, int count, Arrangements *found)
{
    for (int n = 0; n <= SETUP_VARIANTS; n++) {
        found->line[n] = -1;
        found->valid[n] = FALSE;
    }
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        int length;
        int n = variant_of(&lines[i], &ordinary, &length);
        if (lines[i].key_length < 0 || !is_setup_key(ordinary, length))
            continue;
        const char *value;
        int value_length = unquoted(&lines[i], &value);
        found->line[n] = i;
        found->valid[n] = parse_setup_line(value, value_length, &found->setup[n]);
    }
}

static void drop_variant(SectionLine *lines, int count, Arrangements *found, int n)
{
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        int length;
        if (lines[i].key_length >= 0 && variant_of(&lines[i], &ordinary, &length) == n)
            lines[i].key_length = -1;
    }
    found->valid[n] = FALSE;
}

DWORD next_sequence(const SectionLine *lines, int count)
{
    Arrangements found;
    read_arrangements(lines, count, &found);
    DWORD highest = 0;
    for (int n = 0; n <= SETUP_VARIANTS; n++)
        if (found.valid[n] && found.setup[n].sequence > highest)
            highest = found.setup[n].sequence;
    return highest + 1;
}

/* Every variant of today's setup taken out: TRUE when one was. */
static BOOL drop_same_setup(SectionLine *lines, int count, Arrangements *found,
                            const Setup *today)
{
    BOOL dropped = FALSE;
    for (int n = 1; n <= SETUP_VARIANTS; n++)
        if (found->valid[n] && same_setup(&found->setup[n].setup, today)) {
            drop_variant(lines, count, found, n);
            dropped = TRUE;
        }
    return dropped;
}

/* Whether line i goes into the variant the ordinary lines become. */
static BOOL copied(const SectionLine *lines, int i, const Arrangements *found)
{
    const char *ordinary;
    int length;
    if (lines[i].key_length < 0 || variant_of(&lines[i], &ordinary, &length))
        return FALSE;
    if (i == found->line[0])
        return TRUE;
    const char *value;
    int value_length = unquoted(&lines[i], &value);
    return is_window_key(ordinary, length) &&
           vouches(&found->setup[0], line_sum(ordinary, length, value, value_length));
}

/* The smallest N no line of the section uses, damaged variants' included;
 * 0 when all are used. */
static int free_variant(const SectionLine *lines, int count)
{
    BOOL used[SETUP_VARIANTS + 1] = {};
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        int length;
        if (lines[i].key_length >= 0)
            used[variant_of(&lines[i], &ordinary, &length)] = TRUE;
    }
    for (int n = 1; n <= SETUP_VARIANTS; n++)
        if (!used[n])
            return n;
    return 0;
}

/* The variant of the ordinary lines' setup, lines in their order. */
static BOOL copy_variant(const SectionLine *lines, int count, const Arrangements *found, int n,
                         Variants *made)
{
    int copies = 0, bytes = 0;
    for (int i = 0; i < count; i++)
        if (copied(lines, i, found)) {
            copies++;
            bytes += 2 + lines[i].key_length;
        }
    made->lines = static_cast<SectionLine *>(GlobalAlloc(GPTR, copies * sizeof(SectionLine)));
    made->keys = static_cast<char *>(GlobalAlloc(GPTR, bytes));
    if (!made->lines || !made->keys)
        return FALSE;
    char *cursor = made->keys;
    for (int i = 0; i < count; i++) {
        if (!copied(lines, i, found))
            continue;
        SectionLine *line = &made->lines[made->count++];
        *line = lines[i];
        line->key = cursor;
        line->key_length += 2;
        *cursor++ = '/';
        *cursor++ = static_cast<char>('0' + n);
        for (int k = 0; k < lines[i].key_length; k++)
            *cursor++ = lines[i].key[k];
    }
    return TRUE;
}

BOOL make_variants(SectionLine *lines, int count, const Setup *today, Variants *made)
{
    ZeroMemory(made, sizeof *made);
    Arrangements found;
    read_arrangements(lines, count, &found);
    if (!today) {
        /* Lines saved on a setup not known are vouched for by none. */
        if (found.line[0] >= 0) {
            lines[found.line[0]].key_length = -1;
            made->changed = TRUE;
        }
        return TRUE;
    }
    made->changed = drop_same_setup(lines, count, &found, today);
    BOOL copy = found.valid[0] && !same_setup(&found.setup[0].setup, today);
    int vouched = 0;
    for (int i = 0; copy && i < count; i++)
        vouched += i != found.line[0] && copied(lines, i, &found);
    copy = copy && vouched;
    /* The ordinary lines are the latest of their setup: one arrangement a
     * setup. */
    if (copy)
        drop_same_setup(lines, count, &found, &found.setup[0].setup);
    /* Today's arrangement is one of the setups kept; the copy, 0 here, is
     * weighed by its sequence like every variant. */
    for (;;) {
        int setups = 1 + copy, oldest = copy ? 0 : -1;
        for (int n = 1; n <= SETUP_VARIANTS; n++) {
            if (!found.valid[n])
                continue;
            setups++;
            if (oldest < 0 || found.setup[n].sequence < found.setup[oldest].sequence)
                oldest = n;
        }
        if (setups <= SETUP_ARRANGEMENTS)
            break;
        if (oldest)
            drop_variant(lines, count, &found, oldest);
        else
            copy = FALSE;
        made->changed = TRUE;
    }
    int n = copy ? free_variant(lines, count) : 0;
    return !n || copy_variant(lines, count, &found, n, made);
}

void release_variants(Variants *made)
{
    if (made->lines)
        GlobalFree(made->lines);
    if (made->keys)
        GlobalFree(made->keys);
    ZeroMemory(made, sizeof *made);
}

/* The longest value the ANSI profile functions carry: one platform faults
 * on a longer one, which its conversion to Unicode cannot hold. */
enum { PROFILE_VALUE_LIMIT = 32766 };

char *setup_value(DWORD sequence, const Setup *today, const SavedKey *keys, int key_count)
{
    DWORD *sums = static_cast<DWORD *>(GlobalAlloc(GPTR, (key_count + 1) * sizeof(DWORD)));
    if (!sums)
        return NULL;
    int sum_count = 0;
    for (int k = 0; k < key_count; k++)
        if (keys[k].readable)
            sums[sum_count++] = line_sum(keys[k].key, lstrlenA(keys[k].key), keys[k].value,
                                         lstrlenA(keys[k].value));
    char *value = static_cast<char *>(GlobalAlloc(GPTR, setup_line_room(sum_count)));
    if (value && format_setup_line(value, sequence, today, sums, sum_count) > PROFILE_VALUE_LIMIT) {
        GlobalFree(value);
        value = NULL;
    }
    GlobalFree(sums);
    return value;
}

static const char no_value[] = "";

/* The section's keys, with the values of its setup lines; null on no
 * memory. Other values are not needed, and are left empty. */
static SectionLine *read_keys(const char *name, char *keys, int *count)
{
    *count = 0;
    for (const char *key = keys; *key; key += lstrlenA(key) + 1)
        ++*count;
    SectionLine *lines = static_cast<SectionLine *>(GlobalAlloc(GPTR, (*count + 1) * sizeof(SectionLine)));
    if (!lines)
        return NULL;
    int i = 0;
    for (const char *key = keys; *key; key += lstrlenA(key) + 1, i++) {
        SectionLine *line = &lines[i];
        line->key = key;
        line->key_length = lstrlenA(key);
        line->value = no_value;
        const char *ordinary;
        int length;
        variant_of(line, &ordinary, &length);
        char *value = is_setup_key(ordinary, length) ? read_profile_text(name, key) : NULL;
        if (value) {
            line->value = value;
            line->value_length = lstrlenA(value);
        }
    }
    return lines;
}

static void release_keys(SectionLine *lines, int count)
{
    for (int i = 0; i < count; i++)
        if (lines[i].value != no_value)
            free_text(const_cast<char *>(lines[i].value));
    GlobalFree(lines);
}

/* The ordinary setup line's own sequence would give it the value the save
 * writes, and no variant of today's setup stands beside it: then the save
 * changed no value, and the line stays as it is. */
BOOL setup_line_stands(const SectionLine *lines, int count, const Setup *today,
                       const SavedKey *keys, int key_count)
{
    Arrangements found;
    read_arrangements(lines, count, &found);
    if (!found.valid[0] || !same_setup(&found.setup[0].setup, today))
        return FALSE;
    for (int n = 1; n <= SETUP_VARIANTS; n++)
        if (found.valid[n] && same_setup(&found.setup[n].setup, today))
            return FALSE;
    char *value = setup_value(found.setup[0].sequence, today, keys, key_count);
    const SectionLine *line = &lines[found.line[0]];
    BOOL same = value && lstrlenA(value) == line->value_length;
    for (int i = 0; same && i < line->value_length; i++)
        same = value[i] == line->value[i];
    free_text(value);
    return same;
}

void set_setup_by_key(const char *name, const SavedKey *keys, int key_count, BOOL vouched)
{
    Setup today;
    char *value = NULL;
    char *names = read_profile_text(name, NULL);
    int count = 0;
    SectionLine *lines = names ? read_keys(name, names, &count) : NULL;
    if (lines && vouched && read_setup(&today)) {
        if (setup_line_stands(lines, count, &today, keys, key_count)) {
            release_keys(lines, count);
            free_text(names);
            return;
        }
        Arrangements found;
        read_arrangements(lines, count, &found);
        DWORD sequence = next_sequence(lines, count);
        drop_same_setup(lines, count, &found, &today);
        /* The first deletion that fails ends them; the keys written are
         * vouched for all the same. */
        for (int i = 0; i < count; i++)
            if (lines[i].key_length < 0 &&
                !WritePrivateProfileStringA(name, lines[i].key, NULL, state.ini_path))
                break;
        value = setup_value(sequence, &today, keys, key_count);
    }
    /* Without its value, no line is vouched for wrongly. */
    WritePrivateProfileStringA(name, "/setup", value, state.ini_path);
    free_text(value);
    if (lines)
        release_keys(lines, count);
    free_text(names);
}
