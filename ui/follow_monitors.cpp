/*
 * Options > Follow monitor changes: once the display has changed and then
 * stayed as it is for about two seconds, the workspace in use is loaded
 * again, so that it fits the monitors there are now. A dock or a waking
 * laptop changes the display several times in a row; each change starts
 * the wait again, so only the last state is loaded for. Monitors that
 * settle as they were at the last restore or save of a workspace (a new
 * refresh rate or colour depth, a blink, a driver reset) load nothing:
 * the windows stay where the user has put them since.
 *
 * The wait runs on a thread timer, whose id no host can own: a timer on
 * the host's plug-in window would replace, or be killed as, one of the
 * host's own. Ticks that find a plug-in dialog open, the host busy or the
 * user at work (a menu open, a window being moved or sized, a mouse button
 * held) wait on; a load would move windows under the user's hands or in
 * the middle of the host's own work. Nothing here ever saves.
 */
#include "quillorn.h"
#include "resource.h"

enum { FOLLOW_TICK_MS = 1000, SETTLED_READINGS = 2 };

/* The host's menus and its modal move and size loops run on the plug-in
 * window's thread, and this tick comes from inside them. A button held
 * may be the start of a drag anywhere; GetAsyncKeyState reads the physical
 * buttons, and with all three asked, swapped ones make no difference. */
static BOOL in_users_hands(void)
{
    if (GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0 ||
        GetAsyncKeyState(VK_MBUTTON) < 0)
        return TRUE;
    GUITHREADINFO info;
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(state.plugin_window, NULL);
    if (!thread || !GetGUIThreadInfo(thread, &info))
        return TRUE;
    return (info.flags & (GUI_INMENUMODE | GUI_INMOVESIZE | GUI_POPUPMENUMODE |
                          GUI_SYSTEMMENUMODE)) != 0;
}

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
    if (state.follow_readings < SETTLED_READINGS)
        return;
    if (same_setup(&now, &state.setup_in_force)) {
        stop_following();
        return;
    }
    if (state.open_dialogs || in_users_hands() ||
        state.host_table->services->context_busy(state.host_context) != 0)
        return;
    stop_following();
    if (state.in_use)
        restore_after_change(state.in_use);
}

void follow_display_change(void)
{
    if (!state.options[OPTION_FOLLOW_MONITORS] || !state.plugin_window)
        return;
    stop_following();
    state.follow_timer = SetTimer(NULL, 0, FOLLOW_TICK_MS, follow_tick);
}

void stop_following(void)
{
    state.follow_readings = 0;
    if (!state.follow_timer)
        return;
    KillTimer(NULL, state.follow_timer);
    state.follow_timer = 0;
}

/* A setup that cannot be read is none: any that settles differs from it. */
void remember_setup(void)
{
    if (!read_setup(&state.setup_in_force))
        state.setup_in_force.count = 0;
}
