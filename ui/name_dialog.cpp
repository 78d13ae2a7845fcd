/*
 * The small modal dialog that asks for a workspace's name. The name becomes
 * an INI section name, so the edit control refuses, as they are typed, the
 * characters that have no place in one.
 *
 * The edit control is subclassed with a Unicode procedure: each WM_CHAR it
 * sees is one whole character. An ANSI procedure would see a code page 932
 * character as two bytes, and the second byte of many Japanese characters
 * is the code of a backslash, a bracket or a vertical bar.
 */
#include "quillorn.h"
#include "resource.h"

enum { NAME_LIMIT = 256 };

static const WCHAR refused_characters[] = L"\\/:*?\"<>|[]";

static BOOL is_refused(WCHAR character)
{
    for (const WCHAR *p = refused_characters; *p; p++)
        if (*p == character)
            return TRUE;
    return FALSE;
}

static LRESULT CALLBACK name_edit_proc(HWND edit, UINT message, WPARAM wparam,
                                       LPARAM lparam)
{
    if (message == WM_CHAR && is_refused(LOWORD(wparam)))
        return 0;
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongW(edit, GWL_USERDATA));
    return CallWindowProcW(previous, edit, message, wparam, lparam);
}

/* A name is accepted when it is not empty and its ANSI form fits the
 * caller's buffer whole: a Japanese name of 256 characters takes up to
 * 512 bytes, and a cut one would no longer be the name the user typed. */
static BOOL name_fits(HWND edit)
{
    char text[4 * NAME_LIMIT];
    int length = GetWindowTextA(edit, text, sizeof text);
    return length > 0 && length < MAX_PATH;
}

static void update_ok_button(HWND dialog)
{
    EnableWindow(GetDlgItem(dialog, IDOK), name_fits(GetDlgItem(dialog, IDC_NAME_EDIT)));
}

static void end_name_dialog(HWND dialog, INT_PTR code)
{
    HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
    SetWindowLongW(edit, GWL_WNDPROC, GetWindowLongW(edit, GWL_USERDATA));
    EndDialog(dialog, code);
}

static INT_PTR on_init_dialog(HWND dialog, LPARAM buffer)
{
    state.dialog_buffer = reinterpret_cast<char *>(buffer);
    HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
    SendMessageA(edit, EM_LIMITTEXT, NAME_LIMIT, 0);
    SendMessageA(edit, WM_SETTEXT, 0, buffer);
    LONG previous = SetWindowLongW(edit, GWL_WNDPROC,
                                   reinterpret_cast<LONG>(name_edit_proc));
    SetWindowLongW(edit, GWL_USERDATA, previous);
    update_ok_button(dialog);
    return TRUE;
}

static INT_PTR on_command(HWND dialog, WPARAM wparam)
{
    switch (LOWORD(wparam)) {
    case IDCANCEL:
        end_name_dialog(dialog, IDCANCEL);
        return TRUE;
    case IDOK:
        /* Enter reaches here even while the OK button is disabled. */
        if (!name_fits(GetDlgItem(dialog, IDC_NAME_EDIT)))
            return TRUE;
        GetDlgItemTextA(dialog, IDC_NAME_EDIT, state.dialog_buffer, MAX_PATH);
        end_name_dialog(dialog, IDOK);
        return TRUE;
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
        return on_init_dialog(dialog, lparam);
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
    return DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_NAME), owner,
                           name_dialog_proc, reinterpret_cast<LPARAM>(buffer));
}
