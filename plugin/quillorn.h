/*
 * The plug-in's one module-wide state record, `state`, and through the
 * folders' headers the functions each source file offers the others: every
 * source file includes this header. Everything runs on the host's window
 * thread, so the state needs no lock.
 */
#ifndef QUILLORN_H
#define QUILLORN_H

#include "plugin/plugin.h"
#include "windows/windows.h"
#include "workspace/workspace.h"
#include "ui/ui.h"

/* The Options menu's checks, each a value of the state record; which item
 * shows it, the key the host stores it under and its default are
 * plugin/lifecycle.cpp's table. */
enum Option { OPTION_AUTO_LOAD, OPTION_KEEP_ON_SCREEN, OPTION_FOLLOW_MONITORS, OPTION_COUNT };

struct PluginState {
    /* The host and the plug-in's own window. */
    HINSTANCE instance;          /* the library, for its resources */
    FilterTable *host_table;     /* the record and context the last plug-in */
    void *host_context;          /* window message came with, to ask the host
                                    whether it is busy between messages */
    int messages;                /* the plug-in window's messages under way */

    /* The managed windows. */
    FilterTable **entries;       /* the host's filter records, borrowed */
    int entry_count;             /* capacity until discovery, then the entries */
    FilterTable main_entry;      /* "/main": only name and window are used */
    FilterTable exdlg_entry;     /* "/exdlg": only name and window are used */
    int *name_order;             /* entry positions in name order while a
                                    workspace loads, else null */
    int name_order_count;        /* the positions in name_order */

    /* The workspace file. */
    char ini_path[MAX_PATH];     /* the workspace file; empty when unusable */
    char *spare_bytes;           /* the buffer of a released workspace file
                                    read, for the next read; or null */
    DWORD spare_capacity;        /* the bytes spare_bytes has room for */
    char *written_bytes;         /* the file as this plug-in's last rewrite
                                    left it, until the next read; or null */
    DWORD written_size;          /* its bytes, the NUL after them left out */
    DWORD written_capacity;      /* the room in written_bytes' buffer */
    FileStamp written_stamp;     /* the file as that rewrite left it */

    /* The menu and its items. */
    HMENU menu;                  /* the menu bar, attached to the plug-in window */
    UINT next_workspace_id;      /* the id the next added workspace gets */
    UINT registered_ids;         /* workspace ids given host shortcuts at start */

    /* The model the menus are drawn from (ui/workspace_menu.cpp). */
    Workspace *workspaces;       /* the Workspace submenu's workspaces in its
                                    order, item k for workspaces[k]: the
                                    file's order as last read or changed
                                    here; null before the first */
    int workspace_count;         /* the workspaces listed */
    int workspace_room;          /* the room in workspaces */
    UINT in_use;                 /* the id of the workspace restored or saved
                                    last, which its item's mark shows; 0
                                    for none */
    BOOL options[OPTION_COUNT];  /* each Option on or off, as its check shows */
    ManageRow *manage_rows;      /* the rows the Manage workspaces dialog's
                                    list shows while it is open, else null
                                    (ui/manage_dialog.cpp) */
    int manage_row_count;        /* the rows in manage_rows */

    /* Undo and Redo (ui/undo.cpp). */
    UndoStep *undo_steps;        /* the changes Undo takes back, the last
                                    at the end; null until the first */
    int undo_count;              /* the steps in undo_steps */
    UndoStep *redo_steps;        /* the undone changes Redo makes again, the
                                    last undone at the end; null until the
                                    first */
    int redo_count;              /* the steps in redo_steps */
    FileStamp file_stamp;        /* the workspace file as the last recorded
                                    change or undo left it */

    /* The display and monitors (windows/reachable.cpp). */
    BOOL display_known;          /* the next five hold the display as it was
                                    at the first question during the plug-in
                                    window's current message */
    int caption_height;          /* SM_CYCAPTION then */
    int small_caption_height;    /* SM_CYSMCAPTION then */
    RECT work_areas[KNOWN_WORK_AREAS]; /* the monitors' work areas then, the
                                    first KNOWN_WORK_AREAS of them */
    int work_area_count;         /* the work areas known */
    int monitor_count;           /* the monitors enumerated then, their
                                    work areas read or not */

    /* Moves in a batch (windows/deferred_moves.cpp). */
    struct DeferredMove *moves;  /* the moves of the load or gather under
                                    way, kept to be made in one batch; null
                                    outside them, or without the memory
                                    (windows/deferred_moves.cpp) */
    HWND batch_parent;           /* the parent the kept moves' windows share */
    int move_count;              /* the moves kept */
    int move_capacity;           /* the room in moves */

    /* Follow monitor changes (ui/follow_monitors.cpp). */
    int open_dialogs;            /* the plug-in's dialogs open now, which a
                                    workspace followed to new monitors waits
                                    for (ui/follow_monitors.cpp) */
    Setup follow_setup;          /* the monitors the last tick read */
    int follow_readings;         /* the ticks in a row that read them since
                                    the last display change */
    UINT_PTR follow_timer;       /* the thread timer of that wait while it
                                    runs, else 0 */
    Setup setup_in_force;        /* the monitors at the last restore or save
                                    of a workspace; count 0 before any */

    /* The Manage dialog (ui/manage_dialog.cpp), its Ctrl+Z and Ctrl+Y
       (ui/manage_steps.cpp) and its picture (ui/manage_preview.cpp). */
    HWND manage_dialog;          /* the Manage dialog while it is open, which
                                    the keys and display changes reach; or
                                    null */
    HHOOK manage_keys;           /* the message filter hook that gives it the
                                    keys, or null */

    /* The title's report (ui/status_title.cpp). */
    HWND plugin_window;          /* the window whose title reports the last
                                    step (ui/status_title.cpp) */
    WCHAR *title;                /* its title as the host gave it last, or
                                    null before the first report */
    WCHAR *shown_title;          /* the title the plug-in set last, or null */
    WCHAR *report;               /* the report kept to be shown at the end of
                                    the message that made it, or null */

    /* The last steps, and what a load or a save did that its report says
     * (ui/status_title.cpp, ui/last_steps.cpp). */
    WCHAR *recent[RECENT_REPORTS]; /* the last reports whole, a ring; null
                                    slots before the first reports */
    int recent_next;             /* the slot the next report takes, past the
                                    newest */
    HWND last_steps;             /* File > Last steps while it is open, which
                                    a report made meanwhile refreshes */
    BOOL load_mapped;            /* the last load carried its arrangement
                                    over from other monitors */
    Setup load_mapped_from;      /* the monitors it was saved on then */
    BOOL load_found;             /* the last load read lines of its section:
                                    else the file has none, or was not read */
    BOOL save_kept;              /* the last save kept the arrangement of
                                    another setup beside today's */
    Setup save_kept_setup;       /* that setup then */

    /* The Update check: a load that changes nothing (workspace/save_load.cpp). */
    BOOL comparing;              /* the load under way changes nothing: it
                                    counts the windows it would change
                                    (windows_to_change) */
    int changed_windows;         /* the windows it counted */
    HWND last_changed;           /* the last of them, counted once */
    BOOL compared_locked;        /* whether the lines it read hold the lock */
    int compared_lines;          /* the lines it read: none, no such section */

    /* The picture of an arrangement (windows/preview_model.cpp). */
    PreviewModel *preview;       /* while a load that changes nothing fills
                                    a picture with where it would put each
                                    window (preview_restore), else null */
};

extern PluginState state;

#endif
