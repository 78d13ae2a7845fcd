/*
 * Setups compared and matched, and a window carried from the monitor it was
 * saved on to the one of today's monitors that corresponds to it. Nothing
 * here asks the system, so the tests can run it on any desk they make up.
 *
 * Device names change on replugging and when the primary changes, so only
 * rectangles and the primary mark decide. Arithmetic is in 64 bits: work
 * areas and windows may lie anywhere in the int range, and their widths and
 * the products of the mapping do not fit in 32 bits there.
 */
#include "quillorn.h"

static BOOL monitor_before(const RECT *a, const RECT *b)
{
    if (a->left != b->left)
        return a->left < b->left;
    if (a->top != b->top)
        return a->top < b->top;
    if (a->right != b->right)
        return a->right < b->right;
    return a->bottom < b->bottom;
}

static BOOL same_rect(const RECT *a, const RECT *b)
{
    return a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

static BOOL same_size(const RECT *a, const RECT *b)
{
    return static_cast<LONGLONG>(a->right) - a->left == static_cast<LONGLONG>(b->right) - b->left &&
           static_cast<LONGLONG>(a->bottom) - a->top == static_cast<LONGLONG>(b->bottom) - b->top;
}

/* Insertion: a stable sort of at most SETUP_MONITORS, the primary index
 * following its monitor. */
void sort_setup(Setup *setup)
{
    for (int i = 1; i < setup->count; i++) {
        SetupMonitor moving = setup->monitors[i];
        BOOL was_primary = setup->primary == i;
        int j = i;
        for (; j > 0 && monitor_before(&moving.monitor, &setup->monitors[j - 1].monitor); j--) {
            setup->monitors[j] = setup->monitors[j - 1];
            if (setup->primary == j - 1)
                setup->primary = j;
        }
        setup->monitors[j] = moving;
        if (was_primary)
            setup->primary = j;
    }
}

/* Work areas are left out: a moved taskbar makes no other setup. */
BOOL same_setup(const Setup *a, const Setup *b)
{
    if (a->count != b->count || a->primary != b->primary)
        return FALSE;
    for (int i = 0; i < a->count; i++)
        if (!same_rect(&a->monitors[i].monitor, &b->monitors[i].monitor))
            return FALSE;
    return TRUE;
}

static LONGLONG magnitude(LONGLONG value)
{
    return value < 0 ? -value : value;
}

/* Monitor i's direction from the setup's primary, by the larger offset of
 * their centres (horizontal on a tie), and its distance along it; 0 for a
 * monitor centred on the primary. Centres are kept doubled, whole. */
static int direction(const Setup *setup, int i, LONGLONG *distance)
{
    const RECT &m = setup->monitors[i].monitor;
    const RECT &p = setup->monitors[setup->primary].monitor;
    LONGLONG dx = static_cast<LONGLONG>(m.left) + m.right - p.left - p.right;
    LONGLONG dy = static_cast<LONGLONG>(m.top) + m.bottom - p.top - p.bottom;
    *distance = magnitude(dx) >= magnitude(dy) ? magnitude(dx) : magnitude(dy);
    if (*distance == 0)
        return 0;
    if (magnitude(dx) >= magnitude(dy))
        return dx < 0 ? SIDE_LEFT : SIDE_RIGHT;
    return dy < 0 ? SIDE_ABOVE : SIDE_BELOW;
}

int monitor_side(const Setup *setup, int i)
{
    LONGLONG distance;
    return direction(setup, i, &distance);
}

/* The untaken monitor of `setup` in `way` (any, for 0) nearest its
 * primary, the first in order among equals; -1 for none. */
static int nearest_in(const Setup *setup, const BOOL *taken, int way)
{
    int best = -1;
    LONGLONG best_distance = 0, distance;
    for (int i = 0; i < setup->count; i++) {
        int its = direction(setup, i, &distance);
        if (!taken[i] && its && (!way || its == way) && (best < 0 || distance < best_distance)) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

static void pair(MonitorMatch *match, BOOL *saved_taken, BOOL *now_taken, int i, int j)
{
    match->to[i] = j;
    saved_taken[i] = TRUE;
    now_taken[j] = TRUE;
}

/* Monitors of `setup` not yet taken with the size of `rect`. */
static int untaken_of_size(const Setup *setup, const BOOL *taken, const RECT *rect, int *last)
{
    int found = 0;
    for (int i = 0; i < setup->count; i++)
        if (!taken[i] && same_size(&setup->monitors[i].monitor, rect)) {
            found++;
            *last = i;
        }
    return found;
}

/* Each rule only among the monitors no earlier rule took, on both sides;
 * every rule walks the saved monitors in their order, which breaks ties. */
void match_monitors(const Setup *saved, const Setup *now, MonitorMatch *match)
{
    BOOL saved_taken[SETUP_MONITORS] = {}, now_taken[SETUP_MONITORS] = {};
    match->by_rect = match->by_size = 0;
    for (int i = 0; i < saved->count; i++)
        match->to[i] = -1;

    for (int i = 0; i < saved->count; i++)
        for (int j = 0; j < now->count && !saved_taken[i]; j++)
            if (!now_taken[j] && same_rect(&saved->monitors[i].monitor, &now->monitors[j].monitor)) {
                pair(match, saved_taken, now_taken, i, j);
                match->by_rect++;
            }

    /* A size both sides show once; two monitors of one size are told apart
     * by the rules after this one. */
    for (int i = 0; i < saved->count; i++) {
        const RECT *size = &saved->monitors[i].monitor;
        int self, j;
        if (!saved_taken[i] && untaken_of_size(saved, saved_taken, size, &self) == 1 &&
            untaken_of_size(now, now_taken, size, &j) == 1) {
            pair(match, saved_taken, now_taken, i, j);
            match->by_size++;
        }
    }

    if (!saved_taken[saved->primary] && !now_taken[now->primary])
        pair(match, saved_taken, now_taken, saved->primary, now->primary);

    /* By direction, nearest the saved primary first; one of no direction
     * (the saved primary when a size took today's, one centred on it)
     * waits, and no direction takes today's primary. */
    int i;
    LONGLONG distance;
    while ((i = nearest_in(saved, saved_taken, 0)) >= 0) {
        int j = nearest_in(now, now_taken, direction(saved, i, &distance));
        saved_taken[i] = TRUE;
        if (j >= 0)
            pair(match, saved_taken, now_taken, i, j);
    }

    /* One to one while both sides have monitors left, before the rest
     * goes to today's primary: a monitor of no direction takes the free one
     * nearest today's primary. One with a direction found none free there,
     * and none came free since. */
    for (i = 0; i < saved->count; i++) {
        int j = match->to[i] < 0 && !direction(saved, i, &distance)
                    ? nearest_in(now, now_taken, 0) : -1;
        if (j >= 0)
            pair(match, saved_taken, now_taken, i, j);
    }

    for (i = 0; i < saved->count; i++)
        if (match->to[i] < 0)
            match->to[i] = now->primary;
}

/* The gap between two spans along one axis, 0 when they meet or overlap. */
static ULONGLONG gap(LONG low, LONG high, LONG other_low, LONG other_high)
{
    if (other_low > high)
        return static_cast<ULONGLONG>(static_cast<LONGLONG>(other_low) - high);
    if (low > other_high)
        return static_cast<ULONGLONG>(static_cast<LONGLONG>(low) - other_high);
    return 0;
}

static ULONGLONG overlap(LONG low, LONG high, LONG other_low, LONG other_high)
{
    LONGLONG from = low > other_low ? low : other_low;
    LONGLONG to = high < other_high ? high : other_high;
    return to > from ? static_cast<ULONGLONG>(to - from) : 0;
}

/* Squares of gaps below 2^32 fit; only their sum may not, and saturates. */
static ULONGLONG squared_distance(const RECT *a, const RECT *b)
{
    ULONGLONG dx = gap(a->left, a->right, b->left, b->right);
    ULONGLONG dy = gap(a->top, a->bottom, b->top, b->bottom);
    ULONGLONG sum = dx * dx + dy * dy;
    return sum < dx * dx ? ~0ULL : sum;
}

/* The monitor holding the middle of the title bar, else the one the window
 * overlaps most, else the nearest; the first in order among equals, -1 for
 * a setup without monitors. */
int home_monitor(const Setup *saved, const RECT *rect, int caption_height)
{
    LONGLONG x = (static_cast<LONGLONG>(rect->left) + rect->right) / 2;
    LONGLONG y = static_cast<LONGLONG>(rect->top) + caption_height / 2;
    for (int i = 0; i < saved->count; i++) {
        const RECT &m = saved->monitors[i].monitor;
        if (x >= m.left && x < m.right && y >= m.top && y < m.bottom)
            return i;
    }
    int best = -1;
    ULONGLONG most = 0;
    for (int i = 0; i < saved->count; i++) {
        const RECT &m = saved->monitors[i].monitor;
        ULONGLONG area = overlap(rect->left, rect->right, m.left, m.right) *
                         overlap(rect->top, rect->bottom, m.top, m.bottom);
        if (area > most) {
            best = i;
            most = area;
        }
    }
    if (best >= 0)
        return best;
    ULONGLONG nearest = 0;
    for (int i = 0; i < saved->count; i++) {
        ULONGLONG distance = squared_distance(rect, &saved->monitors[i].monitor);
        if (best < 0 || distance < nearest) {
            best = i;
            nearest = distance;
        }
    }
    return best;
}

/* [low, low + size) moved by the least that puts both its ends in the int
 * range, its size kept: a span between int ends always fits again, and
 * clamping its ends apart would shrink a window that is not sizable, down
 * to nothing at the edge of the range. */
static void fit(LONGLONG low, LONGLONG size, LONG *out_low, LONG *out_high)
{
    LONGLONG least = size < 0 ? low + size : low;
    LONGLONG most = least + magnitude(size);
    if (most > 0x7FFFFFFFLL)
        low -= most - 0x7FFFFFFFLL;
    else if (least < -0x80000000LL)
        low += -0x80000000LL - least;
    *out_low = static_cast<LONG>(low);
    *out_high = static_cast<LONG>(low + size);
}

/* Bit by bit: the library has no 64-bit division routine to call. */
static ULONGLONG divide(ULONGLONG dividend, ULONGLONG divisor)
{
    ULONGLONG quotient = 0, rest = 0;
    for (int bit = 63; bit >= 0; bit--) {
        rest = rest << 1 | (dividend >> bit & 1);
        if (rest >= divisor) {
            rest -= divisor;
            quotient |= 1ULL << bit;
        }
    }
    return quotient;
}

/* Spans of int coordinates stay below 2^32, so the product of two fits in
 * 64 bits unsigned; larger ones come only from rectangles turned inside
 * out, and are cut to that. */
static ULONGLONG span(LONGLONG value)
{
    ULONGLONG size = static_cast<ULONGLONG>(magnitude(value));
    return size < 0xFFFFFFFFULL ? size : 0xFFFFFFFFULL;
}

/* value * times / over, rounded toward zero, for over > 0. Beyond 2^32 the
 * caller's fit into the int range decides anyway. */
static LONGLONG scale(LONGLONG value, LONGLONG times, LONGLONG over)
{
    LONGLONG result = static_cast<LONGLONG>(span(divide(span(value) * span(times), span(over))));
    return (value < 0) != (times < 0) ? -result : result;
}

/* One axis: [*low, *high) from within [from_low, from_high) to within
 * [to_low, to_high). A window that fits keeps its size and its share of
 * the free travel, so one at an edge stays at that edge and a centred one
 * stays centred; a larger one shrinks with the work areas when the user
 * could resize it, else keeps its size from the near edge. */
static void map_axis(LONG from_low, LONG from_high, LONG to_low, LONG to_high, BOOL sizable,
                     LONG *low, LONG *high)
{
    LONGLONG width = static_cast<LONGLONG>(from_high) - from_low;
    LONGLONG target = static_cast<LONGLONG>(to_high) - to_low;
    LONGLONG size = static_cast<LONGLONG>(*high) - *low;
    LONGLONG offset = static_cast<LONGLONG>(*low) - from_low;
    LONGLONG start = to_low;
    if (size <= target) {
        if (width > size)
            start += scale(offset, target - size, width - size);
    } else if (sizable && width > 0) {
        size = scale(size, target, width);
        if (size > target)
            size = target;
        start += scale(offset, target, width);
    }
    fit(start, size, low, high);
}

void map_rect(const RECT *from_work, const RECT *to_work, BOOL sizable, RECT *rect)
{
    if (same_size(from_work, to_work)) {
        LONGLONG dx = static_cast<LONGLONG>(to_work->left) - from_work->left;
        LONGLONG dy = static_cast<LONGLONG>(to_work->top) - from_work->top;
        fit(rect->left + dx, static_cast<LONGLONG>(rect->right) - rect->left, &rect->left,
            &rect->right);
        fit(rect->top + dy, static_cast<LONGLONG>(rect->bottom) - rect->top, &rect->top,
            &rect->bottom);
        return;
    }
    map_axis(from_work->left, from_work->right, to_work->left, to_work->right, sizable,
             &rect->left, &rect->right);
    map_axis(from_work->top, from_work->bottom, to_work->top, to_work->bottom, sizable,
             &rect->top, &rect->bottom);
}

/* From its home monitor's saved work area to today's work area of the
 * monitor matched to it. */
void map_window(const Setup *saved, const Setup *now, const MonitorMatch *match,
                int caption_height, BOOL sizable, RECT *rect)
{
    int home = home_monitor(saved, rect, caption_height);
    if (home < 0 || match->to[home] < 0 || match->to[home] >= now->count)
        return;
    map_rect(&saved->monitors[home].work, &now->monitors[match->to[home]].work, sizable, rect);
}
