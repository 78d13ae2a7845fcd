/*
 * The Manage workspaces dialog's Undo and Redo: the two buttons, which do
 * what File > Undo and File > Redo do and are grayed with them, and the
 * keys Ctrl+Z and Ctrl+Y while the dialog is active.
 *
 * A button says first what it does (the verb and the kind of change), and
 * on a line of its own the workspace's name, cut with an ellipsis to the
 * button's width: the menu's caption, which in Japanese puts the name
 * first, would leave a long name's verb out of sight.
 *
 * Ctrl+A selects every row, for Export.
 *
 * The keys come through a message filter hook, which sees every key the
 * dialog manager is given, whichever control has the focus; the list and
 * the buttons would each take them for their own otherwise.
 */
#include "quillorn.h"
#include "resource.h"

enum { NAME_CUT_LIMIT = 200, BUTTON_MARGIN = 8, REPEATED = 0x40000000 };

/* The name's line, `quoted` (a format with %s), holding the first `count`
 * characters of `name` and an ellipsis when that is not all of it. */
static void name_line(const WCHAR *quoted, const WCHAR *name, int count, WCHAR *line)
{
    WCHAR cut[NAME_CUT_LIMIT + 2];
    lstrcpynW(cut, name, count + 1);
    if (name[count])
        lstrcatW(cut, L"\x2026");
    wsprintfW(line, quoted, cut);
}

static int line_width(HDC dc, const WCHAR *line)
{
    SIZE size;
    return GetTextExtentPoint32W(dc, line, lstrlenW(line), &size) ? size.cx : 0;
}

/* As many of the name's characters as fit `width` on the button's font,
 * never half of a surrogate pair; the line is written to `line`. */
static void fit_name(HWND button, const WCHAR *quoted, const WCHAR *name, WCHAR *line)
{
    int length = lstrlenW(name);
    int low = 0, high = length < NAME_CUT_LIMIT ? length : NAME_CUT_LIMIT;
    RECT client;
    HDC dc = GetDC(button);
    if (!dc || !GetClientRect(button, &client)) {
        if (dc)
            ReleaseDC(button, dc);
        name_line(quoted, name, high, line);
        return;
    }
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font ? SelectObject(dc, font) : NULL;
    int width = client.right - client.left - BUTTON_MARGIN;
    /* The longest start that fits: a binary search over its length. */
    while (low < high) {
        int middle = (low + high + 1) / 2;
        name_line(quoted, name, middle, line);
        if (line_width(dc, line) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    if (low > 0 && low < length && IS_HIGH_SURROGATE(name[low - 1]))
        low--;
    name_line(quoted, name, low, line);
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(button, dc);
}

static void enable_button(HWND dialog, HWND button, BOOL enabled)
{
    if (!enabled && GetFocus() == button)
        SendMessageW(dialog, WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_MANAGE_LIST)), TRUE);
    EnableWindow(button, enabled);
}

/* The button for the last of the steps, or, with none, the menu item's
 * caption without its shortcut ("Undo", or why nothing can be undone). */
static void update_button(HWND dialog, int id, UINT item, const UndoStep *steps, int count,
                          UINT verb)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button)
        return;
    UINT menu_state = GetMenuState(state.menu, item, MF_BYCOMMAND);
    enable_button(dialog, button,
                  menu_state != static_cast<UINT>(-1) && !(menu_state & MF_GRAYED));
    if (!count || !undo_kinds[steps[count - 1].kind].word) {
        int length = 0;
        WCHAR *caption = read_wide_caption(state.menu, item, MF_BYCOMMAND, &length);
        for (WCHAR *c = caption; c && *c; c++)
            if (*c == L'\t')
                *c = 0;
        if (caption)
            SetWindowTextW(button, caption);
        free_text(caption);
        return;
    }
    const UndoStep *step = &steps[count - 1];
    WCHAR verb_format[64], word[64], quoted[32], first[128], second[NAME_CUT_LIMIT + 40];
    /* A '&' doubled, as the button would take it for a mnemonic's mark. */
    char *shown = menu_caption_of(step->name);
    WCHAR *name = shown ? wide_copy(shown) : NULL;
    free_text(shown);
    if (name && LoadStringW(state.instance, verb, verb_format, 64) &&
        LoadStringW(state.instance, undo_kinds[step->kind].word, word, 64) &&
        LoadStringW(state.instance, IDS_STEP_NAME, quoted, 32)) {
        wsprintfW(first, verb_format, word);
        fit_name(button, quoted, name, second);
        WCHAR caption[sizeof first / sizeof *first + sizeof second / sizeof *second + 2];
        wsprintfW(caption, L"%s\n%s", first, second);
        SetWindowTextW(button, caption);
    }
    free_text(name);
}

void update_step_buttons(HWND dialog)
{
    update_button(dialog, IDC_MANAGE_UNDO, IDM_UNDO, state.undo_steps, state.undo_count,
                  IDS_STEP_UNDO);
    update_button(dialog, IDC_MANAGE_REDO, IDM_REDO, state.redo_steps, state.redo_count,
                  IDS_STEP_REDO);
}

/* Ctrl+A selects every row of the list, for Export, as a click and a
 * Shift+click over them all would; the dialog hears of it as of those. */
static void select_all_rows(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_MANAGE_LIST);
    if (list && SendMessageW(list, LB_SETSEL, TRUE, -1) != LB_ERR)
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MANAGE_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
}

/* Ctrl+Z and Ctrl+Y pressed in the Manage dialog press its Undo and Redo
 * buttons, while they can be pressed, once a press; Ctrl+A selects every
 * row. Other dialogs (the rename dialog over it) keep the keys. */
static LRESULT CALLBACK step_keys(int code, WPARAM wparam, LPARAM lparam)
{
    const MSG *msg = reinterpret_cast<const MSG *>(lparam);
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN &&
        (msg->wParam == 'Z' || msg->wParam == 'Y' || msg->wParam == 'A') &&
        GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 && state.manage_dialog &&
        GetAncestor(msg->hwnd, GA_ROOT) == state.manage_dialog) {
        int id = msg->wParam == 'Z' ? IDC_MANAGE_UNDO : IDC_MANAGE_REDO;
        if (msg->wParam == 'A')
            select_all_rows(state.manage_dialog);
        else if (!(msg->lParam & REPEATED) &&
                 IsWindowEnabled(GetDlgItem(state.manage_dialog, id)))
            SendMessageW(state.manage_dialog, WM_COMMAND, id, 0);
        return TRUE;
    }
    return CallNextHookEx(state.manage_keys, code, wparam, lparam);
}

/* Without the hook the dialog still works, through its buttons. */
void watch_step_keys(void)
{
    state.manage_keys = SetWindowsHookExW(WH_MSGFILTER, step_keys, NULL, GetCurrentThreadId());
}

void unwatch_step_keys(void)
{
    if (state.manage_keys)
        UnhookWindowsHookEx(state.manage_keys);
    state.manage_keys = NULL;
}
