/*
 * The edit field a workspace's name is typed into, shared by the save's
 * name dialog and the rename dialog. The name becomes an INI section name,
 * so the field refuses, as they are typed, the characters that have no
 * place in one.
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

/* Typing stops at NAME_LIMIT characters. A save takes a name of at most
 * NAME_BYTES bytes of the ANSI code page: the name dialog hands it on in a
 * buffer of MAX_PATH bytes, its NUL included. */
enum { NAME_LIMIT = 256, NAME_BYTES = MAX_PATH - 1 };

static const WCHAR refused_characters[] = L"\\/:*?\"<>|[]";

/* What Ctrl+A types in an edit control. */
enum { SELECT_ALL_CHARACTER = 1 };

/* Whether typing `character` is refused for a name because of the symbols
 * a section name cannot hold, rather than for the code page. */
BOOL is_refused_symbol(WCHAR character)
{
    for (const WCHAR *p = refused_characters; *p; p++)
        if (*p == character)
            return TRUE;
    return FALSE;
}

static BOOL is_refused(WCHAR character)
{
    return is_refused_symbol(character) || !code_page_holds(character, GetACP());
}

BOOL is_control(WCHAR character)
{
    return character < 0x20 || character == 0x7F;
}

static LRESULT CALLBACK name_edit_proc(HWND edit, UINT message, WPARAM wparam,
                                       LPARAM lparam)
{
    if (message == WM_CHAR && is_refused(LOWORD(wparam)))
        return 0;
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongW(edit, GWL_USERDATA));
    return CallWindowProcW(previous, edit, message, wparam, lparam);
}

/* Ctrl+A, which the edit control takes as a character of its own (0x01),
 * selects the whole field; a character refused as typed is told to the
 * dialog (WM_NAME_REFUSED), so that it can say why nothing appeared. */
static LRESULT CALLBACK explaining_edit_proc(HWND edit, UINT message, WPARAM wparam,
                                             LPARAM lparam)
{
    if (message == WM_CHAR && wparam == SELECT_ALL_CHARACTER) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
        return 0;
    }
    if (message == WM_CHAR && is_refused(LOWORD(wparam)))
        SendMessageW(GetParent(edit), WM_NAME_REFUSED, LOWORD(wparam), 0);
    return name_edit_proc(edit, message, wparam, lparam);
}

/* Typing stops at NAME_LIMIT; a longer proposal goes in whole.
 * `editable`: the limit is then its length, so that it can be changed
 * without adding to it (a field given a character for a text past its
 * limit may lose characters of the text under Wine, where Windows refuses
 * the character). The limit is in characters in a field made Unicode, as
 * the rename dialog's is; Windows counts it in bytes in one made ANSI. */
void filter_name_field(HWND edit, const char *proposal, BOOL editable)
{
    SendMessageA(edit, EM_LIMITTEXT, NAME_LIMIT, 0);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(proposal));
    int length = GetWindowTextLengthW(edit);
    if (editable && length > NAME_LIMIT)
        SendMessageA(edit, EM_LIMITTEXT, length, 0);
    LONG previous = SetWindowLongW(edit, GWL_WNDPROC, reinterpret_cast<LONG>(name_edit_proc));
    SetWindowLongW(edit, GWL_USERDATA, previous);
}

/* The field, filtered already, made to explain itself as it is typed in:
 * the rename dialog's; the save's dialog keeps the plain filter. */
void explain_name_field(HWND edit)
{
    SetWindowLongW(edit, GWL_WNDPROC, reinterpret_cast<LONG>(explaining_edit_proc));
}

/* The edit control's own procedure back, when it was replaced. */
void release_name_field(HWND edit)
{
    LONG previous = GetWindowLongW(edit, GWL_USERDATA);
    if (previous)
        SetWindowLongW(edit, GWL_WNDPROC, previous);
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

/* The profile functions drop spaces around a section name, so they are
 * dropped here too, and the menu shows the name the file will hold; a name
 * of spaces alone would become keys outside any section. */
char *field_name(HWND edit, int room)
{
    int length = 0;
    WCHAR *text = field_text(edit, &length);
    if (!text)
        return NULL;
    BOOL control = FALSE;
    for (int i = 0; i < length; i++)
        control |= is_control(text[i]);
    const WCHAR *start = text;
    while (length > 0 && is_space(*start)) {
        start++;
        length--;
    }
    while (length > 0 && is_space(start[length - 1]))
        length--;
    char *name = control || length == 0 ? NULL : ansi_name(start, length, room);
    GlobalFree(text);
    return name;
}

/* Every way of making a name (a rename, an import) takes no longer one
 * than a save does, so that any workspace can be saved over. */
BOOL name_fits(const char *name)
{
    return lstrlenA(name) <= NAME_BYTES;
}

/* What was pasted or set past the typing filter: the first character the
 * field would have refused if typed, or a control character; 0 for none. */
WCHAR refused_in_field(HWND edit)
{
    int length = 0;
    WCHAR *text = field_text(edit, &length);
    WCHAR refused = 0;
    for (int i = 0; text && i < length && !refused; i++)
        if (is_control(text[i]) || is_refused(text[i]))
            refused = text[i];
    if (text)
        GlobalFree(text);
    return refused;
}
