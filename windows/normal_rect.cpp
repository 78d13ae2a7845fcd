/*
 * A window's normal rectangle: where it stands when neither minimized nor
 * maximized. Of a minimized window GetWindowRect gives the icon's place
 * (far off-screen), of a maximized one the whole monitor; neither is what
 * a workspace should keep or put back, so those two go through the
 * window's placement record instead.
 *
 * That record holds the normal rectangle in workspace coordinates, which
 * are screen coordinates less the space that toolbars such as the taskbar
 * take from the top and left of the monitor the window is on; only a tool
 * window's record is in screen coordinates.
 */
#include "quillorn.h"

/* What is added to workspace coordinates to make them screen coordinates
 * for `rect`. The monitor is the one the rectangle itself is on, or the
 * primary one, as the system picks it when it converts the record. */
static POINT workspace_offset(HWND window, const RECT *rect)
{
    POINT offset = {0, 0};
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)
        return offset;
    MONITORINFO info = {sizeof info};
    if (!GetMonitorInfoA(MonitorFromRect(rect, MONITOR_DEFAULTTOPRIMARY), &info))
        return offset;
    offset.x = info.rcWork.left - info.rcMonitor.left;
    offset.y = info.rcWork.top - info.rcMonitor.top;
    return offset;
}

/* A minimized window counts as maximized when it comes back maximized. */
BOOL read_normal_rect(HWND window, RECT *rect, BOOL *maximized)
{
    *maximized = FALSE;
    if (!IsIconic(window) && !IsZoomed(window))
        return GetWindowRect(window, rect);
    WINDOWPLACEMENT placement;
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return FALSE;
    POINT offset = workspace_offset(window, &placement.rcNormalPosition);
    *rect = placement.rcNormalPosition;
    OffsetRect(rect, offset.x, offset.y);
    *maximized = IsZoomed(window) ||
                 (IsIconic(window) && (placement.flags & WPF_RESTORETOMAXIMIZED));
    return TRUE;
}

/* Gives the window `rect` (screen coordinates) as its normal rectangle and
 * `show` as its state. A minimized window is marked to come back maximized
 * only with SW_SHOWMINIMIZED, the one show command the mark is documented
 * for; SW_SHOWNA keeps the state the window has. Whether the window is shown
 * is never changed here: a hidden window only takes the rectangle, for the
 * host's toggle to show it there.
 *
 * SW_SHOWMINIMIZED and SW_SHOWMAXIMIZED activate the window, and a
 * placement never should: the window that was active is made so again,
 * with the focus it had. */
BOOL write_normal_rect(HWND window, const RECT *rect, UINT show)
{
    if (change_noted(window))
        return TRUE;
    WINDOWPLACEMENT placement;
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return FALSE;
    POINT offset = workspace_offset(window, rect);
    placement.rcNormalPosition = *rect;
    OffsetRect(&placement.rcNormalPosition, -offset.x, -offset.y);
    placement.flags = show == SW_SHOWMINIMIZED ? WPF_RESTORETOMAXIMIZED : 0;
    placement.showCmd = IsWindowVisible(window) ? show : SW_HIDE;
    HWND active = GetActiveWindow();
    HWND focus = GetFocus();
    if (!SetWindowPlacement(window, &placement))
        return FALSE;
    if (!active || GetActiveWindow() == active || !SetActiveWindow(active))
        return TRUE;
    if (focus && GetFocus() != focus)
        SetFocus(focus);
    return TRUE;
}
