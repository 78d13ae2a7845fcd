/*
 * The file's side of each step on a workspace: a save under a name, a
 * deletion (of a whole workspace, or of one setup's arrangement), the
 * checks a rename makes before it writes, a section put back, and the
 * lines Undo keeps of a section before a change. Each reads
 * the file once and writes it at most once; what the step means to the
 * menus, the report and the Undo list is ui/'s, which asks for the name,
 * calls these and tells the user how they ended.
 */
#include "quillorn.h"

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

BOOL capture_section(WorkspaceFile *file, const RawSection *raw, const char *name,
                     UndoStep *step)
{
    if (!file)
        return FALSE;
    return raw ? capture_scanned(file, raw, name, step) : capture_split(file, name, step);
}

/* Whether the section a save goes into may be named in another case than
 * `typed`: the raw scan tells, when it found the one section of the name;
 * else the file is looked at again once saved. */
static BOOL may_differ_in_case(const WorkspaceFile *file, const RawSection *raw,
                               const char *typed)
{
    if (raw && !raw->body)
        return FALSE;
    if (!raw || !raw->clear)
        return TRUE;
    char *own = file_text(file, raw->name_start, raw->name_end);
    BOOL differs = !own || lstrcmpA(own, typed) != 0;
    free_text(own);
    return differs;
}

/* One read of the file serves both the raw scan, which tells whether the
 * section can be written whole, and Undo, which keeps its lines as they
 * were. A file that is not read is not one whose section line can be
 * rewritten either: its case stays. A locked workspace is not written: the
 * section the save would go into is the one looked at, as the raw scan
 * found it, else as the profile functions read it. */
int save_by_name(const char *name, const char *typed, UndoStep *step, NamedSave *done)
{
    WorkspaceFile file;
    BOOL readable = read_workspace_bytes(&file);
    BYTE lead[256];
    fill_lead_bytes(lead);
    RawSection raw;
    BOOL scanned = readable && scan_section(name, reinterpret_cast<const BYTE *>(file.bytes),
                                            file.size, lead, &raw);
    int saved = SAVE_LOCKED;
    if (!((scanned && raw.body &&
           bytes_locked(file.bytes + raw.header, raw.end - raw.header, name)) ||
          (!(scanned && raw.clear) && profile_locked(name)))) {
        done->captured =
            capture_section(readable ? &file : NULL, scanned ? &raw : NULL, name, step);
        done->other_case = readable && may_differ_in_case(&file, scanned ? &raw : NULL, typed);
        state.save_kept = FALSE;
        saved = save_workspace(name, readable ? &file : NULL, scanned ? &raw : NULL);
        done->error = GetLastError();
    }
    if (readable)
        release_workspace_file(&file);
    done->stamp = file.stamp;
    return saved;
}

/* Whether the profile functions list the file's sections as its split
 * does. Where they read a header line otherwise (systems differ on lines
 * with two closing brackets, say), the section they wrote into may not be
 * the one the split finds. */
static BOOL listed_as_split(const WorkspaceFile *file)
{
    char *names = read_profile_text(NULL, NULL);
    const char *name = names;
    BOOL same = names != NULL;
    for (int i = 0; same && i < file->count; i++, name += lstrlenA(name) + 1) {
        char *own = section_name(file, i);
        same = own && *name && lstrcmpA(own, name) == 0;
        free_text(own);
    }
    same = same && !*name;
    free_text(names);
    return same;
}

/* Auto load matches names exactly: the first section that matches the
 * name regardless of case, as the save went into it, takes the case typed,
 * unless another already has that exact case. */
char *retype_section(const char *typed)
{
    WorkspaceFile file;
    if (!read_workspace_file(&file))
        return NULL;
    int i = listed_as_split(&file) ? find_section(&file, typed) : -1;
    for (int j = 0; i >= 0 && j < file.count; j++) {
        char *own = section_name(&file, j);
        if (!own || lstrcmpA(own, typed) == 0)
            i = -1;
        free_text(own);
    }
    char *old_name = i >= 0 ? section_name(&file, i) : NULL;
    if (old_name && !rename_section(&file, i, typed)) {
        free_text(old_name);
        old_name = NULL;
    }
    release_workspace_file(&file);
    return old_name;
}

/* The section's bytes go, and every other byte stays, so a section whose
 * name differs only in case is not touched. */
int delete_section(const WorkspaceFile *file, int i, UndoStep *step)
{
    step->kind = UNDO_DELETE;
    step->place = i;
    step->name = section_name(file, i);
    if (section_locked(file, i))
        return STEP_LOCKED;
    step->lines = section_lines(file, i, &step->lines_size);
    return step->name && step->lines && put_section(file, i, NULL, 0, TRUE) ? STEP_DONE
                                                                           : STEP_FAILED;
}

/* When no section of the name is left, the profile functions are still
 * asked to delete it, in case they read the file otherwise. */
void delete_unlisted(const WorkspaceFile *file, const char *name)
{
    if (find_section(file, name) < 0)
        delete_workspace(name);
}

/* The profile functions delete the first section of a name whatever its
 * case: where another one matches the name, that one could go instead, so
 * nothing does. The file keeps its encoding. */
int delete_by_profile(const char *name)
{
    if (profile_sections_named(name) > 1)
        return STEP_NAME_SHARED;
    if (profile_locked(name))
        return STEP_LOCKED;
    return delete_workspace(name) ? STEP_DONE : STEP_FAILED;
}

/* The other section that would become one with section i under `name`, as
 * the profile functions match names, or null. */
static char *name_taken(const WorkspaceFile *file, int i, const char *name)
{
    for (int j = 0; j < file->count; j++) {
        char *other = j != i ? section_name(file, j) : NULL;
        if (other && same_workspace_name(other, name))
            return other;
        free_text(other);
    }
    return NULL;
}

/* The file is read again: edited by hand since the caller read it, section
 * i may no longer be the workspace the user chose. */
int read_for_rename(WorkspaceFile *file, int i, const char *old_name, const char *name,
                    char **taken)
{
    if (!read_workspace_file(file))
        return STEP_GONE;
    char *own = i < file->count ? section_name(file, i) : NULL;
    int outcome = !own || lstrcmpA(own, old_name) != 0 ? STEP_GONE
                  : section_locked(file, i)            ? STEP_LOCKED
                  : (*taken = name_taken(file, i, name)) != NULL ? STEP_NAME_TAKEN
                                                                 : STEP_READY;
    free_text(own);
    if (outcome != STEP_READY)
        release_workspace_file(file);
    return outcome;
}

static BOOL same_bytes(const char *a, DWORD a_size, const char *b, DWORD b_size)
{
    if (a_size != b_size)
        return FALSE;
    for (DWORD k = 0; k < a_size; k++)
        if (a[k] != b[k])
            return FALSE;
    return TRUE;
}

/* Other hands may have written the file since the setups were shown: the
 * section must still have the bytes they were read from. */
int delete_setup(const WorkspaceFile *file, int i, const char *shown, DWORD shown_size,
                 const HeldSetups *held, int k, UndoStep *step)
{
    step->kind = UNDO_DELETE_SETUP;
    step->place = i;
    step->name = section_name(file, i);
    step->lines = section_lines(file, i, &step->lines_size);
    BOOL same = step->name && step->lines &&
                same_bytes(step->lines, step->lines_size, shown, shown_size);
    step->redo_lines =
        same ? without_setup(step->lines, step->lines_size, held, k, &step->redo_size) : NULL;
    if (!step->redo_lines)
        return STEP_GONE;
    return put_section(file, i, step->redo_lines, step->redo_size, TRUE) ? STEP_DONE
                                                                         : STEP_FAILED;
}

BOOL put_back_section(const WorkspaceFile *file, int place, const char *lines, DWORD size)
{
    return put_section(file, place < file->count ? place : file->count, lines, size, FALSE);
}
