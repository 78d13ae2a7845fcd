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

/* The variant the pair belongs to (0 for the ordinary lines), and its key
 * past the variant's prefix. */
static int pair_variant(const SectionPair *pair, const char **ordinary)
{
    return key_variant(pair->key, lstrlenA(pair->key), ordinary);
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

static void apply_pair(SectionPair *pair, const char *ordinary, const SetupLine *line,
                       const LineMapping *mapping)
{
    int key_length = lstrlenA(ordinary);
    if (mapping && !(is_window_key(ordinary, key_length) &&
                     vouches(line, line_sum(ordinary, key_length, pair->value,
                                            lstrlenA(pair->value)))))
        mapping = NULL;
    apply_entry(ordinary, pair->value, mapping);
}

static BOOL variant_has(const SectionPair *pairs, int count, int v, const char *ordinary)
{
    for (int i = 0; i < count; i++) {
        const char *other;
        if (pair_variant(&pairs[i], &other) == v && lstrcmpA(other, ordinary) == 0)
            return TRUE;
    }
    return FALSE;
}

void apply_arrangement(SectionPair *pairs, int count, BOOL quoted)
{
    SetupLine lines[1 + SETUP_VARIANTS];
    BOOL valid[1 + SETUP_VARIANTS] = {};
    BOOL any = FALSE;
    /* A key-by-key read sees every value without its quotes, setup lines
     * and the values summed included, and a whole read must choose and
     * vouch as it does. */
    for (int i = 0; quoted && i < count; i++)
        unquote_value(pairs[i].value);
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        int v = pair_variant(&pairs[i], &ordinary);
        if (is_setup_key(ordinary, lstrlenA(ordinary))) {
            valid[v] = parse_setup_line(pairs[i].value, lstrlenA(pairs[i].value), &lines[v]);
            any |= valid[v];
        }
    }
    Setup now;
    int chosen = 0;
    LineMapping chosen_mapping, ordinary_mapping;
    const LineMapping *mapped = NULL, *ordinary_mapped = NULL;
    if (any && read_setup(&now)) {
        chosen = choose(lines, valid, &now);
        mapped = mapping_for(chosen, lines, valid, &now, &chosen_mapping);
        if (chosen)
            ordinary_mapped = mapping_for(0, lines, valid, &now, &ordinary_mapping);
    }
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        if (pair_variant(&pairs[i], &ordinary) == chosen)
            apply_pair(&pairs[i], ordinary, &lines[chosen], mapped);
    }
    /* The variant's save wrote only the windows it had; the others follow
     * the ordinary lines. */
    for (int i = 0; chosen && i < count; i++) {
        const char *ordinary;
        if (pair_variant(&pairs[i], &ordinary) == 0 &&
            is_window_key(ordinary, lstrlenA(ordinary)) &&
            !variant_has(pairs, count, chosen, ordinary))
            apply_pair(&pairs[i], ordinary, &lines[0], ordinary_mapped);
    }
}
