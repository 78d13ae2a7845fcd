/*
 * Undo and Redo: the workspace changes made in this run, taken back one by
 * one from the last, and made again one by one from the last taken back,
 * until a new change is made; and the File menu items that name the next
 * of each. The lists are kept in memory only, so closing the host forgets
 * them. What each kind of step is to Undo and to Redo is
 * ui/undo_kinds.cpp's.
 *
 * Each step takes back one change to the file as it was right after that
 * change, and makes it again on the file as its undo left it. The file's
 * size and last-write time are kept as every change, undo and redo leaves
 * them; when the file no longer has them, other hands have written it,
 * every step would be applied to lines it was not made for, and both lists
 * are dropped instead: at the next undo or redo, or at the next change,
 * which then starts a new list. An edit that leaves both as they were may
 * still have taken away the section a step needs: that step alone goes
 * when its turn comes, and the one before it is offered.
 */
#include "quillorn.h"
#include <shlwapi.h>

#include "resource.h"

enum { UNDO_LIMIT = 32, CAPTION_LIMIT = 1024 };

void release_step(UndoStep *step)
{
    free_text(step->name);
    free_text(step->old_name);
    free_text(step->lines);
    free_text(step->redo_lines);
    ZeroMemory(step, sizeof *step);
}

static void drop_list(UndoStep *steps, int *count)
{
    while (*count > 0)
        release_step(&steps[--*count]);
}

static void drop_steps(void)
{
    drop_list(state.undo_steps, &state.undo_count);
    drop_list(state.redo_steps, &state.redo_count);
}

/* Takes over the step's texts; the oldest step goes when the list is full. */
static void push_step(UndoStep **steps, int *count, UndoStep *step)
{
    if (!*steps)
        *steps = static_cast<UndoStep *>(GlobalAlloc(GPTR, UNDO_LIMIT * sizeof(UndoStep)));
    if (!*steps) {
        release_step(step);
        return;
    }
    if (*count == UNDO_LIMIT) {
        release_step(&(*steps)[0]);
        for (int k = 1; k < UNDO_LIMIT; k++)
            (*steps)[k - 1] = (*steps)[k];
        --*count;
    }
    (*steps)[(*count)++] = *step;
    ZeroMemory(step, sizeof *step);
}

static void set_undo_item(int refusal);

static void update_items(void)
{
    update_undo_item();
    update_redo_item();
}

/* Takes over the step's texts. `before` is the file as the change read it.
 * A new change is one no undone step was made on top of: Redo has nothing
 * left to make again. */
void record_undo(UndoStep *step, const FileStamp *before)
{
    if (!same_stamp(before, &state.file_stamp))
        drop_steps();
    drop_list(state.redo_steps, &state.redo_count);
    push_step(&state.undo_steps, &state.undo_count, step);
    if (!file_stamp(&state.file_stamp))
        drop_steps();
    update_items();
}

/* Undo's way of the step's kind, or Redo's when `redo`. */
static const UndoWay *way_of(const UndoStep *step, BOOL redo)
{
    return redo ? &undo_kinds[step->kind].redo : &undo_kinds[step->kind].undo;
}

/* Applies the last step of one list (Undo's, or Redo's when `redo`) and
 * moves it to the end of the other; a step whose section is gone goes. A
 * step that cannot be written now (the file is locked) stays for another
 * try; nothing was changed. A file that cannot be read because other hands
 * have rewritten it (in Unicode, say) ends the lists. */
static void apply_last(BOOL redo)
{
    UndoStep **from = redo ? &state.redo_steps : &state.undo_steps;
    int *from_count = redo ? &state.redo_count : &state.undo_count;
    UndoStep **to = redo ? &state.undo_steps : &state.redo_steps;
    int *to_count = redo ? &state.undo_count : &state.redo_count;
    if (*from_count == 0) {
        report(redo ? IDS_REPORT_NOTHING_TO_REDO : IDS_REPORT_NOTHING_TO_UNDO, NULL, NULL);
        return;
    }
    UINT dropped = redo ? IDS_REPORT_REDO_DROPPED : IDS_REPORT_UNDO_DROPPED;
    UINT failed = redo ? IDS_REPORT_REDO_FAILED : IDS_REPORT_UNDO_FAILED;
    WorkspaceFile file;
    UndoStep *step = &(*from)[*from_count - 1];
    const UndoWay *way = way_of(step, redo);
    if (!read_workspace_file(&file)) {
        DWORD error = GetLastError();
        FileStamp now;
        if (file_stamp(&now) && !same_stamp(&now, &state.file_stamp)) {
            report(dropped, PathFindFileNameA(state.ini_path), NULL);
            drop_steps();
            update_items();
        } else {
            report_failure(failed, step->name, error);
        }
        return;
    }
    int i = way->section(&file, step);
    if (!same_stamp(&file.stamp, &state.file_stamp)) {
        report(dropped, PathFindFileNameA(state.ini_path), NULL);
        drop_steps();
    } else if (i < 0) {
        report(redo ? IDS_REPORT_REDO_GONE : IDS_REPORT_UNDO_GONE, step->name,
               PathFindFileNameA(state.ini_path));
        release_step(step);
        --*from_count;
    } else if (refused_by_lock(&file, step, i, redo)) {
        /* The step stays for once the workspace is unlocked. */
        char *name = section_name(&file, i);
        report(IDS_REPORT_LOCKED, name ? name : step->name, NULL);
        free_text(name);
    } else if (way->apply(&file, step, i)) {
        report(way->report, step->name,
               undo_kinds[step->kind].tells_old_name ? step->old_name : NULL);
        --*from_count;
        push_step(to, to_count, step);
        if (!file_stamp(&state.file_stamp))
            drop_steps();
    } else {
        report_failure(failed, step->name, GetLastError());
    }
    release_workspace_file(&file);
    set_undo_item(FILE_READ);
    update_redo_item();
}

void undo_last(void)
{
    apply_last(FALSE);
}

void redo_last(void)
{
    apply_last(TRUE);
}

/* The Undo or Redo item's format of the step's kind with the name of its
 * workspace, allocated; null on no memory. */
static WCHAR *step_caption(const UndoStep *step, BOOL redo)
{
    char *caption = menu_caption_of(step->name);
    WCHAR *text =
        caption ? load_wide_text(state.instance, way_of(step, redo)->caption, caption) : NULL;
    free_text(caption);
    return text;
}

/* In UTF-16, which the menu shows whole in the UI language whatever the
 * code page; the text is released. A hand-made name can be thousands of
 * characters long: the caption stops at CAPTION_LIMIT, never inside a
 * surrogate pair, and the Manage dialog's Undo button, which wraps it over
 * lines, is not held up drawing all of it. */
static void set_caption(UINT id, UINT flags, WCHAR *text)
{
    if (text && lstrlenW(text) > CAPTION_LIMIT)
        text[IS_HIGH_SURROGATE(text[CAPTION_LIMIT - 1]) ? CAPTION_LIMIT - 1 : CAPTION_LIMIT] = 0;
    if (text)
        ModifyMenuW(state.menu, id, flags, id, text);
    free_text(text);
}

/* Grayed with nothing to undo: "Undo", or why no change to the file can
 * go on the list while it cannot be read and split. Else the kind of change
 * and the workspace it was made to. `refusal`: the file's, as the step just
 * made found it (its own rewrite leaves the file as readable), or -1 for
 * the file to be read to tell. */
static void set_undo_item(int refusal)
{
    if (!state.menu)
        return;
    UINT flags = MF_BYCOMMAND | MF_STRING;
    WCHAR *text;
    if (state.undo_count == 0) {
        flags |= MF_GRAYED;
        WorkspaceFile file;
        file.refusal = refusal;
        if (refusal < 0 && read_workspace_file(&file))
            release_workspace_file(&file);
        char *caption = file.refusal ? menu_caption_of(PathFindFileNameA(state.ini_path)) : NULL;
        text = load_wide_text(state.instance, caption ? IDS_UNDO_REFUSED : IDS_UNDO, caption);
        free_text(caption);
    } else {
        text = step_caption(&state.undo_steps[state.undo_count - 1], FALSE);
    }
    set_caption(IDM_UNDO, flags, text);
}

void update_undo_item(void)
{
    set_undo_item(-1);
}

/* Grayed "Redo" with nothing to redo, else the kind of change and the
 * workspace it was made to. */
void update_redo_item(void)
{
    if (!state.menu)
        return;
    UINT flags = MF_BYCOMMAND | MF_STRING;
    WCHAR *text;
    if (state.redo_count == 0) {
        flags |= MF_GRAYED;
        text = load_wide_text(state.instance, IDS_REDO, NULL);
    } else {
        text = step_caption(&state.redo_steps[state.redo_count - 1], TRUE);
    }
    set_caption(IDM_REDO, flags, text);
}

void release_undo(void)
{
    drop_steps();
    free_text(state.undo_steps);
    free_text(state.redo_steps);
    state.undo_steps = NULL;
    state.redo_steps = NULL;
}
