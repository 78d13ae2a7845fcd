/*
 * The setup line. Beside a workspace's window lines a save writes
 * "/setup", naming the monitors it was made on and the sum of each line it
 * wrote, so that a load can tell the lines it may carry to other monitors
 * from those other hands wrote (a hand edit, or an earlier version saving
 * on whatever monitors it had), which are applied as they stand. The
 * arrangement of another setup, a variant, has the same lines under keys
 * "/N" and the key, which earlier versions pass by.
 *
 * The value is "<sequence> <count> <monitor>... <sums>": each monitor an
 * optional '*' for the primary, then its rectangle and its work area as
 * eight comma-separated integers, in the order sort_setup gives; the sums,
 * eight lowercase hex digits a line, run together, or '-' for none. This is
 * the one reader of it. Anything else is a damaged line, and the lines it
 * would vouch for are of unknown setup.
 */
#include "quillorn.h"

static const char hex_digits[] = "0123456789abcdef";

struct Cursor {
    const char *at;
    const char *end;
};

static BOOL take(Cursor *c, char expected)
{
    if (c->at == c->end || *c->at != expected)
        return FALSE;
    c->at++;
    return TRUE;
}

/* A decimal number of at most `limit`, or down to -limit - 1 when it may
 * be signed. */
static BOOL read_number(Cursor *c, BOOL signed_, LONGLONG limit, LONGLONG *value)
{
    BOOL negative = signed_ && take(c, '-');
    const char *start = c->at;
    LONGLONG n = 0;
    for (; c->at < c->end && *c->at >= '0' && *c->at <= '9'; c->at++) {
        n = n * 10 + (*c->at - '0');
        if (n > limit + negative)
            return FALSE;
    }
    if (c->at == start)
        return FALSE;
    *value = negative ? -n : n;
    return TRUE;
}

/* Four integers, each but the last followed by a comma, and by one more
 * when `more` follow; an empty rectangle is no monitor's. */
static BOOL read_rect(Cursor *c, RECT *rect, BOOL more)
{
    LONG *field[4] = {&rect->left, &rect->top, &rect->right, &rect->bottom};
    for (int i = 0; i < 4; i++) {
        LONGLONG n;
        if (!read_number(c, TRUE, 0x7FFFFFFF, &n))
            return FALSE;
        *field[i] = static_cast<LONG>(n);
        if ((i < 3 || more) && !take(c, ','))
            return FALSE;
    }
    return rect->right > rect->left && rect->bottom > rect->top;
}

/* Whether a comes before b, or with b, in sort_setup's order. */
static BOOL in_order(const RECT *a, const RECT *b)
{
    const LONG x[4] = {a->left, a->top, a->right, a->bottom};
    const LONG y[4] = {b->left, b->top, b->right, b->bottom};
    for (int i = 0; i < 4; i++)
        if (x[i] != y[i])
            return x[i] < y[i];
    return TRUE;
}

static BOOL read_monitor(Cursor *c, Setup *setup, int i)
{
    if (take(c, '*')) {
        if (setup->primary >= 0)
            return FALSE;
        setup->primary = i;
    }
    SetupMonitor *m = &setup->monitors[i];
    return read_rect(c, &m->monitor, TRUE) && read_rect(c, &m->work, FALSE) &&
           (i == 0 || in_order(&setup->monitors[i - 1].monitor, &m->monitor));
}

static BOOL read_sums(Cursor *c, SetupLine *line)
{
    line->sums = c->at;
    line->sum_count = 0;
    if (take(c, '-'))
        return c->at == c->end;
    const char *start = c->at;
    for (; c->at < c->end; c->at++)
        if (!((*c->at >= '0' && *c->at <= '9') || (*c->at >= 'a' && *c->at <= 'f')))
            return FALSE;
    int digits = static_cast<int>(c->at - start);
    line->sum_count = digits / 8;
    return digits > 0 && digits % 8 == 0;
}

BOOL parse_setup_line(const char *value, int length, SetupLine *line)
{
    Cursor c = {value, value + length};
    LONGLONG sequence, count;
    if (!read_number(&c, FALSE, 0xFFFFFFFF, &sequence) || !sequence || !take(&c, ' ') ||
        !read_number(&c, FALSE, SETUP_MONITORS, &count) || !count)
        return FALSE;
    line->sequence = static_cast<DWORD>(sequence);
    line->setup.count = static_cast<int>(count);
    line->setup.primary = -1;
    for (int i = 0; i < line->setup.count; i++)
        if (!take(&c, ' ') || !read_monitor(&c, &line->setup, i))
            return FALSE;
    return line->setup.primary >= 0 && take(&c, ' ') && read_sums(&c, line);
}

static void sum_digits(DWORD sum, char digits[8])
{
    for (int i = 7; i >= 0; i--, sum >>= 4)
        digits[i] = hex_digits[sum & 15];
}

/* The index of the listed sum, or -1. */
static int sum_index(const SetupLine *line, DWORD sum)
{
    char digits[8];
    sum_digits(sum, digits);
    for (int k = 0; k < line->sum_count; k++) {
        const char *at = line->sums + 8 * k;
        int i = 0;
        while (i < 8 && at[i] == digits[i])
            i++;
        if (i == 8)
            return k;
    }
    return -1;
}

/* Saves write the sum of the line without its hand edits; 1.2.0 wrote
 * that of the whole value, and its lines stay vouched for. The value is
 * as a read of it alone gives it. */
static int vouching_sum(const SetupLine *line, const char *ordinary, int key_length,
                        const char *value, int value_length)
{
    int k = sum_index(line, monitor_sum(ordinary, key_length, value, value_length));
    return k >= 0 ? k : sum_index(line, line_sum(ordinary, key_length, value, value_length));
}

BOOL vouches(const SetupLine *line, DWORD sum)
{
    return sum_index(line, sum) >= 0;
}

BOOL vouches_line(const SetupLine *line, const char *ordinary, int key_length, const char *value,
                  int value_length)
{
    return vouching_sum(line, ordinary, key_length, value, value_length) >= 0;
}

/* Other hands that save or edit a window line change it, and its sum no
 * longer matches: a setup line is intact while every sum it lists still
 * vouches for a window line of its arrangement. Lines the save did not
 * write (windows that were gone) are not listed, and do not count. On no
 * memory the line is taken for intact, as it was before this was asked. */
static BOOL setup_intact(const SetupLine *setup, const SectionLine *lines, int count,
                         int variant, BOOL quoted)
{
    if (!setup->sum_count)
        return TRUE;
    BYTE *matched = static_cast<BYTE *>(GlobalAlloc(GPTR, setup->sum_count));
    if (!matched)
        return TRUE;
    int found = 0;
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        if (lines[i].key_length < 0 ||
            key_variant(lines[i].key, lines[i].key_length, &ordinary) != variant)
            continue;
        int length = lines[i].key_length - static_cast<int>(ordinary - lines[i].key);
        if (!is_window_key(ordinary, length))
            continue;
        const char *value = lines[i].value;
        int value_length = lines[i].value_length;
        if (quoted)
            value_length = unquoted_value(value, value_length, &value);
        int k = vouching_sum(setup, ordinary, length, value, value_length);
        if (k >= 0 && !matched[k]) {
            matched[k] = 1;
            found++;
        }
    }
    GlobalFree(matched);
    return found == setup->sum_count;
}

void read_arrangements(const SectionLine *lines, int count, BOOL quoted, Arrangements *found)
{
    for (int n = 0; n <= SETUP_VARIANTS; n++) {
        found->line[n] = -1;
        found->valid[n] = found->intact[n] = FALSE;
    }
    for (int i = 0; i < count; i++) {
        const char *ordinary;
        if (lines[i].key_length < 0)
            continue;
        int n = key_variant(lines[i].key, lines[i].key_length, &ordinary);
        int length = lines[i].key_length - static_cast<int>(ordinary - lines[i].key);
        if (found->line[n] >= 0 || !is_setup_key(ordinary, length))
            continue;
        const char *value = lines[i].value;
        int value_length = lines[i].value_length;
        if (quoted)
            value_length = unquoted_value(value, value_length, &value);
        found->line[n] = i;
        found->valid[n] = parse_setup_line(value, value_length, &found->setup[n]);
    }
    for (int n = 0; n <= SETUP_VARIANTS; n++)
        found->intact[n] =
            found->valid[n] && setup_intact(&found->setup[n], lines, count, n, quoted);
}

/* A number takes at most 11 characters and a separator, a monitor 8 of
 * them and its mark. */
int setup_line_room(int sum_count)
{
    return 2 * 12 + SETUP_MONITORS * (1 + 8 * 12) + 8 * sum_count + 2;
}

int format_setup_line(char *text, DWORD sequence, const Setup *setup, const DWORD *sums,
                      int sum_count)
{
    char *cursor = text + wsprintfA(text, "%lu %d", sequence, setup->count);
    for (int i = 0; i < setup->count; i++) {
        const RECT &m = setup->monitors[i].monitor, &w = setup->monitors[i].work;
        cursor += wsprintfA(cursor, i == setup->primary ? " *%ld,%ld,%ld,%ld," : " %ld,%ld,%ld,%ld,",
                            m.left, m.top, m.right, m.bottom);
        cursor += wsprintfA(cursor, "%ld,%ld,%ld,%ld", w.left, w.top, w.right, w.bottom);
    }
    *cursor++ = ' ';
    if (!sum_count)
        *cursor++ = '-';
    for (int k = 0; k < sum_count; k++, cursor += 8)
        sum_digits(sums[k], cursor);
    *cursor = '\0';
    return static_cast<int>(cursor - text);
}
