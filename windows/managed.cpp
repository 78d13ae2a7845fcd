/*
 * The windows the plug-in manages: the host's main window, its extended
 * filter dialog and every filter window that has a name. They are found
 * once, at the host's one update; filter entries borrow the host's own
 * records, so names and windows are always read fresh from the host.
 */
#include "quillorn.h"
#include "resource.h"

static const char exdlg_class[] = "ExtendedFilterClass";

static BOOL CALLBACK find_exdlg(HWND window, LPARAM found)
{
    char class_name[MAX_PATH];
    if (!GetClassNameA(window, class_name, MAX_PATH) ||
        lstrcmpA(class_name, exdlg_class) != 0)
        return TRUE;
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
}

void discover_windows(FilterTable *table)
{
    state.main_entry.window = GetWindow(table->window, GW_OWNER);

    HWND exdlg = NULL;
    DWORD thread = GetWindowThreadProcessId(table->window, NULL);
    if (thread)
        EnumThreadWindows(thread, find_exdlg, reinterpret_cast<LPARAM>(&exdlg));
    state.exdlg_entry.window = exdlg;

    HMENU list = GetSubMenu(state.menu, 1);
    if (list)
        RemoveMenu(list, 0, MF_BYPOSITION);

    int k = 0;
    for (int i = 0; state.entries && i < state.entry_count; i++) {
        FilterTable *record = table->services->filter_at(i);
        if (!record || !record->window || !record->name || !record->name[0])
            continue;
        /* Past 4,096 entries an id would reach the fixed commands: such a
         * window is still saved and restored, just not listed. */
        if (list && k < IDM_WINDOW_LIMIT - IDM_WINDOW_FIRST)
            AppendMenuA(list, MF_STRING, IDM_WINDOW_FIRST + k, record->name);
        state.entries[k++] = record;
    }
    state.entry_count = k;
}

HWND entry_window(int k)
{
    if (k < 0 || k >= state.entry_count || !state.entries || !state.entries[k])
        return NULL;
    return state.entries[k]->window;
}

const char *entry_name(int k)
{
    if (k < 0 || k >= state.entry_count || !state.entries || !state.entries[k])
        return NULL;
    return state.entries[k]->name;
}

HWND find_filter_window(const char *name)
{
    for (int k = 0; k < state.entry_count; k++) {
        const char *entry = entry_name(k);
        if (entry && lstrcmpA(entry, name) == 0)
            return state.entries[k]->window;
    }
    return NULL;
}
