/*
 * A window's placement as one line of text, "shown left top width height"
 * with an optional sixth opacity field, and the routines that apply such a
 * line to a window, show or hide a host filter window, and bring a window
 * back to the middle of the screen.
 *
 * Lines come from a file users edit by hand, so the reader takes whatever
 * it is given: each field is read the way StrToIntA reads it, and fields
 * past the sixth are never looked at.
 */
#include "quillorn.h"
#include <shlwapi.h>

enum { FIELD_SHOWN, FIELD_LEFT, FIELD_TOP, FIELD_WIDTH, FIELD_HEIGHT,
       FIELD_OPACITY, FIELD_COUNT };

enum { SHOWN_BIT = 1, TOPMOST_BIT = 2 };

struct Placement {
    int field[FIELD_COUNT];
    int count;
};

static void parse_placement(const char *text, Placement *placement)
{
    *placement = Placement();
    const char *cursor = text;
    while (cursor && *cursor && placement->count < FIELD_COUNT) {
        placement->field[placement->count++] = StrToIntA(cursor);
        cursor = StrChrA(cursor, ' ');
        if (cursor)
            cursor++;
    }
}

/* Fails when the window's rectangle cannot be read (a window that no longer
 * exists): its caller then writes nothing rather than a line that would put
 * the window at 0, 0 with no size at the next load. */
BOOL format_placement(HWND window, char text[64])
{
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return FALSE;
    wsprintfA(text, "%d %d %d %d %d", IsWindowVisible(window) ? 1 : 0,
              rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top);
    return TRUE;
}

static void apply_opacity(HWND window, int opacity)
{
    LONG extended = GetWindowLongA(window, GWL_EXSTYLE);
    if (opacity) {
        SetWindowLongA(window, GWL_EXSTYLE, extended | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(opacity), LWA_ALPHA);
        return;
    }
    SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
    SetWindowLongA(window, GWL_EXSTYLE, extended & ~WS_EX_LAYERED);
}

void apply_placement(HWND window, const char *text, UINT extra_flags,
                     BOOL apply_shown)
{
    if (!window || !text)
        return;
    Placement p;
    parse_placement(text, &p);
    if (p.count == 0)
        return;

    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    HWND insert_after = HWND_TOP;
    if (p.count >= 3)
        flags &= ~SWP_NOMOVE;
    if (p.count >= 5 && (GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME))
        flags &= ~SWP_NOSIZE;

    if (p.field[FIELD_SHOWN] & TOPMOST_BIT) {
        insert_after = HWND_TOPMOST;
        flags &= ~SWP_NOZORDER;
    } else if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) {
        insert_after = HWND_NOTOPMOST;
        flags &= ~SWP_NOZORDER;
    }

    apply_opacity(window, p.field[FIELD_OPACITY]);

    flags |= extra_flags;
    keep_within_reach(window, &p.field[FIELD_LEFT], &p.field[FIELD_TOP],
                      &p.field[FIELD_WIDTH], &p.field[FIELD_HEIGHT], &flags);
    SetWindowPos(window, insert_after, p.field[FIELD_LEFT], p.field[FIELD_TOP],
                 p.field[FIELD_WIDTH], p.field[FIELD_HEIGHT], flags | extra_flags);
    if (apply_shown)
        set_shown(window, p.field[FIELD_SHOWN] & SHOWN_BIT);
}

/* The host toggles a filter window between shown and hidden on WM_CLOSE, so
 * the message is posted only when the window is not already as asked. */
void set_shown(HWND window, BOOL shown)
{
    if (!IsWindowVisible(window) == !shown)
        return;
    PostMessageA(window, WM_CLOSE, 0, 0);
}

/* A hidden window is left for the host's toggle to show, which the caller
 * has posted: shown here first, the toggle would hide it again. */
void center_on_screen(HWND window)
{
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return;
    int x = GetSystemMetrics(SM_CXFULLSCREEN) / 2 - (rect.right - rect.left) / 2;
    int y = GetSystemMetrics(SM_CYFULLSCREEN) / 2 - (rect.bottom - rect.top) / 2;
    UINT flags = SWP_NOSIZE | (IsWindowVisible(window) ? SWP_SHOWWINDOW : SWP_NOACTIVATE);
    SetWindowPos(window, HWND_TOP, x, y, 0, 0, flags);
}
