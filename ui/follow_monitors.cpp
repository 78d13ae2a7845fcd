/*
 * Options > Follow monitor changes: once the display has changed and then
 * stayed as it is for about two seconds, the workspace in use is loaded
 * again, so that it fits the monitors there are now. A dock or a waking
 * laptop changes the display several times in a row; each change starts
 * the wait again, so only the last state is loaded for.
 *
 * The timer calls its own procedure, whatever the host's window procedure
 * does with WM_TIMER. Ticks that find a plug-in dialog open or the host
 * busy wait on; a load would move windows under the user's hands or in
 * the middle of the host's own work. Nothing here ever saves.
 */
#include "quillorn.h"
#include "resource.h"

enum { FOLLOW_TIMER = 1, FOLLOW_TICK_MS = 1000, SETTLED_READINGS = 2 };

/* A tick comes between the plug-in window's messages: the display kept
 * for the last one may have changed since. */
static void CALLBACK follow_tick(HWND, UINT, UINT_PTR, DWORD)
{
    forget_display();
    Setup now;
    if (!read_setup(&now)) {
        state.follow_readings = 0;
        return;
    }
    state.follow_readings = state.follow_readings && same_setup(&now, &state.follow_setup)
                                ? SETTLED_READINGS : 1;
    state.follow_setup = now;
    if (state.follow_readings < SETTLED_READINGS || state.open_dialogs ||
        state.host_table->services->context_busy(state.host_context) != 0)
        return;
    stop_following();
    UINT id = marked_workspace_id();
    if (id)
        open_workspace_command(id);
}

void follow_display_change(void)
{
    UINT item = GetMenuState(state.menu, IDM_FOLLOW_MONITORS, MF_BYCOMMAND);
    if (item == static_cast<UINT>(-1) || !(item & MF_CHECKED) || !state.plugin_window)
        return;
    /* The same window and id: a timer already running starts again. */
    state.follow_readings = 0;
    SetTimer(state.plugin_window, FOLLOW_TIMER, FOLLOW_TICK_MS, follow_tick);
}

void stop_following(void)
{
    KillTimer(state.plugin_window, FOLLOW_TIMER);
    state.follow_readings = 0;
}
