/*
 * Export and import of workspaces: the system's Save and Open dialogs,
 * and what follows them. An export writes the selected workspace to the
 * file chosen (workspace/export.cpp); an import reads the file chosen
 * (workspace/import.cpp), shows what it holds in the import dialog and,
 * once the user has chosen for each name already taken, writes the whole
 * workspace file at once, the workspaces it adds after the others. The
 * import is one step for Undo and for Redo, which put back the whole file
 * as it was before or after it (ui/undo_kinds.cpp).
 *
 * The dialogs are wide, so that a path the code page cannot name is still
 * chosen and read; OFN_NOCHANGEDIR leaves the host's current directory as
 * it was, wherever the user went to find the file.
 */
#include "quillorn.h"
#include <commdlg.h>
#include <shlwapi.h>

#include "resource.h"

enum { FILTER_ROOM = 256, NUMBER_ROOM = 16 };

/* Indexed by ImportRefusal. */
static const UINT import_refusal_texts[] = {
    0, IDS_IMPORT_UNREADABLE, IDS_IMPORT_TOO_LARGE, IDS_IMPORT_EMPTY, IDS_IMPORT_UNICODE,
    IDS_IMPORT_NOT_INI, IDS_IMPORT_UNCLEAR, IDS_IMPORT_NAME_LONG, IDS_IMPORT_NAME_CONTROL};
static_assert(sizeof import_refusal_texts / sizeof import_refusal_texts[0] ==
                  IMPORT_NAME_CONTROL + 1,
              "a text for every refusal");

/* The filter list of both dialogs, its '|' separators made NULs. */
static BOOL load_filter(WCHAR filter[FILTER_ROOM])
{
    int length = LoadStringW(state.instance, IDS_IMPORT_FILTER, filter, FILTER_ROOM - 1);
    if (length <= 0)
        return FALSE;
    filter[length] = 0;
    for (WCHAR *c = filter; *c; c++)
        if (*c == L'|')
            *c = 0;
    return TRUE;
}

/* The workspace's name as a file name: every character a file name cannot
 * hold made '_', blanks and dots at its end left out, ".ini" after it. */
static void default_file_name(const char *name, WCHAR path[MAX_PATH])
{
    path[0] = 0;
    WCHAR *wide = wide_copy(name);
    if (!wide)
        return;
    int length = 0;
    for (const WCHAR *c = wide; *c && length < MAX_PATH - 5; c++)
        path[length++] = *c < 0x20 || StrChrW(L"\\/:*?\"<>|", *c) ? L'_' : *c;
    while (length > 0 && (path[length - 1] == L' ' || path[length - 1] == L'.'))
        length--;
    lstrcpyW(path + length, L".ini");
    free_text(wide);
}

static void prepare_dialog(OPENFILENAMEW *dialog, HWND owner, WCHAR *filter, WCHAR *path)
{
    ZeroMemory(dialog, sizeof *dialog);
    dialog->lStructSize = sizeof *dialog;
    dialog->hwndOwner = owner;
    dialog->lpstrFilter = filter;
    dialog->nFilterIndex = 1;
    dialog->lpstrFile = path;
    dialog->nMaxFile = MAX_PATH;
    dialog->lpstrDefExt = L"ini";
}

UINT export_workspace(HWND owner, const WorkspaceFile *file, const int *chosen, int count)
{
    WCHAR filter[FILTER_ROOM], path[MAX_PATH];
    char *name = section_name(file, chosen[0]);
    if (!name || !load_filter(filter)) {
        free_text(name);
        return IDS_EXPORT_FAILED;
    }
    default_file_name(name, path);
    OPENFILENAMEW dialog;
    prepare_dialog(&dialog, owner, filter, path);
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST |
                   OFN_HIDEREADONLY;
    UINT status = 0;
    if (GetSaveFileNameW(&dialog)) {
        BOOL written = export_sections(path, file, chosen, count);
        if (written)
            report(IDS_REPORT_EXPORTED, name, NULL);
        else
            report_failure(IDS_REPORT_EXPORT_FAILED, name, GetLastError());
        status = written ? IDS_EXPORTED : IDS_EXPORT_FAILED;
    }
    free_text(name);
    return status;
}

enum { FIRST_SECTION_SIZE = 4096, LAST_SECTION_SIZE = 64 * 1048576 };

/* The section's lines as the profile functions read them, each NUL-ended
 * and a NUL after the last; allocated, null when they cannot. */
static char *profile_section(const char *name, DWORD *size)
{
    for (DWORD room = FIRST_SECTION_SIZE; room <= LAST_SECTION_SIZE; room *= 2) {
        char *lines = static_cast<char *>(GlobalAlloc(GPTR, room));
        if (!lines)
            return NULL;
        *size = GetPrivateProfileSectionA(name, lines, room, state.ini_path);
        if (*size < room - 2)
            return lines;
        GlobalFree(lines);
    }
    return NULL;
}

/* A file only the profile functions read is exported as they read it:
 * each workspace's header, then its lines, into bytes of its own. */
UINT export_listed(HWND owner, char *const *names, int count)
{
    WorkspaceFile listed = {};
    UINT status = IDS_EXPORT_FAILED;
    for (int k = 0; k < count; k++) {
        DWORD size = 0;
        char *lines = names[k] ? profile_section(names[k], &size) : NULL;
        int length = names[k] ? lstrlenA(names[k]) : 0;
        char *grown = lines ? static_cast<char *>(
                                  GlobalAlloc(GPTR, listed.size + length + size + 8))
                            : NULL;
        if (grown) {
            CopyMemory(grown, listed.bytes, listed.size);
            DWORD at = listed.size;
            grown[at++] = '[';
            CopyMemory(grown + at, names[k], length);
            CopyMemory(grown + at + length, "]\r\n", 3);
            at += length + 3;
            for (const char *line = lines; *line; line += lstrlenA(line) + 1) {
                CopyMemory(grown + at, line, lstrlenA(line));
                at += lstrlenA(line);
                CopyMemory(grown + at, "\r\n", 2);
                at += 2;
            }
            free_text(listed.bytes);
            listed.bytes = grown;
            listed.size = at;
        }
        free_text(lines);
        if (!grown) {
            free_text(listed.bytes);
            return status;
        }
    }
    int *chosen = static_cast<int *>(GlobalAlloc(GPTR, count * sizeof(int)));
    if (chosen && split_sections(&listed) && listed.count == count) {
        for (int k = 0; k < count; k++)
            chosen[k] = k;
        status = export_workspace(owner, &listed, chosen, count);
    }
    free_text(chosen);
    free_text(listed.sections);
    free_text(listed.bytes);
    return status;
}

void add_imported_items(const char *bytes, DWORD size, int from)
{
    WorkspaceFile file = {};
    file.bytes = const_cast<char *>(bytes);
    file.size = size;
    if (!split_sections(&file))
        return;
    for (int k = from; k < file.count; k++) {
        char *name = section_name(&file, k);
        if (name)
            add_workspace_item(name);
        free_text(name);
    }
    free_text(file.sections);
}

/* The imported workspaces reported, outcome first: the first by name. */
static void report_imported(const ImportRun *run, int imported)
{
    const char *first = NULL;
    for (int k = 0; k < run->import.count && !first; k++)
        if (run->items[k].choice != IMPORT_SKIP)
            first = run->items[k].name;
    char more[NUMBER_ROOM];
    wsprintfA(more, "%d", imported - 1);
    report(imported == 1 ? IDS_REPORT_IMPORTED_ONE : IDS_REPORT_IMPORTED, first, more);
}

/* The workspace file written with the imported sections, when it is still
 * as the dialog showed it; the change goes on the Undo list. */
static UINT write_import(ImportRun *run)
{
    WorkspaceFile now;
    if (!read_workspace_file(&now))
        return IDS_NOT_CHANGED;
    BOOL same = same_stamp(&now.stamp, &run->file.stamp);
    release_workspace_file(&now);
    if (!same)
        return IDS_NOT_CHANGED;
    int imported = 0;
    const char *one = NULL;
    for (int k = 0; k < run->import.count; k++) {
        const ImportItem *item = &run->items[k];
        if (item->choice == IMPORT_SKIP)
            continue;
        /* Never a locked workspace: the dialog has refused it already. */
        if (item->choice == IMPORT_REPLACE && section_locked(&run->file, item->clash))
            return IDS_NOT_CHANGED;
        imported++;
        one = item->name;
    }
    UndoStep step = {imported == 1 ? UNDO_IMPORT_ONE : UNDO_IMPORT};
    char count[NUMBER_ROOM];
    wsprintfA(count, "%d", imported);
    step.name = copy_text(imported == 1 ? one : count);
    step.place = run->file.count;
    step.lines_size = run->file.size;
    step.lines = file_text(&run->file, 0, run->file.size);
    step.redo_lines = step.lines ? imported_file_bytes(&run->file, &run->import, run->items,
                                                       &step.redo_size)
                                 : NULL;
    BOOL written = step.name && step.redo_lines &&
                   replace_workspace_bytes(step.redo_lines, step.redo_size);
    /* A replaced workspace keeps its header line, so its item stands. */
    if (written) {
        add_imported_items(step.redo_lines, step.redo_size, step.place);
        report_imported(run, imported);
        record_undo(&step, &run->file.stamp);
    } else {
        report_failure(IDS_REPORT_IMPORT_FAILED, one, GetLastError());
    }
    release_step(&step);
    return written ? 0 : IDS_NOT_CHANGED;
}

/* A workspace file only the profile functions read (in Unicode, or with
 * a line systems may read otherwise) is seen as they list its sections:
 * bytes of one header line per name, split as a file is, so that the
 * names are matched and numbered as in any other. FALSE when they cannot
 * list it, or a name would not read back. */
static BOOL listed_sections(WorkspaceFile *file)
{
    char *names = read_profile_text(NULL, NULL);
    if (!names)
        return FALSE;
    DWORD size = 0;
    for (const char *name = names; *name; name += lstrlenA(name) + 1)
        size += lstrlenA(name) + 4;
    file->size = 0;
    file->bytes = static_cast<char *>(GlobalAlloc(GPTR, size + 1));
    file->capacity = file->bytes ? size + 1 : 0;
    for (const char *name = names; file->bytes && *name; name += lstrlenA(name) + 1) {
        int length = lstrlenA(name);
        file->bytes[file->size] = '[';
        CopyMemory(file->bytes + file->size + 1, name, length);
        CopyMemory(file->bytes + file->size + 1 + length, "]\r\n", 3);
        file->size += length + 4;
    }
    free_text(names);
    return file->bytes && split_sections(file);
}

/* Section k's lines after its header, each NUL-ended, a NUL after the
 * last, as WritePrivateProfileSectionA takes them; blank lines left out,
 * as the list cannot hold one. Allocated; null on no memory. */
static char *profile_lines(const WorkspaceFile *import, int k)
{
    const SectionSpan *span = &import->sections[k];
    char *lines = static_cast<char *>(GlobalAlloc(GPTR, span->end - span->start + 2));
    DWORD out = 0, i = span->start;
    while (lines && i < span->end && import->bytes[i] != '\r' && import->bytes[i] != '\n')
        i++;
    while (lines && i < span->end) {
        DWORD start = i;
        while (i < span->end && import->bytes[i] != '\r' && import->bytes[i] != '\n')
            i++;
        if (i > start) {
            CopyMemory(lines + out, import->bytes + start, i - start);
            out += i - start + 1;
        }
        while (i < span->end && (import->bytes[i] == '\r' || import->bytes[i] == '\n'))
            i++;
    }
    return lines;
}

/* Through the profile functions, which keep the file's encoding: each
 * section written whole, a replaced one under the name it has. Such a
 * file's bytes are not read, so the import cannot be undone, as no change
 * to it can. */
static UINT write_through_profile(ImportRun *run)
{
    int imported = 0;
    for (int k = 0; k < run->import.count; k++) {
        ImportItem *item = &run->items[k];
        if (item->choice == IMPORT_SKIP)
            continue;
        const char *name = item->name;
        char *lines = item->choice != IMPORT_REPLACE || !profile_locked(name)
                          ? profile_lines(&run->import, k)
                          : NULL;
        BOOL written = lines && WritePrivateProfileSectionA(name, lines, state.ini_path);
        if (!written)
            report_failure(IDS_REPORT_IMPORT_FAILED, name, GetLastError());
        else if (item->choice != IMPORT_REPLACE)
            add_workspace_item(name);
        free_text(lines);
        if (!written)
            return IDS_NOT_CHANGED;
        imported++;
    }
    report_imported(run, imported);
    return 0;
}

UINT import_workspaces(HWND owner)
{
    WCHAR filter[FILTER_ROOM], path[MAX_PATH] = L"";
    if (!load_filter(filter))
        return 0;
    OPENFILENAMEW dialog;
    prepare_dialog(&dialog, owner, filter, path);
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                   OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&dialog))
        return 0;
    ImportRun run = {path};
    run.refusal = import_refusal_texts[read_import_file(path, &run.import)];
    if (!read_workspace_file(&run.file)) {
        run.by_profile = run.file.refusal == FILE_UNICODE || run.file.refusal == FILE_UNCLEAR;
        if ((!run.by_profile || !listed_sections(&run.file)) && !run.refusal)
            run.refusal = IDS_IMPORT_FILE_REFUSED;
    }
    if (!run.refusal) {
        run.items = static_cast<ImportItem *>(
            GlobalAlloc(GPTR, run.import.count * sizeof(ImportItem)));
        if (!run.items || !plan_import(&run.file, &run.import, run.items))
            run.refusal = IDS_IMPORT_UNREADABLE;
    }
    UINT status = 0;
    if (run_import_dialog(owner, &run) == IDOK && !run.refusal)
        status = run.by_profile ? write_through_profile(&run) : write_import(&run);
    release_import_items(run.items, run.import.count);
    release_preview(&run.picture);
    release_workspace_file(&run.import);
    release_workspace_file(&run.file);
    return status;
}

/* Modal over the host as the Manage dialog is, and counted as a dialog
 * open, so that a workspace followed to new monitors waits for it. */
void import_from_menu(FilterTable *table)
{
    HWND main_window = state.main_entry.window;
    if (main_window)
        EnableWindow(main_window, FALSE);
    state.open_dialogs++;
    import_workspaces(table->window);
    state.open_dialogs--;
    if (main_window)
        EnableWindow(main_window, TRUE);
}
