/*
 * What the user does with workspaces: save the arrangement under a name
 * asked for in the name dialog, open one, delete one; and Auto load, which
 * on the host's signal restores the workspace named exactly by the checked
 * entry of the host's fifth menu, so a save gives its section the case
 * typed.
 *
 * Every name is the one the state record keeps for the item's workspace,
 * whole, so a command acts on the workspace the item stands for.
 */
#include "quillorn.h"
#include "resource.h"

enum { HOST_PROFILE_MENU = 4 };

/* Copies at most size - 1 bytes without splitting a double-byte character. */
static void copy_whole_characters(char *target, const char *source, int size)
{
    int n = 0;
    while (source[n]) {
        int step = (IsDBCSLeadByte(static_cast<BYTE>(source[n])) && source[n + 1]) ? 2 : 1;
        if (n + step > size - 1)
            break;
        for (int i = 0; i < step; i++, n++)
            target[n] = source[n];
    }
    target[n] = '\0';
}

static void propose_name(FilterTable *table, void *context, char name[MAX_PATH])
{
    HostServices *host = table->services;
    const char *context_name = NULL;
    if (host->has_context_name(context))
        context_name = host->context_name(context, 0);
    if (context_name) {
        copy_whole_characters(name, context_name, MAX_PATH);
        return;
    }
    if (!LoadStringA(table->instance, IDS_DEFAULT_WORKSPACE, name, MAX_PATH))
        name[0] = '\0';
}

/* A save that kept another setup's arrangement names that setup. */
static void report_save(const char *name, int saved, BOOL over, const char *old_name)
{
    WCHAR *kept = state.save_kept
                      ? static_cast<WCHAR *>(GlobalAlloc(GPTR, SETUP_NAME_ROOM * sizeof(WCHAR)))
                      : NULL;
    BOOL named = kept && setup_name(&state.save_kept_setup, NULL, kept, SETUP_NAME_ROOM);
    report_saved(name, saved, over, old_name, named ? kept : NULL);
    free_text(kept);
}

/* Listed only once it is in the file, so the menu never shows a workspace
 * that a read-only file or a window-less host left unsaved. A name that
 * matches a listed workspace's, as section names match, is a save into that
 * workspace and its item; the submenu is searched once. Once saved, the
 * workspace takes the case typed (workspace/file_steps.cpp), its item too,
 * and Undo takes back both in one step. */
void save_named(const char *typed)
{
    int position = find_workspace(typed);
    char *listed = position >= 0 ? copy_text(workspace_name(position)) : NULL;
    const char *name = listed ? listed : typed;
    UndoStep step = {};
    NamedSave done = {};
    int saved = save_by_name(name, typed, &step, &done);
    if (saved > 0) {
        if (position < 0)
            add_workspace_item(name);
        step.kind = step.lines ? UNDO_SAVE_OVER : UNDO_SAVE_NEW;
        step.marked_before = state.in_use;
        step.old_name = done.other_case && step.lines ? retype_section(typed) : NULL;
        step.name = copy_text(step.old_name ? typed : name);
        BOOL over = position >= 0 || step.lines;
        /* A new item is the first of its name: there was none before. The
         * section retyped is the first of the name too, and so its item. */
        if (position < 0)
            position = find_workspace(name);
        if (step.old_name && position >= 0)
            rename_workspace_item(position, typed);
        report_save(step.old_name ? typed : name, saved, over, step.old_name);
        if (done.captured && step.name)
            record_undo(&step, &done.stamp);
        if (position >= 0)
            mark_workspace_item(state.workspaces[position].id);
        remember_setup();
    } else if (saved == SAVE_LOCKED) {
        report(IDS_REPORT_LOCKED, name, NULL);
    } else if (saved == SAVE_REFUSED) {
        report(IDS_REPORT_SAVE_NO_ROOM, name, NULL);
    } else {
        report_failure(IDS_REPORT_SAVE_FAILED, name, done.error);
    }
    release_step(&step);
    free_text(listed);
}

void save_flow(FilterTable *table, void *context)
{
    char name[MAX_PATH];
    propose_name(table, context, name);
    HWND main_window = state.main_entry.window;
    if (main_window)
        EnableWindow(main_window, FALSE);
    if (run_name_dialog(table->instance, table->window, name) == IDOK)
        save_named(name);
    if (main_window)
        EnableWindow(main_window, TRUE);
}

/* Says whether the arrangement was carried over from other monitors, and
 * from which, as the Manage dialog names them; and that it restored
 * nothing when the file held no line of it to read (taken out by another
 * program, or the file held shut by one). */
static void open_workspace(UINT id, BOOL after_change)
{
    const char *name = workspace_name(workspace_of_id(id));
    if (name && name[0]) {
        state.load_mapped = FALSE;
        state.load_found = FALSE;
        if (load_workspace(name))
            mark_workspace_item(id);
        remember_setup();
        if (!state.load_found) {
            report_in_file(IDS_REPORT_NOT_RESTORED, name);
            return;
        }
        WCHAR *from = state.load_mapped && !after_change
                          ? static_cast<WCHAR *>(GlobalAlloc(GPTR, SETUP_NAME_ROOM * sizeof(WCHAR)))
                          : NULL;
        if (from && setup_name(&state.load_mapped_from, NULL, from, SETUP_NAME_ROOM))
            report_with(IDS_REPORT_RESTORED_MAPPED, name, from);
        else
            report(after_change ? IDS_REPORT_RESTORED_FOLLOWED : IDS_REPORT_RESTORED, name, NULL);
        free_text(from);
    }
}

void open_workspace_command(UINT id)
{
    open_workspace(id, FALSE);
}

void restore_after_change(UINT id)
{
    open_workspace(id, TRUE);
}

/* The item goes only once its section has left the file, so that a file
 * that cannot be written keeps both. */
UINT delete_section_and_item(const WorkspaceFile *file, int i, int position)
{
    UndoStep step = {};
    int outcome = delete_section(file, i, &step);
    if (outcome == STEP_LOCKED) {
        report(IDS_REPORT_LOCKED, step.name, NULL);
    } else if (outcome == STEP_DONE) {
        take_out_item(position, &step);
        report(IDS_REPORT_DELETED, step.name, NULL);
        record_undo(&step, &file->stamp);
    } else {
        report_failure(IDS_REPORT_DELETE_FAILED, step.name, GetLastError());
    }
    release_step(&step);
    return outcome == STEP_DONE ? 0 : outcome == STEP_LOCKED ? IDS_LOCKED : IDS_NOT_CHANGED;
}

/* The change cannot be undone, as the file's bytes were not read. */
UINT delete_through_profile(const char *name, int position)
{
    int outcome = delete_by_profile(name);
    if (outcome == STEP_NAME_SHARED) {
        report(IDS_REPORT_NOT_DELETED_SHARED, name, NULL);
        return IDS_NAME_SHARED;
    }
    if (outcome == STEP_LOCKED) {
        report(IDS_REPORT_LOCKED, name, NULL);
        return IDS_LOCKED;
    }
    if (outcome == STEP_FAILED) {
        report_failure(IDS_REPORT_DELETE_FAILED, name, GetLastError());
        return IDS_NOT_CHANGED;
    }
    take_out_item(position, NULL);
    report(IDS_REPORT_DELETED, name, NULL);
    return 0;
}

/* The item stands for the section at its place (ui/workspace_changes.cpp).
 * An item whose section is no longer there goes in any case. */
UINT delete_workspace_command(int position)
{
    const char *listed = workspace_name(position);
    /* The item goes with its name: the name is this step's own copy. */
    char *name = listed ? copy_text(listed) : NULL;
    if (!name)
        return IDS_NOT_CHANGED;
    WorkspaceFile file;
    UINT status = 0;
    if (!read_workspace_file(&file)) {
        status = delete_through_profile(name, position);
    } else {
        int i = section_of_item(&file, position);
        if (i >= 0) {
            status = delete_section_and_item(&file, i, position);
        } else {
            delete_unlisted(&file, name);
            take_out_item(position, NULL);
            report(IDS_REPORT_DELETED, name, NULL);
        }
        release_workspace_file(&file);
    }
    free_text(name);
    return status;
}

/* The host is asked whether it is busy before Auto load's check is looked
 * at, as always; a busy host skips Auto load, which says so only when
 * checked. */
void on_host_notify(FilterTable *table, void *context, WPARAM wparam)
{
    if (wparam != 0)
        return;
    BOOL busy = table->services->context_busy(context) != 0;
    if (!state.options[OPTION_AUTO_LOAD])
        return;
    if (busy)
        report(IDS_REPORT_AUTO_BUSY, NULL, NULL);
    else
        auto_load();
}

/* A listed workspace the file no longer holds was not found either. */
static void load_named(const char *wanted)
{
    BOOL found = FALSE;
    for (int j = 0; j < state.workspace_count; j++) {
        const Workspace *workspace = &state.workspaces[j];
        if (workspace->name[0] && lstrcmpA(workspace->name, wanted) == 0) {
            state.load_found = FALSE;
            if (load_workspace(workspace->name))
                mark_workspace_item(workspace->id);
            remember_setup();
            found = found || state.load_found;
        }
    }
    report(found ? IDS_REPORT_AUTO_LOADED : IDS_REPORT_AUTO_MISSING, wanted, NULL);
}

/* The host's entries end at a separator. An entry is told from one by its
 * type: GetMenuState puts a submenu's item count in its high byte, where a
 * count of 8 to 15 (24 to 31, ...) sets the separator's bit. A caption is
 * read as a name, so an entry matches a workspace of the same name whether
 * the host doubles an '&' in its captions or not. */
void auto_load(void)
{
    HMENU host = GetSubMenu(GetMenu(state.main_entry.window), HOST_PROFILE_MENU);
    if (!host || !workspace_menu())
        return;
    int host_count = GetMenuItemCount(host);
    for (int i = 0; i < host_count; i++) {
        MENUITEMINFOW item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_STATE;
        if (!GetMenuItemInfoW(host, i, TRUE, &item) || (item.fType & MFT_SEPARATOR))
            return;
        if (!(item.fState & MFS_CHECKED))
            continue;
        char *wanted = read_menu_name(host, i, MF_BYPOSITION);
        if (wanted && wanted[0])
            load_named(wanted);
        free_text(wanted);
    }
}
