/*
 * Undo and Redo: the workspace changes made in this run, taken back one by
 * one from the last, and made again one by one from the last taken back,
 * until a new change is made; and the File menu items that name the next
 * of each. The lists are kept in memory only, so closing the host forgets
 * them. How a step is made again is ui/redo.cpp's.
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

/* Indexed by UndoKind: a save over a workspace reads as a new one does. */
static const UINT undo_formats[] = {IDS_UNDO_DELETE, IDS_UNDO_SAVE, IDS_UNDO_SAVE,
                                    IDS_UNDO_RENAME, IDS_UNDO_MOVE, IDS_UNDO_DELETE_SETUP,
                                    IDS_UNDO_LOCK, IDS_UNDO_UNLOCK};
static const UINT redo_formats[] = {IDS_REDO_DELETE, IDS_REDO_SAVE, IDS_REDO_SAVE,
                                    IDS_REDO_RENAME, IDS_REDO_MOVE, IDS_REDO_DELETE_SETUP,
                                    IDS_REDO_LOCK, IDS_REDO_UNLOCK};

/* The section's lines and place in the file as read before a change; a
 * workspace that is not in it gets no lines and the place after the last
 * one. FALSE when the file could not be split. */
static BOOL capture_split(WorkspaceFile *file, const char *name, UndoStep *step)
{
    if (!file->sections && !split_sections(file))
        return FALSE;
    int i = find_section(file, name);
    step->place = i >= 0 ? i : file->count;
    if (i >= 0)
        step->lines = section_lines(file, i, &step->lines_size);
    return i < 0 || step->lines;
}

/* A save keeps only the lines: the raw scan found the one section that may
 * bear the name, or none, and reads headers as the file's split does. So
 * the section it found is the one the split finds, when the split names it
 * so, and the save goes into it: it is never taken back as a new one. A
 * file the split refuses is one whose changes cannot be taken back. */
static BOOL capture_scanned(const WorkspaceFile *file, const RawSection *raw, const char *name,
                            UndoStep *step)
{
    if (!raw->clear)
        return FALSE;
    if (!raw->body)
        return TRUE;
    char *own = file_text(file, raw->name_start, raw->name_end);
    BOOL same = own && same_workspace_name(own, name);
    free_text(own);
    if (!same)
        return FALSE;
    step->lines_size = raw->end - raw->header;
    step->lines = file_text(file, raw->header, raw->end);
    return step->lines != NULL;
}

/* `raw`, when not null, is the raw scan of the file for `name`; it spares
 * splitting the whole file. FALSE when the file could not be read (file
 * null) or the change could not be taken back. */
BOOL capture_section(WorkspaceFile *file, const RawSection *raw, const char *name,
                     UndoStep *step)
{
    if (!file)
        return FALSE;
    return raw ? capture_scanned(file, raw, name, step) : capture_split(file, name, step);
}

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

/* Whether section i is still the workspace the step names. */
BOOL names_section(const WorkspaceFile *file, int i, const char *name)
{
    if (i < 0 || i >= file->count)
        return FALSE;
    char *own = section_name(file, i);
    BOOL same = own && lstrcmpA(own, name) == 0;
    free_text(own);
    return same;
}

BOOL mark_comes_back(const UndoStep *step)
{
    return step->menu_marked && marked_workspace_id() == step->marked_before;
}

/* The lines go back at the step's place, between the sections that were
 * around them, whatever sections of a name alike are there; the item too,
 * if the section had one. */
BOOL put_back(const WorkspaceFile *file, const UndoStep *step, const char *lines, DWORD size)
{
    int place = step->place < file->count ? step->place : file->count;
    if (!put_section(file, place, lines, size, FALSE))
        return FALSE;
    int count = GetMenuItemCount(workspace_menu());
    if (step->menu_position >= 0)
        insert_workspace_item(step->menu_position < count ? step->menu_position : count,
                              step->menu_id, step->name, mark_comes_back(step));
    return TRUE;
}

/* The section the step is taken back on: a save's wherever its name is, a
 * rename's, a move's and a setup's deletion's where they left it; -1 when
 * it is no longer there.
 * A deletion needs none. */
static int section_of(const WorkspaceFile *file, const UndoStep *step)
{
    switch (step->kind) {
    case UNDO_DELETE:
        return file->count;
    case UNDO_RENAME:
        return names_section(file, step->place, step->name) ? step->place : -1;
    case UNDO_MOVE:
        return names_section(file, step->moved_to, step->name) ? step->moved_to : -1;
    case UNDO_DELETE_SETUP:
    case UNDO_LOCK:
    case UNDO_UNLOCK:
        return names_section(file, step->place, step->name) ? step->place : -1;
    }
    return find_section(file, step->name);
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
    step->marked_before = marked_workspace_id();
}

static BOOL take_back(const WorkspaceFile *file, UndoStep *step, int i)
{
    switch (step->kind) {
    case UNDO_DELETE:
        return put_back(file, step, step->lines, step->lines_size);
    case UNDO_SAVE_NEW:
    {
        int position = item_of_section(file, i);
        if (!keep_saved_lines(file, step, i) || !put_section(file, i, NULL, 0, TRUE))
            return FALSE;
        take_out_item(position, step);
        give_back_mark(step);
        return TRUE;
    }
    case UNDO_SAVE_OVER:
    {
        /* The lines bring back the section line as it was, in its case. */
        int position = item_of_section(file, i);
        if (!keep_saved_lines(file, step, i) ||
            !put_section(file, i, step->lines, step->lines_size, TRUE))
            return FALSE;
        if (position >= 0 && step->old_name)
            rename_workspace_item(position, step->old_name);
        step->menu_marked = marked_at(workspace_menu(), position);
        give_back_mark(step);
        return TRUE;
    }
    case UNDO_RENAME:
        return rename_workspace(file, i, step->old_name);
    case UNDO_MOVE:
        return move_workspace(file, i, step->place);
    case UNDO_DELETE_SETUP:
    case UNDO_LOCK:
    case UNDO_UNLOCK:
        return put_section(file, i, step->lines, step->lines_size, TRUE);
    }
    return FALSE;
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
    if (*from_count == 0)
        return;
    UINT dropped = redo ? IDS_REPORT_REDO_DROPPED : IDS_REPORT_UNDO_DROPPED;
    UINT failed = redo ? IDS_REPORT_REDO_FAILED : IDS_REPORT_UNDO_FAILED;
    WorkspaceFile file;
    UndoStep *step = &(*from)[*from_count - 1];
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
    int i = redo ? section_to_redo(&file, step) : section_of(&file, step);
    if (!same_stamp(&file.stamp, &state.file_stamp)) {
        report(dropped, PathFindFileNameA(state.ini_path), NULL);
        drop_steps();
    } else if (i < 0) {
        report(redo ? IDS_REPORT_REDO_GONE : IDS_REPORT_UNDO_GONE, step->name,
               PathFindFileNameA(state.ini_path));
        release_step(step);
        --*from_count;
    } else if (refused_by_lock(&file, step, i, redo)) {
        /* Reported; the step stays for once the workspace is unlocked. */
    } else if (redo ? make_again(&file, step, i) : take_back(&file, step, i)) {
        report_change(step, redo);
        --*from_count;
        push_step(to, to_count, step);
        if (!file_stamp(&state.file_stamp))
            drop_steps();
    } else {
        report_failure(failed, step->name, GetLastError());
    }
    release_workspace_file(&file);
    update_items();
}

void undo_last(void)
{
    apply_last(FALSE);
}

void redo_last(void)
{
    apply_last(TRUE);
}

/* The format of the step's kind with the name of its workspace, allocated;
 * null on no memory. */
static WCHAR *step_caption(const UINT formats[], const UndoStep *step)
{
    char *caption = menu_caption_of(step->name);
    WCHAR *text = caption ? load_wide_text(state.instance, formats[step->kind], caption) : NULL;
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
 * and the workspace it was made to. */
void update_undo_item(void)
{
    if (!state.menu)
        return;
    UINT flags = MF_BYCOMMAND | MF_STRING;
    WCHAR *text;
    if (state.undo_count == 0) {
        flags |= MF_GRAYED;
        WorkspaceFile file;
        if (read_workspace_file(&file))
            release_workspace_file(&file);
        char *caption = file.refusal ? menu_caption_of(PathFindFileNameA(state.ini_path)) : NULL;
        text = load_wide_text(state.instance, caption ? IDS_UNDO_REFUSED : IDS_UNDO, caption);
        free_text(caption);
    } else {
        text = step_caption(undo_formats, &state.undo_steps[state.undo_count - 1]);
    }
    set_caption(IDM_UNDO, flags, text);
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
        text = step_caption(redo_formats, &state.redo_steps[state.redo_count - 1]);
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
