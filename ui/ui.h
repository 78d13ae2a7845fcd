/*
 * ui/: what the user sees and does. The plug-in window's procedure, the
 * workspaces the menus are drawn from, the Workspace and List submenus
 * and the host's shortcuts, the commands on workspaces and Auto load, the
 * name, rename and Manage workspaces dialogs, Undo and Redo, Follow
 * monitor changes, File > Update workspace, the report of the last step
 * in the plug-in window's title, and File > Last steps. It asks
 * workspace/ for the file and windows/ for the windows.
 */
#ifndef QUILLORN_UI_H
#define QUILLORN_UI_H

#include "windows/windows.h"
#include "workspace/workspace.h"

/* The types. */

/* ui/workspace_menu.cpp: a workspace the Workspace submenu lists. */
struct Workspace {
    char *name;              /* its section's name, as the file gave it */
    UINT id;                 /* its item's command id */
};

/* ui/manage_dialog.cpp: a row of its list as the list shows it, kept
 * while the dialog is open. */
struct ManageRow {
    WCHAR *text;             /* the mark, a tab, the keys, a tab, the name */
    int mark, key, name;     /* the widths of the three, in the list's font */
};

/* ui/undo.cpp */
/* One workspace change that Undo can take back and Redo make again. */
enum UndoKind { UNDO_DELETE, UNDO_SAVE_NEW, UNDO_SAVE_OVER, UNDO_RENAME, UNDO_MOVE,
                UNDO_DELETE_SETUP, UNDO_LOCK, UNDO_UNLOCK, UNDO_IMPORT_ONE, UNDO_IMPORT,
                UNDO_KIND_COUNT /* the kinds, each a row of undo_kinds */ };
struct UndoStep {
    int kind;                /* an UndoKind */
    char *name;              /* the workspace's name once changed (deleted:
                                the name it had) */
    char *old_name;          /* a rename, or a save that gave its section
                                the case typed: the name before it */
    char *lines;             /* a deletion, a save over a workspace, a
                                setup's deletion, a lock or an unlock: the
                                section's bytes before it; an import: the
                                whole file's; else null */
    DWORD lines_size;        /* the bytes in lines */
    int place;               /* a deletion, rename or move: the section's
                                place among the file's sections before it;
                                a save once undone: its place after it; an
                                import: the place of the first section it
                                added */
    int moved_to;            /* a move: its place after it */
    int menu_position;       /* a deletion, or a new save once undone: where
                                its item was */
    UINT menu_id;            /* the same: the id its item had */
    char *redo_lines;        /* a save once undone, a setup's deletion, a
                                lock or an unlock: the section's bytes as
                                the change wrote them; an import: the whole
                                file's; else null */
    DWORD redo_size;         /* the bytes in redo_lines */
    BOOL menu_marked;        /* the same: whether its item carried the mark
                                of the workspace in use; any save once
                                undone: whether its undo took the mark */
    UINT marked_before;      /* a save: the id of the item that carried the
                                mark before it, 0 for none; once undone, the
                                one its undo left marked. A deletion: 0, as
                                that of the marked item leaves none marked */
};

/* ui/follow_monitors.cpp: Options > Follow monitor changes, started on
 * each WM_DISPLAYCHANGE, stopped once it has loaded or found the monitors
 * as they were, when unchecked and at exit. remember_setup records the
 * monitors a restore or a save leaves in force. */
void follow_display_change(void);
void stop_following(void);
void remember_setup(void);

/* ui/manage_dialog.cpp: the Manage workspaces dialog. */
void manage_workspaces(FilterTable *table);

/* ui/manage_steps.cpp: the Manage dialog's Undo and Redo buttons, and
 * its keys Ctrl+Z and Ctrl+Y from watch_step_keys to unwatch_step_keys. */
void update_step_buttons(HWND dialog);
void watch_step_keys(void);
void unwatch_step_keys(void);

/* ui/manage_failure.cpp: the Manage dialog's line for a change the file
 * did not take, with its reason where one is known (%s: the file's name),
 * else IDS_NOT_CHANGED. */
UINT not_changed_reason(void);
/* ui/manage_share.cpp: export of the `count` sections `chosen` from the
 * Manage dialog (the first names the file), and import from it and from
 * the File menu. Each gives 0 or the string id of the status the
 * Manage dialog shows; add_imported_items gives the sections of the file's
 * bytes from place `from` on their items. */
UINT export_workspace(HWND owner, const WorkspaceFile *file, const int *chosen, int count);
/* The same for a file only the profile functions read: the workspaces of
 * these names as they read them. */
UINT export_listed(HWND owner, char *const *names, int count);
UINT import_workspaces(HWND owner);
void import_from_menu(FilterTable *table);
void add_imported_items(const char *bytes, DWORD size, int from);

/* ui/import_dialog.cpp: what an import file holds, and the choice for each
 * name already taken; IDOK to import as chosen. */
struct ImportRun {
    const WCHAR *path;       /* the import file */
    UINT refusal;            /* why it is refused, a string id; or 0 */
    WorkspaceFile import;    /* its bytes and sections, unless refused */
    WorkspaceFile file;      /* the workspace file as read for it; or, for
                                one only the profile functions read, its
                                sections as they list them */
    BOOL by_profile;         /* written through the profile functions */
    ImportItem *items;       /* one per section of import */
    PreviewModel picture;    /* the selected section's first arrangement */
};
INT_PTR run_import_dialog(HWND owner, ImportRun *run);

/* ui/manage_setups.cpp: `control`'s text names the setups (none: empty);
 * choose_setup gives the index of the one the user chose, or -1.
 * setup_name is the name every text gives a setup, told apart from every
 * other of `among` (null: none), in at most `room` characters with its
 * NUL; SETUP_NAME_ROOM holds any. FALSE when it does not fit. */
enum { SETUP_NAME_ROOM = 4096 };
void show_setups(HWND control, const HeldSetups *held);
int choose_setup(HWND button, const HeldSetups *held);
BOOL setup_name(const Setup *setup, const HeldSetups *among, WCHAR *out, int room);
/* Reports setup k of `held` deleted from workspace `name`. */
void report_setup_deleted(const char *name, const HeldSetups *held, int k);

/* ui/last_steps.cpp: File > Last steps, the reports status_title.cpp
 * keeps whole in state.recent, newest first. */
enum { RECENT_REPORTS = 16 };
void show_last_steps(FilterTable *table);
void refresh_last_steps(void);

/* ui/manage_preview.cpp: the Manage dialog's picture of the selected
 * workspace, its setup choice and its view "Where it will go". The dialog
 * starts and ends it, shows it each selection (the section's bytes as
 * section_lines gives them, or null; its setups as held_setups read
 * them), hands it its commands (TRUE: one of its own) and its WM_DRAWITEM;
 * refresh_preview redraws it after a display change. */
void start_preview(HWND dialog);
void end_preview(HWND dialog);
void show_preview(HWND dialog, const char *name, const char *lines, DWORD size,
                  const HeldSetups *held);
void refresh_preview(HWND dialog);
BOOL preview_command(HWND dialog, WPARAM wparam);
BOOL draw_manage_preview(HWND dialog, const DRAWITEMSTRUCT *item);
/* The main window's and the dialog's names put in a filled model's
 * labels; FALSE when one cannot be loaded. */
BOOL name_preview_windows(PreviewModel *model);

/* ui/preview_draw.cpp: the model's picture drawn into `target` of `dc`,
 * in the font selected there. */
void draw_preview(HDC dc, const RECT *target, const PreviewModel *model);
/* The same for an owner-drawn control, double-buffered, in `font`. */
void draw_preview_item(const DRAWITEMSTRUCT *item, HGDIOBJ font, const PreviewModel *model);

/* ui/menu_caption.cpp: captions are read whole, of any length, into texts
 * allocated zero-filled (GlobalAlloc) and released with free_text; null
 * when there is no such item or no memory. `by` is MF_BYCOMMAND or
 * MF_BYPOSITION. read_menu_name gives the name the item stands for (every
 * doubled '&' single again), read_menu_caption the caption as it is and
 * read_wide_caption the same in UTF-16, with its length in units;
 * menu_caption_of gives the caption for a name (every '&' doubled), null
 * on no memory. */
char *read_menu_name(HMENU menu, UINT item, UINT by);
char *read_menu_caption(HMENU menu, UINT item, UINT by);
WCHAR *read_wide_caption(HMENU menu, UINT item, UINT by, int *length);
char *menu_caption_of(const char *name);

/* ui/name_dialog.cpp: a save's name is proposed and accepted in the
 * caller's buffer of MAX_PATH bytes. */
INT_PTR run_name_dialog(HINSTANCE instance, HWND owner, char *buffer);

/* ui/name_field.cpp: the field a name is typed into. field_name gives the
 * name as the file will hold it, allocated; null when there is none, when
 * it holds a control character, or when its ANSI form takes `room` bytes
 * or more (room 0: any length). name_fits: the name is no longer than a
 * save takes. */
void filter_name_field(HWND edit, const char *proposal, BOOL editable);
/* A field that explains itself: Ctrl+A selects it whole, and its dialog
 * gets WM_NAME_REFUSED (wparam: the character) for each character typed
 * and refused. is_refused_symbol: one refused for the symbols a name
 * cannot hold, not for the code page. */
enum { WM_NAME_REFUSED = WM_APP + 0x4E };
void explain_name_field(HWND edit);
BOOL is_refused_symbol(WCHAR character);
void release_name_field(HWND edit);
char *field_name(HWND edit, int room);
BOOL name_fits(const char *name);
WCHAR refused_in_field(HWND edit);
BOOL is_control(WCHAR character);

/* ui/rename_dialog.cpp: asks for section `place`'s new name and renames it
 * there at OK. FALSE when cancelled; else *status is 0 or the string id of
 * why the file was not changed. */
BOOL rename_dialog(HWND owner, int place, const char *name, UINT *status);

/* ui/routing.cpp: the plug-in window's procedure, where every command and
 * host signal arrives. */
BOOL __cdecl plugin_window_proc(HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam, void *context,
                                FilterTable *table);

/* ui/status_title.cpp: the plug-in window's title, as the host gave it,
 * then the report of the last step. A report's format takes the names (in
 * the ANSI code page) as %1 and %2; a failure's takes the name and the
 * reason, told from the file and from `error`, as GetLastError gave it
 * right after the failed write. Inside a plug-in window message, the last
 * report is kept until show_report, at the end of that message or of a
 * plug-in dialog's command. */
void remember_title(HWND window);
void release_title(void);
void show_report(void);
void report(UINT format, const char *first, const char *second);
/* The same with `extra`, a text of the plug-in's own, as %2. */
void report_with(UINT format, const char *name, const WCHAR *extra);
/* `over`: the save went into a workspace there was; `old_name`: the name
 * its section had before it took the case typed, or null; `kept_for`: the
 * setup whose arrangement the save kept beside today's, or null. */
void report_saved(const char *name, int windows, BOOL over, const char *old_name,
                  const WCHAR *kept_for);
/* The count of windows as %1 of `several`, `one` for 1, `none` for 0. */
void report_count(UINT several, UINT one, UINT none, int windows);
void report_failure(UINT format, const char *name, DWORD error);
void report_in_file(UINT format, const char *name);
/* The resource string with %1 and %2 replaced by the parts (null ones by
 * nothing), and an ANSI text in UTF-16; allocated, null on no memory. */
WCHAR *compose(UINT id, const WCHAR *const parts[2]);

/* ui/undo.cpp: the Undo and Redo lists of this run's changes, and the
 * File menu items that name the next of each. */
void record_undo(UndoStep *step, const FileStamp *before);
void release_step(UndoStep *step);
void undo_last(void);
void redo_last(void);
void update_undo_item(void);
void update_redo_item(void);
void release_undo(void);

/* ui/undo_kinds.cpp: one row per UndoKind, in its order; a step's is
 * undo_kinds[step->kind]. */
struct UndoWay {             /* a kind of step undone, or redone */
    UINT caption;            /* the Undo or Redo item's format: %1 the name */
    UINT report;             /* the report once done: %1 the name */
    /* the section the step is applied on, -1 when it is no longer there */
    int (*section)(const WorkspaceFile *file, const UndoStep *step);
    /* applies the step on that section: FALSE when the file was not
     * changed, with GetLastError telling why */
    BOOL (*apply)(const WorkspaceFile *file, UndoStep *step, int i);
};
struct UndoKindRow {
    int kind;                /* the UndoKind the row is for */
    BOOL tells_old_name;     /* the reports have the name before as %2 */
    UINT word;               /* the kind as the Manage dialog's buttons name
                                it before the name; 0: they show the menu's
                                caption, which names no workspace */
    UndoWay undo, redo;
};
extern const UndoKindRow undo_kinds[];

/* ui/update_command.cpp: File > Update workspace, named for the workspace
 * in use and what a load of it would change, each time the File menu
 * opens. */
void update_update_item(void);
void update_workspace(void);

/* ui/workspace_changes.cpp: items and sections by place, -1 for none. */
int item_of_section(const WorkspaceFile *file, int i);
int section_of_item(const WorkspaceFile *file, int position);
BOOL rename_workspace(const WorkspaceFile *file, int i, const char *name);
BOOL move_workspace(const WorkspaceFile *file, int from, int to);
/* Renames section i, when it is still named `old_name`, and records it for
 * Undo: 0 once done, IDS_NAME_TAKEN with the other workspace's name as
 * stored in *taken (allocated), or IDS_NOT_CHANGED. */
UINT rename_and_record(int i, const char *old_name, const char *name, char **taken);

/* ui/workspace_pairs.cpp: for each of `count` section names in file order
 * (null: none) the position of its workspace as item_of_section pairs it,
 * or with `first` the first whose name matches, as find_workspace finds
 * it; -1 for none. FALSE without the memory. */
BOOL pair_with_workspaces(char *const *names, int count, BOOL first, int *positions);

/* ui/workspace_commands.cpp: saving under a name, opening and deleting a
 * workspace, and Auto load. */
void save_flow(FilterTable *table, void *context);
/* Saves under `typed` as the name dialog's OK does. */
void save_named(const char *typed);
void open_workspace_command(UINT id);
/* The same, for Follow monitor changes: its report says why. */
void restore_after_change(UINT id);
/* These three give 0 once the workspace is gone, else the string id of
 * what kept it. */
UINT delete_workspace_command(int position);
UINT delete_section_and_item(const WorkspaceFile *file, int i, int position);
UINT delete_through_profile(const char *name, int position);
void on_host_notify(FilterTable *table, void *context, WPARAM wparam);
void auto_load(void);

/* ui/workspace_menu.cpp: the workspaces of the state record, the
 * Workspace submenu and the List submenu drawn from the record, the mark
 * of the workspace in use, and the commands registered in the host's
 * menus. Positions are the submenu's, -1 for none. */
HMENU workspace_menu(void);
void register_file_commands(FilterTable *table);
void build_workspace_menu(FilterTable *table);
void build_window_list(void);
void release_workspaces(void);
/* The name of the workspace at `position`, null for none. */
const char *workspace_name(int position);
int workspace_of_id(UINT id);
/* The first workspace whose name matches `name` as section names match. */
int find_workspace(const char *name);
void add_workspace_item(const char *name);
void insert_workspace_item(int position, UINT id, const char *name, BOOL marked);
/* `step` may be null for a change that goes on no Undo list. */
void take_out_item(int position, UndoStep *step);
void rename_workspace_item(int position, const char *new_name);
void move_workspace_item(int position, int before);
void mark_workspace_item(UINT id);
/* Whether the workspace at `position` is the one in use. */
BOOL marked_at(int position);

#endif
