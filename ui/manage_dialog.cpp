/*
 * The Manage workspaces dialog: the workspaces in file order, the first
 * twelve marked with the F key they get at the host's next start, and
 * buttons to rename, move and delete them. Every change is made in the
 * file at once, reaches the Workspace submenu and goes on the Undo list;
 * the list is read again from the file after each one, so it always shows
 * what the next start will see.
 */
#include "quillorn.h"
#include "resource.h"

enum { SHORTCUT_COUNT = 12, KEY_COLUMN = 20, TEXT_SIZE = 1100 };

static HWND list_of(HWND dialog)
{
    return GetDlgItem(dialog, IDC_MANAGE_LIST);
}

static int selected(HWND dialog)
{
    return static_cast<int>(SendMessageA(list_of(dialog), LB_GETCURSEL, 0, 0));
}

static void set_status(HWND dialog, UINT id, const char *name)
{
    char text[TEXT_SIZE] = "";
    char *format = id ? load_string_copy(state.instance, id) : NULL;
    if (format)
        wsprintfA(text, format, name);
    free_text(format);
    SetDlgItemTextA(dialog, IDC_MANAGE_STATUS, text);
}

static void enable(HWND dialog, int id, BOOL enabled)
{
    HWND control = GetDlgItem(dialog, id);
    if (!enabled && GetFocus() == control)
        SetFocus(list_of(dialog));
    EnableWindow(control, enabled);
}

static void update_buttons(HWND dialog)
{
    int i = selected(dialog);
    int count = static_cast<int>(SendMessageA(list_of(dialog), LB_GETCOUNT, 0, 0));
    enable(dialog, IDC_MANAGE_RENAME, i >= 0);
    enable(dialog, IDC_MANAGE_DELETE, i >= 0);
    enable(dialog, IDC_MANAGE_UP, i > 0);
    enable(dialog, IDC_MANAGE_DOWN, i >= 0 && i < count - 1);
}

/* A row: the key the workspace gets at the next start, a tab, and its name
 * whole. A hand-edited name can be longer than any fixed buffer, and a row
 * cut short would no longer match its section when it is acted on. */
static char *row_text(int i, const char *name)
{
    char key[8] = "";
    if (i < SHORTCUT_COUNT)
        wsprintfA(key, "F%d", i + 1);
    int key_length = lstrlenA(key), length = lstrlenA(name);
    char *text = static_cast<char *>(GlobalAlloc(GPTR, key_length + length + 2));
    if (!text)
        return NULL;
    lstrcpynA(text, key, key_length + 1);
    text[key_length] = '\t';
    lstrcpynA(text + key_length + 1, name, length + 1);
    return text;
}

static void fill_list(HWND dialog, int select)
{
    HWND list = list_of(dialog);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    WorkspaceFile file;
    if (read_workspace_file(&file)) {
        for (int i = 0; i < file.count; i++) {
            char *name = section_name(&file, i);
            if (!name)
                break;
            char *text = row_text(i, name);
            free_text(name);
            if (!text)
                break;
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            free_text(text);
        }
        release_workspace_file(&file);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, NULL, TRUE);
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    SendMessageA(list, LB_SETCURSEL, select < count ? select : count - 1, 0);
    update_buttons(dialog);
}

/* The file, when section i is still the workspace the list shows there:
 * edited by hand while the dialog is open, it may no longer be. */
static BOOL read_selected(HWND dialog, int i, WorkspaceFile *file)
{
    HWND list = list_of(dialog);
    int length = static_cast<int>(SendMessageA(list, LB_GETTEXTLEN, i, 0));
    if (i < 0 || length < 0 || !read_workspace_file(file))
        return FALSE;
    char *text = static_cast<char *>(GlobalAlloc(GPTR, length + 1));
    char *name = i < file->count ? section_name(file, i) : NULL;
    BOOL same = FALSE;
    if (text && name && SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text)) >= 0) {
        const char *shown = text;
        while (*shown && *shown != '\t')
            shown++;
        same = *shown && lstrcmpA(shown + 1, name) == 0;
    }
    free_text(text);
    free_text(name);
    if (!same)
        release_workspace_file(file);
    return same;
}

/* As read_selected; when the list no longer matches the file, the user is
 * told nothing changed and shown the file as it now is. */
static BOOL read_selected_or_show_file(HWND dialog, int i, WorkspaceFile *file)
{
    if (read_selected(dialog, i, file))
        return TRUE;
    set_status(dialog, IDS_NOT_CHANGED, NULL);
    fill_list(dialog, i);
    return FALSE;
}

static BOOL name_taken(const WorkspaceFile *file, int i, const char *name)
{
    for (int j = 0; j < file->count; j++) {
        char *other = j != i ? section_name(file, j) : NULL;
        BOOL same = other && same_workspace_name(other, name);
        free_text(other);
        if (same)
            return TRUE;
    }
    return FALSE;
}

/* The name dialog proposes the whole old name and refuses what it always
 * refuses; a name another workspace has is refused here, as the two would
 * become one section. So is a rename whose old or new name the field could
 * not show whole: what would be saved is not what the user saw. */
static void on_rename(HWND dialog)
{
    int i = selected(dialog);
    WorkspaceFile file;
    if (!read_selected_or_show_file(dialog, i, &file))
        return;
    char *old_name = section_name(&file, i);
    release_workspace_file(&file);
    if (!old_name)
        return;
    BOOL seen_whole = FALSE;
    char *name = ask_new_name(dialog, old_name, &seen_whole);
    UINT status = 0;
    if (name && lstrcmpA(name, old_name) != 0) {
        UndoStep step = {UNDO_RENAME};
        step.place = i;
        if (!seen_whole) {
            status = IDS_NOT_SHOWN_WHOLE;
        } else if (!read_selected(dialog, i, &file)) {
            status = IDS_NOT_CHANGED;
        } else {
            if (name_taken(&file, i, name))
                status = IDS_NAME_TAKEN;
            else if (!rename_workspace(&file, i, name))
                status = IDS_NOT_CHANGED;
            release_workspace_file(&file);
        }
        if (!status && (step.name = copy_text(name)) != NULL) {
            step.old_name = old_name;
            old_name = NULL;
            record_undo(&step, &file.stamp);
        }
        release_step(&step);
        set_status(dialog, status, name);
        fill_list(dialog, i);
    }
    free_text(name);
    free_text(old_name);
    SetFocus(list_of(dialog));
}

static void on_move(HWND dialog, int offset)
{
    int i = selected(dialog);
    WorkspaceFile file;
    if (!read_selected_or_show_file(dialog, i, &file))
        return;
    int to = i + offset;
    if (to < 0 || to >= file.count) {
        release_workspace_file(&file);
        return;
    }
    UndoStep step = {UNDO_MOVE};
    step.place = i;
    step.moved_to = to;
    step.name = section_name(&file, i);
    BOOL moved = step.name && move_workspace(&file, i, to);
    release_workspace_file(&file);
    if (moved)
        record_undo(&step, &file.stamp);
    release_step(&step);
    set_status(dialog, moved ? 0 : IDS_NOT_CHANGED, NULL);
    fill_list(dialog, moved ? to : i);
}

/* Deleted as a right-click in the Workspace submenu deletes it. */
static void on_delete(HWND dialog)
{
    int i = selected(dialog);
    WorkspaceFile file;
    char *name = NULL;
    if (read_selected(dialog, i, &file)) {
        name = section_name(&file, i);
        release_workspace_file(&file);
    }
    int position = name ? find_menu_item(workspace_menu(), name) : -1;
    BOOL deleted = position >= 0 && delete_workspace_command(position);
    free_text(name);
    set_status(dialog, deleted ? 0 : IDS_NOT_CHANGED, NULL);
    fill_list(dialog, i);
}

static INT_PTR on_init_dialog(HWND dialog)
{
    int column = KEY_COLUMN;
    SendMessageA(list_of(dialog), LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&column));
    fill_list(dialog, 0);
    SetFocus(list_of(dialog));
    return FALSE;
}

static INT_PTR on_command(HWND dialog, WPARAM wparam)
{
    switch (LOWORD(wparam)) {
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_MANAGE_RENAME:
        on_rename(dialog);
        return TRUE;
    case IDC_MANAGE_UP:
        on_move(dialog, -1);
        return TRUE;
    case IDC_MANAGE_DOWN:
        on_move(dialog, 1);
        return TRUE;
    case IDC_MANAGE_DELETE:
        on_delete(dialog);
        return TRUE;
    case IDC_MANAGE_LIST:
        if (HIWORD(wparam) == LBN_SELCHANGE)
            update_buttons(dialog);
        else if (HIWORD(wparam) == LBN_DBLCLK)
            on_rename(dialog);
        return TRUE;
    }
    return FALSE;
}

static INT_PTR CALLBACK manage_dialog_proc(HWND dialog, UINT message, WPARAM wparam,
                                           LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return on_init_dialog(dialog);
    case WM_COMMAND:
        return on_command(dialog, wparam);
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

/* Modal over the host as the name dialog is: the main window takes no
 * input meanwhile. */
void manage_workspaces(FilterTable *table)
{
    HWND main_window = state.main_entry.window;
    if (main_window)
        EnableWindow(main_window, FALSE);
    DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_MANAGE), table->window,
                    manage_dialog_proc, 0);
    if (main_window)
        EnableWindow(main_window, TRUE);
}
