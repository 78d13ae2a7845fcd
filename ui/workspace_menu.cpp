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
 * The submenu is drawn from the workspaces of the state record, item k
 * for workspaces[k]: every change is made to the record and then shown,
 * and nothing is read back from an item. The List submenu is drawn from
 * the managed windows the same way.
 *
 * The workspace restored or saved last, state.in_use, carries a radio
 * mark in its item's own type and state, kept in memory only; every
 * change that re-inserts an item draws it again where it was. An item
 * that Undo or Redo puts back gets back the mark it carried when it went,
 * unless the mark has moved since: only a restore or a save moves it, so
 * none has come since. Undo and Redo of a save move it back and forth
 * with the save.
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

/* The workspace goes into the record at `position` (at most the count),
 * and its item into the submenu there. FALSE without the memory or the
 * item, when neither changes. */
static BOOL list_workspace(int position, UINT id, const char *name, const char *caption)
{
    if (state.workspace_count == state.workspace_room) {
        int room = state.workspace_room ? 2 * state.workspace_room : 16;
        Workspace *grown = static_cast<Workspace *>(GlobalAlloc(GPTR, room * sizeof(Workspace)));
        if (!grown)
            return FALSE;
        for (int k = 0; k < state.workspace_count; k++)
            grown[k] = state.workspaces[k];
        free_text(state.workspaces);
        state.workspaces = grown;
        state.workspace_room = room;
    }
    if (position > state.workspace_count)
        position = state.workspace_count;
    char *own = copy_text(name);
    if (!own || !InsertMenuA(workspace_menu(), position, MF_BYPOSITION | MF_STRING, id, caption)) {
        free_text(own);
        return FALSE;
    }
    for (int k = state.workspace_count; k > position; k--)
        state.workspaces[k] = state.workspaces[k - 1];
    state.workspaces[position] = {own, id};
    state.workspace_count++;
    return TRUE;
}

/* The radio mark drawn on, or off, the item of `id` (none for 0). */
static void draw_mark(UINT id, BOOL marked)
{
    HMENU menu = workspace_menu();
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_STATE;
    if (!id || !menu || !GetMenuItemInfoA(menu, id, FALSE, &item))
        return;
    item.fType = marked ? item.fType | MFT_RADIOCHECK : item.fType & ~MFT_RADIOCHECK;
    item.fState = marked ? item.fState | MFS_CHECKED : item.fState & ~MFS_CHECKED;
    SetMenuItemInfoA(menu, id, FALSE, &item);
}

/* Every workspace let go of, at exit. */
void release_workspaces(void)
{
    for (int k = 0; k < state.workspace_count; k++)
        free_text(state.workspaces[k].name);
    free_text(state.workspaces);
    state.workspaces = NULL;
    state.workspace_count = state.workspace_room = 0;
    state.in_use = 0;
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
        list_workspace(state.workspace_count, IDM_WORKSPACE_FIRST + k, name, caption);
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

/* The item shows the name as it is ('&' doubled). Item position k stands
 * for entry k, so without the memory for the caption the name itself is
 * shown rather than no item. Past 4,096 entries an id would reach the
 * fixed commands: such a window is still saved and restored, just not
 * listed. */
void build_window_list(void)
{
    HMENU list = GetSubMenu(state.menu, 1);
    if (!list)
        return;
    RemoveMenu(list, 0, MF_BYPOSITION);
    for (int k = 0; k < state.entry_count && k < IDM_WINDOW_LIMIT - IDM_WINDOW_FIRST; k++) {
        const char *name = entry_name(k);
        char *caption = menu_caption_of(name);
        AppendMenuA(list, MF_STRING, IDM_WINDOW_FIRST + k, caption ? caption : name);
        free_text(caption);
    }
}

const char *workspace_name(int position)
{
    return position >= 0 && position < state.workspace_count
               ? state.workspaces[position].name
               : NULL;
}

int workspace_of_id(UINT id)
{
    for (int k = 0; id && k < state.workspace_count; k++)
        if (state.workspaces[k].id == id)
            return k;
    return -1;
}

BOOL marked_at(int position)
{
    return workspace_name(position) && state.workspaces[position].id == state.in_use;
}

/* Ids past the last one given are fresh. Once those run out, an id that no
 * item carries and that no host shortcut was registered for is reused. */
static UINT new_workspace_id(void)
{
    if (state.next_workspace_id < IDM_WORKSPACE_LIMIT)
        return state.next_workspace_id++;
    for (UINT id = IDM_WORKSPACE_FIRST + state.registered_ids;
         id < IDM_WORKSPACE_LIMIT; id++)
        if (workspace_of_id(id) < 0)
            return id;
    return 0;
}

/* For a workspace the submenu does not list yet: the caller has looked. */
void add_workspace_item(const char *name)
{
    char *caption = workspace_menu() ? menu_caption_of(name) : NULL;
    UINT id = caption ? new_workspace_id() : 0;
    if (id)
        list_workspace(state.workspace_count, id, name, caption);
    free_text(caption);
}

/* An item put back where it was keeps the id it had, so a host shortcut
 * registered for it at start loads it again; only an id that another item
 * has taken meanwhile is replaced with a new one. It goes back even beside
 * an item of the same name, as it was before it went, taking the mark
 * when `marked`. */
void insert_workspace_item(int position, UINT id, const char *name, BOOL marked)
{
    char *caption = workspace_menu() ? menu_caption_of(name) : NULL;
    if (caption && workspace_of_id(id) >= 0)
        id = new_workspace_id();
    if (caption && id && list_workspace(position, id, name, caption) && marked)
        mark_workspace_item(id);
    free_text(caption);
}

/* The item at `position` (none for -1) leaves the submenu; the step, when
 * there is one, keeps where it was, its id and whether it carried the
 * mark, to put it back. The mark goes with it. */
void take_out_item(int position, UndoStep *step)
{
    BOOL listed = workspace_name(position) != NULL;
    if (step) {
        step->menu_position = position;
        step->menu_id = listed ? state.workspaces[position].id : 0;
        step->menu_marked = marked_at(position);
    }
    if (!listed)
        return;
    if (marked_at(position))
        state.in_use = 0;
    RemoveMenu(workspace_menu(), position, MF_BYPOSITION);
    free_text(state.workspaces[position].name);
    state.workspace_count--;
    for (int k = position; k < state.workspace_count; k++)
        state.workspaces[k] = state.workspaces[k + 1];
}

/* The item keeps its id: a host shortcut registered for the workspace goes
 * on loading it under its new name. Only the text is set, so the mark
 * stays; a modified item would take the state its flags give it. */
void rename_workspace_item(int position, const char *new_name)
{
    char *caption = workspace_name(position) ? menu_caption_of(new_name) : NULL;
    char *name = caption ? copy_text(new_name) : NULL;
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = caption;
    if (name && SetMenuItemInfoA(workspace_menu(), position, TRUE, &item)) {
        free_text(state.workspaces[position].name);
        state.workspaces[position].name = name;
        name = NULL;
    }
    free_text(name);
    free_text(caption);
}

/* The item at `position` goes before the one at `before` (both as they are
 * now), or last for -1; it keeps its id, name and mark. */
void move_workspace_item(int position, int before)
{
    const char *name = workspace_name(position);
    char *caption = name ? menu_caption_of(name) : NULL;
    if (!caption)
        return;
    Workspace moved = state.workspaces[position];
    int to = before < 0 ? state.workspace_count - 1 : before > position ? before - 1 : before;
    RemoveMenu(workspace_menu(), position, MF_BYPOSITION);
    for (int k = position; k < to; k++)
        state.workspaces[k] = state.workspaces[k + 1];
    for (int k = position; k > to; k--)
        state.workspaces[k] = state.workspaces[k - 1];
    state.workspaces[to] = moved;
    if (InsertMenuA(workspace_menu(), to, MF_BYPOSITION | MF_STRING, moved.id, caption) &&
        moved.id == state.in_use)
        draw_mark(moved.id, TRUE);
    free_text(caption);
}

/* The item of `id` gets the mark and the one that had it loses it; an id
 * no item carries leaves none marked. */
void mark_workspace_item(UINT id)
{
    if (workspace_of_id(id) < 0)
        id = 0;
    if (id == state.in_use)
        return;
    draw_mark(state.in_use, FALSE);
    state.in_use = id;
    draw_mark(id, TRUE);
}

/* The first workspace of that name, as the profile functions match
 * section names. */
int find_workspace(const char *name)
{
    for (int k = 0; k < state.workspace_count; k++)
        if (state.workspaces[k].name[0] && same_workspace_name(state.workspaces[k].name, name))
            return k;
    return -1;
}
