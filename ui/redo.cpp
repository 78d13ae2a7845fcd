/*
 * Redo: a change taken back by Undo made again on the file as that undo
 * left it (the lists and the items are ui/undo.cpp's). Each is made by
 * place, on the section the undo left there, so a section whose name
 * differs only in case is not touched; a save writes again the very bytes
 * it wrote, which its undo kept.
 */
#include "quillorn.h"

/* Whether section i is still, as section names match, the workspace that
 * a save went into: an undo of a save over it gives the section back its
 * lines from before, whose name may be in the case it had then. */
static BOOL alike_section(const WorkspaceFile *file, int i, const char *name)
{
    if (i < 0 || i >= file->count)
        return FALSE;
    char *own = section_name(file, i);
    BOOL same = own && same_workspace_name(own, name);
    free_text(own);
    return same;
}

/* The section the step is made again on, -1 when it is no longer there; a
 * new save's goes back at its place, wherever that is now. */
int section_to_redo(const WorkspaceFile *file, const UndoStep *step)
{
    switch (step->kind) {
    case UNDO_SAVE_NEW:
        return step->place < file->count ? step->place : file->count;
    case UNDO_SAVE_OVER:
        return alike_section(file, step->place, step->name) ? step->place : -1;
    case UNDO_RENAME:
        return names_section(file, step->place, step->old_name) ? step->place : -1;
    }
    return names_section(file, step->place, step->name) ? step->place : -1;
}

/* The deleted section goes again with its item, which Undo may have put
 * back under another id; the step keeps the one it has now for the next
 * undo. */
static BOOL delete_again(const WorkspaceFile *file, UndoStep *step, int i)
{
    int position = item_of_section(file, i);
    if (!put_section(file, i, NULL, 0, TRUE))
        return FALSE;
    take_out_item(position, step);
    return TRUE;
}

BOOL make_again(const WorkspaceFile *file, UndoStep *step, int i)
{
    switch (step->kind) {
    case UNDO_DELETE:
        return delete_again(file, step, i);
    case UNDO_SAVE_NEW:
        return put_back(file, step, step->redo_lines, step->redo_size);
    case UNDO_SAVE_OVER:
    {
        int position = item_of_section(file, i);
        if (!put_section(file, i, step->redo_lines, step->redo_size, TRUE))
            return FALSE;
        if (position >= 0 && step->old_name)
            rename_workspace_item(position, step->name);
        if (position >= 0 && mark_comes_back(step))
            mark_workspace_item(GetMenuItemID(workspace_menu(), position));
        return TRUE;
    }
    case UNDO_RENAME:
        return rename_workspace(file, i, step->name);
    case UNDO_MOVE:
        return move_workspace(file, i, step->moved_to);
    case UNDO_DELETE_SETUP:
    case UNDO_LOCK:
    case UNDO_UNLOCK:
        return put_section(file, i, step->redo_lines, step->redo_size, TRUE);
    }
    return FALSE;
}
