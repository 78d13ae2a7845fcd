/*
 * The Workspace submenu, filled from the file's sections at start and kept
 * in step with saves and deletions, and the commands registered in the
 * host's menus: Open all, Close all, Gather windows, and one shortcut (F1
 * to F12) for each of the first twelve workspaces.
 *
 * A workspace id is never given twice in one run. The host keeps showing a
 * shortcut registered at start under the name it was registered with, so an
 * id freed by a deletion must not come back for another workspace.
 */
#include "quillorn.h"
#include "resource.h"

enum { OPEN_ALL_KEY = 0x4F, CLOSE_ALL_KEY = 0x57, FILE_MODIFIER = 3,
       SHORTCUT_COUNT = 12, SHORTCUT_MODIFIER = 4 };

HMENU workspace_menu(void)
{
    return GetSubMenu(state.menu, 2);
}

static void register_menu_command(FilterTable *table, HMENU file, UINT id, int key)
{
    char caption[256];
    if (GetMenuStringA(file, id, caption, sizeof caption, MF_BYCOMMAND) > 0)
        table->services->register_command(table, caption, table->window, id,
                                          key, FILE_MODIFIER);
}

void register_file_commands(FilterTable *table)
{
    HMENU file = GetSubMenu(state.menu, 0);
    if (!file)
        return;
    register_menu_command(table, file, IDM_OPEN_ALL, OPEN_ALL_KEY);
    register_menu_command(table, file, IDM_CLOSE_ALL, CLOSE_ALL_KEY);
    register_menu_command(table, file, IDM_GATHER_WINDOWS, 'G');
}

void build_workspace_menu(FilterTable *table)
{
    HMENU menu = workspace_menu();
    char *sections = read_profile_text(NULL, NULL);
    if (!menu || !sections) {
        free_text(sections);
        return;
    }
    RemoveMenu(menu, 0, MF_BYPOSITION);
    UINT k = 0;
    for (const char *name = sections; *name && k < IDM_WORKSPACE_LIMIT - IDM_WORKSPACE_FIRST;
         name += lstrlenA(name) + 1, k++) {
        AppendMenuA(menu, MF_STRING, IDM_WORKSPACE_FIRST + k, name);
        if (k < SHORTCUT_COUNT)
            table->services->register_command(table, name, table->window,
                                              IDM_WORKSPACE_FIRST + k,
                                              VK_F1 + k, SHORTCUT_MODIFIER);
    }
    state.next_workspace_id = IDM_WORKSPACE_FIRST + k;
    state.registered_ids = k < SHORTCUT_COUNT ? k : UINT(SHORTCUT_COUNT);
    free_text(sections);
}

/* Ids past the last one given are fresh. Once those run out, an id that no
 * item carries and that no host shortcut was registered for is reused. */
static UINT new_workspace_id(HMENU menu)
{
    if (state.next_workspace_id < IDM_WORKSPACE_LIMIT)
        return state.next_workspace_id++;
    for (UINT id = IDM_WORKSPACE_FIRST + state.registered_ids;
         id < IDM_WORKSPACE_LIMIT; id++)
        if (GetMenuState(menu, id, MF_BYCOMMAND) == static_cast<UINT>(-1))
            return id;
    return 0;
}

void add_workspace_item(const char *name)
{
    HMENU menu = workspace_menu();
    if (!menu || find_menu_item(menu, name) >= 0)
        return;
    UINT id = new_workspace_id(menu);
    if (id)
        AppendMenuA(menu, MF_STRING, id, name);
}

void remove_workspace_item(int position)
{
    HMENU menu = workspace_menu();
    if (!menu)
        return;
    char caption[MAX_PATH];
    if (GetMenuStringA(menu, position, caption, MAX_PATH, MF_BYPOSITION) > 0)
        delete_workspace(caption);
    RemoveMenu(menu, position, MF_BYPOSITION);
}

int find_menu_item(HMENU menu, const char *caption)
{
    char text[MAX_PATH];
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++)
        if (GetMenuStringA(menu, i, text, MAX_PATH, MF_BYPOSITION) > 0 &&
            lstrcmpA(text, caption) == 0)
            return i;
    return -1;
}
