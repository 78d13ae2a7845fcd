/*
 * The Manage workspaces dialog: the workspaces in file order, the first
 * twelve marked with the F key they get at the host's next start, and
 * buttons to rename, move and delete them. Every change is made in the
 * file at once, reaches the Workspace submenu and goes on the Undo list;
 * the list is read again from the file after each one, so it always shows
 * what the next start will see.
 *
 * A file whose bytes are not read here (in Unicode, held by another
 * program, too large) is listed as the profile functions list it; the
 * dialog says why it cannot rename or move its workspaces, and deletes
 * them through the profile functions.
 */
#include "quillorn.h"
#include <shlwapi.h>

#include "resource.h"

enum { SHORTCUT_COUNT = 12, KEY_COLUMN = 20, TEXT_SIZE = 1100 };

/* Indexed by FileRefusal. */
static const UINT refusal_texts[] = {0, IDS_FILE_UNICODE, IDS_FILE_LOCKED, IDS_FILE_TOO_LARGE,
                                     IDS_FILE_UNREADABLE, IDS_FILE_UNCLEAR};

static HWND list_of(HWND dialog)
{
    return GetDlgItem(dialog, IDC_MANAGE_LIST);
}

static int selected(HWND dialog)
{
    return static_cast<int>(SendMessageA(list_of(dialog), LB_GETCURSEL, 0, 0));
}

/* The FileRefusal of the file as the list was last read from it. */
static int refusal(HWND dialog)
{
    return static_cast<int>(GetWindowLongPtrA(dialog, DWLP_USER));
}

/* Without a message of its own, the status says why the file cannot be
 * changed here, if it cannot. */
static void set_status(HWND dialog, UINT id, const char *name)
{
    if (!id && refusal(dialog)) {
        id = refusal_texts[refusal(dialog)];
        name = PathFindFileNameA(state.ini_path);
    }
    char text[TEXT_SIZE] = "";
    char *format = id ? load_string_copy(state.instance, id) : NULL;
    if (format)
        wsprintfA(text, format, name);
    free_text(format);
    SetDlgItemTextA(dialog, IDC_MANAGE_STATUS, text);
}

/* Through the dialog manager, which also takes the default look from the
 * button that had the focus, so that Enter no longer presses it. */
static void focus_list(HWND dialog)
{
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list_of(dialog)), TRUE);
}

static void enable(HWND dialog, int id, BOOL enabled)
{
    HWND control = GetDlgItem(dialog, id);
    if (!enabled && GetFocus() == control)
        focus_list(dialog);
    EnableWindow(control, enabled);
}

static void update_buttons(HWND dialog)
{
    int i = selected(dialog);
    int count = static_cast<int>(SendMessageA(list_of(dialog), LB_GETCOUNT, 0, 0));
    BOOL changeable = !refusal(dialog);
    enable(dialog, IDC_MANAGE_RENAME, changeable && i >= 0);
    enable(dialog, IDC_MANAGE_DELETE, i >= 0);
    enable(dialog, IDC_MANAGE_UP, changeable && i > 0);
    enable(dialog, IDC_MANAGE_DOWN, changeable && i >= 0 && i < count - 1);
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

/* The next row; FALSE when it could not be made, so that no later row
 * takes another's place. */
static BOOL add_row(HWND list, const char *name)
{
    int i = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    char *text = name ? row_text(i, name) : NULL;
    if (text)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    free_text(text);
    return text != NULL;
}

/* As the profile functions list the sections; when they cannot read the
 * file either (another program holds it), as the Workspace submenu lists
 * them, which they filled: a file that cannot be read is not one without
 * workspaces. */
static void fill_from_profile(HWND list)
{
    char *sections = read_profile_text(NULL, NULL);
    const char *name = sections;
    while (name && *name && add_row(list, name))
        name += lstrlenA(name) + 1;
    free_text(sections);
    HMENU menu = workspace_menu();
    int count = menu && SendMessageA(list, LB_GETCOUNT, 0, 0) == 0 ? GetMenuItemCount(menu) : 0;
    for (int k = 0; k < count; k++) {
        char *name = read_menu_name(menu, k, MF_BYPOSITION);
        BOOL added = add_row(list, name);
        free_text(name);
        if (!added)
            break;
    }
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
            BOOL added = add_row(list, name);
            free_text(name);
            if (!added)
                break;
        }
        release_workspace_file(&file);
    } else {
        fill_from_profile(list);
    }
    SetWindowLongPtrA(dialog, DWLP_USER, file.refusal);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, NULL, TRUE);
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    SendMessageA(list, LB_SETCURSEL, select < count ? select : count - 1, 0);
    update_buttons(dialog);
}

/* The name row i shows, or null. */
static char *row_name(HWND dialog, int i)
{
    HWND list = list_of(dialog);
    int length = i >= 0 ? static_cast<int>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) : -1;
    char *text = length >= 0 ? static_cast<char *>(GlobalAlloc(GPTR, length + 1)) : NULL;
    char *name = NULL;
    if (text && SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text)) >= 0) {
        const char *shown = text;
        while (*shown && *shown != '\t')
            shown++;
        name = *shown ? copy_text(shown + 1) : NULL;
    }
    free_text(text);
    return name;
}

/* The file, when section i is still the workspace the list shows there:
 * edited by hand while the dialog is open, it may no longer be. The file's
 * refusal tells a file that could not be read. */
static BOOL read_selected(HWND dialog, int i, WorkspaceFile *file)
{
    if (!read_workspace_file(file))
        return FALSE;
    char *shown = row_name(dialog, i);
    char *name = shown && i < file->count ? section_name(file, i) : NULL;
    BOOL same = name && lstrcmpA(shown, name) == 0;
    free_text(shown);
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
            if (name_taken(&file, i, name)) {
                status = IDS_NAME_TAKEN;
            } else if (!rename_workspace(&file, i, name)) {
                status = IDS_NOT_CHANGED;
                report_failure(IDS_REPORT_RENAME_FAILED, old_name, GetLastError());
            }
            release_workspace_file(&file);
        }
        if (!status)
            report(IDS_REPORT_RENAMED, old_name, name);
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
    if (moved)
        report(offset < 0 ? IDS_REPORT_MOVED_UP : IDS_REPORT_MOVED_DOWN, step.name, NULL);
    else
        report_failure(IDS_REPORT_MOVE_FAILED, step.name, GetLastError());
    release_workspace_file(&file);
    if (moved)
        record_undo(&step, &file.stamp);
    release_step(&step);
    set_status(dialog, moved ? 0 : IDS_NOT_CHANGED, NULL);
    fill_list(dialog, moved ? to : i);
}

/* Deleted as a right-click in the Workspace submenu deletes it: the
 * section at the row's place, with the item at its place; in a file read
 * only through the profile functions, the section of the row's name. The
 * focus goes to the list, on the row that took the deleted one's place. */
static void on_delete(HWND dialog)
{
    int i = selected(dialog);
    char *name = row_name(dialog, i);
    WorkspaceFile file;
    UINT status = IDS_NOT_CHANGED;
    if (read_selected(dialog, i, &file)) {
        status = delete_section_and_item(&file, i, item_of_section(&file, i));
        release_workspace_file(&file);
    } else if (file.refusal && name) {
        status = delete_through_profile(name, find_menu_item(workspace_menu(), name));
    }
    fill_list(dialog, i);
    set_status(dialog, status, name);
    free_text(name);
    focus_list(dialog);
}

static INT_PTR on_init_dialog(HWND dialog)
{
    int column = KEY_COLUMN;
    SendMessageA(list_of(dialog), LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&column));
    fill_list(dialog, 0);
    set_status(dialog, 0, NULL);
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
        else if (HIWORD(wparam) == LBN_DBLCLK &&
                 IsWindowEnabled(GetDlgItem(dialog, IDC_MANAGE_RENAME)))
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
