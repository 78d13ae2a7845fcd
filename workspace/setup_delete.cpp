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

/* Only a variant's first setup line counts, as the profile functions read
 * the first of two lines with one key. */
struct HeldRead {
    HeldSetups *held;
    BOOL seen[1 + SETUP_VARIANTS];
    BOOL past_header;
};

static BOOL read_held(void *context, const ScannedLine *line)
{
    HeldRead *read = static_cast<HeldRead *>(context);
    if (!read->past_header) {
        read->past_header = TRUE;
        return TRUE;
    }
    const char *ordinary = NULL;
    int variant = line->key ? key_variant(line->key, line->key_length, &ordinary) : 0;
    int length = line->key ? line->key_length - static_cast<int>(ordinary - line->key) : 0;
    if (!line->key || read->seen[variant] || !is_setup_key(ordinary, length))
        return TRUE;
    read->seen[variant] = TRUE;
    SetupLine setup;
    if (!parse_setup_line(line->value, line->value_length, &setup))
        return TRUE;
    HeldSetup *held = &read->held->setups[read->held->count++];
    held->variant = variant;
    held->sequence = setup.sequence;
    held->setup = setup.setup;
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
    HeldRead read = {held};
    held->count = 0;
    if (!walk_lines(lines, size, read_held, &read))
        held->count = 0;
    for (int k = 1; k < held->count; k++)
        for (int j = k; j > 0 && before(&held->setups[j], &held->setups[j - 1]); j--) {
            HeldSetup kept = held->setups[j];
            held->setups[j] = held->setups[j - 1];
            held->setups[j - 1] = kept;
        }
}

struct Deletion {
    const char *bytes;
    char *out;
    int dropped;             /* the variant whose lines go; 0: the ordinary
                                window and setup lines */
    int promoted;            /* with the ordinary ones gone, the variant
                                whose lines become them; else 0 */
    BOOL past_header;
};

static void copy(Deletion *d, DWORD start, DWORD end)
{
    for (DWORD i = start; i < end; i++)
        *d->out++ = d->bytes[i];
}

static BOOL delete_line(void *context, const ScannedLine *line)
{
    Deletion *d = static_cast<Deletion *>(context);
    const char *ordinary = NULL;
    int variant = line->key && d->past_header ? key_variant(line->key, line->key_length, &ordinary)
                                              : -1;
    d->past_header = TRUE;
    int length = variant >= 0 ? line->key_length - static_cast<int>(ordinary - line->key) : 0;
    BOOL dropped = variant == d->dropped &&
                   (variant || is_window_key(ordinary, length) || is_setup_key(ordinary, length));
    if (dropped)
        return TRUE;
    if (variant > 0 && variant == d->promoted) {
        DWORD key = static_cast<DWORD>(line->key - d->bytes);
        copy(d, line->start, key);
        copy(d, key + 2, line->next);
    } else {
        copy(d, line->start, line->next);
    }
    return TRUE;
}

char *without_setup(const char *lines, DWORD size, const HeldSetups *held, int k,
                    DWORD *new_size)
{
    if (k < 0 || k >= held->count)
        return NULL;
    char *out = static_cast<char *>(GlobalAlloc(GPTR, size + 1));
    if (!out)
        return NULL;
    Deletion d = {lines, out, held->setups[k].variant};
    /* The setups come ordinary first, then the most recent variant. */
    if (!d.dropped && held->count > 1)
        d.promoted = held->setups[1].variant;
    if (!walk_lines(lines, size, delete_line, &d)) {
        GlobalFree(out);
        return NULL;
    }
    *new_size = static_cast<DWORD>(d.out - out);
    return out;
}
