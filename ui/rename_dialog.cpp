/*
 * The dialog that renames a workspace from the Manage workspaces dialog:
 * a line naming the workspace, a field that scrolls and so holds the whole
 * name, of any length, and a line saying why a name was refused. The field
 * is the save's (ui/name_field.cpp): what it refuses as typed it refuses
 * here; what was pasted past it is refused at OK, with the reason, and so
 * is a new name longer than a save takes, which could not be saved over.
 * The texts are set in UTF-16, so that they read whole in the UI language
 * whatever the ANSI code page.
 *
 * A refused name leaves the dialog open with the text selected, so the
 * user corrects what was typed rather than typing it again; the line
 * saying why stays until the text changes. A character refused as it is
 * typed is explained on that line too, instead of just not appearing. The rename is
 * made at OK, against the file as it is then; only a file that changed
 * meanwhile or cannot be written ends the dialog without it, and the Manage
 * dialog says so.
 */
#include "quillorn.h"
#include "resource.h"

struct RenameRequest {
    int place;               /* the section's place in the file */
    const char *name;        /* its name as the list was read */
    UINT status;             /* why the file was not changed, or 0 */
};

static RenameRequest *request_of(HWND dialog)
{
    return reinterpret_cast<RenameRequest *>(GetWindowLongPtrA(dialog, DWLP_USER));
}

static void select_text(HWND dialog)
{
    HWND edit = GetDlgItem(dialog, IDC_RENAME_EDIT);
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

/* The status line says why (the string `reason`, with `name` in it where
 * it names one; none for 0), and the text is selected for correcting. */
static void refuse(HWND dialog, UINT reason, const char *name)
{
    WCHAR *text = load_wide_text(state.instance, reason, name);
    SetDlgItemTextW(dialog, IDC_RENAME_STATUS, text ? text : L"");
    free_text(text);
    select_text(dialog);
}

/* A character typing would have refused, shown as it is (it may be one the
 * ANSI code page has no form for), or a control character, named. */
static void refuse_character(HWND dialog, WCHAR character)
{
    WCHAR format[256], text[264];
    if (!LoadStringW(state.instance,
                     is_control(character) ? IDS_RENAME_CONTROL : IDS_RENAME_CHARACTER,
                     format, 256)) {
        refuse(dialog, 0, NULL);
        return;
    }
    WCHAR shown[2] = {character, 0};
    wsprintfW(text, format, shown);
    SetDlgItemTextW(dialog, IDC_RENAME_STATUS, text);
    select_text(dialog);
}

/* A character refused as it was typed: the status line says which
 * characters a name cannot hold, or that the code page cannot hold this
 * one, and the text stays as it was, for the user to type on. The next
 * change to the text clears the line. */
static void explain_typed(HWND dialog, WCHAR character)
{
    WCHAR format[256], text[264];
    if (!LoadStringW(state.instance,
                     is_refused_symbol(character) ? IDS_RENAME_TYPED_SYMBOL
                                                  : IDS_RENAME_TYPED_CODE_PAGE,
                     format, 256))
        return;
    WCHAR shown[2] = {character, 0};
    wsprintfW(text, format, shown);
    SetDlgItemTextW(dialog, IDC_RENAME_STATUS, text);
}

static void end_rename_dialog(HWND dialog, INT_PTR code)
{
    release_name_field(GetDlgItem(dialog, IDC_RENAME_EDIT));
    EndDialog(dialog, code);
}

static void on_ok(HWND dialog)
{
    HWND edit = GetDlgItem(dialog, IDC_RENAME_EDIT);
    WCHAR refused = refused_in_field(edit);
    if (refused) {
        refuse_character(dialog, refused);
        return;
    }
    char *name = field_name(edit, 0);
    if (!name) {
        refuse(dialog, IDS_RENAME_EMPTY, NULL);
        return;
    }
    RenameRequest *asked = request_of(dialog);
    BOOL changed = lstrcmpA(name, asked->name) != 0;
    if (changed && !name_fits(name)) {
        free_text(name);
        refuse(dialog, IDS_RENAME_TOO_LONG, NULL);
        return;
    }
    char *taken = NULL;
    if (changed)
        asked->status = rename_and_record(asked->place, asked->name, name, &taken);
    free_text(name);
    if (asked->status == IDS_NAME_TAKEN) {
        asked->status = 0;
        refuse(dialog, IDS_NAME_TAKEN, taken);
        free_text(taken);
        return;
    }
    end_rename_dialog(dialog, IDOK);
}

/* Centred on the Manage dialog, its title bar within the work area of the
 * monitor that dialog is on. */
static void place_over_owner(HWND dialog)
{
    RECT owner, rect;
    MONITORINFO monitor = {sizeof monitor};
    HWND owner_window = GetWindow(dialog, GW_OWNER);
    if (!owner_window || !GetWindowRect(owner_window, &owner) || !GetWindowRect(dialog, &rect) ||
        !GetMonitorInfoA(MonitorFromWindow(owner_window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    rect.left = (owner.left + owner.right - width) / 2;
    rect.top = (owner.top + owner.bottom - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    title_bar_within(dialog, &monitor.rcWork, &rect);
    SetWindowPos(dialog, NULL, rect.left, rect.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static INT_PTR on_init_dialog(HWND dialog, LPARAM request)
{
    SetWindowLongPtrA(dialog, DWLP_USER, request);
    const char *name = reinterpret_cast<RenameRequest *>(request)->name;
    WCHAR *prompt = load_wide_text(state.instance, IDS_RENAME_PROMPT, name);
    SetDlgItemTextW(dialog, IDC_RENAME_PROMPT, prompt ? prompt : L"");
    free_text(prompt);
    /* A hand-made name longer than typing allows stays editable. */
    HWND edit = GetDlgItem(dialog, IDC_RENAME_EDIT);
    filter_name_field(edit, name, TRUE);
    explain_name_field(edit);
    place_over_owner(dialog);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return TRUE;
}

static INT_PTR CALLBACK rename_dialog_proc(HWND dialog, UINT message, WPARAM wparam,
                                           LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        return on_init_dialog(dialog, lparam);
    case WM_NAME_REFUSED:
        explain_typed(dialog, static_cast<WCHAR>(wparam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDC_RENAME_EDIT && HIWORD(wparam) == EN_CHANGE)
            SetDlgItemTextW(dialog, IDC_RENAME_STATUS, L"");
        else if (LOWORD(wparam) == IDOK)
            on_ok(dialog);
        else if (LOWORD(wparam) == IDCANCEL)
            end_rename_dialog(dialog, IDCANCEL);
        else
            return FALSE;
        return TRUE;
    case WM_CLOSE:
        end_rename_dialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

BOOL rename_dialog(HWND owner, int place, const char *name, UINT *status)
{
    RenameRequest request = {place, name, 0};
    /* Made Unicode, so that its field counts its limit in characters on
     * Windows too: a field made ANSI counts bytes there. */
    state.open_dialogs++;
    INT_PTR result = DialogBoxParamW(state.instance, MAKEINTRESOURCEW(IDD_RENAME), owner,
                                     rename_dialog_proc, reinterpret_cast<LPARAM>(&request));
    state.open_dialogs--;
    if (result != IDOK)
        return FALSE;
    *status = request.status;
    return TRUE;
}
