/*
 * The Workspace submenu, filled from the file's sections at start and kept
 * in step with saves and deletions, and the commands registered in the
 * host's menus: Open all, Close all, Gather windows, and one shortcut (F1
 * to F12) for each of the first twelve workspaces.
 *
 * A workspace id is never given twice in one run; an item that is renamed,
 * moved or put back by Undo or Redo keeps the one it had. The host keeps
 * showing a shortcut registered at start under the name it was registered
 * with, so an id freed by a deletion must not come back for another
 * workspace.
 *
 * The workspace restored or saved last carries a radio mark in its item's
 * own type and state, kept in memory only; every change that rewrites or
 * re-inserts an item keeps it where it was. An item that Undo or Redo puts
 * back gets back the mark it carried when it went, unless the mark has
 * moved since: only a restore or a save moves it, so none has come since.
 * Undo and Redo of a save move it back and forth with the save.
 *
 * Items show their names with every '&' doubled (ui/menu_caption.cpp). The
 * host puts a registered command's text into its own menu as a caption, so
 * a workspace's shortcut is registered under that doubled caption too: the
 * host then shows the name as it is, not with its next letter underlined.
 */
#include "quillorn.h"
#include "resource.h"

enum { OPEN_ALL_KEY = 0x4F, CLOSE_ALL_KEY = 0x57, GATHER_KEY = 0x47, FILE_MODIFIER = 3,
       SHORTCUT_COUNT = 12, SHORTCUT_MODIFIER = 4 };

HMENU workspace_menu(void)
{
    return GetSubMenu(state.menu, 2);
}

static void register_menu_command(FilterTable *table, HMENU file, UINT id, int key)
{
    char *caption = read_menu_caption(file, id, MF_BYCOMMAND);
    if (caption && caption[0])
        table->services->register_command(table, caption, table->window, id,
                                          key, FILE_MODIFIER);
    free_text(caption);
}

void register_file_commands(FilterTable *table)
{
    HMENU file = GetSubMenu(state.menu, 0);
    if (!file)
        return;
    register_menu_command(table, file, IDM_OPEN_ALL, OPEN_ALL_KEY);
    register_menu_command(table, file, IDM_CLOSE_ALL, CLOSE_ALL_KEY);
    register_menu_command(table, file, IDM_GATHER_WINDOWS, GATHER_KEY);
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
         name += lstrlenA(name) + 1) {
        char *caption = menu_caption_of(name);
        if (!caption)
            continue;
        AppendMenuA(menu, MF_STRING, IDM_WORKSPACE_FIRST + k, caption);
        if (k < SHORTCUT_COUNT)
            table->services->register_command(table, caption, table->window,
                                              IDM_WORKSPACE_FIRST + k,
                                              VK_F1 + k, SHORTCUT_MODIFIER);
        free_text(caption);
        k++;
    }
    state.next_workspace_id = IDM_WORKSPACE_FIRST + k;
    state.registered_ids = k < SHORTCUT_COUNT ? k : UINT(SHORTCUT_COUNT);
    free_text(sections);
}

BOOL marked_at(HMENU menu, int position)
{
    UINT item = position >= 0 ? GetMenuState(menu, position, MF_BYPOSITION)
                              : static_cast<UINT>(-1);
    return item != static_cast<UINT>(-1) && (item & MF_CHECKED);
}

UINT marked_workspace_id(void)
{
    HMENU menu = workspace_menu();
    int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; i++)
        if (marked_at(menu, i))
            return GetMenuItemID(menu, i);
    return 0;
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

/* For a workspace the submenu does not list yet: the caller has looked. */
void add_workspace_item(const char *name)
{
    HMENU menu = workspace_menu();
    if (!menu)
        return;
    char *caption = menu_caption_of(name);
    UINT id = caption ? new_workspace_id(menu) : 0;
    if (id)
        AppendMenuA(menu, MF_STRING, id, caption);
    free_text(caption);
}

/* An item put back where it was keeps the id it had, so a host shortcut
 * registered for it at start loads it again; only an id that another item
 * has taken meanwhile is replaced with a new one. It goes back even beside
 * an item of the same name, as it was before it went, taking the mark
 * when `marked`. */
void insert_workspace_item(int position, UINT id, const char *name, BOOL marked)
{
    HMENU menu = workspace_menu();
    char *caption = menu_caption_of(name);
    if (!menu || !caption) {
        free_text(caption);
        return;
    }
    if (GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1))
        id = new_workspace_id(menu);
    if (id && InsertMenuA(menu, position, MF_BYPOSITION | MF_STRING, id, caption) && marked)
        mark_workspace_item(id);
    free_text(caption);
}

/* The item at `position` (none for -1) leaves the submenu; the step keeps
 * where it was, its id and whether it carried the mark, to put it back. */
void take_out_item(int position, UndoStep *step)
{
    HMENU menu = workspace_menu();
    step->menu_position = position;
    step->menu_id = position >= 0 ? GetMenuItemID(menu, position) : 0;
    step->menu_marked = marked_at(menu, position);
    if (position >= 0)
        RemoveMenu(menu, position, MF_BYPOSITION);
}

/* The item keeps its id: a host shortcut registered for the workspace goes
 * on loading it under its new name. Only the text is set, so the mark
 * stays; a modified item would take the state its flags give it. */
void rename_workspace_item(int position, const char *new_name)
{
    HMENU menu = workspace_menu();
    char *caption = menu_caption_of(new_name);
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = caption;
    if (menu && caption)
        SetMenuItemInfoA(menu, position, TRUE, &item);
    free_text(caption);
}

/* The item at `position` goes before the one at `before` (both as they are
 * now), or last for -1; it keeps its id, caption and mark. */
void move_workspace_item(int position, int before)
{
    HMENU menu = workspace_menu();
    char *caption = menu ? read_menu_caption(menu, position, MF_BYPOSITION) : NULL;
    if (caption) {
        UINT id = GetMenuItemID(menu, position);
        BOOL marked = marked_at(menu, position);
        RemoveMenu(menu, position, MF_BYPOSITION);
        if (InsertMenuA(menu, before > position ? before - 1 : before,
                        MF_BYPOSITION | MF_STRING, id, caption) && marked)
            mark_workspace_item(id);
    }
    free_text(caption);
}

/* The item of `id` gets the mark and every other item loses it; an id no
 * item carries leaves none marked. */
void mark_workspace_item(UINT id)
{
    HMENU menu = workspace_menu();
    int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; i++) {
        MENUITEMINFOA item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
        if (!GetMenuItemInfoA(menu, i, TRUE, &item) || (item.fType & MFT_SEPARATOR))
            continue;
        BOOL marked = item.wID == id;
        UINT type = marked ? item.fType | MFT_RADIOCHECK : item.fType & ~MFT_RADIOCHECK;
        UINT checked = marked ? item.fState | MFS_CHECKED : item.fState & ~MFS_CHECKED;
        if (type == item.fType && checked == item.fState)
            continue;
        item.fMask = MIIM_FTYPE | MIIM_STATE;
        item.fType = type;
        item.fState = checked;
        SetMenuItemInfoA(menu, i, TRUE, &item);
    }
}

/* The first item standing for a workspace of that name, as the profile
 * functions match section names. */
int find_menu_item(HMENU menu, const char *name)
{
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        char *item = read_menu_name(menu, i, MF_BYPOSITION);
        BOOL same = item && item[0] && same_workspace_name(item, name);
        free_text(item);
        if (same)
            return i;
    }
    return -1;
}
