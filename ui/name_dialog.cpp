/*
 * The small modal dialog that asks for a workspace's name. The name becomes
 * an INI section name, so the edit control refuses, as they are typed, the
 * characters that have no place in one.
 *
 * The edit control is subclassed with a Unicode procedure: each WM_CHAR it
 * sees is one whole character. An ANSI procedure would see a code page 932
 * character as two bytes, and the second byte of many Japanese characters
 * is the code of a backslash, a bracket or a vertical bar. The name is saved
 * in the ANSI code page, so a character that the code page cannot hold
 * exactly is refused too: saved, it would turn into another character (on
 * a Western system, a full-width colon into a colon) or a question mark.
 *
 * Typing filters characters, but a name can also be proposed by the host
 * or pasted: a name holding a control character is never accepted, since a
 * line break written into the file would end the section line there and
 * start lines of its own (keys, or another section).
 */
#include "quillorn.h"
#include "code_page.h"
#include "resource.h"

enum { NAME_LIMIT = 256 };

static const WCHAR refused_characters[] = L"\\/:*?\"<>|[]";

static BOOL is_refused(WCHAR character)
{
    for (const WCHAR *p = refused_characters; *p; p++)
        if (*p == character)
            return TRUE;
    return !code_page_holds(character, GetACP());
}

static LRESULT CALLBACK name_edit_proc(HWND edit, UINT message, WPARAM wparam,
                                       LPARAM lparam)
{
    if (message == WM_CHAR && is_refused(LOWORD(wparam)))
        return 0;
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongW(edit, GWL_USERDATA));
    return CallWindowProcW(previous, edit, message, wparam, lparam);
}

static BOOL is_space(WCHAR character)
{
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &character, 1, &type) && (type & C1_SPACE);
}

/* The name as it will stand in the file, or FALSE when there is none. The
 * profile functions drop spaces around a section name, so they are dropped
 * here too, and the menu shows the name the file will hold; a name of
 * spaces alone would become keys outside any section. The ANSI form must
 * fit the caller's buffer whole: 256 Japanese characters take up to 512
 * bytes, and a cut name would not be the one the user typed. */
static BOOL accepted_name(HWND edit, char name[MAX_PATH])
{
    WCHAR text[MAX_PATH + 1];
    int length = GetWindowTextW(edit, text, MAX_PATH + 1);
    if (length > MAX_PATH - 1)
        return FALSE;
    for (int i = 0; i < length; i++)
        if (text[i] < 0x20 || text[i] == 0x7F)
            return FALSE;
    const WCHAR *start = text;
    while (length > 0 && is_space(*start)) {
        start++;
        length--;
    }
    while (length > 0 && is_space(start[length - 1]))
        length--;
    if (length == 0)
        return FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, 0, start, length, name, MAX_PATH - 1,
                                    NULL, NULL);
    if (bytes <= 0)
        return FALSE;
    name[bytes] = '\0';
    return TRUE;
}

static void update_ok_button(HWND dialog)
{
    char name[MAX_PATH];
    EnableWindow(GetDlgItem(dialog, IDOK),
                 accepted_name(GetDlgItem(dialog, IDC_NAME_EDIT), name));
}

static void end_name_dialog(HWND dialog, INT_PTR code)
{
    HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
    SetWindowLongW(edit, GWL_WNDPROC, GetWindowLongW(edit, GWL_USERDATA));
    state.dialog_buffer = NULL;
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
    case IDOK: {
        /* Enter reaches here even while the OK button is disabled. */
        char name[MAX_PATH];
        if (accepted_name(GetDlgItem(dialog, IDC_NAME_EDIT), name)) {
            lstrcpynA(state.dialog_buffer, name, MAX_PATH);
            end_name_dialog(dialog, IDOK);
        }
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
