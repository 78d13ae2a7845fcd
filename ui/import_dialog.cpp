/*
 * The import dialog: the workspaces an import file holds, each with the
 * windows its ordinary lines place and what becomes of it (new, or for a
 * name already taken Replace, Keep both or Skip, chosen with the buttons
 * beside the list), the selected one's setups under the list, and room
 * beside it for a picture of the selected workspace. A file that is
 * refused is named with the reason in the status line, and nothing can be
 * imported from it. A locked workspace is never replaced; the dialog says
 * so and keeps the choice it had.
 */
#include "quillorn.h"
#include <shlwapi.h>

#include "resource.h"

enum { TEXT_ROOM = 1024, WINDOWS_COLUMN = 120, CHOICE_COLUMN = 170 };

/* Indexed by ImportChoice. */
static const UINT choice_texts[] = {IDS_IMPORT_NEW, IDS_IMPORT_REPLACE, IDS_IMPORT_KEEP,
                                    IDS_IMPORT_SKIP};

static ImportRun *run_of(HWND dialog)
{
    return reinterpret_cast<ImportRun *>(GetWindowLongPtrW(dialog, DWLP_USER));
}

static HWND list_of(HWND dialog)
{
    return GetDlgItem(dialog, IDC_IMPORT_LIST);
}

static int selected(HWND dialog)
{
    return static_cast<int>(SendMessageW(list_of(dialog), LB_GETCURSEL, 0, 0));
}

/* The resource string with `name` (wide) for its "%s". */
static void set_text(HWND dialog, int control, UINT id, const WCHAR *name)
{
    WCHAR format[TEXT_ROOM], text[TEXT_ROOM] = L"";
    if (id && LoadStringW(state.instance, id, format, TEXT_ROOM))
        wnsprintfW(text, TEXT_ROOM, format, name);
    SetDlgItemTextW(dialog, control, text);
}

/* Row k: the name it goes in under, its windows, its choice. */
static WCHAR *row_text(const ImportRun *run, int k)
{
    WCHAR windows[TEXT_ROOM], format[TEXT_ROOM], choice[TEXT_ROOM];
    if (!LoadStringW(state.instance, IDS_IMPORT_WINDOWS, format, TEXT_ROOM) ||
        !LoadStringW(state.instance, choice_texts[run->items[k].choice], choice, TEXT_ROOM))
        return NULL;
    wnsprintfW(windows, TEXT_ROOM, format, imported_windows(&run->import, k));
    WCHAR *name = wide_copy(run->items[k].name);
    int length = name ? lstrlenW(name) + lstrlenW(windows) + lstrlenW(choice) + 3 : 0;
    WCHAR *text = name ? static_cast<WCHAR *>(GlobalAlloc(GPTR, length * sizeof(WCHAR))) : NULL;
    if (text) {
        lstrcpyW(text, name);
        lstrcatW(text, L"\t");
        lstrcatW(text, windows);
        lstrcatW(text, L"\t");
        lstrcatW(text, choice);
    }
    free_text(name);
    return text;
}

/* The selected row's setups, and its choice on the buttons: Replace only
 * where a workspace has the name. */
static void show_selected(HWND dialog)
{
    ImportRun *run = run_of(dialog);
    int k = selected(dialog);
    BOOL known = !run->refusal && k >= 0 && k < run->import.count;
    HeldSetups held = {};
    run->picture.count = run->picture.setup.count = 0;
    if (known) {
        const SectionSpan *span = &run->import.sections[k];
        const char *bytes = run->import.bytes + span->start;
        DWORD size = span->end - span->start;
        held_setups(bytes, size, &held);
        if (!preview_saved(bytes, size, held.count ? held.setups[0].variant : 0, &run->picture) ||
            !name_preview_windows(&run->picture))
            run->picture.count = run->picture.setup.count = 0;
        WCHAR *name = wide_copy(run->items[k].name);
        set_text(dialog, IDC_IMPORT_PICTURE, IDS_PREVIEW_OF, name ? name : L"");
        free_text(name);
    }
    InvalidateRect(GetDlgItem(dialog, IDC_IMPORT_PICTURE), NULL, FALSE);
    show_setups(GetDlgItem(dialog, IDC_IMPORT_SETUPS), &held);
    int choice = known ? run->items[k].choice : -1;
    EnableWindow(GetDlgItem(dialog, IDC_IMPORT_REPLACE), known && run->items[k].clash >= 0);
    EnableWindow(GetDlgItem(dialog, IDC_IMPORT_KEEP), known);
    EnableWindow(GetDlgItem(dialog, IDC_IMPORT_SKIP), known);
    CheckDlgButton(dialog, IDC_IMPORT_REPLACE, choice == IMPORT_REPLACE ? BST_CHECKED : 0);
    CheckDlgButton(dialog, IDC_IMPORT_KEEP,
                   choice == IMPORT_KEEP_BOTH || choice == IMPORT_ADD ? BST_CHECKED : 0);
    CheckDlgButton(dialog, IDC_IMPORT_SKIP, choice == IMPORT_SKIP ? BST_CHECKED : 0);
}

static void fill_rows(HWND dialog, int select)
{
    ImportRun *run = run_of(dialog);
    HWND list = list_of(dialog);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int k = 0; !run->refusal && k < run->import.count; k++) {
        WCHAR *text = row_text(run, k);
        if (text)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        free_text(text);
    }
    SendMessageW(list, LB_SETCURSEL, select, 0);
    show_selected(dialog);
}

/* The selected row takes the choice of the button pressed; a locked
 * workspace keeps the one it had. */
static void choose(HWND dialog, int button)
{
    ImportRun *run = run_of(dialog);
    int k = selected(dialog);
    if (run->refusal || k < 0 || k >= run->import.count)
        return;
    ImportItem *item = &run->items[k];
    int choice = button == IDC_IMPORT_REPLACE ? IMPORT_REPLACE
                 : button == IDC_IMPORT_SKIP  ? IMPORT_SKIP
                 : item->clash >= 0           ? IMPORT_KEEP_BOTH
                                              : IMPORT_ADD;
    char *name = choice == IMPORT_REPLACE ? section_name(&run->file, item->clash) : NULL;
    if (name && (run->by_profile ? profile_locked(name) : section_locked(&run->file, item->clash))) {
        WCHAR *text = name ? load_wide_text(state.instance, IDS_IMPORT_LOCKED, name) : NULL;
        SetDlgItemTextW(dialog, IDC_IMPORT_STATUS, text ? text : L"");
        free_text(text);
        free_text(name);
        show_selected(dialog);
        return;
    }
    free_text(name);
    item->choice = choice;
    SetDlgItemTextW(dialog, IDC_IMPORT_STATUS, L"");
    if (!plan_import(&run->file, &run->import, run->items))
        run->refusal = IDS_IMPORT_UNREADABLE;
    fill_rows(dialog, k);
}

static void on_ok(HWND dialog)
{
    ImportRun *run = run_of(dialog);
    BOOL any = FALSE;
    for (int k = 0; !run->refusal && k < run->import.count; k++)
        any |= run->items[k].choice != IMPORT_SKIP;
    if (any)
        EndDialog(dialog, IDOK);
    else if (!run->refusal)
        set_text(dialog, IDC_IMPORT_STATUS, IDS_IMPORT_NOTHING, NULL);
}

/* The refusal names the file refused: the import file, or the workspace
 * file that cannot take it. */
static INT_PTR on_init_dialog(HWND dialog, ImportRun *run)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(run));
    const WCHAR *file_name = PathFindFileNameW(run->path);
    set_text(dialog, IDC_IMPORT_FROM, IDS_IMPORT_FROM, file_name);
    RECT units = {0, 0, 4, 8};
    int stops[2] = {WINDOWS_COLUMN, CHOICE_COLUMN};
    SendMessageW(list_of(dialog), LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
    if (MapDialogRect(dialog, &units))
        SendMessageW(list_of(dialog), LB_SETHORIZONTALEXTENT,
                     (CHOICE_COLUMN + 60) * units.right / 4, 0);
    fill_rows(dialog, 0);
    if (run->refusal == IDS_IMPORT_FILE_REFUSED) {
        WCHAR *ini_name = wide_copy(PathFindFileNameA(state.ini_path));
        set_text(dialog, IDC_IMPORT_STATUS, run->refusal, ini_name ? ini_name : L"");
        free_text(ini_name);
    } else if (run->refusal) {
        set_text(dialog, IDC_IMPORT_STATUS, run->refusal, file_name);
    }
    EnableWindow(GetDlgItem(dialog, IDOK), !run->refusal);
    SetFocus(run->refusal ? GetDlgItem(dialog, IDCANCEL) : list_of(dialog));
    return FALSE;
}

static INT_PTR CALLBACK import_dialog_proc(HWND dialog, UINT message, WPARAM wparam,
                                           LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        return on_init_dialog(dialog, reinterpret_cast<ImportRun *>(lparam));
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
            on_ok(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case IDC_IMPORT_LIST:
            if (HIWORD(wparam) == LBN_SELCHANGE)
                show_selected(dialog);
            return TRUE;
        case IDC_IMPORT_REPLACE:
        case IDC_IMPORT_KEEP:
        case IDC_IMPORT_SKIP:
            if (HIWORD(wparam) == BN_CLICKED)
                choose(dialog, LOWORD(wparam));
            return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lparam);
        if (item->CtlID != IDC_IMPORT_PICTURE)
            return FALSE;
        draw_preview_item(item, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)),
                          &run_of(dialog)->picture);
        return TRUE;
    }
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

INT_PTR run_import_dialog(HWND owner, ImportRun *run)
{
    return DialogBoxParamW(state.instance, MAKEINTRESOURCEW(IDD_IMPORT), owner,
                           import_dialog_proc, reinterpret_cast<LPARAM>(run));
}
