/*
 * Setups compared and matched, and window rectangles carried from a saved
 * monitor to today's corresponding one.
 */
#include "quillorn.h"

static BOOL before(const RECT *a, const RECT *b)
{
    const LONG x[4] = {a->left, a->top, a->right, a->bottom};
    const LONG y[4] = {b->left, b->top, b->right, b->bottom};
    for (int i = 0; i < 4; i++)
        if (x[i] != y[i])
            return x[i] < y[i];
    return FALSE;
}

void sort_setup(Setup *setup)
{
    for (int i = 1; i < setup->count; i++)
        for (int j = i; j > 0 && before(&setup->monitors[j].monitor,
                                        &setup->monitors[j - 1].monitor); j--) {
            SetupMonitor m = setup->monitors[j];
            setup->monitors[j] = setup->monitors[j - 1];
            setup->monitors[j - 1] = m;
            if (setup->primary == j)
                setup->primary = j - 1;
            else if (setup->primary == j - 1)
                setup->primary = j;
        }
}

BOOL same_setup(const Setup *a, const Setup *b)
{
    if (a->count != b->count || a->primary != b->primary)
        return FALSE;
    for (int i = 0; i < a->count; i++)
        if (!EqualRect(&a->monitors[i].monitor, &b->monitors[i].monitor))
            return FALSE;
    return TRUE;
}

static int width(const RECT *r) { return r->right - r->left; }
static int height(const RECT *r) { return r->bottom - r->top; }

static BOOL same_size(const RECT *a, const RECT *b)
{
    return width(a) == width(b) && height(a) == height(b);
}

static int size_count(const Setup *setup, const BOOL *taken, const RECT *size)
{
    int n = 0;
    for (int i = 0; i < setup->count; i++)
        n += !taken[i] && same_size(&setup->monitors[i].monitor, size);
    return n;
}

/* 0 left, 1 right, 2 above, 3 below; the squared distance in *distance. */
static int direction(const Setup *setup, int i, LONGLONG *distance)
{
    const RECT &p = setup->monitors[setup->primary].monitor, &m = setup->monitors[i].monitor;
    LONGLONG dx = (static_cast<LONGLONG>(m.left) + m.right) - (static_cast<LONGLONG>(p.left) + p.right);
    LONGLONG dy = (static_cast<LONGLONG>(m.top) + m.bottom) - (static_cast<LONGLONG>(p.top) + p.bottom);
    *distance = dx * dx + dy * dy;
    LONGLONG ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    if (ax >= ay)
        return dx < 0 ? 0 : 1;
    return dy < 0 ? 2 : 3;
}

void match_monitors(const Setup *saved, const Setup *now, MonitorMatch *match)
{
    BOOL saved_taken[SETUP_MONITORS] = {}, now_taken[SETUP_MONITORS] = {};
    match->by_rect = match->by_size = 0;
    for (int i = 0; i < saved->count; i++)
        match->to[i] = -1;
    for (int i = 0; i < saved->count; i++)
        for (int j = 0; j < now->count && !saved_taken[i]; j++)
            if (!now_taken[j] && EqualRect(&saved->monitors[i].monitor, &now->monitors[j].monitor)) {
                match->to[i] = j;
                saved_taken[i] = now_taken[j] = TRUE;
                match->by_rect++;
            }
    for (int i = 0; i < saved->count; i++) {
        const RECT *size = &saved->monitors[i].monitor;
        if (saved_taken[i] || size_count(saved, saved_taken, size) != 1 ||
            size_count(now, now_taken, size) != 1)
            continue;
        for (int j = 0; j < now->count; j++)
            if (!now_taken[j] && same_size(&now->monitors[j].monitor, size)) {
                match->to[i] = j;
                saved_taken[i] = now_taken[j] = TRUE;
                match->by_size++;
                break;
            }
    }
    if (!saved_taken[saved->primary] && !now_taken[now->primary]) {
        match->to[saved->primary] = now->primary;
        saved_taken[saved->primary] = now_taken[now->primary] = TRUE;
    }
    for (;;) {
        int best = -1;
        LONGLONG best_distance = 0, distance;
        for (int i = 0; i < saved->count; i++)
            if (!saved_taken[i] && i != saved->primary) {
                direction(saved, i, &distance);
                if (best < 0 || distance < best_distance) {
                    best = i;
                    best_distance = distance;
                }
            }
        if (best < 0)
            break;
        saved_taken[best] = TRUE;
        int way = direction(saved, best, &distance);
        int to = -1;
        LONGLONG to_distance = 0;
        for (int j = 0; j < now->count; j++)
            if (!now_taken[j] && j != now->primary && direction(now, j, &distance) == way &&
                (to < 0 || distance < to_distance)) {
                to = j;
                to_distance = distance;
            }
        if (to >= 0) {
            match->to[best] = to;
            now_taken[to] = TRUE;
        }
    }
    for (int i = 0; i < saved->count; i++)
        if (match->to[i] < 0)
            match->to[i] = now->primary;
}

static LONGLONG overlap(const RECT *a, const RECT *b)
{
    LONGLONG w = static_cast<LONGLONG>(a->right < b->right ? a->right : b->right) -
                 (a->left > b->left ? a->left : b->left);
    LONGLONG h = static_cast<LONGLONG>(a->bottom < b->bottom ? a->bottom : b->bottom) -
                 (a->top > b->top ? a->top : b->top);
    return w > 0 && h > 0 ? w * h : 0;
}

static LONGLONG gap(LONG low, LONG high, LONG first, LONG last)
{
    if (high < first)
        return static_cast<LONGLONG>(first) - high;
    if (low > last)
        return static_cast<LONGLONG>(low) - last;
    return 0;
}

int home_monitor(const Setup *saved, const RECT *rect, int caption_height)
{
    POINT middle = {static_cast<LONG>((static_cast<LONGLONG>(rect->left) + rect->right) >> 1),
                    static_cast<LONG>(rect->top + caption_height / 2)};
    for (int i = 0; i < saved->count; i++)
        if (PtInRect(&saved->monitors[i].monitor, middle))
            return i;
    int home = -1;
    LONGLONG most = 0;
    for (int i = 0; i < saved->count; i++) {
        LONGLONG area = overlap(&saved->monitors[i].monitor, rect);
        if (area > most) {
            home = i;
            most = area;
        }
    }
    if (home >= 0)
        return home;
    LONGLONG nearest = 0;
    for (int i = 0; i < saved->count; i++) {
        const RECT &m = saved->monitors[i].monitor;
        LONGLONG dx = gap(rect->left, rect->right, m.left, m.right);
        LONGLONG dy = gap(rect->top, rect->bottom, m.top, m.bottom);
        if (home < 0 || dx * dx + dy * dy < nearest) {
            home = i;
            nearest = dx * dx + dy * dy;
        }
    }
    return home;
}

static LONG clamp(LONGLONG n)
{
    return static_cast<LONG>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n < -0x7FFFFFFFLL - 1 ? -0x7FFFFFFFLL - 1 : n);
}

/* One axis: [*low, *high) carried from [from_low, from_high) to [to_low, to_high). */
static void map_axis(LONG from_low, LONG from_high, LONG to_low, LONG to_high, BOOL sizable,
                     LONG *low, LONG *high)
{
    LONGLONG size = static_cast<LONGLONG>(*high) - *low;
    LONGLONG from = static_cast<LONGLONG>(from_high) - from_low;
    LONGLONG to = static_cast<LONGLONG>(to_high) - to_low;
    LONGLONG offset = static_cast<LONGLONG>(*low) - from_low;
    LONGLONG start;
    if (size <= to) {
        start = to_low + (from > size ? MulDiv(static_cast<int>(offset), static_cast<int>(to - size),
                                                static_cast<int>(from - size)) : 0);
    } else if (sizable && from > 0) {
        start = to_low + MulDiv(static_cast<int>(offset), static_cast<int>(to), static_cast<int>(from));
        size = MulDiv(static_cast<int>(size), static_cast<int>(to), static_cast<int>(from));
        if (size > to)
            size = to;
    } else {
        start = to_low;
    }
    *low = clamp(start);
    *high = clamp(start + size);
}

void map_rect(const RECT *from_work, const RECT *to_work, BOOL sizable, RECT *rect)
{
    if (same_size(from_work, to_work)) {
        LONGLONG dx = static_cast<LONGLONG>(to_work->left) - from_work->left;
        LONGLONG dy = static_cast<LONGLONG>(to_work->top) - from_work->top;
        rect->left = clamp(rect->left + dx);
        rect->right = clamp(rect->right + dx);
        rect->top = clamp(rect->top + dy);
        rect->bottom = clamp(rect->bottom + dy);
        return;
    }
    map_axis(from_work->left, from_work->right, to_work->left, to_work->right, sizable,
             &rect->left, &rect->right);
    map_axis(from_work->top, from_work->bottom, to_work->top, to_work->bottom, sizable,
             &rect->top, &rect->bottom);
}

void map_window(const Setup *saved, const Setup *now, const MonitorMatch *match,
                int caption_height, BOOL sizable, RECT *rect)
{
    int home = home_monitor(saved, rect, caption_height);
    map_rect(&saved->monitors[home].work, &now->monitors[match->to[home]].work, sizable, rect);
}
