/*
 * What each kind of workspace change means to Undo and to Redo, one row of
 * one table per kind: the captions of the File menu's items, the reports,
 * the section a step is applied on and how it is applied, each way. The
 * lists, and when a step is applied at all, are ui/undo.cpp's. A kind
 * added to UndoKind without its row does not build, so no caption, report
 * or way of applying it can be left out.
 *
 * A step is undone on the file as right after its change, and redone on
 * the file as its undo left it; each is made by place, on the section the
 * last change or undo left there, so a section whose name differs only in
 * case is not touched. A save is redone with the very bytes it wrote,
 * which its undo kept.
 */
#include "quillorn.h"

#include "resource.h"

/* Whether section i is still the workspace the step names. */
static BOOL names_section(const WorkspaceFile *file, int i, const char *name)
{
    if (i < 0 || i >= file->count)
        return FALSE;
    char *own = section_name(file, i);
    BOOL same = own && lstrcmpA(own, name) == 0;
    free_text(own);
    return same;
}

/* Whether the step's item gets back the mark it carried when a deletion,
 * or the undo of a save, last took the mark from it: the mark is still
 * where that left it, as no restore or save has moved it since. */
static BOOL mark_comes_back(const UndoStep *step)
{
    return step->menu_marked && state.in_use == step->marked_before;
}

/* The lines go back at the step's place, between the sections that were
 * around them, whatever sections of a name alike are there; the item too,
 * if the section had one. */
static BOOL put_back(const WorkspaceFile *file, const UndoStep *step, const char *lines,
                     DWORD size)
{
    if (!put_back_section(file, step->place, lines, size))
        return FALSE;
    if (step->menu_position >= 0)
        insert_workspace_item(step->menu_position, step->menu_id, step->name,
                              mark_comes_back(step));
    return TRUE;
}

/* The section a step is applied on, -1 when it is no longer there: for
 * most, where the change or its undo left the workspace of that name. */
static int named_at_place(const WorkspaceFile *file, const UndoStep *step)
{
    return names_section(file, step->place, step->name) ? step->place : -1;
}

/* A deletion's undo adds a section, and needs none. */
static int after_last(const WorkspaceFile *file, const UndoStep *)
{
    return file->count;
}

/* A save is undone wherever its name is. */
static int by_name(const WorkspaceFile *file, const UndoStep *step)
{
    return find_section(file, step->name);
}

/* A new save is redone at its place, wherever that is now. */
static int at_place(const WorkspaceFile *file, const UndoStep *step)
{
    return step->place < file->count ? step->place : file->count;
}

/* A save over a workspace is redone at its place while the section there
 * is still, as section names match, the workspace it went into: its undo
 * gave the section back its lines from before, whose name may be in the
 * case it had then. */
static int alike_at_place(const WorkspaceFile *file, const UndoStep *step)
{
    int i = step->place;
    if (i < 0 || i >= file->count)
        return -1;
    char *own = section_name(file, i);
    BOOL same = own && same_workspace_name(own, step->name);
    free_text(own);
    return same ? i : -1;
}

/* A rename's undo leaves the name it had before. */
static int old_name_at_place(const WorkspaceFile *file, const UndoStep *step)
{
    return names_section(file, step->place, step->old_name) ? step->place : -1;
}

/* A move's undo finds it where the move left it. */
static int named_where_moved(const WorkspaceFile *file, const UndoStep *step)
{
    return names_section(file, step->moved_to, step->name) ? step->moved_to : -1;
}

/* A deletion: the lines go back, and go again with their item, which Undo
 * may have put back under another id; the step keeps the one it has now
 * for the next undo. */
static BOOL undelete(const WorkspaceFile *file, UndoStep *step, int)
{
    return put_back(file, step, step->lines, step->lines_size);
}

static BOOL delete_again(const WorkspaceFile *file, UndoStep *step, int i)
{
    int position = item_of_section(file, i);
    if (!put_section(file, i, NULL, 0, TRUE))
        return FALSE;
    take_out_item(position, step);
    return TRUE;
}

/* A save keeps the lines it wrote, and where, for Redo to write them
 * again byte for byte. */
static BOOL keep_saved_lines(const WorkspaceFile *file, UndoStep *step, int i)
{
    free_text(step->redo_lines);
    step->redo_lines = section_lines(file, i, &step->redo_size);
    step->place = i;
    return step->redo_lines != NULL;
}

/* The save's item had the mark: it goes back to the item that had it
 * before the save, or to none, so that the workspace in use is the one on
 * screen again; an item gone since leaves none marked, rather than the
 * wrong one. Once a restore has moved the mark, it stays. */
static void give_back_mark(UndoStep *step)
{
    if (!step->menu_marked)
        return;
    mark_workspace_item(step->marked_before);
    step->marked_before = state.in_use;
}

/* A new save: its section and item go, and come back at their places. */
static BOOL unsave_new(const WorkspaceFile *file, UndoStep *step, int i)
{
    int position = item_of_section(file, i);
    if (!keep_saved_lines(file, step, i) || !put_section(file, i, NULL, 0, TRUE))
        return FALSE;
    take_out_item(position, step);
    give_back_mark(step);
    return TRUE;
}

static BOOL save_new_again(const WorkspaceFile *file, UndoStep *step, int)
{
    return put_back(file, step, step->redo_lines, step->redo_size);
}

/* A save over a workspace: the lines bring back the section line as it
 * was, in its case, and the item its caption. */
static BOOL unsave_over(const WorkspaceFile *file, UndoStep *step, int i)
{
    int position = item_of_section(file, i);
    if (!keep_saved_lines(file, step, i) ||
        !put_section(file, i, step->lines, step->lines_size, TRUE))
        return FALSE;
    if (position >= 0 && step->old_name)
        rename_workspace_item(position, step->old_name);
    step->menu_marked = marked_at(position);
    give_back_mark(step);
    return TRUE;
}

static BOOL save_over_again(const WorkspaceFile *file, UndoStep *step, int i)
{
    int position = item_of_section(file, i);
    if (!put_section(file, i, step->redo_lines, step->redo_size, TRUE))
        return FALSE;
    if (position >= 0 && step->old_name)
        rename_workspace_item(position, step->name);
    if (position >= 0 && mark_comes_back(step))
        mark_workspace_item(state.workspaces[position].id);
    return TRUE;
}

static BOOL rename_back(const WorkspaceFile *file, UndoStep *step, int i)
{
    return rename_workspace(file, i, step->old_name);
}

static BOOL rename_again(const WorkspaceFile *file, UndoStep *step, int i)
{
    return rename_workspace(file, i, step->name);
}

static BOOL move_back(const WorkspaceFile *file, UndoStep *step, int i)
{
    return move_workspace(file, i, step->place);
}

static BOOL move_again(const WorkspaceFile *file, UndoStep *step, int i)
{
    return move_workspace(file, i, step->moved_to);
}

/* A setup's deletion, a lock and an unlock rewrite the section in place:
 * its bytes from before the change, or as the change wrote them. */
static BOOL write_lines_before(const WorkspaceFile *file, UndoStep *step, int i)
{
    return put_section(file, i, step->lines, step->lines_size, TRUE);
}

static BOOL write_lines_after(const WorkspaceFile *file, UndoStep *step, int i)
{
    return put_section(file, i, step->redo_lines, step->redo_size, TRUE);
}

/* constexpr: the table is built by the compiler, as a plug-in without the
 * C runtime has nothing to run a constructor. A save over a workspace
 * reads as a new one does. */
constexpr UndoKindRow undo_kinds[] = {
    {UNDO_DELETE, FALSE,
     {IDS_UNDO_DELETE, IDS_REPORT_UNDONE_DELETE, after_last, undelete},
     {IDS_REDO_DELETE, IDS_REPORT_REDONE_DELETE, named_at_place, delete_again}},
    {UNDO_SAVE_NEW, FALSE,
     {IDS_UNDO_SAVE, IDS_REPORT_UNDONE_SAVE, by_name, unsave_new},
     {IDS_REDO_SAVE, IDS_REPORT_REDONE_SAVE, at_place, save_new_again}},
    {UNDO_SAVE_OVER, FALSE,
     {IDS_UNDO_SAVE, IDS_REPORT_UNDONE_SAVE, by_name, unsave_over},
     {IDS_REDO_SAVE, IDS_REPORT_REDONE_SAVE, alike_at_place, save_over_again}},
    {UNDO_RENAME, TRUE,
     {IDS_UNDO_RENAME, IDS_REPORT_UNDONE_RENAME, named_at_place, rename_back},
     {IDS_REDO_RENAME, IDS_REPORT_REDONE_RENAME, old_name_at_place, rename_again}},
    {UNDO_MOVE, FALSE,
     {IDS_UNDO_MOVE, IDS_REPORT_UNDONE_MOVE, named_where_moved, move_back},
     {IDS_REDO_MOVE, IDS_REPORT_REDONE_MOVE, named_at_place, move_again}},
    {UNDO_DELETE_SETUP, FALSE,
     {IDS_UNDO_DELETE_SETUP, IDS_REPORT_UNDONE_DELETE_SETUP, named_at_place, write_lines_before},
     {IDS_REDO_DELETE_SETUP, IDS_REPORT_REDONE_DELETE_SETUP, named_at_place, write_lines_after}},
    {UNDO_LOCK, FALSE,
     {IDS_UNDO_LOCK, IDS_REPORT_UNDONE_LOCK, named_at_place, write_lines_before},
     {IDS_REDO_LOCK, IDS_REPORT_REDONE_LOCK, named_at_place, write_lines_after}},
    {UNDO_UNLOCK, FALSE,
     {IDS_UNDO_UNLOCK, IDS_REPORT_UNDONE_UNLOCK, named_at_place, write_lines_before},
     {IDS_REDO_UNLOCK, IDS_REPORT_REDONE_UNLOCK, named_at_place, write_lines_after}},
};

/* Steps find their row by their kind: a row out of place would give a
 * step another kind's captions and ways. */
static constexpr BOOL rows_in_kind_order(void)
{
    for (int k = 0; k < UNDO_KIND_COUNT; k++)
        if (undo_kinds[k].kind != k)
            return FALSE;
    return TRUE;
}
static_assert(sizeof undo_kinds / sizeof undo_kinds[0] == UNDO_KIND_COUNT,
              "every UndoKind has its row");
static_assert(rows_in_kind_order(), "the rows are in UndoKind's order");
