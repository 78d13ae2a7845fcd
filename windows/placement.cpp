/*
 * The routines that apply a placement line (windows/placement_text.cpp) to
 * a window, show or hide a host filter window, and bring a window back to
 * the middle of the screen, and the line a save writes for a window.
 *
 * A load mostly finds windows where its lines put them already, and every
 * call on a window costs time and, on Windows, a repaint. So each call is
 * made only when the window as it is shows that it would change something;
 * where that cannot be told, the call is made. A move, too, names only the
 * position or the size that changes (windows/deferred_moves.cpp).
 */
#include "quillorn.h"
#include <shlwapi.h>

/* Fails when the window's rectangle cannot be read (a window that no longer
 * exists): its caller then writes nothing rather than a line that would put
 * the window at 0, 0 with no size at the next load. */
BOOL format_placement(HWND window, char text[64])
{
    RECT rect;
    BOOL maximized;
    if (!read_normal_rect(window, &rect, &maximized))
        return FALSE;
    int shown = (IsWindowVisible(window) ? SHOWN_BIT : 0) | (maximized ? MAXIMIZED_BIT : 0);
    wsprintfA(text, "%d %d %d %d %d", shown, rect.left, rect.top,
              rect.right - rect.left, rect.bottom - rect.top);
    return TRUE;
}

/* Whether the window is layered with exactly the attributes a call with
 * this alpha would give it. */
BOOL has_alpha(HWND window, LONG extended, BYTE alpha)
{
    COLORREF key;
    BYTE value;
    DWORD flags;
    return (extended & WS_EX_LAYERED) &&
           GetLayeredWindowAttributes(window, &key, &value, &flags) &&
           flags == LWA_ALPHA && key == 0 && value == alpha;
}

static void apply_opacity(HWND window, int opacity)
{
    LONG extended = GetWindowLongA(window, GWL_EXSTYLE);
    BYTE alpha = static_cast<BYTE>(opacity);
    if (opacity) {
        if (has_alpha(window, extended, alpha) || change_noted(window))
            return;
        SetWindowLongA(window, GWL_EXSTYLE, extended | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
        return;
    }
    /* Not layered, the window has no alpha to reset and no style to drop. */
    if (!(extended & WS_EX_LAYERED) || change_noted(window))
        return;
    SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
    SetWindowLongA(window, GWL_EXSTYLE, extended & ~WS_EX_LAYERED);
}

/* Sizes in unsigned arithmetic, so that any numbers round-trip. */
static int width(const RECT *rect)
{
    return static_cast<int>(static_cast<DWORD>(rect->right) - static_cast<DWORD>(rect->left));
}

static int height(const RECT *rect)
{
    return static_cast<int>(static_cast<DWORD>(rect->bottom) - static_cast<DWORD>(rect->top));
}

static BOOL same_monitor(HWND window, const RECT *rect)
{
    return MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST) ==
           MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST);
}

/* A minimized or maximized window, or one to be maximized, takes its
 * normal rectangle through its placement record: moved as it stands, a
 * maximized window would stay maximized at the wrong size, and a
 * minimized one would only move its icon. A minimized window stays so and
 * comes back as the line says; a maximized one is maximized on the monitor
 * its normal rectangle is on, and one maximized there already only takes
 * the rectangle. */
static void apply_state(HWND window, const RECT *now, BOOL now_maximized,
                        const RECT *target, BOOL maximize)
{
    BOOL same_rect = EqualRect(now, target);
    if (IsIconic(window)) {
        if (!same_rect || now_maximized != maximize)
            write_normal_rect(window, target, maximize ? SW_SHOWMINIMIZED : SW_SHOWMINNOACTIVE);
        return;
    }
    if (!IsWindowVisible(window)) {
        if (!same_rect)
            write_normal_rect(window, target, SW_HIDE);
        return;
    }
    if (!maximize) {
        write_normal_rect(window, target, SW_SHOWNOACTIVATE);
        return;
    }
    if (now_maximized && same_monitor(window, target)) {
        if (!same_rect)
            write_normal_rect(window, target, SW_SHOWNA);
        return;
    }
    if (now_maximized)
        write_normal_rect(window, target, SW_SHOWNOACTIVATE);
    write_normal_rect(window, target, SW_SHOWMAXIMIZED);
}

void apply_placement(HWND window, const char *text, UINT extra_flags,
                     BOOL apply_shown, const LineMapping *mapping)
{
    if (!window || !text)
        return;
    Placement p;
    parse_placement(text, lstrlenA(text), &p);
    if (p.count == 0)
        return;
    /* The window as an earlier line of this load left it. */
    settle_moves(window, FALSE);
    RECT now;
    BOOL now_maximized;
    if (!read_normal_rect(window, &now, &now_maximized))
        return;

    /* The target: the window's normal rectangle with what the line sets.
     * Unsigned sums, so that any numbers give back the fields as written. */
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (p.count >= 3)
        flags &= ~SWP_NOMOVE;
    if (p.count >= 5 && (GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME))
        flags &= ~SWP_NOSIZE;
    RECT target = now;
    if (!((flags | extra_flags) & SWP_NOMOVE)) {
        target.left = p.field[FIELD_LEFT];
        target.top = p.field[FIELD_TOP];
        target.right = static_cast<LONG>(static_cast<DWORD>(target.left) + width(&now));
        target.bottom = static_cast<LONG>(static_cast<DWORD>(target.top) + height(&now));
    }
    if (!((flags | extra_flags) & SWP_NOSIZE)) {
        target.right = static_cast<LONG>(static_cast<DWORD>(target.left) + p.field[FIELD_WIDTH]);
        target.bottom = static_cast<LONG>(static_cast<DWORD>(target.top) + p.field[FIELD_HEIGHT]);
    }

    /* A line saved on other monitors goes to today's that match its own;
     * only the size the line sets may change, and never the dialog's,
     * which comes with SWP_NOSIZE. */
    if (mapping && !((flags | extra_flags) & SWP_NOMOVE))
        map_window(mapping->saved, mapping->now, &mapping->match, caption_height(window),
                   !((flags | extra_flags) & SWP_NOSIZE), &target);

    /* The z-order and state: HWND_TOPMOST raises a window to the top of the
     * topmost ones even when it is topmost already, so it is always asked
     * for; HWND_NOTOPMOST only of a window that is topmost. */
    HWND insert_after = HWND_TOP;
    if (p.field[FIELD_SHOWN] & TOPMOST_BIT) {
        insert_after = HWND_TOPMOST;
        /* A comparison does not count a topmost window raised among the
         * topmost ones as changed. */
        if (!state.comparing || !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
            flags &= ~SWP_NOZORDER;
    } else if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) {
        insert_after = HWND_NOTOPMOST;
        flags &= ~SWP_NOZORDER;
    }
    flags |= extra_flags;
    /* A window that is never resized is never maximized either. */
    BOOL maximize = (p.field[FIELD_SHOWN] & MAXIMIZED_BIT) && !(extra_flags & SWP_NOSIZE);
    BOOL by_state = IsIconic(window) || now_maximized || (maximize && IsWindowVisible(window));
    /* The target is the normal rectangle in every state, the one a
     * maximized or minimized window comes back to: it goes within reach,
     * and the dialog that is never resized stays so. */
    keep_within_reach(window, &target, &flags);
    flags |= extra_flags | kept_parts(&now, &target);
    if (state.preview)
        note_placement(&target, ((apply_shown ? p.field[FIELD_SHOWN] & SHOWN_BIT
                                              : IsWindowVisible(window))
                                     ? PREVIEW_SHOWN
                                     : 0) |
                                    (maximize ? PREVIEW_MAXIMIZED : 0) |
                                    (p.field[FIELD_SHOWN] & TOPMOST_BIT ? PREVIEW_TOPMOST : 0));

    apply_opacity(window, p.field[FIELD_OPACITY]);
    if (by_state) {
        settle_moves(NULL, TRUE);
        apply_state(window, &now, now_maximized, &target, maximize);
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    }
    defer_move(window, insert_after, target.left, target.top, width(&target), height(&target),
               flags);
    if (apply_shown)
        set_shown(window, p.field[FIELD_SHOWN] & SHOWN_BIT);
}

/* The host toggles a filter window between shown and hidden on WM_CLOSE, so
 * the message is posted only when the window is not already as asked. */
void set_shown(HWND window, BOOL shown)
{
    if (!IsWindowVisible(window) == !shown || change_noted(window))
        return;
    PostMessageA(window, WM_CLOSE, 0, 0);
}

/* SM_CXFULLSCREEN and SM_CYFULLSCREEN are the size of a full-screen
 * window's client area on the primary monitor, its work area less the
 * caption: a size with no origin. So the middle they give is counted from
 * the primary monitor's work area, which starts past a taskbar at its top
 * or left, in the coordinates window rectangles are in. A window wider or
 * taller than the work area is left by the middle with its title bar out of
 * it, and is moved by the least that brings the title bar in: its left edge
 * or its top at the work area's. Its size is kept.
 *
 * A hidden window is left for the host's toggle to show, which the caller
 * has posted: shown here first, the toggle would hide it again. */
void center_on_screen(HWND window)
{
    RECT rect;
    MONITORINFO primary = {sizeof primary};
    POINT origin = {0, 0};
    if (!GetWindowRect(window, &rect) ||
        !GetMonitorInfoA(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &primary))
        return;
    const RECT &work = primary.rcWork;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    rect.left = work.left + GetSystemMetrics(SM_CXFULLSCREEN) / 2 - width / 2;
    rect.top = work.top + GetSystemMetrics(SM_CYFULLSCREEN) / 2 - height / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    title_bar_within(window, &work, &rect);
    UINT flags = SWP_NOSIZE | (IsWindowVisible(window) ? SWP_SHOWWINDOW : SWP_NOACTIVATE);
    SetWindowPos(window, HWND_TOP, rect.left, rect.top, 0, 0, flags);
}
