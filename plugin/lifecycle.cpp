/*
 * The module's state and the three lifecycle callbacks: init sets up the
 * menu bar, the workspace file and the host commands; the one update finds
 * the windows to manage; exit stores the Auto load, Keep windows on screen
 * and Follow monitor changes checks, stops following the monitors and lets
 * go of what init and GetFilterTable allocated.
 */
#include "quillorn.h"
#include "resource.h"

PluginState state = {
    .main_entry = {.name = const_cast<char *>(main_key)},
    .exdlg_entry = {.name = const_cast<char *>(exdlg_key)},
    .next_workspace_id = IDM_WORKSPACE_FIRST,
};

static const char auto_load_key[] = "auto_load";
static const char keep_on_screen_key[] = "keep_on_screen";
static const char follow_monitors_key[] = "follow_monitors";

/* A check the host keeps: any value but 0 checks it. */
static void load_check(FilterTable *table, UINT id, const char *key, int fallback)
{
    CheckMenuItem(state.menu, id,
                  table->services->load_int_setting(table, key, fallback) ? MF_CHECKED
                                                                           : MF_UNCHECKED);
}

static void save_check(FilterTable *table, UINT id, const char *key)
{
    table->services->save_int_setting(table, key,
                                      GetMenuState(state.menu, id, MF_BYCOMMAND) & MF_CHECKED);
}

BOOL __cdecl plugin_init(FilterTable *table)
{
    SystemInfo info = {};
    table->services->query_system_info(NULL, &info);
    int capacity = info.filter_count > 0 ? info.filter_count : 0;
    /* A count whose byte size would wrap around 32 bits cannot be met; the
     * spare slot keeps the allocation non-empty for a host without filters. */
    if (capacity >= 0x3FFFFFFF)
        return FALSE;
    state.entries = static_cast<FilterTable **>(
        GlobalAlloc(GPTR, (capacity + 1) * sizeof(FilterTable *)));
    if (!state.entries)
        return FALSE;
    state.entry_count = capacity;
    state.instance = table->instance;
    remember_title(table->window);

    state.menu = LoadMenuA(table->instance, MAKEINTRESOURCEA(IDR_MAIN_MENU));
    if (state.menu) {
        CheckMenuItem(state.menu, IDM_AUTO_LOAD,
                      table->services->load_int_setting(table, auto_load_key, 0));
        /* On until the user turns it off: the host gives back the default
         * passed here while nothing is stored. */
        load_check(table, IDM_KEEP_ON_SCREEN, keep_on_screen_key, MF_CHECKED);
        load_check(table, IDM_FOLLOW_MONITORS, follow_monitors_key, 0);
        SetMenu(table->window, state.menu);
    }
    form_ini_path(table->instance);
    register_file_commands(table);
    build_workspace_menu(table);
    return TRUE;
}

BOOL __cdecl plugin_update(FilterTable *table)
{
    discover_windows(table);
    table->update = NULL;
    return FALSE;
}

BOOL __cdecl plugin_exit(FilterTable *table)
{
    stop_following();
    if (state.menu) {
        save_check(table, IDM_AUTO_LOAD, auto_load_key);
        save_check(table, IDM_KEEP_ON_SCREEN, keep_on_screen_key);
        save_check(table, IDM_FOLLOW_MONITORS, follow_monitors_key);
    }
    release_undo();
    release_title();
    release_spare_buffer();
    free_text(state.entries);
    state.entries = NULL;
    free_text(exported_table.name);
    exported_table.name = NULL;
    free_text(exported_table.information);
    exported_table.information = NULL;
    state.entry_count = 0;
    return TRUE;
}
