/*
 * The plug-in window's procedure: every menu choice, host shortcut, menu
 * right-click, menu opening, key pressed while the window is active, host
 * signal and change of the display configuration arrives here. The
 * commands that act on windows alone are carried out here; workspace
 * commands are passed on. The report of the message's step is set as the
 * title once the step is done, before the host's procedure returns.
 */
#include "quillorn.h"
#include "resource.h"

enum { HOST_RESET_POSITION = 111 };

/* Reports the windows asked to change: the others already were so. */
static void show_all(BOOL shown)
{
    int changed = 0;
    for (int k = 0; k < state.entry_count; k++) {
        HWND window = entry_window(k);
        if (window && !IsWindowVisible(window) != !shown) {
            set_shown(window, shown);
            changed++;
        }
    }
    if (shown)
        report_count(IDS_REPORT_OPENED, IDS_REPORT_OPENED_ONE, IDS_REPORT_NOTHING_OPENED, changed);
    else
        report_count(IDS_REPORT_CLOSED, IDS_REPORT_CLOSED_ONE, IDS_REPORT_NOTHING_CLOSED, changed);
}

/* Only a change that moved windows says so: the last step's report stays
 * over one that left every window where it was. */
static void on_display_change(void)
{
    int brought = keeps_on_screen() ? gather_windows() : 0;
    if (brought)
        report_count(IDS_REPORT_RESCUED, IDS_REPORT_RESCUED_ONE, 0, brought);
}

static void on_command(FilterTable *table, void *context, UINT id)
{
    switch (id) {
    case IDM_SAVE_WORKSPACE:
        save_flow(table, context);
        return;
    case IDM_CLOSE_ALL:
        show_all(FALSE);
        return;
    case IDM_OPEN_ALL:
        show_all(TRUE);
        return;
    case IDM_RESET_POSITION:
        if (state.main_entry.window &&
            PostMessageA(state.main_entry.window, WM_COMMAND, HOST_RESET_POSITION, 0))
            report(IDS_REPORT_RESET, NULL, NULL);
        else
            report(IDS_REPORT_NOT_RESET, NULL, NULL);
        return;
    case IDM_GATHER_WINDOWS:
        report_count(IDS_REPORT_GATHERED, IDS_REPORT_GATHERED_ONE, IDS_REPORT_NOTHING_GATHERED,
                     gather_windows());
        return;
    case IDM_AUTO_LOAD:
    case IDM_KEEP_ON_SCREEN:
        toggle_option(id);
        return;
    case IDM_FOLLOW_MONITORS:
        /* Checked, it waits for the next change; unchecked, it stops
         * waiting for the last one. */
        toggle_option(id);
        stop_following();
        return;
    case IDM_UNDO:
        undo_last();
        return;
    case IDM_REDO:
        redo_last();
        return;
    case IDM_MANAGE_WORKSPACES:
        manage_workspaces(table);
        return;
    case IDM_UPDATE_WORKSPACE:
        update_workspace();
        return;
    case IDM_IMPORT_WORKSPACES:
        import_from_menu(table);
        return;
    case IDM_LAST_STEPS:
        show_last_steps(table);
        return;
    }
    if (id >= IDM_WORKSPACE_FIRST && id < IDM_WORKSPACE_LIMIT) {
        open_workspace_command(id);
    } else if (id >= IDM_WINDOW_FIRST && id < IDM_WINDOW_LIMIT) {
        HWND window = entry_window(id - IDM_WINDOW_FIRST);
        if (window) {
            set_shown(window, TRUE);
            BringWindowToTop(window);
        }
    }
}

static void on_menu_right_click(int position, HMENU menu)
{
    if (!menu || !state.menu)
        return;
    if (menu == workspace_menu()) {
        delete_workspace_command(position);
        EndMenu();
    } else if (menu == GetSubMenu(state.menu, 1)) {
        HWND window = entry_window(position);
        if (window) {
            set_shown(window, TRUE);
            center_on_screen(window);
        }
        EndMenu();
    }
}

/* Ctrl+Z undoes and Ctrl+Y redoes, with Ctrl alone held: Ctrl+Alt (AltGr
 * on many keyboards) or Shift with them makes another key. The host's own
 * shortcuts reach the window as commands, never as these keys. */
static void on_key(HWND window, WPARAM key)
{
    if (GetActiveWindow() != window || GetKeyState(VK_CONTROL) >= 0 ||
        GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_LWIN) < 0 ||
        GetKeyState(VK_RWIN) < 0)
        return;
    if (key == 'Z')
        undo_last();
    else if (key == 'Y')
        redo_last();
}

BOOL __cdecl plugin_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                void *context, FilterTable *table)
{
    forget_display();
    state.host_table = table;
    state.host_context = context;
    state.messages++;
    switch (message) {
    case WM_COMMAND:
    case WM_HOST_COMMAND:
        on_command(table, context, LOWORD(wparam));
        break;
    case WM_KEYDOWN:
        on_key(window, wparam);
        break;
    case WM_MENURBUTTONUP:
        on_menu_right_click(static_cast<int>(wparam), reinterpret_cast<HMENU>(lparam));
        break;
    case WM_INITMENUPOPUP:
        /* Whether the file can be changed, and whether the windows still
         * are where the workspace in use puts them, are known only by
         * looking. */
        if (state.menu && reinterpret_cast<HMENU>(wparam) == GetSubMenu(state.menu, 0)) {
            update_undo_item();
            update_redo_item();
            update_update_item();
        }
        break;
    case WM_HOST_NOTIFY:
        on_host_notify(table, context, wparam);
        break;
    case WM_DISPLAYCHANGE:
        on_display_change();
        follow_display_change();
        if (state.manage_dialog)
            refresh_preview(state.manage_dialog);
        break;
    }
    state.messages--;
    show_report();
    return FALSE;
}
