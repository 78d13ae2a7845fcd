/*
 * One arrangement per setup. The ordinary lines always hold the latest
 * save, which earlier versions restore as they always have. Before a save
 * replaces them, the lines its setup line vouches for, when that setup is
 * not today's, are kept as a variant: the same lines under keys "/N" and
 * the key, which earlier versions pass by. A variant of today's setup is
 * dropped, the save taking its place, and so is the one saved longest ago
 * while there are more than SETUP_ARRANGEMENTS setups (of two saved as
 * long ago, the ordinary lines are the later). Lines no intact setup line
 * vouches for are of no known setup and are replaced as they always were;
 * a variant without a readable setup line is left alone and keeps its N,
 * unless a known arrangement needs the number and none other is free.
 * Nothing is dropped without a place for it: with no number to be had,
 * the save is refused.
 */
#include "quillorn.h"

static void drop_variant(SectionLine *lines, int count, Arrangements *found, int n)
{
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        int length;
        if (lines[i].key_length >= 0 && variant_of(&lines[i], &ordinary, &length) == n)
            lines[i].key_length = -1;
    }
    found->valid[n] = found->intact[n] = FALSE;
}

/* The lines of the first variant of today's setup, which a save that
 * could not read some window stands in for them (Variants::carried). */
static BOOL keep_carried(const SectionLine *lines, int count, const Arrangements *found,
                         const Setup *today, Variants *made)
{
    int n = 1;
    while (n <= SETUP_VARIANTS && !(found->valid[n] && same_setup(&found->setup[n].setup, today)))
        n++;
    if (n > SETUP_VARIANTS)
        return TRUE;
    made->carried = static_cast<SectionLine *>(GlobalAlloc(GPTR, (count + 1) * sizeof(SectionLine)));
    if (!made->carried)
        return FALSE;
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        int length;
        if (lines[i].key_length < 0 || variant_of(&lines[i], &ordinary, &length) != n ||
            !is_window_key(ordinary, length))
            continue;
        SectionLine *line = &made->carried[made->carried_count++];
        *line = lines[i];
        line->key = ordinary;
        line->key_length = length;
    }
    return TRUE;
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
    int value_length = unquoted_value(lines[i].value, lines[i].value_length, &value);
    return is_window_key(ordinary, length) &&
           vouches_line(&found->setup[0], ordinary, length, value, value_length);
}

/* The smallest N no line of the section uses, damaged variants' and the
 * repeats of a key included (a repeat would stand behind the new line);
 * 0 when all are used. */
static int free_variant(const SectionLine *lines, int count)
{
    BOOL used[SETUP_VARIANTS + 1] = {};
    for (int i = 0; i < count; i++) {
        int n = lines[i].key_length != -1 ? any_variant_of(&lines[i]) : -1;
        if (n >= 0)
            used[n] = TRUE;
    }
    for (int n = 1; n <= SETUP_VARIANTS; n++)
        if (!used[n])
            return n;
    return 0;
}

/* The smallest N whose lines no setup line names: of unknown setup, and
 * so the one arrangement a save may give up for a known one; 0 for none. */
static int unknown_variant(const SectionLine *lines, int count, const Arrangements *found)
{
    for (int n = 1; n <= SETUP_VARIANTS; n++) {
        if (found->valid[n])
            continue;
        for (int i = 0; i < count; i++) {
            const char *ordinary;
            int length;
            if (lines[i].key_length >= 0 && variant_of(&lines[i], &ordinary, &length) == n)
                return n;
        }
    }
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
            bytes += 3 + lines[i].key_length;
        }
    made->lines = static_cast<SectionLine *>(GlobalAlloc(GPTR, (copies + 1) * sizeof(SectionLine)));
    made->keys = static_cast<char *>(GlobalAlloc(GPTR, bytes + 1));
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
        *cursor++ = '\0';
    }
    return TRUE;
}

/* The sequence the save gives its setup line: past every setup line's.
 * The reader refuses 0, so when the numbers have run out every setup
 * line is numbered again from 1, in the order they had, and rewritten. */
static BOOL number_save(SectionLine *lines, const Arrangements *found, Variants *made)
{
    DWORD highest = 0;
    int valid = 0;
    for (int n = 0; n <= SETUP_VARIANTS; n++)
        if (found->valid[n]) {
            valid++;
            if (found->setup[n].sequence > highest)
                highest = found->setup[n].sequence;
        }
    if (highest < 0xFFFFFFFFu) {
        made->sequence = highest + 1;
        return TRUE;
    }
    int room = 0;
    for (int n = 0; n <= SETUP_VARIANTS; n++)
        if (found->valid[n])
            room += lines[found->line[n]].value_length + 12;
    made->texts = static_cast<char *>(GlobalAlloc(GPTR, room + 1));
    if (!made->texts)
        return FALSE;
    char *cursor = made->texts;
    DWORD rank = 0;
    for (int n = 0; n <= SETUP_VARIANTS; n++) {
        if (!found->valid[n])
            continue;
        DWORD before = 1;
        for (int m = 0; m <= SETUP_VARIANTS; m++)
            before += found->valid[m] && (found->setup[m].sequence < found->setup[n].sequence ||
                                          (found->setup[m].sequence == found->setup[n].sequence && m < n));
        SectionLine *line = &lines[found->line[n]];
        const char *value;
        int length = unquoted_value(line->value, line->value_length, &value);
        int space = 0;
        while (space < length && value[space] != ' ')
            space++;
        char *text = cursor;
        cursor += wsprintfA(cursor, "%lu", before);
        for (int k = space; k < length; k++)
            *cursor++ = value[k];
        line->value = text;
        line->value_length = static_cast<int>(cursor - text);
        line->rewritten = TRUE;
        *cursor++ = '\0';
        if (before > rank)
            rank = before;
    }
    made->sequence = rank + 1;
    made->changed = TRUE;
    return valid > 0;
}

BOOL make_variants(SectionLine *lines, int count, const Setup *today, Variants *made)
{
    ZeroMemory(made, sizeof *made);
    Arrangements found;
    read_arrangements(lines, count, TRUE, &found);
    if (!number_save(lines, &found, made))
        return FALSE;
    if (!today) {
        /* Lines saved on a setup not known are vouched for by none. */
        if (found.line[0] >= 0) {
            lines[found.line[0]].key_length = -1;
            made->changed = TRUE;
        }
        return TRUE;
    }
    if (found.intact[0] && same_setup(&found.setup[0].setup, today)) {
        made->ordinary_today = TRUE;
        made->ordinary_setup = found.setup[0];
    }
    if (!keep_carried(lines, count, &found, today, made))
        return FALSE;
    made->changed |= drop_same_setup(lines, count, &found, today);
    /* Ordinary lines that other hands changed since their setup line was
     * written are of no known setup, and are replaced as they always were. */
    BOOL copy = found.intact[0] && !same_setup(&found.setup[0].setup, today);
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
        int setups = 1 + copy, oldest = 0;
        for (int n = 1; n <= SETUP_VARIANTS; n++) {
            if (!found.valid[n])
                continue;
            setups++;
            if (!oldest || found.setup[n].sequence < found.setup[oldest].sequence)
                oldest = n;
        }
        if (setups <= SETUP_ARRANGEMENTS)
            break;
        /* The ordinary lines are the later save of two of one number. */
        if (oldest && !(copy && found.setup[0].sequence < found.setup[oldest].sequence))
            drop_variant(lines, count, &found, oldest);
        else
            copy = FALSE;
        made->changed = TRUE;
    }
    int n = copy ? free_variant(lines, count) : 0;
    if (copy && !n) {
        n = unknown_variant(lines, count, &found);
        if (!n) {
            made->refused = TRUE;
            return FALSE;
        }
        drop_variant(lines, count, &found, n);
        made->changed = TRUE;
    }
    if (!n || !copy_variant(lines, count, &found, n, made))
        return !n;
    /* The save's report names the setup whose arrangement it kept. */
    state.save_kept = TRUE;
    state.save_kept_setup = found.setup[0].setup;
    return TRUE;
}

void release_variants(Variants *made)
{
    if (made->lines)
        GlobalFree(made->lines);
    if (made->keys)
        GlobalFree(made->keys);
    if (made->carried)
        GlobalFree(made->carried);
    if (made->texts)
        GlobalFree(made->texts);
    ZeroMemory(made, sizeof *made);
}

/* The longest value the ANSI profile functions carry: one platform faults
 * on a longer one, which its conversion to Unicode cannot hold. */
enum { PROFILE_VALUE_LIMIT = 32766 };

char *setup_value(DWORD sequence, const Setup *today, const SectionLine *summed, int count)
{
    DWORD *sums = static_cast<DWORD *>(GlobalAlloc(GPTR, (count + 1) * sizeof(DWORD)));
    if (!sums)
        return NULL;
    for (int k = 0; k < count; k++) {
        const char *value;
        int length = unquoted_value(summed[k].value, summed[k].value_length, &value);
        sums[k] = monitor_sum(summed[k].key, summed[k].key_length, value, length);
    }
    char *value = static_cast<char *>(GlobalAlloc(GPTR, setup_line_room(count)));
    if (value && format_setup_line(value, sequence, today, sums, count) > PROFILE_VALUE_LIMIT) {
        GlobalFree(value);
        value = NULL;
    }
    GlobalFree(sums);
    return value;
}

/* The ordinary setup line's own sequence would give it the value the save
 * writes, and no variant of today's setup stands beside it: then the save
 * changed no value, and the line stays as it is. */
BOOL setup_line_stands(const SectionLine *lines, int count, const Setup *today,
                       const SectionLine *summed, int summed_count)
{
    Arrangements found;
    read_arrangements(lines, count, TRUE, &found);
    if (!found.intact[0] || !same_setup(&found.setup[0].setup, today))
        return FALSE;
    for (int n = 1; n <= SETUP_VARIANTS; n++)
        if (found.valid[n] && same_setup(&found.setup[n].setup, today))
            return FALSE;
    char *value = setup_value(found.setup[0].sequence, today, summed, summed_count);
    const SectionLine *line = &lines[found.line[0]];
    BOOL same = value && lstrlenA(value) == line->value_length;
    for (int i = 0; same && i < line->value_length; i++)
        same = value[i] == line->value[i];
    free_text(value);
    return same;
}
