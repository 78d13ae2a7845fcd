/*
 * File > Update workspace: saves over the workspace in use (the one whose
 * Workspace item carries the mark) without the name dialog, exactly as a
 * save under its name does, and so is undone as a save is. It has no host
 * shortcut: the host's keys are the host's.
 *
 * Each time the File menu opens, its caption says whether that save would
 * change anything: the workspace in use is compared with the windows as
 * they are, by a load of it that changes nothing (windows_to_change),
 * which sees what a load would do, the arrangement it would choose for
 * today's setup mapped as it would map it and hand-edited lines as
 * written. The item is grayed when nothing would move, when the workspace
 * is locked, and when none is in use.
 */
#include "quillorn.h"
#include "resource.h"

/* The part in parentheses: what the comparison found. */
static WCHAR *outcome(int moved, BOOL locked)
{
    WCHAR number[12];
    wsprintfW(number, L"%d", moved);
    const WCHAR *count[2] = {number, NULL};
    WCHAR *found = compose(moved == 0 ? IDS_UPDATE_UNCHANGED
                           : moved == 1 ? IDS_UPDATE_MOVED_ONE
                                        : IDS_UPDATE_MOVED,
                           count);
    if (!locked || !found)
        return found;
    const WCHAR *parts[2] = {found, NULL};
    WCHAR *both = compose(IDS_UPDATE_LOCKED, parts);
    GlobalFree(found);
    return both;
}

/* The caption names the workspace as its Workspace item does, '&'
 * doubled; *enabled whether a save would change anything it may. */
static WCHAR *update_caption(const char *name, BOOL *enabled)
{
    *enabled = FALSE;
    if (!name || !name[0]) {
        const WCHAR *none[2] = {NULL, NULL};
        return compose(IDS_UPDATE_NONE, none);
    }
    BOOL locked = FALSE;
    int moved = windows_to_change(name, &locked);
    char *caption = menu_caption_of(name);
    WCHAR *wide = caption ? wide_copy(caption) : NULL;
    free_text(caption);
    if (!wide)
        return NULL;
    WCHAR *found = moved >= 0 ? outcome(moved, locked) : NULL;
    const WCHAR *parts[2] = {wide, found};
    WCHAR *text = moved < 0   ? compose(IDS_UPDATE_UNKNOWN, parts)
                  : found     ? compose(IDS_UPDATE_CAPTION, parts)
                              : NULL;
    *enabled = !locked && moved != 0;
    free_text(found);
    GlobalFree(wide);
    return text;
}

void update_update_item(void)
{
    if (!state.menu)
        return;
    BOOL enabled;
    WCHAR *text = update_caption(workspace_name(workspace_of_id(state.in_use)), &enabled);
    if (text)
        ModifyMenuW(state.menu, IDM_UPDATE_WORKSPACE,
                    MF_BYCOMMAND | MF_STRING | (enabled ? 0 : MF_GRAYED), IDM_UPDATE_WORKSPACE,
                    text);
    free_text(text);
}

void update_workspace(void)
{
    /* The save changes the record: the name is its own copy. */
    const char *listed = workspace_name(workspace_of_id(state.in_use));
    char *name = listed ? copy_text(listed) : NULL;
    if (name && name[0])
        save_named(name);
    free_text(name);
}
