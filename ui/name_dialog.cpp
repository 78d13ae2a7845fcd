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
 *
 * The field does not scroll (no ES_AUTOHSCROLL: the template is the one
 * the host's users know), so a name wider than the field is partly out of
 * sight, and the edit control may drop characters typed into it. A rename
 * is told whether the field showed the name it proposed and the one
 * accepted whole, and keeps only what the user saw.
 */
#include "quillorn.h"
#include "code_page.h"
#include "resource.h"

enum { NAME_LIMIT = 256 };

/* What the open dialog was asked for. A save proposes and gets back its
 * name in the caller's buffer of MAX_PATH bytes; a rename proposes the
 * whole name, of any length, and gets back the one accepted, allocated. */
struct NameRequest {
    char *buffer;            /* a save's buffer, else null */
    const char *proposal;    /* a rename's name as it is */
    char *accepted;          /* a rename's accepted name, once accepted */
    BOOL seen_whole;         /* a rename: the field showed the proposal and
                                the accepted name whole */
};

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

/* The ANSI form of `length` characters of `text`, allocated, or null when
 * it takes `room` bytes or more (room 0: any length). */
static char *ansi_name(const WCHAR *text, int length, int room)
{
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, NULL, 0, NULL, NULL);
    if (bytes <= 0 || (room && bytes >= room))
        return NULL;
    char *name = static_cast<char *>(GlobalAlloc(GPTR, bytes + 1));
    if (!name)
        return NULL;
    if (WideCharToMultiByte(CP_ACP, 0, text, length, name, bytes, NULL, NULL) != bytes) {
        GlobalFree(name);
        return NULL;
    }
    return name;
}

/* The field's text, allocated, or null. */
static WCHAR *field_text(HWND edit, int *length)
{
    int size = GetWindowTextLengthW(edit) + 1;
    WCHAR *text = static_cast<WCHAR *>(GlobalAlloc(GPTR, size * sizeof(WCHAR)));
    if (!text)
        return NULL;
    *length = GetWindowTextW(edit, text, size);
    return text;
}

/* The name as it will stand in the file, allocated, or null when there is
 * none. The profile functions drop spaces around a section name, so they
 * are dropped here too, and the menu shows the name the file will hold; a
 * name of spaces alone would become keys outside any section. A save's
 * name must fit its buffer whole: 256 Japanese characters take up to 512
 * bytes, and a cut name would not be the one the user typed. */
static char *accepted_name(HWND edit)
{
    int length = 0;
    WCHAR *text = field_text(edit, &length);
    if (!text)
        return NULL;
    BOOL control = FALSE;
    for (int i = 0; i < length; i++)
        control |= text[i] < 0x20 || text[i] == 0x7F;
    const WCHAR *start = text;
    while (length > 0 && is_space(*start)) {
        start++;
        length--;
    }
    while (length > 0 && is_space(start[length - 1]))
        length--;
    char *name = control || length == 0
                     ? NULL
                     : ansi_name(start, length, state.name_request->buffer ? MAX_PATH : 0);
    GlobalFree(text);
    return name;
}

/* Whether the field shows its whole text, measured as the edit control
 * lays it out: in the control's font, within its formatting rectangle. */
static BOOL shows_whole(HWND edit)
{
    int length = 0;
    WCHAR *text = field_text(edit, &length);
    if (!text)
        return FALSE;
    RECT field = {};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&field));
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0));
    HDC dc = GetDC(edit);
    HGDIOBJ previous = dc && font ? SelectObject(dc, font) : NULL;
    SIZE size;
    BOOL whole = dc && (!font || previous) && GetTextExtentPoint32W(dc, text, length, &size) &&
                 size.cx <= field.right - field.left;
    if (previous)
        SelectObject(dc, previous);
    if (dc)
        ReleaseDC(edit, dc);
    GlobalFree(text);
    return whole;
}

/* Whether the field holds `text` whole. A field that does not scroll may
 * keep, of a text set into it, only what fits; what it shows whole is then
 * not the text proposed. */
static BOOL holds(HWND edit, const char *text)
{
    int length = lstrlenA(text);
    char *held = static_cast<char *>(GlobalAlloc(GPTR, length + 2));
    if (!held)
        return FALSE;
    BOOL same = GetWindowTextA(edit, held, length + 2) == length && lstrcmpA(held, text) == 0;
    GlobalFree(held);
    return same;
}

static void update_ok_button(HWND dialog)
{
    char *name = accepted_name(GetDlgItem(dialog, IDC_NAME_EDIT));
    EnableWindow(GetDlgItem(dialog, IDOK), name != NULL);
    free_text(name);
}

static void end_name_dialog(HWND dialog, INT_PTR code)
{
    HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
    SetWindowLongW(edit, GWL_WNDPROC, GetWindowLongW(edit, GWL_USERDATA));
    state.name_request = NULL;
    EndDialog(dialog, code);
}

static INT_PTR on_init_dialog(HWND dialog, LPARAM request)
{
    NameRequest *asked = reinterpret_cast<NameRequest *>(request);
    state.name_request = asked;
    HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
    const char *proposal = asked->buffer ? asked->buffer : asked->proposal;
    SendMessageA(edit, EM_LIMITTEXT, NAME_LIMIT, 0);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(proposal));
    /* Only a rename asks: a save keeps its dialog as it always was. */
    asked->seen_whole = !asked->buffer && holds(edit, proposal) && shows_whole(edit);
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
        HWND edit = GetDlgItem(dialog, IDC_NAME_EDIT);
        char *name = accepted_name(edit);
        if (!name)
            return TRUE;
        NameRequest *asked = state.name_request;
        if (asked->buffer) {
            lstrcpynA(asked->buffer, name, MAX_PATH);
            free_text(name);
        } else {
            asked->accepted = name;
            asked->seen_whole = asked->seen_whole && shows_whole(edit);
        }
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
    NameRequest request = {buffer};
    return DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_NAME), owner,
                           name_dialog_proc, reinterpret_cast<LPARAM>(&request));
}

char *ask_new_name(HWND owner, const char *name, BOOL *seen_whole)
{
    NameRequest request = {NULL, name};
    if (DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_NAME), owner, name_dialog_proc,
                        reinterpret_cast<LPARAM>(&request)) != IDOK)
        return NULL;
    *seen_whole = request.seen_whole;
    return request.accepted;
}
