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

UINT export_workspace(HWND owner, const WorkspaceFile *file, int i)
{
    WCHAR filter[FILTER_ROOM], path[MAX_PATH];
    char *name = section_name(file, i);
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
        BOOL written = export_sections(path, file, &i, 1);
        if (written)
            report(IDS_REPORT_EXPORTED, name, NULL);
        else
            report_failure(IDS_REPORT_EXPORT_FAILED, name, GetLastError());
        status = written ? IDS_EXPORTED : IDS_EXPORT_FAILED;
    }
    free_text(name);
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
    run.refusal = read_import_file(path, &run.import);
    if (!read_workspace_file(&run.file) && !run.refusal)
        run.refusal = IDS_IMPORT_FILE_REFUSED;
    if (!run.refusal) {
        run.items = static_cast<ImportItem *>(
            GlobalAlloc(GPTR, run.import.count * sizeof(ImportItem)));
        if (!run.items || !plan_import(&run.file, &run.import, run.items))
            run.refusal = IDS_IMPORT_UNREADABLE;
    }
    UINT status = 0;
    if (run_import_dialog(owner, &run) == IDOK && !run.refusal)
        status = write_import(&run);
    release_import_items(run.items, run.import.count);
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
