/*
 * Renaming and moving a workspace: its section in the file, then its item
 * in the Workspace submenu, which is left alone when the file could not be
 * changed. Both the Manage workspaces dialog and Undo make these changes.
 */
#include "quillorn.h"

BOOL rename_workspace(const WorkspaceFile *file, int i, const char *name)
{
    char *old_name = section_name(file, i);
    BOOL renamed = old_name && rename_section(file, i, name);
    if (renamed)
        rename_workspace_item(old_name, name);
    free_text(old_name);
    return renamed;
}

/* The submenu follows the file: the item goes before the one whose section
 * now follows the moved one. */
BOOL move_workspace(const WorkspaceFile *file, int from, int to)
{
    int following = to == file->count - 1 ? -1 : (to < from ? to : to + 1);
    char *name = section_name(file, from);
    char *before = following >= 0 ? section_name(file, following) : NULL;
    BOOL moved = name && (following < 0 || before) && move_section(file, from, to);
    if (moved)
        move_workspace_item(name, before);
    free_text(name);
    free_text(before);
    return moved;
}
