/*
 * The arrangement a load applies. A section holds the ordinary lines, the
 * latest save's, and may hold variants, the arrangements saved on other
 * setups, each with its setup line. The one saved on exactly today's setup
 * is applied as written; with none, the one whose monitors match today's
 * best is carried over to today's monitors, each line its setup line
 * vouches for mapped from its saved monitor to the matching one of today's
 * (only while Options > Keep windows on screen is checked: unchecked, every
 * line is applied as written). A line no setup line vouches for was
 * written by other hands and is applied as written, then the reach rule,
 * as is every line of a section without a setup line.
 *
 * Both readers of a section, whole and key by key, end here, so that they
 * choose and map alike.
 */
#include "quillorn.h"

/* A value read on its own loses one pair of enclosing quotes; the line's
 * value stays NUL-ended. */
static void unquote_in_place(SectionLine *line)
{
    const char *start;
    int length = unquoted_value(line->value, line->value_length, &start);
    if (start == line->value)
        return;
    char *value = const_cast<char *>(line->value);
    for (int i = 0; i < length; i++)
        value[i] = start[i];
    value[length] = '\0';
    line->value_length = length;
}

/* The variant the line belongs to (0 for the ordinary lines), and its key
 * past the variant's prefix. */
static int line_variant(const SectionLine *line, const char **ordinary)
{
    return key_variant(line->key, line->key_length, ordinary);
}

/* The arrangement for today's setup: the one saved on it, the ordinary
 * lines before a variant; else the one whose monitors match best, by
 * rectangle, then by size, then the latest saved. */
static int choose(const SetupLine *lines, const BOOL *valid, const Setup *now)
{
    for (int v = 0; v <= SETUP_VARIANTS; v++)
        if (valid[v] && same_setup(&lines[v].setup, now))
            return v;
    int best = -1;
    MonitorMatch best_match = {}, match;
    for (int v = 0; v <= SETUP_VARIANTS; v++) {
        if (!valid[v])
            continue;
        match_monitors(&lines[v].setup, now, &match);
        if (best < 0 || match.by_rect > best_match.by_rect ||
            (match.by_rect == best_match.by_rect &&
             (match.by_size > best_match.by_size ||
              (match.by_size == best_match.by_size &&
               lines[v].sequence > lines[best].sequence)))) {
            best = v;
            best_match = match;
        }
    }
    return best;
}

/* How arrangement v's lines are mapped, or null when they are applied as
 * written: a line of no setup, of today's, or Keep windows on screen off. */
static const LineMapping *mapping_for(int v, const SetupLine *lines, const BOOL *valid,
                                      const Setup *now, LineMapping *mapping)
{
    if (!valid[v] || same_setup(&lines[v].setup, now) || !keeps_on_screen())
        return NULL;
    mapping->saved = &lines[v].setup;
    mapping->now = now;
    match_monitors(mapping->saved, now, &mapping->match);
    return mapping;
}

/* The lines that carry a hand-added topmost bit or opacity, which belong
 * to the window whichever arrangement is restored: the ordinary line's
 * first, then the variants' by their number. */
struct HandEdited {
    const SectionLine **lines;
    int count;
};

static int edit_rank(const SectionLine *line)
{
    const char *ordinary;
    return line_variant(line, &ordinary);
}

static void find_edited(const SectionLine *lines, int count, HandEdited *edited)
{
    edited->count = 0;
    edited->lines = NULL;
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        int v = line_variant(&lines[i], &ordinary);
        int length = lines[i].key_length - static_cast<int>(ordinary - lines[i].key);
        if (!is_window_key(ordinary, length) || !has_hand_edits(lines[i].value, lines[i].value_length))
            continue;
        if (!edited->lines)
            edited->lines = static_cast<const SectionLine **>(
                GlobalAlloc(GPTR, (count + 1) * sizeof(SectionLine *)));
        if (!edited->lines)
            return;
        int j = edited->count++;
        for (; j > 0 && edit_rank(edited->lines[j - 1]) > v; j--)
            edited->lines[j] = edited->lines[j - 1];
        edited->lines[j] = &lines[i];
    }
}

/* The value to apply: the line's own, or with the window's hand edits
 * when it has none of its own. */
static const char *with_edits(const HandEdited *edited, const SectionLine *line,
                              const char *ordinary, char buffer[64])
{
    if (!edited->count || line->value_length >= 64 ||
        has_hand_edits(line->value, line->value_length))
        return line->value;
    for (int i = 0; i < edited->count; i++) {
        const char *other;
        line_variant(edited->lines[i], &other);
        if (lstrcmpA(other, ordinary) != 0)
            continue;
        lstrcpynA(buffer, line->value, 64);
        keep_hand_edits(buffer, edited->lines[i]->value, FALSE);
        return buffer;
    }
    return line->value;
}

static void apply_line(const SectionLine *line, const char *ordinary, const SetupLine *setup,
                       const LineMapping *mapping, const HandEdited *edited)
{
    int key_length = lstrlenA(ordinary);
    if (mapping && !(is_window_key(ordinary, key_length) &&
                     vouches_line(setup, ordinary, key_length, line->value, line->value_length)))
        mapping = NULL;
    char buffer[64];
    apply_entry(ordinary, with_edits(edited, line, ordinary, buffer), mapping);
}

static BOOL variant_has(const SectionLine *lines, int count, int v, const char *ordinary)
{
    for (int i = 0; i < count; i++) {
        const char *other;
        if (line_variant(&lines[i], &other) == v && lstrcmpA(other, ordinary) == 0)
            return TRUE;
    }
    return FALSE;
}

void apply_arrangement(SectionLine *lines, int count, BOOL quoted)
{
    state.load_found = count > 0;
    /* A comparison tells the lock too, from the lines the load read. */
    if (state.comparing) {
        state.compared_locked = lines_locked(lines, count);
        state.compared_lines = count;
    }
    /* A key-by-key read sees every value without its quotes, setup lines
     * and the values summed included, and a whole read must choose and
     * vouch as it does. */
    for (int i = 0; quoted && i < count; i++)
        unquote_in_place(&lines[i]);
    Arrangements found;
    read_arrangements(lines, count, FALSE, &found);
    const SetupLine *setups = found.setup;
    /* The ordinary lines are always the latest save: where other hands
     * (an earlier version's save, an edit of a position) changed them
     * since their setup line was written, they are of no known setup and
     * are applied as written, before any arrangement of a known one. */
    BOOL valid[1 + SETUP_VARIANTS];
    BOOL any = FALSE;
    for (int v = 0; v <= SETUP_VARIANTS; v++) {
        valid[v] = v ? found.valid[v] : found.intact[0];
        any |= valid[v];
    }
    BOOL ordinary_windows = FALSE;
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        ordinary_windows |= !line_variant(&lines[i], &ordinary) &&
                            is_window_key(ordinary, lstrlenA(ordinary));
    }
    BOOL unknown = ordinary_windows && !valid[0];
    Setup now;
    int chosen = 0;
    LineMapping chosen_mapping, ordinary_mapping;
    const LineMapping *mapped = NULL, *ordinary_mapped = NULL;
    if (any && !unknown && read_setup(&now)) {
        chosen = choose(setups, valid, &now);
        mapped = mapping_for(chosen, setups, valid, &now, &chosen_mapping);
        if (chosen)
            ordinary_mapped = mapping_for(0, setups, valid, &now, &ordinary_mapping);
    }
    if (state.preview)
        state.preview->chosen = chosen;
    if (!state.comparing && mapped) {
        state.load_mapped = TRUE;
        state.load_mapped_from = *mapped->saved;
    }
    HandEdited edited;
    find_edited(lines, count, &edited);
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        if (line_variant(&lines[i], &ordinary) == chosen)
            apply_line(&lines[i], ordinary, &setups[chosen], mapped, &edited);
    }
    /* The variant's save wrote only the windows it had; the others follow
     * the ordinary lines. */
    for (int i = 0; chosen && i < count; i++) {
        const char *ordinary;
        if (line_variant(&lines[i], &ordinary) == 0 &&
            is_window_key(ordinary, lstrlenA(ordinary)) &&
            !variant_has(lines, count, chosen, ordinary))
            apply_line(&lines[i], ordinary, &setups[0], ordinary_mapped, &edited);
    }
    if (edited.lines)
        GlobalFree(edited.lines);
}
