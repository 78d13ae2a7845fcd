/*
 * The Manage workspaces dialog: the workspaces in file order, each row
 * with the F key that loads it now and, where the host's next start gives
 * it another (the first twelve in this order get F1 to F12), that one; the
 * workspace in use marked; under the list, the setups the selected one
 * holds (ui/manage_setups.cpp); buttons to rename, move and delete them,
 * to delete one setup's arrangement, to undo and redo (ui/manage_steps.cpp,
 * with Ctrl+Z and Ctrl+Y), the Locked check box
 * (workspace/lock.cpp), whose rows carry a mark, the Delete and F2 keys
 * on the list, a picture of the selected workspace
 * (ui/manage_preview.cpp), and Export and Import (ui/manage_share.cpp);
 * several rows can be selected for Export, the other buttons act on one.
 * Every change is made in the file at once, reaches the Workspace submenu
 * and goes on the Undo list; the list is read again from the file after
 * each one, so it always shows what the next start will see.
 *
 * A file whose bytes are not read here (in Unicode, held by another
 * program, too large) is listed as the profile functions list it; the
 * dialog says why it cannot rename or move its workspaces, and deletes
 * them through the profile functions. It shows no setups there: they are
 * read from the section's bytes, which a setup's deletion rewrites.
 */
#include "quillorn.h"
#include <shlwapi.h>

#include "resource.h"

enum { SHORTCUT_COUNT = 12, MARK_COLUMN = 10, COLUMN_GAP = 4, KEY_SIZE = 64 };

/* The rows made for the list, before it takes them. */
struct Rows {
    ManageRow *rows;         /* allocated, or null */
    int count;               /* the rows made */
    int room;                /* the room in rows */
};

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
 * changed here, if it cannot; or, when it was read and holds no workspace,
 * how to save one. A change the file did not take says why, where that is
 * known (ui/manage_failure.cpp). */
static void set_status(HWND dialog, UINT id, const char *name)
{
    if (!id && refusal(dialog)) {
        id = refusal_texts[refusal(dialog)];
        name = PathFindFileNameA(state.ini_path);
    } else if (!id && SendMessageA(list_of(dialog), LB_GETCOUNT, 0, 0) == 0) {
        id = IDS_MANAGE_EMPTY;
    } else if (id == IDS_NOT_CHANGED) {
        id = not_changed_reason();
        name = PathFindFileNameA(state.ini_path);
    }
    WCHAR *text = id ? load_wide_text(state.instance, id, name) : NULL;
    SetDlgItemTextW(dialog, IDC_MANAGE_STATUS, text ? text : L"");
    free_text(text);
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

/* The name row i shows, or null. Read as the rows are set, in UTF-16:
 * under Wine, LB_GETTEXT sent ANSI to the Unicode list overflows a buffer
 * of its own on a long row. */
static char *row_name(HWND dialog, int i)
{
    HWND list = list_of(dialog);
    int length = i >= 0 ? static_cast<int>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) : -1;
    WCHAR *text = length >= 0
                      ? static_cast<WCHAR *>(GlobalAlloc(GPTR, (length + 1) * sizeof(WCHAR)))
                      : NULL;
    char *name = NULL;
    if (text && SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text)) >= 0) {
        /* The name follows the second tab: neither the mark nor the keys
         * hold one. */
        const WCHAR *shown = text;
        for (int tabs = 0; *shown && tabs < 2; shown++)
            tabs += *shown == L'\t';
        name = ansi_copy(shown, lstrlenW(shown));
    }
    free_text(text);
    return name;
}

/* Whether section i is the workspace the list shows at row i. */
static BOOL shows_section(HWND dialog, int i, const WorkspaceFile *file)
{
    char *shown = row_name(dialog, i);
    char *name = shown && i < file->count ? section_name(file, i) : NULL;
    BOOL same = name && lstrcmpA(shown, name) == 0;
    free_text(shown);
    free_text(name);
    return same;
}

/* The file, when section i is still the workspace the list shows there:
 * edited by hand while the dialog is open, it may no longer be. The file's
 * refusal tells a file that could not be read. */
static BOOL read_selected(HWND dialog, int i, WorkspaceFile *file)
{
    if (!read_workspace_file(file))
        return FALSE;
    BOOL same = shows_section(dialog, i, file);
    if (!same)
        release_workspace_file(file);
    return same;
}

/* The setups of row i's workspace as the file holds them now (`shown`,
 * the file the list was just filled from, or else read); none when the
 * file cannot be read or no longer has that workspace there. The section's
 * bytes, allocated, or null. */
static char *read_setups(HWND dialog, int i, HeldSetups *held, DWORD *size,
                         const WorkspaceFile *shown)
{
    held->count = 0;
    held->unknown_ordinary = FALSE;
    WorkspaceFile file;
    if (i < 0 || (shown ? !shows_section(dialog, i, shown) : !read_selected(dialog, i, &file)))
        return NULL;
    char *lines = section_lines(shown ? shown : &file, i, size);
    if (!shown)
        release_workspace_file(&file);
    if (lines)
        held_setups(lines, *size, held);
    return lines;
}

/* The selected row's setups shown under the list; one of two or more can
 * be deleted. `shown` as read_setups takes it. */
static void update_buttons(HWND dialog, const WorkspaceFile *shown)
{
    int i = selected(dialog);
    int count = static_cast<int>(SendMessageA(list_of(dialog), LB_GETCOUNT, 0, 0));
    BOOL changeable = !refusal(dialog);
    HeldSetups held;
    DWORD size = 0;
    char *lines = read_setups(dialog, i, &held, &size, shown);
    char *name = row_name(dialog, i);
    BOOL locked = name && (lines ? bytes_locked(lines, size, name) : profile_locked(name));
    CheckDlgButton(dialog, IDC_MANAGE_LOCKED, locked ? BST_CHECKED : BST_UNCHECKED);
    show_preview(dialog, name, lines, size, &held);
    free_text(name);
    free_text(lines);
    show_setups(GetDlgItem(dialog, IDC_MANAGE_SETUPS), &held);
    enable(dialog, IDC_MANAGE_RENAME, changeable && i >= 0);
    enable(dialog, IDC_MANAGE_DELETE, i >= 0);
    enable(dialog, IDC_MANAGE_UP, changeable && i > 0);
    enable(dialog, IDC_MANAGE_DOWN, changeable && i >= 0 && i < count - 1);
    enable(dialog, IDC_MANAGE_DELETE_SETUP, changeable && held.count + held.unknown_ordinary >= 2);
    /* A file only the profile functions read is locked through them. */
    enable(dialog, IDC_MANAGE_LOCKED, i >= 0);
    update_step_buttons(dialog);
    enable(dialog, IDC_MANAGE_EXPORT, i >= 0);
}

/* The key that loads row i's workspace, whose item is at `position` of the
 * Workspace submenu: the host keeps the shortcut F(k+1) registered at start
 * for the k-th id, whichever workspace the item carrying it is now; the
 * next start gives the first twelve rows F1 to F12. Both are shown when
 * they differ. */
static void key_text(int i, int position, WCHAR text[KEY_SIZE])
{
    UINT id = workspace_name(position) ? state.workspaces[position].id : 0;
    int now = id >= IDM_WORKSPACE_FIRST && id - IDM_WORKSPACE_FIRST < state.registered_ids
                  ? id - IDM_WORKSPACE_FIRST + 1
                  : 0;
    int coming = i < SHORTCUT_COUNT ? i + 1 : 0;
    UINT format = now == coming ? 0
                  : !now        ? IDS_MANAGE_KEY_COMING
                  : coming      ? IDS_MANAGE_KEY_CHANGES
                                : IDS_MANAGE_KEY_ENDS;
    WCHAR pattern[KEY_SIZE] = L"F%d";
    text[0] = 0;
    if ((now || coming) && (!format || LoadStringW(state.instance, format, pattern, KEY_SIZE)))
        wsprintfW(text, pattern, now ? now : coming, coming);
}

/* A row: the word for the workspace in use and the lock's, a tab, its
 * keys, a tab, and its name whole. A hand-edited name can be longer than
 * any fixed buffer, and a row cut short would no longer match its section
 * when it is acted on. In UTF-16, so that the marks and the keys read
 * whole in the UI language whatever the code page. */
static WCHAR *row_text(int i, int position, const char *name, BOOL locked)
{
    WCHAR key[KEY_SIZE], mark[KEY_SIZE] = L"", lock[KEY_SIZE / 2] = L"";
    key_text(i, position, key);
    if ((marked_at(position) &&
         !LoadStringW(state.instance, IDS_MANAGE_MARK, mark, KEY_SIZE / 2 - 1)) ||
        (locked && !LoadStringW(state.instance, IDS_MANAGE_LOCK_MARK, lock, KEY_SIZE / 2)))
        return NULL;
    if (locked)
        wsprintfW(mark + lstrlenW(mark), mark[0] ? L" %s" : L"%s", lock);
    WCHAR *wide = wide_copy(name);
    if (!wide)
        return NULL;
    int mark_length = lstrlenW(mark), key_length = lstrlenW(key), length = lstrlenW(wide);
    WCHAR *text = static_cast<WCHAR *>(
        GlobalAlloc(GPTR, (mark_length + key_length + length + 3) * sizeof(WCHAR)));
    if (text) {
        wsprintfW(text, L"%s\t%s\t", mark, key);
        lstrcpynW(text + mark_length + key_length + 2, wide, length + 1);
    }
    GlobalFree(wide);
    return text;
}

/* The next row; FALSE when it could not be made, so that no later row
 * takes another's place. */
static BOOL add_row(Rows *rows, int position, const char *name, BOOL locked)
{
    if (rows->count == rows->room) {
        int room = rows->room ? 2 * rows->room : 64;
        ManageRow *grown = static_cast<ManageRow *>(GlobalAlloc(GPTR, room * sizeof(ManageRow)));
        if (!grown)
            return FALSE;
        for (int k = 0; k < rows->count; k++)
            grown[k] = rows->rows[k];
        free_text(rows->rows);
        rows->rows = grown;
        rows->room = room;
    }
    WCHAR *text = name ? row_text(rows->count, position, name, locked) : NULL;
    if (text)
        rows->rows[rows->count++].text = text;
    return text != NULL;
}

static void release_rows(ManageRow *rows, int count)
{
    for (int k = 0; k < count; k++)
        free_text(rows[k].text);
    free_text(rows);
}

/* Every section with its workspace, paired once for the whole list; one
 * by one only without the memory for that. */
static void rows_from_file(const WorkspaceFile *file, Rows *rows)
{
    char **names = static_cast<char **>(GlobalAlloc(GPTR, (file->count + 1) * sizeof(char *)));
    int *positions = static_cast<int *>(GlobalAlloc(GPTR, (file->count + 1) * sizeof(int)));
    for (int i = 0; names && i < file->count; i++)
        names[i] = section_name(file, i);
    BOOL paired = names && positions && pair_with_workspaces(names, file->count, FALSE, positions);
    for (int i = 0; i < file->count; i++) {
        char *name = names ? names[i] : section_name(file, i);
        int position = !name ? -1 : paired ? positions[i] : item_of_section(file, i);
        BOOL added = add_row(rows, position, name, name && section_locked(file, i));
        if (!names)
            free_text(name);
        if (!added)
            break;
    }
    for (int i = 0; names && i < file->count; i++)
        free_text(names[i]);
    free_text(names);
    free_text(positions);
}

/* As the profile functions list the sections, each with the first
 * workspace of its name; when they cannot read the file either (another
 * program holds it), as the Workspace submenu lists them, which they
 * filled: a file that cannot be read is not one without workspaces. */
static void rows_from_profile(Rows *rows)
{
    char *sections = read_profile_text(NULL, NULL);
    int count = 0;
    for (const char *name = sections; name && *name; name += lstrlenA(name) + 1)
        count++;
    char **names = static_cast<char **>(GlobalAlloc(GPTR, (count + 1) * sizeof(char *)));
    int *positions = static_cast<int *>(GlobalAlloc(GPTR, (count + 1) * sizeof(int)));
    const char *name = sections;
    for (int i = 0; names && i < count; i++, name += lstrlenA(name) + 1)
        names[i] = const_cast<char *>(name);
    BOOL paired = names && positions && pair_with_workspaces(names, count, TRUE, positions);
    name = sections;
    for (int i = 0; i < count; i++, name += lstrlenA(name) + 1)
        if (!add_row(rows, paired ? positions[i] : find_workspace(name), name,
                     profile_locked(name)))
            break;
    free_text(names);
    free_text(positions);
    free_text(sections);
    int listed = rows->count == 0 ? state.workspace_count : 0;
    for (int k = 0; k < listed; k++)
        if (!add_row(rows, k, workspace_name(k), profile_locked(workspace_name(k))))
            break;
}

static BOOL same_text(const WCHAR *a, const WCHAR *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

/* The widths of the row's mark, keys and name, in the font `dc` holds. */
static void measure_row(HDC dc, ManageRow *row)
{
    const WCHAR *part = row->text;
    int *widths[3] = {&row->mark, &row->key, &row->name};
    for (int k = 0; k < 3; k++) {
        int length = 0;
        while (part[length] && (k == 2 || part[length] != L'\t'))
            length++;
        SIZE size;
        *widths[k] = dc && length && GetTextExtentPoint32W(dc, part, length, &size) ? size.cx : 0;
        part += length + (part[length] != 0);
    }
}

/* A row the list already shows as it was made keeps its widths. */
static void keep_row(ManageRow *made, ManageRow *shown)
{
    free_text(made->text);
    *made = *shown;
    shown->text = NULL;
}

/* The list takes the rows made, changing only those that differ from the
 * rows it shows: the ones between the first and the last that differ
 * are replaced, and the others keep their widths. Those kept become the
 * state's. When the list refuses a row, it is emptied, and the next fill
 * sets every row again. */
static void show_rows(HWND list, Rows *fresh)
{
    ManageRow *old = state.manage_rows;
    int old_count = state.manage_row_count, count = fresh->count, start = 0, end = 0;
    while (start < old_count && start < count &&
           same_text(old[start].text, fresh->rows[start].text))
        start++;
    while (end < old_count - start && end < count - start &&
           same_text(old[old_count - 1 - end].text, fresh->rows[count - 1 - end].text))
        end++;
    for (int k = 0; k < start; k++)
        keep_row(&fresh->rows[k], &old[k]);
    for (int j = 0; j < end; j++)
        keep_row(&fresh->rows[count - 1 - j], &old[old_count - 1 - j]);
    for (int k = old_count - end - 1; k >= start; k--)
        SendMessageW(list, LB_DELETESTRING, k, 0);
    release_rows(old, old_count);
    state.manage_rows = fresh->rows;
    state.manage_row_count = count;
    if (start + end == count)
        return;
    HDC dc = GetDC(list);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0));
    HGDIOBJ previous = dc && font ? SelectObject(dc, font) : NULL;
    BOOL shown = TRUE;
    for (int k = start; shown && k < count - end; k++) {
        measure_row(dc, &fresh->rows[k]);
        LRESULT at = SendMessageW(list, LB_INSERTSTRING, k,
                                  reinterpret_cast<LPARAM>(fresh->rows[k].text));
        shown = at != LB_ERR && at != LB_ERRSPACE;
    }
    if (previous)
        SelectObject(dc, previous);
    if (dc)
        ReleaseDC(list, dc);
    if (shown)
        return;
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    release_rows(state.manage_rows, state.manage_row_count);
    state.manage_rows = NULL;
    state.manage_row_count = 0;
}

/* The keys' column as wide as its widest text, and the list scrolling
 * sideways as far as its widest name reaches. Tab stops are in dialog
 * units of the list's font, which is the dialog's. */
static void set_columns(HWND dialog)
{
    RECT units = {0, 0, 4, 8};
    if (!MapDialogRect(dialog, &units) || units.right <= 0)
        return;
    int widest[3] = {0, 0, 0};
    for (int k = 0; k < state.manage_row_count; k++) {
        const ManageRow *row = &state.manage_rows[k];
        const int widths[3] = {row->mark, row->key, row->name};
        for (int part = 0; part < 3; part++)
            widest[part] = widths[part] > widest[part] ? widths[part] : widest[part];
    }
    HWND list = list_of(dialog);
    int stops[2] = {MARK_COLUMN, 0};
    int mark = (widest[0] * 4 + units.right - 1) / units.right + COLUMN_GAP;
    if (mark > stops[0])
        stops[0] = mark;
    stops[1] = stops[0] + (widest[1] * 4 + units.right - 1) / units.right + COLUMN_GAP;
    SendMessageA(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
    SendMessageA(list, LB_SETHORIZONTALEXTENT,
                 stops[1] * units.right / 4 + widest[2] + units.right, 0);
}

/* The rows as the file holds them now. Made anew each time, as other
 * hands may have changed the file, but set in the list only where they
 * changed: a step changes a few. */
static void fill_list(HWND dialog, int select)
{
    HWND list = list_of(dialog);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    Rows rows = {};
    /* After a step, the file as that step wrote it: read again, it would
     * be read twice. */
    WorkspaceFile file;
    BOOL read = take_written_file(&file) || read_workspace_file(&file);
    if (read)
        rows_from_file(&file, &rows);
    else
        rows_from_profile(&rows);
    show_rows(list, &rows);
    set_columns(dialog);
    SetWindowLongPtrA(dialog, DWLP_USER, file.refusal);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, NULL, TRUE);
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    SendMessageA(list, LB_SETCURSEL, select < count ? select : count - 1, 0);
    /* The buttons go by the file the rows were made from. */
    update_buttons(dialog, read ? &file : NULL);
    if (read)
        release_workspace_file(&file);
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

/* The rename dialog checks the name and makes the change; a name another
 * workspace has, or one the field refuses, it refuses itself and stays
 * open. */
static void on_rename(HWND dialog)
{
    int i = selected(dialog);
    WorkspaceFile file;
    if (!read_selected_or_show_file(dialog, i, &file))
        return;
    char *old_name = section_name(&file, i);
    BOOL locked = old_name && section_locked(&file, i);
    release_workspace_file(&file);
    UINT status = 0;
    if (locked) {
        report(IDS_REPORT_LOCKED, old_name, NULL);
        set_status(dialog, IDS_LOCKED, old_name);
    } else if (old_name && rename_dialog(dialog, i, old_name, &status)) {
        set_status(dialog, status, old_name);
        fill_list(dialog, i);
    }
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
        status = delete_through_profile(name, find_workspace(name));
    }
    fill_list(dialog, i);
    set_status(dialog, status, name);
    free_text(name);
    focus_list(dialog);
}

/* Setup k of those `shown` (the section's bytes as the popup menu was
 * made from them) deleted, when the section still has those bytes. */
static void delete_chosen(HWND dialog, int i, const char *shown, DWORD shown_size,
                          const HeldSetups *held, int k)
{
    WorkspaceFile file;
    if (!read_selected_or_show_file(dialog, i, &file))
        return;
    UndoStep step = {};
    int outcome = delete_setup(&file, i, shown, shown_size, held, k, &step);
    if (outcome == STEP_DONE)
        report_setup_deleted(step.name, held, k);
    else if (outcome == STEP_FAILED)
        report_failure(IDS_REPORT_DELETE_SETUP_FAILED, step.name, GetLastError());
    release_workspace_file(&file);
    if (outcome == STEP_DONE)
        record_undo(&step, &file.stamp);
    release_step(&step);
    set_status(dialog, outcome == STEP_DONE ? 0 : IDS_NOT_CHANGED, NULL);
    fill_list(dialog, i);
}

/* The setups listed in a popup menu under the button; the one chosen is
 * deleted, when the section still has the bytes shown, which were not
 * locked. The focus goes back to the list, as after a deletion. */
static void on_delete_setup(HWND dialog)
{
    int i = selected(dialog);
    HeldSetups held;
    DWORD size;
    char *shown = read_setups(dialog, i, &held, &size, NULL);
    char *name = shown ? row_name(dialog, i) : NULL;
    if (name && bytes_locked(shown, size, name)) {
        report(IDS_REPORT_LOCKED, name, NULL);
        set_status(dialog, IDS_LOCKED, name);
    } else if (held.count + held.unknown_ordinary >= 2) {
        int k = choose_setup(GetDlgItem(dialog, IDC_MANAGE_DELETE_SETUP), &held);
        if (k >= 0)
            delete_chosen(dialog, i, shown, size, &held, k);
    }
    free_text(name);
    free_text(shown);
    focus_list(dialog);
}

/* A lock's or an unlock's outcome reported: 0 once the workspace is as
 * asked, else IDS_NOT_CHANGED. */
static UINT tell_lock(int outcome, BOOL locked, const char *name)
{
    if (outcome == STEP_DONE)
        report(locked ? IDS_REPORT_LOCK_SET : IDS_REPORT_LOCK_CLEARED, name, NULL);
    else if (outcome == STEP_FAILED)
        report_failure(locked ? IDS_REPORT_LOCK_FAILED : IDS_REPORT_UNLOCK_FAILED, name,
                       GetLastError());
    return outcome == STEP_DONE || outcome == STEP_UNCHANGED ? 0 : IDS_NOT_CHANGED;
}

/* The check box has taken the state asked for; the file gives it back its
 * own when the change could not be made. Only a change to bytes read can
 * be undone. */
static void on_lock(HWND dialog)
{
    int i = selected(dialog);
    BOOL locked = IsDlgButtonChecked(dialog, IDC_MANAGE_LOCKED) == BST_CHECKED;
    if (refusal(dialog)) {
        char *name = row_name(dialog, i);
        UINT status = tell_lock(lock_by_profile(name, locked), locked, name);
        free_text(name);
        set_status(dialog, status, NULL);
        fill_list(dialog, i);
        return;
    }
    WorkspaceFile file;
    if (!read_selected_or_show_file(dialog, i, &file))
        return;
    UndoStep step = {};
    int outcome = set_lock(&file, i, locked, &step);
    UINT status = tell_lock(outcome, locked, step.name);
    if (outcome == STEP_DONE)
        record_undo(&step, &file.stamp);
    release_step(&step);
    release_workspace_file(&file);
    set_status(dialog, status, NULL);
    fill_list(dialog, i);
}

/* Export and import are ui/manage_share.cpp's; the list shows the file
 * as an import leaves it. Every row selected is exported, when each is
 * still the workspace the file has there. */
static void on_export(HWND dialog)
{
    HWND list = list_of(dialog);
    int count = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    int *rows = count > 0 ? static_cast<int *>(GlobalAlloc(GPTR, count * sizeof(int))) : NULL;
    if (!rows || SendMessageA(list, LB_GETSELITEMS, count, reinterpret_cast<LPARAM>(rows)) != count) {
        free_text(rows);
        return;
    }
    if (refusal(dialog)) {
        char **names = static_cast<char **>(GlobalAlloc(GPTR, count * sizeof(char *)));
        for (int k = 0; names && k < count; k++)
            names[k] = row_name(dialog, rows[k]);
        set_status(dialog, names ? export_listed(dialog, names, count) : IDS_EXPORT_FAILED,
                   names ? names[0] : NULL);
        for (int k = 0; names && k < count; k++)
            free_text(names[k]);
        free_text(names);
        free_text(rows);
        return;
    }
    WorkspaceFile file;
    BOOL same = read_selected_or_show_file(dialog, rows[0], &file);
    for (int k = 1; same && k < count; k++) {
        char *shown = row_name(dialog, rows[k]);
        char *name = shown && rows[k] < file.count ? section_name(&file, rows[k]) : NULL;
        same = name && lstrcmpA(shown, name) == 0;
        free_text(shown);
        free_text(name);
        if (!same) {
            release_workspace_file(&file);
            set_status(dialog, IDS_NOT_CHANGED, NULL);
            fill_list(dialog, rows[0]);
        }
    }
    if (same) {
        char *name = section_name(&file, rows[0]);
        UINT status = export_workspace(dialog, &file, rows, count);
        release_workspace_file(&file);
        set_status(dialog, status, name);
        free_text(name);
    }
    free_text(rows);
}

static void on_import(HWND dialog)
{
    UINT status = import_workspaces(dialog);
    fill_list(dialog, selected(dialog));
    set_status(dialog, status, NULL);
}

/* What File > Undo or File > Redo (`item`) does, asked of the plug-in
 * window as the menu asks it. */
static void on_step(HWND dialog, UINT item)
{
    SendMessageA(GetWindow(dialog, GW_OWNER), WM_COMMAND, item, 0);
    fill_list(dialog, selected(dialog));
    set_status(dialog, 0, NULL);
}

/* The list selects several rows (Ctrl and Shift as usual), for Export; a
 * multiple-selection list refuses LB_SETCURSEL, so it is made here what it
 * is to a list of one selection: that row alone selected, and the caret
 * on it, which LB_GETCURSEL then gives. */
static LRESULT select_only(HWND list, WPARAM row)
{
    int i = static_cast<int>(row);
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    if (i < 0 || SendMessageW(list, LB_SETSEL, TRUE, i) == LB_ERR)
        return LB_ERR;
    SendMessageW(list, LB_SETCARETINDEX, i, FALSE);
    return i;
}

/* Delete deletes the selected row and F2 renames it, as the buttons do
 * while they can. A key held down repeats its WM_KEYDOWN (bit 30 of lParam
 * set): only the first deletes, so one press takes one row. */
static LRESULT CALLBACK list_proc(HWND list, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND dialog = GetParent(list);
    int button = message != WM_KEYDOWN ? 0
                 : wparam == VK_DELETE ? IDC_MANAGE_DELETE
                 : wparam == VK_F2     ? IDC_MANAGE_RENAME
                                       : 0;
    if (button) {
        if (!(lparam & 0x40000000) && IsWindowEnabled(GetDlgItem(dialog, button)))
            SendMessageA(dialog, WM_COMMAND, button, 0);
        return 0;
    }
    if (message == LB_SETCURSEL)
        return select_only(list, wparam);
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_USERDATA));
    return CallWindowProcW(previous, list, message, wparam, lparam);
}

/* The list's own procedure back, when it was replaced. */
static void end_manage_dialog(HWND dialog)
{
    HWND list = list_of(dialog);
    LONG_PTR previous = GetWindowLongPtrW(list, GWLP_USERDATA);
    if (previous)
        SetWindowLongPtrW(list, GWLP_WNDPROC, previous);
    unwatch_step_keys();
    end_preview(dialog);
    state.manage_dialog = NULL;
    EndDialog(dialog, IDCANCEL);
}

static INT_PTR on_init_dialog(HWND dialog)
{
    /* A Unicode procedure, so that the rows reach the list in UTF-16. */
    HWND list = list_of(dialog);
    SetWindowLongPtrW(list, GWLP_USERDATA,
                      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(list_proc)));
    /* Opened, it shows the file as it is, whoever wrote it last. */
    forget_written_file();
    state.manage_dialog = dialog;
    start_preview(dialog);
    fill_list(dialog, 0);
    set_status(dialog, 0, NULL);
    watch_step_keys();
    SetFocus(list_of(dialog));
    return FALSE;
}

/* Rename, the moves, the deletions and the lock act on one row: with
 * several selected, the status says so and nothing is done. */
static BOOL several_selected(HWND dialog, int id)
{
    if (id == IDCANCEL || id == IDC_MANAGE_UNDO || id == IDC_MANAGE_REDO ||
        id == IDC_MANAGE_EXPORT || id == IDC_MANAGE_IMPORT || id == IDC_MANAGE_LIST ||
        SendMessageA(list_of(dialog), LB_GETSELCOUNT, 0, 0) <= 1)
        return FALSE;
    set_status(dialog, IDS_SELECT_ONE, NULL);
    if (id == IDC_MANAGE_LOCKED)
        update_buttons(dialog, NULL);
    return TRUE;
}

static INT_PTR on_command(HWND dialog, WPARAM wparam)
{
    if (preview_command(dialog, wparam))
        return TRUE;
    if (several_selected(dialog, LOWORD(wparam)))
        return TRUE;
    switch (LOWORD(wparam)) {
    case IDCANCEL:
        end_manage_dialog(dialog);
        return TRUE;
    case IDC_MANAGE_UNDO:
        on_step(dialog, IDM_UNDO);
        return TRUE;
    case IDC_MANAGE_REDO:
        on_step(dialog, IDM_REDO);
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
    case IDC_MANAGE_DELETE_SETUP:
        on_delete_setup(dialog);
        return TRUE;
    case IDC_MANAGE_LOCKED:
        on_lock(dialog);
        return TRUE;
    case IDC_MANAGE_EXPORT:
        on_export(dialog);
        return TRUE;
    case IDC_MANAGE_IMPORT:
        on_import(dialog);
        return TRUE;
    case IDC_MANAGE_LIST:
        if (HIWORD(wparam) == LBN_SELCHANGE)
            update_buttons(dialog, NULL);
        else if (HIWORD(wparam) == LBN_DBLCLK &&
                 IsWindowEnabled(GetDlgItem(dialog, IDC_MANAGE_RENAME)))
            on_rename(dialog);
        return TRUE;
    }
    return FALSE;
}

static INT_PTR CALLBACK manage_dialog_proc(HWND dialog, UINT message, WPARAM wparam,
                                           LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        return on_init_dialog(dialog);
    case WM_DRAWITEM:
        return draw_manage_preview(dialog, reinterpret_cast<const DRAWITEMSTRUCT *>(lparam));
    case WM_COMMAND: {
        /* The dialog's steps come while the message that opened it waits. */
        INT_PTR handled = on_command(dialog, wparam);
        show_report();
        return handled;
    }
    case WM_CLOSE:
        end_manage_dialog(dialog);
        return TRUE;
    }
    return FALSE;
}

/* Modal over the host as the name dialog is: the main window takes no
 * input meanwhile. Made Unicode, so that its template's texts read whole
 * in the UI language whatever the code page. */
void manage_workspaces(FilterTable *table)
{
    HWND main_window = state.main_entry.window;
    if (main_window)
        EnableWindow(main_window, FALSE);
    state.open_dialogs++;
    DialogBoxParamW(state.instance, MAKEINTRESOURCEW(IDD_MANAGE), table->window,
                    manage_dialog_proc, 0);
    release_rows(state.manage_rows, state.manage_row_count);
    state.manage_rows = NULL;
    state.manage_row_count = 0;
    state.open_dialogs--;
    if (main_window)
        EnableWindow(main_window, TRUE);
}
