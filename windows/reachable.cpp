/*
 * Keeping the managed windows within the user's reach. A window is
 * reachable when the user can grab its title bar: a strip along its top
 * edge, the caption's height tall, lies inside the work area of one of the
 * monitors Windows reports now over at least GRIP_WIDTH pixels of its width
 * (all of it, for a narrower window). A workspace saved on a monitor that
 * has since gone, or a display change while the host runs, would otherwise
 * leave windows nobody can drag back.
 *
 * An unreachable window goes to the work area of the monitor nearest to
 * where it was to be, moved by the least that puts it whole inside, so it
 * lands by the edge it hung over. A reachable window is never moved, even
 * partly off-screen: the user put it there. The file is never rewritten, so
 * once the monitor is back the next load puts the window back on it.
 *
 * Windows a gather brings back to one place are cascaded, so that none
 * lies on another's title bar and each can still be grabbed.
 *
 * A maximized or minimized window is judged by its normal rectangle, the
 * one it comes back to when restored, and keeps its state: its frame or
 * icon is Windows' to place, and hangs past the work area by design.
 */
#include "quillorn.h"

enum { GRIP_WIDTH = 48 };

/* Loads and display changes rescue windows, and loads carry them to
 * today's monitors, only while the option Keep windows on screen is on. */
BOOL keeps_on_screen(void)
{
    return state.options[OPTION_KEEP_ON_SCREEN];
}

static BOOL grip_within(const RECT *grip, const RECT *work)
{
    if (grip->top < work->top || grip->bottom > work->bottom)
        return FALSE;
    int width = grip->right - grip->left;
    int left = grip->left > work->left ? grip->left : work->left;
    int right = grip->right < work->right ? grip->right : work->right;
    return right > left && right - left >= (width < GRIP_WIDTH ? width : GRIP_WIDTH);
}

static BOOL CALLBACK note_work_area(HMONITOR monitor, HDC, LPRECT, LPARAM)
{
    state.monitor_count++;
    MONITORINFO info = {sizeof info};
    if (GetMonitorInfoA(monitor, &info))
        state.work_areas[state.work_area_count++] = info.rcWork;
    return state.work_area_count < KNOWN_WORK_AREAS;
}

/* Under Wine every monitor or caption query costs about as much as a tenth
 * of a SetWindowPos, so a load asks once for all its windows: the display
 * is read at the first question of each message to the plug-in window. */
static void know_display(void)
{
    if (state.display_known)
        return;
    state.caption_height = GetSystemMetrics(SM_CYCAPTION);
    state.small_caption_height = GetSystemMetrics(SM_CYSMCAPTION);
    state.work_area_count = 0;
    state.monitor_count = 0;
    EnumDisplayMonitors(NULL, NULL, note_work_area, 0);
    state.display_known = TRUE;
}

void forget_display(void)
{
    state.display_known = FALSE;
}

struct GripSearch {
    RECT grip;
    BOOL found;
};

static BOOL CALLBACK find_grip(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    GripSearch *search = reinterpret_cast<GripSearch *>(data);
    MONITORINFO info = {sizeof info};
    if (GetMonitorInfoA(monitor, &info) && grip_within(&search->grip, &info.rcWork))
        search->found = TRUE;
    return !search->found;
}

int caption_height(HWND window)
{
    know_display();
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) ? state.small_caption_height
                                                                    : state.caption_height;
}

/* A title bar none of the known work areas holds is looked for again on
 * every monitor when there may be more than those, so a window is moved
 * only on Windows' own word, past the first KNOWN_WORK_AREAS monitors too.
 * Fewer than that are all there were at the first question of this
 * message, and asking again for each window out of reach would cost a
 * Gather of many such windows more than their moves. */
static BOOL reachable(HWND window, const RECT *rect)
{
    GripSearch search = {*rect, FALSE};
    search.grip.bottom = rect->top + caption_height(window);
    for (int i = 0; i < state.work_area_count; i++)
        if (grip_within(&search.grip, &state.work_areas[i]))
            return TRUE;
    if (state.work_area_count < KNOWN_WORK_AREAS)
        return FALSE;
    EnumDisplayMonitors(NULL, NULL, find_grip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/* The least move of [low, low + size) that puts it inside [first, last);
 * one larger than that keeps its start at first. */
static int slide(int low, int size, int first, int last)
{
    if (low > last - size)
        low = last - size;
    return low < first ? first : low;
}

/* Moves `rect`, where the window is to go, by the least that puts its
 * title bar, the strip along its top edge that the rule grips, whole inside
 * `work`; a title bar wider than `work` starts at its left edge. */
void title_bar_within(HWND window, const RECT *work, RECT *rect)
{
    int left = slide(rect->left, rect->right - rect->left, work->left, work->right);
    int top = slide(rect->top, caption_height(window), work->top, work->bottom);
    OffsetRect(rect, left - rect->left, top - rect->top);
}

/* The work area of the monitor nearest to `rect`. With one monitor that
 * is the one read at the first question of this message, which a Gather
 * of many windows then asks for once instead of twice a window. */
static BOOL nearest_work_area(const RECT *rect, RECT *work)
{
    if (state.monitor_count == 1 && state.work_area_count == 1) {
        *work = state.work_areas[0];
        return TRUE;
    }
    MONITORINFO info = {sizeof info};
    if (!GetMonitorInfoA(MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST), &info))
        return FALSE;
    *work = info.rcWork;
    return TRUE;
}

/* Where an unreachable window goes, and the work area it goes to; FALSE
 * when it is reachable where it is, or when no work area can be read and
 * it is best left alone. A window the user can resize is made to fit, but
 * never the extended-filter dialog, which keeps its size. */
static BOOL rescue(HWND window, const RECT *rect, RECT *place, RECT *work)
{
    if (reachable(window, rect) || !nearest_work_area(rect, work))
        return FALSE;
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if ((GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME) &&
        window != state.exdlg_entry.window) {
        if (width > work->right - work->left)
            width = work->right - work->left;
        if (height > work->bottom - work->top)
            height = work->bottom - work->top;
    }
    place->left = slide(rect->left, width, work->left, work->right);
    place->top = slide(rect->top, height, work->top, work->bottom);
    place->right = place->left + width;
    place->bottom = place->top + height;
    return TRUE;
}

/* Moves `target`, the normal rectangle a load is about to give the window,
 * within reach, and clears SWP_NOMOVE or SWP_NOSIZE in `flags` when that
 * takes a move or a resize. */
void keep_within_reach(HWND window, RECT *target, UINT *flags)
{
    RECT place, work;
    if (!keeps_on_screen() || !rescue(window, target, &place, &work))
        return;
    if (place.left != target->left || place.top != target->top)
        *flags &= ~SWP_NOMOVE;
    if (place.right - place.left != target->right - target->left ||
        place.bottom - place.top != target->bottom - target->top)
        *flags &= ~SWP_NOSIZE;
    *target = place;
}

/* A window a gather brings back, judged before any of them moves. */
struct Gathered {
    HWND window;
    RECT now;                /* its normal rectangle */
    RECT place;              /* where it goes */
    RECT work;               /* the work area it goes to */
    BOOL maximized;          /* it comes back maximized when restored */
    int order;               /* its turn in the cascade, from 1; 0 before */
    int depth;               /* its place in the z-order from the top, or
                                -1 where the walk did not find it */
};

/* Whether the window is one `gathered` already holds: a window listed
 * twice is brought back once. */
static BOOL listed(const Gathered *gathered, int count, HWND window)
{
    for (int i = 0; i < count; i++)
        if (gathered[i].window == window)
            return TRUE;
    return FALSE;
}

static BOOL judge(HWND window, Gathered *gathered, int count)
{
    Gathered *g = &gathered[count];
    /* A move a load under way keeps for the window is made first, so the
     * window is judged where the load put it. */
    settle_moves(window, FALSE);
    if (!window || listed(gathered, count, window) ||
        !read_normal_rect(window, &g->now, &g->maximized) ||
        !rescue(window, &g->now, &g->place, &g->work))
        return FALSE;
    g->window = window;
    g->order = 0;
    g->depth = -1;
    return TRUE;
}

/* The title bar the cascade keeps clear: the strip along the top of the
 * window's place, a caption with its frame tall. */
static void title_strip(const Gathered *g, int step, RECT *strip)
{
    *strip = g->place;
    strip->bottom = strip->top + step;
}

/* A window placed before `g`, lower in the z-order, whose title bar the
 * title bar of `g` lies on, or null. */
static Gathered *stacked_on(Gathered *gathered, int count, const Gathered *g, int step)
{
    RECT mine, theirs, common;
    title_strip(g, step, &mine);
    for (int i = 0; i < count; i++) {
        if (&gathered[i] == g || !gathered[i].order || gathered[i].order >= g->order)
            continue;
        title_strip(&gathered[i], step, &theirs);
        if (IntersectRect(&common, &mine, &theirs))
            return &gathered[i];
    }
    return NULL;
}

/* Moves the window's place by `step` both ways (down and right for a
 * positive one), as far as its work area lets it; FALSE when it cannot
 * move down or up at all. */
static BOOL offset_place(Gathered *g, int step)
{
    int width = g->place.right - g->place.left, height = g->place.bottom - g->place.top;
    int left = slide(g->place.left + step, width, g->work.left, g->work.right);
    int top = slide(g->place.top + step, height, g->work.top, g->work.bottom);
    if (top == g->place.top)
        return FALSE;
    OffsetRect(&g->place, left - g->place.left, top - g->place.top);
    return TRUE;
}

/* Moves `g` up a step, and with it every window below it in the z-order
 * whose title bar it then lies on, so that the windows above keep theirs
 * clear. */
static BOOL push_up(Gathered *gathered, int count, Gathered *g, int step, int depth)
{
    if (depth > count || !offset_place(g, -step))
        return FALSE;
    for (Gathered *below; (below = stacked_on(gathered, count, g, step)) != NULL;)
        if (!push_up(gathered, count, below, step, depth + 1))
            return FALSE;
    return TRUE;
}

/* Windows brought back to one place would lie on one another, the top one
 * hiding the title bars of the others. So each, from the bottom of the
 * z-order up, moves down and right by a caption's height with its frame
 * while its title bar lies on one below it; at the bottom of its work area
 * those below move up instead. */
static void cascade(Gathered *gathered, int count, Gathered *g, int order, int step)
{
    g->order = order;
    Gathered *below;
    for (int tries = 0; tries < 2 * count && (below = stacked_on(gathered, count, g, step));
         tries++)
        if (!offset_place(g, step) && !push_up(gathered, count, below, step, 0))
            return;
}

/* The windows are taken from the bottom of the z-order up: the sibling
 * list, walked from its top, gives each its depth. One the walk misses, as
 * it could one without the others' parent, keeps depth -1 and comes last. */
static void cascade_all(Gathered *gathered, int count)
{
    if (count < 2)
        return;
    int step = state.caption_height + GetSystemMetrics(SM_CYFRAME);
    int depth = 0;
    for (HWND sibling = GetTopWindow(GetAncestor(gathered[0].window, GA_PARENT)); sibling;
         sibling = GetWindow(sibling, GW_HWNDNEXT), depth++)
        for (int i = 0; i < count; i++)
            if (gathered[i].window == sibling)
                gathered[i].depth = depth;
    for (int done = 1; done <= count; done++) {
        Gathered *next = NULL;
        for (int i = 0; i < count; i++)
            if (!gathered[i].order && (!next || gathered[i].depth > next->depth))
                next = &gathered[i];
        cascade(gathered, count, next, done, step);
    }
}

/* A maximized or minimized window takes its new normal rectangle in the
 * state it is in (SW_SHOWNA); one minimized that comes back maximized is
 * given that mark again, which only SW_SHOWMINIMIZED carries. */
static BOOL bring_back(const Gathered *g)
{
    if (IsIconic(g->window) || IsZoomed(g->window))
        return write_normal_rect(g->window, &g->place,
                                 IsIconic(g->window) && g->maximized ? SW_SHOWMINIMIZED
                                                                     : SW_SHOWNA);
    defer_move(g->window, NULL, g->place.left, g->place.top, g->place.right - g->place.left,
               g->place.bottom - g->place.top,
               SWP_NOZORDER | SWP_NOACTIVATE | kept_parts(&g->now, &g->place));
    return TRUE;
}

/* Shown or hidden: a hidden window brought back now is reachable when Open
 * all or a load shows it later. Every window is judged where it is before
 * any moves, then they move together, in the order they are listed. */
int gather_windows(void)
{
    Gathered *gathered = static_cast<Gathered *>(
        GlobalAlloc(GMEM_FIXED, (state.entry_count + 2) * sizeof(Gathered)));
    if (!gathered)
        return 0;
    begin_moves();
    int count = 0;
    count += judge(state.main_entry.window, gathered, count);
    count += judge(state.exdlg_entry.window, gathered, count);
    for (int k = 0; k < state.entry_count; k++)
        count += judge(entry_window(k), gathered, count);
    cascade_all(gathered, count);
    int brought = 0;
    for (int i = 0; i < count; i++)
        brought += bring_back(&gathered[i]);
    end_moves();
    GlobalFree(gathered);
    return brought;
}
