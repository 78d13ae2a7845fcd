/*
 * The module's state and the three lifecycle callbacks: init sets up the
 * menu bar, the workspace file and the host commands; the one update finds
 * the windows to manage and lists them; exit stores the options (Auto
 * load, Keep windows on screen, Follow monitor changes), stops following
 * the monitors and lets go of what init and GetFilterTable allocated.
 */
#include "quillorn.h"
#include "resource.h"

PluginState state = {
    .main_entry = {.name = const_cast<char *>(main_key)},
    .exdlg_entry = {.name = const_cast<char *>(exdlg_key)},
    .next_workspace_id = IDM_WORKSPACE_FIRST,
    /* A plug-in without its menu bar keeps windows on screen. */
    .options = {FALSE, TRUE, FALSE},
};

/* The options: the item that shows each, the key the host stores it under
 * and the default the host gives back while nothing is stored. Auto load's
 * stored value is used as it is as the item's check flags, and stored as
 * its item's state, so that a check set on the item by other hands is
 * kept; the others are on for any value but 0, and stored as on or off. */
struct OptionRow {
    int option;              /* the Option, the row's index */
    UINT id;                 /* its Options item */
    const char *key;         /* what the host stores it under */
    int fallback;            /* its value while nothing is stored */
    BOOL as_flags;           /* stored and read as the item's check flags */
};
static constexpr OptionRow option_rows[] = {
    {OPTION_AUTO_LOAD, IDM_AUTO_LOAD, "auto_load", 0, TRUE},
    /* On until the user turns it off. */
    {OPTION_KEEP_ON_SCREEN, IDM_KEEP_ON_SCREEN, "keep_on_screen", MF_CHECKED, FALSE},
    {OPTION_FOLLOW_MONITORS, IDM_FOLLOW_MONITORS, "follow_monitors", 0, FALSE},
};
static_assert(sizeof option_rows / sizeof option_rows[0] == OPTION_COUNT,
              "every Option has its row");

static void draw_option(const OptionRow *row)
{
    CheckMenuItem(state.menu, row->id, state.options[row->option] ? MF_CHECKED : MF_UNCHECKED);
}

/* As CheckMenuItem takes flags: checked by MF_CHECKED, unless
 * MF_BYPOSITION sends it to a position no item has. */
static void load_options(FilterTable *table)
{
    for (const OptionRow &row : option_rows) {
        int value = table->services->load_int_setting(table, row.key, row.fallback);
        state.options[row.option] =
            row.as_flags ? (value & (MF_CHECKED | MF_BYPOSITION)) == MF_CHECKED : value != 0;
        draw_option(&row);
    }
}

static void store_options(FilterTable *table)
{
    for (const OptionRow &row : option_rows)
        table->services->save_int_setting(
            table, row.key,
            row.as_flags ? GetMenuState(state.menu, row.id, MF_BYCOMMAND) & MF_CHECKED
            : state.options[row.option] ? MF_CHECKED
                                        : 0);
}

BOOL toggle_option(UINT id)
{
    for (const OptionRow &row : option_rows)
        if (row.id == id && state.menu) {
            state.options[row.option] = !state.options[row.option];
            draw_option(&row);
            return TRUE;
        }
    return FALSE;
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
        load_options(table);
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
    build_window_list();
    table->update = NULL;
    return FALSE;
}

BOOL __cdecl plugin_exit(FilterTable *table)
{
    stop_following();
    if (state.menu)
        store_options(table);
    release_undo();
    release_workspaces();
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
