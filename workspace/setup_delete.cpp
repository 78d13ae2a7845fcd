/*
 * The arrangements one workspace's section holds, one a monitor setup,
 * and the section without one of them. The ordinary lines hold the latest
 * save, which earlier versions restore; a variant holds the arrangement of
 * another setup under keys "/N" and the ordinary key. Deleting the
 * ordinary arrangement makes the most recent variant the ordinary lines,
 * so that the workspace goes on restoring, in earlier versions too, what
 * was saved last.
 *
 * Both read a section's bytes as section_lines gives them, line by line as
 * the file's split walks them; the new bytes are for put_section. Every
 * line the change does not take away keeps its bytes, comments and blank
 * lines included; a promoted line loses only its "/N".
 */
#include "quillorn.h"

/* A section's lines and their setup lines, the ordinary one counted only
 * while intact: ordinary lines that other hands changed since it was
 * written are of no known setup, and it no longer speaks for them. */
struct HeldLines {
    SectionLine *lines;
    int count;
    Arrangements found;
    BOOL ordinary_windows;       /* the ordinary lines hold a window's */
};

static BOOL read_held_lines(const char *bytes, DWORD size, HeldLines *read)
{
    BYTE lead[256];
    fill_lead_bytes(lead);
    int room;
    read->lines = read_section_lines(bytes, size, 0, &read->count, &room, lead);
    read->ordinary_windows = FALSE;
    if (!read->lines)
        return FALSE;
    read_arrangements(read->lines, read->count, TRUE, &read->found);
    read->found.valid[0] = read->found.intact[0];
    for (int i = 0; i < read->count; i++) {
        const char *ordinary;
        int length;
        if (read->lines[i].key_length >= 0 && !variant_of(&read->lines[i], &ordinary, &length) &&
            is_window_key(ordinary, length))
            read->ordinary_windows = TRUE;
    }
    return TRUE;
}

/* Whether a comes before b: the ordinary lines first, then the most
 * recent; variants of one sequence in the order of their numbers. */
static BOOL before(const HeldSetup *a, const HeldSetup *b)
{
    if (!a->variant || !b->variant)
        return !a->variant;
    return a->sequence != b->sequence ? a->sequence > b->sequence : a->variant < b->variant;
}

void held_setups(const char *lines, DWORD size, HeldSetups *held)
{
    held->count = 0;
    held->unknown_ordinary = FALSE;
    HeldLines read;
    if (!read_held_lines(lines, size, &read))
        return;
    /* A section that never had a setup line is simply an earlier
     * version's: nothing to tell. */
    BOOL any_setup = FALSE;
    for (int n = 0; n <= SETUP_VARIANTS; n++)
        any_setup |= read.found.line[n] >= 0;
    held->unknown_ordinary = read.ordinary_windows && !read.found.valid[0] && any_setup;
    for (int n = 0; n <= SETUP_VARIANTS; n++) {
        if (!read.found.valid[n])
            continue;
        HeldSetup *setup = &held->setups[held->count++];
        setup->variant = n;
        setup->sequence = read.found.setup[n].sequence;
        setup->setup = read.found.setup[n].setup;
    }
    GlobalFree(read.lines);
    for (int k = 1; k < held->count; k++)
        for (int j = k; j > 0 && before(&held->setups[j], &held->setups[j - 1]); j--) {
            HeldSetup kept = held->setups[j];
            held->setups[j] = held->setups[j - 1];
            held->setups[j - 1] = kept;
        }
}

/* Whether the promoted variant has a line for this ordinary key. */
static BOOL promoted_has(const HeldLines *read, int promoted, const SectionLine *line,
                         const BYTE lead[256])
{
    for (int i = 0; promoted && i < read->count; i++) {
        const char *ordinary;
        int length;
        if (read->lines[i].key_length >= 0 &&
            variant_of(&read->lines[i], &ordinary, &length) == promoted &&
            same_key(ordinary, length, line->key, line->key_length, lead))
            return TRUE;
    }
    return FALSE;
}

/* Whether the deletion takes the line away. A variant goes whole; the
 * ordinary arrangement takes its setup line, the window lines it vouches
 * for and those the promoted variant stands in for: lines it does not
 * vouch for (windows of filters not loaded when it was saved, lines of no
 * setup) stay. */
static BOOL deleted(const HeldLines *read, int dropped, int promoted, int i, const BYTE lead[256])
{
    const SectionLine *line = &read->lines[i];
    int variant = any_variant_of(line);
    if (variant != dropped)
        return FALSE;
    if (dropped)
        return TRUE;
    if (line->key_length < 0)
        return FALSE;
    if (i == read->found.line[0])
        return TRUE;
    if (!is_window_key(line->key, line->key_length))
        return FALSE;
    const char *value;
    int length = unquoted_value(line->value, line->value_length, &value);
    return vouches_line(&read->found.setup[0], line->key, line->key_length, value, length) ||
           promoted_has(read, promoted, line, lead);
}

char *without_setup(const char *lines, DWORD size, const HeldSetups *held, int k,
                    DWORD *new_size)
{
    if (k < 0 || k >= held->count)
        return NULL;
    HeldLines read;
    if (!read_held_lines(lines, size, &read))
        return NULL;
    char *out = static_cast<char *>(GlobalAlloc(GPTR, size + 1));
    if (!out) {
        GlobalFree(read.lines);
        return NULL;
    }
    int dropped = held->setups[k].variant;
    /* The setups come ordinary first, then the most recent variant. */
    int promoted = !dropped && held->count > 1 ? held->setups[1].variant : 0;
    BYTE lead[256];
    fill_lead_bytes(lead);
    char *cursor = out;
    for (int i = 0; i < read.count; i++) {
        const SectionLine *line = &read.lines[i];
        if (deleted(&read, dropped, promoted, i, lead))
            continue;
        DWORD from = line->start;
        if (promoted && any_variant_of(line) == promoted) {
            DWORD key = static_cast<DWORD>(line->key - lines);
            for (; from < key; from++)
                *cursor++ = lines[from];
            from = key + 2;
        }
        for (; from < line->next; from++)
            *cursor++ = lines[from];
    }
    GlobalFree(read.lines);
    *new_size = static_cast<DWORD>(cursor - out);
    return out;
}
