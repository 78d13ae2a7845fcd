/*
 * The small modal dialog that asks a save for its workspace's name, in the
 * field that refuses, as they are typed, the characters that have no place
 * in a section name (ui/name_field.cpp). Its template is the one the
 * host's users know: the field does not scroll, and the dialog opens at its
 * owner's client origin.
 */
#include "quillorn.h"
#include "resource.h"

/* The name must fit the buffer whole: 256 Japanese characters take up to
 * 512 bytes, and a cut name would not be the one the user typed. */
static char *accepted_name(HWND dialog)
{
    return field_name(GetDlgItem(dialog, IDC_NAME_EDIT), MAX_PATH);
}

static void update_ok_button(HWND dialog)
{
    char *name = accepted_name(dialog);
    EnableWindow(GetDlgItem(dialog, IDOK), name != NULL);
    free_text(name);
}

static void end_name_dialog(HWND dialog, INT_PTR code)
{
    release_name_field(GetDlgItem(dialog, IDC_NAME_EDIT));
    EndDialog(dialog, code);
}

static INT_PTR on_command(HWND dialog, WPARAM wparam)
{
    switch (LOWORD(wparam)) {
    case IDCANCEL:
        end_name_dialog(dialog, IDCANCEL);
        return TRUE;
    case IDOK: {
        /* Enter reaches here even while the OK button is disabled. */
        char *name = accepted_name(dialog);
        if (!name)
            return TRUE;
        /* The caller's buffer of MAX_PATH bytes, which proposed the name. */
        lstrcpynA(reinterpret_cast<char *>(GetWindowLongPtrA(dialog, DWLP_USER)), name,
                  MAX_PATH);
        free_text(name);
        end_name_dialog(dialog, IDOK);
        return TRUE;
    }
    }
    if (HIWORD(wparam) == EN_CHANGE) {
        update_ok_button(dialog);
        return TRUE;
    }
    return FALSE;
}

static INT_PTR CALLBACK name_dialog_proc(HWND dialog, UINT message, WPARAM wparam,
                                         LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        filter_name_field(GetDlgItem(dialog, IDC_NAME_EDIT), reinterpret_cast<char *>(lparam),
                          FALSE);
        update_ok_button(dialog);
        return TRUE;
    case WM_COMMAND:
        return on_command(dialog, wparam);
    case WM_CLOSE:
        end_name_dialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

INT_PTR run_name_dialog(HINSTANCE instance, HWND owner, char *buffer)
{
    state.open_dialogs++;
    INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_NAME), owner,
                                     name_dialog_proc, reinterpret_cast<LPARAM>(buffer));
    state.open_dialogs--;
    return result;
}
