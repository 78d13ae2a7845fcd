/*
 * Locked workspaces. A locked workspace's section holds the line
 * "/locked=1": it is restored as any other, but no change writes its
 * section while it is locked (a save under its name, Update, a rename, a
 * deletion, a setup's deletion, an Undo or Redo of an earlier change);
 * each is refused with a report that says how to unlock it. Moving it
 * among the others moves its bytes whole, and is allowed. Here is the
 * file's side; the reports and the Undo steps are ui/'s.
 *
 * The line lives in the section itself, so the lock goes wherever the
 * section goes (a move, an undone deletion) and needs no file of its own.
 * Its key is no other line's, so every reader passes it by as it passes
 * by any unknown key that starts with '/': loads ignore it, saves keep it
 * in place, variants never copy it. Earlier versions do the same, and so
 * keep the line but do not honour it.
 *
 * As the profile functions read only the first line of a key, that line
 * decides: the workspace is locked when its value, as read alone, is "1".
 * Any other value, a line without '=', or none leaves it unlocked.
 */
#include "quillorn.h"

BOOL lines_locked(const SectionLine *lines, int count)
{
    for (int i = 0; i < count; i++) {
        if (lines[i].key_length < 0 || !is_lock_key(lines[i].key, lines[i].key_length))
            continue;
        const char *value;
        int length = unquoted_value(lines[i].value, lines[i].value_length, &value);
        return length == 1 && value[0] == '1';
    }
    return FALSE;
}

/* Lines as read_section_lines gives them; null where a line may be read
 * two ways, or on no memory. */
static SectionLine *read_lines(const char *bytes, DWORD size, int *count)
{
    BYTE lead[256];
    fill_lead_bytes(lead);
    int room = 0;
    return read_section_lines(bytes, size, 1, count, &room, lead);
}

BOOL profile_locked(const char *name)
{
    char *value = read_profile_text(name, lock_key);
    BOOL locked = value && lstrcmpA(value, "1") == 0;
    free_text(value);
    return locked;
}

BOOL bytes_locked(const char *bytes, DWORD size, const char *name)
{
    int count = 0;
    SectionLine *lines = read_lines(bytes, size, &count);
    if (!lines)
        return profile_locked(name);
    BOOL locked = lines_locked(lines, count);
    GlobalFree(lines);
    return locked;
}

BOOL section_locked(const WorkspaceFile *file, int i)
{
    char *name = section_name(file, i);
    const SectionSpan *span = &file->sections[i];
    /* A section whose name cannot be had is taken as locked: nothing
     * that cannot tell is written. */
    BOOL locked = !name || bytes_locked(file->bytes + span->start, span->end - span->start, name);
    free_text(name);
    return locked;
}

static char *copy_bytes(const char *bytes, DWORD size)
{
    char *copy = static_cast<char *>(GlobalAlloc(GPTR, size + 1));
    for (DWORD k = 0; copy && k < size; k++)
        copy[k] = bytes[k];
    return copy;
}

/* The section's bytes without a line of the lock's key and, when
 * `locked`, with "/locked=1" after its last line; every other byte kept.
 * A repeat of the key is read as the line only once the line before it is
 * gone, so they go one a round. Allocated; null on no memory or a line
 * that may be read two ways. */
static char *with_lock(const char *bytes, DWORD size, BOOL locked, DWORD *new_size)
{
    char *text = copy_bytes(bytes, size);
    *new_size = size;
    while (text) {
        int count = 0;
        SectionLine *lines = read_lines(text, *new_size, &count);
        int first = -1;
        for (int i = 0; lines && first < 0 && i < count; i++)
            if (lines[i].key_length >= 0 && is_lock_key(lines[i].key, lines[i].key_length))
                first = i;
        if (lines && first < 0 && !locked) {
            GlobalFree(lines);
            return text;
        }
        char *next = NULL;
        if (lines && first >= 0) {
            lines[first].key_length = -1;
            next = rewritten_bytes(text, lines, count, count, new_size);
        } else if (lines) {
            SectionLine *line = &lines[count];
            *line = SectionLine();
            line->key = lock_key;
            line->key_length = lstrlenA(lock_key);
            line->value = "1";
            line->value_length = 1;
            next = rewritten_bytes(text, lines, count, count + 1, new_size);
        }
        if (lines)
            GlobalFree(lines);
        GlobalFree(text);
        text = next;
        if (text && first < 0)
            return text;
    }
    return NULL;
}

int set_lock(const WorkspaceFile *file, int i, BOOL locked, UndoStep *step)
{
    step->kind = locked ? UNDO_LOCK : UNDO_UNLOCK;
    step->place = i;
    step->name = section_name(file, i);
    step->lines = section_lines(file, i, &step->lines_size);
    if (step->name && step->lines &&
        bytes_locked(step->lines, step->lines_size, step->name) == locked)
        return STEP_UNCHANGED;
    step->redo_lines = step->lines ? with_lock(step->lines, step->lines_size, locked,
                                               &step->redo_size)
                                   : NULL;
    return step->name && step->redo_lines &&
                   put_section(file, i, step->redo_lines, step->redo_size, TRUE)
               ? STEP_DONE
               : STEP_FAILED;
}

/* Undoing a deletion, or redoing a new save, puts back a section that was
 * not there; a move carries the section's bytes whole; a lock or an
 * unlock is the one change a locked section takes. Every other step
 * writes the section it is made on. */
BOOL refused_by_lock(const WorkspaceFile *file, const UndoStep *step, int i, BOOL redo)
{
    BOOL writes = step->kind == UNDO_DELETE      ? redo
                  : step->kind == UNDO_SAVE_NEW  ? !redo
                                                 : step->kind != UNDO_MOVE &&
                                                       step->kind != UNDO_LOCK &&
                                                       step->kind != UNDO_UNLOCK;
    return writes && i >= 0 && i < file->count && section_locked(file, i);
}

/* For a file read only through the profile functions (Unicode, one
 * systems may read otherwise), which keep its encoding: the lock's line
 * written or taken out by them. As with a deletion there, the change
 * cannot be undone, its bytes not having been read; where another section
 * matches the name, the profile functions could change that one, so
 * nothing is. */
int lock_by_profile(const char *name, BOOL locked)
{
    if (!name || profile_sections_named(name) != 1)
        return STEP_NAME_SHARED;
    if (profile_locked(name) == locked)
        return STEP_UNCHANGED;
    return WritePrivateProfileStringA(name, lock_key, locked ? "1" : NULL, state.ini_path)
               ? STEP_DONE
               : STEP_FAILED;
}
