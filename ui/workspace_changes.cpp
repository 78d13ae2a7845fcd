/*
 * Renaming and moving a workspace: its section in the file, then its item
 * in the Workspace submenu, which is left alone when the file could not be
 * changed. Both the Manage workspaces dialog and Undo make these changes.
 *
 * Sections and items are paired by place, not by name: the submenu lists
 * the file's sections in file order, so the n-th section of a name is the
 * n-th listed workspace of that name in the state record, names matched
 * as the profile functions match them. Two sections whose names differ only in case are two workspaces,
 * and a change to the second must not reach the first.
 */
#include "quillorn.h"
#include "resource.h"

/* Whether the k-th name (a section's, or a listed workspace's) matches
 * `name`. */
typedef BOOL Alike(const WorkspaceFile *file, int k, const char *name);

static BOOL section_alike(const WorkspaceFile *file, int k, const char *name)
{
    char *own = section_name(file, k);
    BOOL same = own && same_workspace_name(own, name);
    free_text(own);
    return same;
}

static BOOL workspace_alike(const WorkspaceFile *, int k, const char *name)
{
    const char *own = workspace_name(k);
    return own && same_workspace_name(own, name);
}

/* How many of the first `end` names match `name`. */
static int alike_before(Alike *alike, const WorkspaceFile *file, int end, const char *name)
{
    int count = 0;
    for (int k = 0; k < end; k++)
        count += alike(file, k, name);
    return count;
}

/* Where the n-th (from 0) of the `count` names that matches `name` is. */
static int find_alike(Alike *alike, const WorkspaceFile *file, int count, const char *name,
                      int n)
{
    for (int k = 0; k < count; k++)
        if (alike(file, k, name) && n-- == 0)
            return k;
    return -1;
}

int item_of_section(const WorkspaceFile *file, int i)
{
    char *name = section_name(file, i);
    int position = name ? find_alike(workspace_alike, file, state.workspace_count, name,
                                     alike_before(section_alike, file, i, name))
                        : -1;
    free_text(name);
    return position;
}

int section_of_item(const WorkspaceFile *file, int position)
{
    const char *name = workspace_name(position);
    return name && name[0] ? find_alike(section_alike, file, file->count, name,
                                        alike_before(workspace_alike, file, position, name))
                           : -1;
}

BOOL rename_workspace(const WorkspaceFile *file, int i, const char *name)
{
    int position = item_of_section(file, i);
    BOOL renamed = rename_section(file, i, name);
    if (renamed && position >= 0)
        rename_workspace_item(position, name);
    return renamed;
}

/* The submenu follows the file: the item goes before the one whose section
 * now follows the moved one. */
BOOL move_workspace(const WorkspaceFile *file, int from, int to)
{
    int following = to == file->count - 1 ? -1 : (to < from ? to : to + 1);
    int position = item_of_section(file, from);
    int before = following >= 0 ? item_of_section(file, following) : -1;
    BOOL moved = move_section(file, from, to);
    if (moved && position >= 0)
        move_workspace_item(position, before);
    return moved;
}

UINT rename_and_record(int i, const char *old_name, const char *name, char **taken)
{
    WorkspaceFile file;
    int outcome = read_for_rename(&file, i, old_name, name, taken);
    if (outcome == STEP_LOCKED)
        report(IDS_REPORT_LOCKED, old_name, NULL);
    if (outcome != STEP_READY)
        return outcome == STEP_LOCKED       ? IDS_LOCKED
               : outcome == STEP_NAME_TAKEN ? IDS_NAME_TAKEN
                                            : IDS_NOT_CHANGED;
    BOOL renamed = rename_workspace(&file, i, name);
    if (!renamed)
        report_failure(IDS_REPORT_RENAME_FAILED, old_name, GetLastError());
    release_workspace_file(&file);
    if (!renamed)
        return IDS_NOT_CHANGED;
    report(IDS_REPORT_RENAMED, old_name, name);
    UndoStep step = {UNDO_RENAME};
    step.place = i;
    step.name = copy_text(name);
    step.old_name = copy_text(old_name);
    if (step.name && step.old_name)
        record_undo(&step, &file.stamp);
    release_step(&step);
    return 0;
}
