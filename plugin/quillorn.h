/*
 * The plug-in's one module-wide state record and the functions each source
 * file offers the others. Everything runs on the host's window thread, so
 * the state needs no lock.
 */
#ifndef QUILLORN_H
#define QUILLORN_H

#include "filter_table.h"

/* One workspace change that Undo can take back and Redo make again. */
enum UndoKind { UNDO_DELETE, UNDO_SAVE_NEW, UNDO_SAVE_OVER, UNDO_RENAME, UNDO_MOVE,
                UNDO_DELETE_SETUP };
struct UndoStep {
    int kind;                /* an UndoKind */
    char *name;              /* the workspace's name once changed (deleted:
                                the name it had) */
    char *old_name;          /* a rename, or a save that gave its section
                                the case typed: the name before it */
    char *lines;             /* a deletion, a save over a workspace or a
                                setup's deletion: the section's bytes
                                before it, else null */
    DWORD lines_size;        /* the bytes in lines */
    int place;               /* a deletion, rename or move: the section's
                                place among the file's sections before it;
                                a save once undone: its place after it */
    int moved_to;            /* a move: its place after it */
    int menu_position;       /* a deletion, or a new save once undone: where
                                its item was */
    UINT menu_id;            /* the same: the id its item had */
    char *redo_lines;        /* a save once undone, or a setup's deletion:
                                the section's bytes as the change wrote
                                them, else null */
    DWORD redo_size;         /* the bytes in redo_lines */
    BOOL menu_marked;        /* the same: whether its item carried the mark
                                of the workspace in use; any save once
                                undone: whether its undo took the mark */
    UINT marked_before;      /* a save: the id of the item that carried the
                                mark before it, 0 for none; once undone, the
                                one its undo left marked. A deletion: 0, as
                                that of the marked item leaves none marked */
};
/* The workspace file's size and last write, which tell whether other hands
 * have written it since; all zero for a file that is not there. */
struct FileStamp {
    DWORD size_low, size_high;
    FILETIME written;
};

/* The monitors a workspace was saved on, or Windows reports now: at most
 * SETUP_MONITORS of them, in one order (by rcMonitor's left, then top, then
 * right, then bottom), so that two readings of the same desk compare equal.
 * A workspace keeps at most SETUP_ARRANGEMENTS arrangements, one a setup. */
enum { SETUP_MONITORS = 16, SETUP_ARRANGEMENTS = 4 };
struct SetupMonitor {
    RECT monitor;            /* rcMonitor */
    RECT work;               /* rcWork */
};
struct Setup {
    int count;               /* the monitors, 1 to SETUP_MONITORS */
    int primary;             /* the primary one's index */
    SetupMonitor monitors[SETUP_MONITORS];
};
/* Which of today's monitors each saved one corresponds to. */
struct MonitorMatch {
    int to[SETUP_MONITORS];  /* today's index for each saved index */
    int by_rect;             /* saved monitors matched by their rectangle */
    int by_size;             /* and by their size alone */
};

/* The work areas kept for one message; a title bar none of them holds is
 * looked for again on every monitor (windows/reachable.cpp). */
enum { KNOWN_WORK_AREAS = 16 };

struct PluginState {
    HINSTANCE instance;          /* the library, for its resources */
    HMENU menu;                  /* the menu bar, attached to the plug-in window */
    FilterTable **entries;       /* the host's filter records, borrowed */
    int entry_count;             /* capacity until discovery, then the entries */
    FilterTable main_entry;      /* "/main": only name and window are used */
    FilterTable exdlg_entry;     /* "/exdlg": only name and window are used */
    char ini_path[MAX_PATH];     /* the workspace file; empty when unusable */
    UINT next_workspace_id;      /* the id the next added workspace gets */
    UINT registered_ids;         /* workspace ids given host shortcuts at start */
    int *name_order;             /* entry positions in name order while a
                                    workspace loads, else null */
    int name_order_count;        /* the positions in name_order */
    UndoStep *undo_steps;        /* the changes Undo takes back, the last
                                    at the end; null until the first */
    int undo_count;              /* the steps in undo_steps */
    FileStamp file_stamp;        /* the workspace file as the last recorded
                                    change or undo left it */
    char *spare_bytes;           /* the buffer of a released workspace file
                                    read, for the next read; or null */
    DWORD spare_capacity;        /* the bytes spare_bytes has room for */
    BOOL display_known;          /* the next four hold the display as it was
                                    at the first question during the plug-in
                                    window's current message */
    int caption_height;          /* SM_CYCAPTION then */
    int small_caption_height;    /* SM_CYSMCAPTION then */
    RECT work_areas[KNOWN_WORK_AREAS]; /* the monitors' work areas then, the
                                    first KNOWN_WORK_AREAS of them */
    int work_area_count;         /* the work areas known */
    HWND plugin_window;          /* the window whose title reports the last
                                    step (ui/status_title.cpp) */
    WCHAR *title;                /* its title as the host gave it, or null */
    UndoStep *redo_steps;        /* the undone changes Redo makes again, the
                                    last undone at the end; null until the
                                    first */
    int redo_count;              /* the steps in redo_steps */
    struct DeferredMove *moves;  /* the moves of the load or gather under
                                    way, kept to be made in one batch; null
                                    outside them, or without the memory
                                    (windows/deferred_moves.cpp) */
    HWND batch_parent;           /* the parent the kept moves' windows share */
    int move_count;              /* the moves kept */
    int move_capacity;           /* the room in moves */
    int open_dialogs;            /* the plug-in's dialogs open now, which a
                                    workspace followed to new monitors waits
                                    for (ui/follow_monitors.cpp) */
    FilterTable *host_table;     /* the record and context the last plug-in */
    void *host_context;          /* window message came with, to ask the host
                                    whether it is busy between messages */
    Setup follow_setup;          /* the monitors the last tick read */
    int follow_readings;         /* the ticks in a row that read them since
                                    the last display change */
};

extern PluginState state;
extern FilterTable exported_table;

/* plugin/strings.cpp */
char *load_string_copy(HINSTANCE instance, UINT id);
char *copy_text(const char *text);
void free_text(void *text);

/* plugin/lifecycle.cpp */
BOOL __cdecl plugin_init(FilterTable *table);
BOOL __cdecl plugin_update(FilterTable *table);
BOOL __cdecl plugin_exit(FilterTable *table);

/* windows/placement_text.cpp */
enum { FIELD_SHOWN, FIELD_LEFT, FIELD_TOP, FIELD_WIDTH, FIELD_HEIGHT,
       FIELD_OPACITY, FIELD_COUNT };
enum { SHOWN_BIT = 1, TOPMOST_BIT = 2, MAXIMIZED_BIT = 4 };
struct Placement {
    int field[FIELD_COUNT];
    int count;               /* the fields read, 0 to FIELD_COUNT */
};
/* The fields of the first `length` bytes of `text`. */
void parse_placement(const char *text, int length, Placement *placement);
void keep_hand_edits(char value[64], const char *old, BOOL quoted);
BOOL has_hand_edits(const char *value, int length);

/* windows/placement.cpp */
BOOL format_placement(HWND window, char text[64]);
/* `mapping`, or null: the saved monitors the line's position is carried
 * from (workspace/arrangement.cpp). */
void apply_placement(HWND window, const char *text, UINT extra_flags,
                     BOOL apply_shown, const struct LineMapping *mapping);
void set_shown(HWND window, BOOL shown);
void center_on_screen(HWND window);

/* windows/normal_rect.cpp */
BOOL read_normal_rect(HWND window, RECT *rect, BOOL *maximized);
BOOL write_normal_rect(HWND window, const RECT *rect, UINT show);

/* windows/deferred_moves.cpp: between begin_moves and end_moves, the
 * moves defer_move is given (SetWindowPos's arguments) are made together,
 * at the latest by end_moves. settle_moves makes those gathered so far
 * first when one is of `window`, or, with `reorders`, when one changes
 * the z-order. */
void begin_moves(void);
void defer_move(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
void settle_moves(HWND window, BOOL reorders);
void end_moves(void);

/* windows/reachable.cpp */
void keep_within_reach(HWND window, RECT *target, UINT *flags);
void title_bar_within(HWND window, const RECT *work, RECT *rect);
/* The windows it brought back within reach. */
int gather_windows(void);
void on_display_change(void);
BOOL keeps_on_screen(void);
/* The height of the window's title bar, as the rule grips it. */
int caption_height(HWND window);
void forget_display(void);

/* windows/managed.cpp */
void discover_windows(FilterTable *table);
void order_entries_by_name(void);
void release_entry_order(void);
HWND find_filter_window(const char *name);
HWND entry_window(int k);
const char *entry_name(int k);

/* workspace/ini_file.cpp */
BOOL form_ini_path(HINSTANCE instance);
char *read_profile_text(const char *section, const char *key);
/* The value written is left in `text`. */
BOOL write_placement(const char *section, const char *key, HWND window, char text[64]);
BOOL delete_workspace(const char *name);
char *quote_key(const char *name);
/* The profile functions' matching of section names (see its comment). */
BOOL same_workspace_name(const char *a, const char *b);

/* workspace/section_text.cpp: the rules of a section's text, each once. */
enum { SETUP_VARIANTS = 9 };
extern const char main_key[], exdlg_key[], setup_key[];
char ascii_upper(char c);
/* Keys as the profile functions match them. */
BOOL same_key(const char *a, int a_length, const char *b, int b_length, const BYTE lead[256]);
DWORD fnv_start(void);
DWORD fnv_add(DWORD hash, const char *bytes, int length, BOOL any_case);
/* The variant a key belongs to, 1 to SETUP_VARIANTS for "/N" and an
 * ordinary key, else 0; *ordinary gets the key past that prefix. */
int key_variant(const char *key, int length, const char **ordinary);
BOOL is_setup_key(const char *ordinary, int length);
BOOL is_window_key(const char *ordinary, int length);
/* A value as a read of it alone gives it: one pair of enclosing quotes
 * taken off. Its length; *start where it begins. */
int unquoted_value(const char *value, int length, const char **start);
DWORD line_sum(const char *ordinary, int key_length, const char *value, int value_length);
/* The sum a save lists for a window line, the value as read alone. */
DWORD monitor_sum(const char *ordinary, int key_length, const char *value, int value_length);
BOOL has_byte_order_mark(const BYTE *bytes, DWORD size);

/* workspace/file_rewrite.cpp */
/* Why a workspace file's bytes were not read; FILE_READ also when there is
 * no file to read (no path). */
enum FileRefusal { FILE_READ, FILE_UNICODE, FILE_LOCKED, FILE_TOO_LARGE, FILE_UNREADABLE,
                   FILE_UNCLEAR };
struct SectionSpan {
    DWORD start, end;            /* its bytes, from its '[' line on */
    DWORD name_start, name_end;  /* its name, blanks around it left out */
};
struct WorkspaceFile {
    char *bytes;                 /* the whole file, NUL after it */
    DWORD size;                  /* the bytes, the NUL left out */
    DWORD capacity;              /* the room in bytes' buffer */
    SectionSpan *sections;       /* the named sections in file order, null
                                    until split_sections */
    int count;                   /* the sections in sections */
    FileStamp stamp;             /* the file as it was read; kept on release */
    int refusal;                 /* a FileRefusal; kept on release */
};
BOOL read_workspace_bytes(WorkspaceFile *file);
BOOL read_workspace_file(WorkspaceFile *file);
void release_workspace_file(WorkspaceFile *file);
void release_spare_buffer(void);
/* Bytes start to end of the file, NUL after them, or null. */
char *file_text(const WorkspaceFile *file, DWORD start, DWORD end);
char *section_name(const WorkspaceFile *file, int i);
int find_section(const WorkspaceFile *file, const char *name);
char *section_lines(const WorkspaceFile *file, int i, DWORD *size);
BOOL file_stamp(FileStamp *stamp);
BOOL same_stamp(const FileStamp *a, const FileStamp *b);
BOOL rename_section(const WorkspaceFile *file, int i, const char *name);
BOOL move_section(const WorkspaceFile *file, int from, int to);
BOOL put_section(const WorkspaceFile *file, int i, const char *lines, DWORD size,
                 BOOL replace);

/* workspace/raw_scan.cpp */
struct RawSection {
    const BYTE *bytes;       /* the whole file, the caller's */
    DWORD header;            /* where the section's header line starts */
    DWORD body;              /* where the section's first line starts; 0
                                when the file has no such section */
    DWORD end;               /* where the line after its last one starts */
    DWORD name_start, name_end; /* its name as the file's split gives it */
    BOOL clear;              /* the file's split reads the file: every line
                                that may be a header is read alike by all */
};
void fill_lead_bytes(BYTE lead[256]);
/* FALSE when some system may read a line otherwise, or on no memory. */
BOOL split_sections(WorkspaceFile *file);
BOOL scan_section(const char *name, const BYTE *bytes, DWORD size, const BYTE lead[256],
                  RawSection *section);
BOOL shows_every_line(const RawSection *section, const char *lines);
char *lines_as_read(const RawSection *section);
/* One "key=value" line of a section, wherever it was read from: the key
 * and value as the profile functions read them (blanks around each
 * dropped), or key null for a comment, a blank line or a line without
 * '='. A line read from the file's bytes also has its place there. A save
 * marks a line it takes out with key_length -1, and one it keeps as it
 * stands and otherwise passes by (the header, a comment, a line without
 * '=', a key given twice) with -2. */
struct SectionLine {
    const char *key;
    int key_length;
    const char *value;       /* not NUL-ended, but where the reader says */
    int value_length;
    DWORD start, next;       /* its bytes, line end included; 0 when not
                                read from bytes */
    DWORD value_start;       /* where its value started there */
    BOOL rewritten;          /* a save gave it another value */
};
/* Each line of `size` bytes (a section's, as section_lines gives them) as
 * the file's split walks them. FALSE when a line may be read two ways, or
 * when `visit` gives FALSE. */
typedef BOOL (*LineVisitor)(void *context, const SectionLine *line);
BOOL walk_lines(const char *bytes, DWORD size, LineVisitor visit, void *context);

/* workspace/section.cpp */
struct SavedKey {
    const char *key;
    HWND window;
    BOOL readable;           /* value holds the window's placement */
    char value[64];
};
/* What a save did: written (or nothing to write), failed, left to
 * another way of writing, or refused before anything was written because
 * an arrangement would have been lost. */
enum SaveResult { SAVE_WRITTEN = 1, SAVE_FAILED = 0, SAVE_BY_PROFILE = -1, SAVE_BY_REWRITE = -2,
                  SAVE_REFUSED = -3 };
BOOL load_section(const char *name);
int save_section(const char *name, WorkspaceFile *file, const RawSection *raw,
                 const SavedKey *keys, int key_count);
int save_by_profile(const char *name, const SavedKey *keys, int key_count);
/* The one reader of a section's bytes (from its header line, as
 * section_lines gives them): every line with its place, the header, the
 * lines without a key and every repeat of a key kept as they stand (key
 * length -2; key null but for a repeat). Room for `room_for_keys` lines
 * more than a save may add; null on no memory or a line systems may read
 * two ways. */
SectionLine *read_section_lines(const char *bytes, DWORD size, int room_for_keys, int *count,
                                int *room, const BYTE lead[256]);
int longest_window_key(void);

/* workspace/save_load.cpp */
/* The windows whose placement was saved; 0 when none was written. */
int save_workspace(const char *name, WorkspaceFile *file, const RawSection *raw);
/* Whether the file was read for the workspace, found or not. */
BOOL load_workspace(const char *name);
void apply_entry(const char *key, const char *value, const struct LineMapping *mapping);

/* ui/menu_caption.cpp: captions are read whole, of any length, into texts
 * allocated zero-filled (GlobalAlloc) and released with free_text; null
 * when there is no such item or no memory. `by` is MF_BYCOMMAND or
 * MF_BYPOSITION. read_menu_name gives the name the item stands for (every
 * doubled '&' single again), read_menu_caption the caption as it is;
 * menu_caption_of gives the caption for a name (every '&' doubled), null
 * on no memory. */
char *read_menu_name(HMENU menu, UINT item, UINT by);
char *read_menu_caption(HMENU menu, UINT item, UINT by);
char *menu_caption_of(const char *name);

/* ui/workspace_menu.cpp */
HMENU workspace_menu(void);
void register_file_commands(FilterTable *table);
void build_workspace_menu(FilterTable *table);
void add_workspace_item(const char *name);
void insert_workspace_item(int position, UINT id, const char *name, BOOL marked);
void take_out_item(int position, UndoStep *step);
void rename_workspace_item(int position, const char *new_name);
void move_workspace_item(int position, int before);
void mark_workspace_item(UINT id);
/* Whether the item at `position` (none for -1) carries the mark. */
BOOL marked_at(HMENU menu, int position);
/* The id of the item carrying the mark, or 0 when none does. */
UINT marked_workspace_id(void);
int find_menu_item(HMENU menu, const char *name);

/* ui/follow_monitors.cpp: Options > Follow monitor changes, started on
 * each WM_DISPLAYCHANGE, stopped once it has loaded, when unchecked and at
 * exit. */
void follow_display_change(void);
void stop_following(void);

/* ui/routing.cpp */
BOOL __cdecl plugin_window_proc(HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam, void *context,
                                FilterTable *table);

/* ui/name_dialog.cpp: a save's name is proposed and accepted in the
 * caller's buffer of MAX_PATH bytes. */
INT_PTR run_name_dialog(HINSTANCE instance, HWND owner, char *buffer);

/* ui/workspace_commands.cpp */
void save_flow(FilterTable *table, void *context);
void open_workspace_command(UINT id);
/* These three give 0 once the workspace is gone, else the string id of
 * what kept it. */
UINT delete_workspace_command(int position);
UINT delete_section_and_item(const WorkspaceFile *file, int i, int position);
UINT delete_through_profile(const char *name, int position);
void on_host_notify(FilterTable *table, void *context, WPARAM wparam);
void auto_load(void);

/* ui/workspace_changes.cpp: items and sections by place, -1 for none. */
int item_of_section(const WorkspaceFile *file, int i);
int section_of_item(const WorkspaceFile *file, int position);
BOOL rename_workspace(const WorkspaceFile *file, int i, const char *name);
BOOL move_workspace(const WorkspaceFile *file, int from, int to);
/* Renames section i, when it is still named `old_name`, and records it for
 * Undo: 0 once done, IDS_NAME_TAKEN with the other workspace's name as
 * stored in *taken (allocated), or IDS_NOT_CHANGED. */
UINT rename_and_record(int i, const char *old_name, const char *name, char **taken);

/* ui/undo.cpp */
BOOL capture_section(WorkspaceFile *file, const RawSection *raw, const char *name,
                     UndoStep *step);
void record_undo(UndoStep *step, const FileStamp *before);
void release_step(UndoStep *step);
BOOL names_section(const WorkspaceFile *file, int i, const char *name);
BOOL put_back(const WorkspaceFile *file, const UndoStep *step, const char *lines, DWORD size);
/* Whether the step's item gets back the mark it carried when a deletion,
 * or the undo of a save, last took the mark from it: the mark is still
 * where that left it, as no restore or save has moved it since. */
BOOL mark_comes_back(const UndoStep *step);
void undo_last(void);
void redo_last(void);
void update_undo_item(void);
void update_redo_item(void);
void release_undo(void);

/* ui/redo.cpp */
int section_to_redo(const WorkspaceFile *file, const UndoStep *step);
BOOL make_again(const WorkspaceFile *file, UndoStep *step, int i);

/* ui/name_field.cpp: the field a name is typed into. field_name gives the
 * name as the file will hold it, allocated; null when there is none, when
 * it holds a control character, or when its ANSI form takes `room` bytes
 * or more (room 0: any length). */
void filter_name_field(HWND edit, const char *proposal, BOOL editable);
void release_name_field(HWND edit);
char *field_name(HWND edit, int room);
WCHAR refused_in_field(HWND edit);
BOOL is_control(WCHAR character);

/* ui/rename_dialog.cpp: asks for section `place`'s new name and renames it
 * there at OK. FALSE when cancelled; else *status is 0 or the string id of
 * why the file was not changed. */
BOOL rename_dialog(HWND owner, int place, const char *name, UINT *status);

/* ui/manage_dialog.cpp */
void manage_workspaces(FilterTable *table);

/* ui/status_title.cpp: the plug-in window's title, as the host gave it,
 * then the report of the last step. A report's format takes the names (in
 * the ANSI code page) as %1 and %2; a failure's takes the name and the
 * reason, told from the file and from `error`, as GetLastError gave it
 * right after the failed write. */
void remember_title(HWND window);
void release_title(void);
void report(UINT format, const char *first, const char *second);
void report_saved(const char *name, int windows);
void report_gathered(int windows);
void report_change(const UndoStep *step, BOOL redone);
void report_failure(UINT format, const char *name, DWORD error);

/* windows/monitor_match.cpp: setups compared and matched, and window
 * rectangles carried from a saved monitor to today's, with no call into
 * the system. */
void sort_setup(Setup *setup);
BOOL same_setup(const Setup *a, const Setup *b);
void match_monitors(const Setup *saved, const Setup *now, MonitorMatch *match);
/* Where monitor i stands from the setup's primary, by the larger offset of
 * their centres; SIDE_NONE for the primary and one centred on it. */
enum { SIDE_NONE, SIDE_LEFT, SIDE_RIGHT, SIDE_ABOVE, SIDE_BELOW };
int monitor_side(const Setup *setup, int i);
int home_monitor(const Setup *saved, const RECT *rect, int caption_height);
void map_rect(const RECT *from_work, const RECT *to_work, BOOL sizable, RECT *rect);
void map_window(const Setup *saved, const Setup *now, const MonitorMatch *match,
                int caption_height, BOOL sizable, RECT *rect);

/* windows/monitors.cpp: FALSE when Windows reports no monitor or more than
 * SETUP_MONITORS. */
BOOL read_setup(Setup *setup);

/* workspace/setup_line.cpp: the line an arrangement's save writes beside
 * its window lines, "/setup" (or "/N/setup" in variant N), naming the setup
 * it was saved on and the sum of each line it wrote. */
struct SetupLine {
    Setup setup;
    DWORD sequence;          /* the save's number: higher is more recent */
    const char *sums;        /* the sums as the value holds them, borrowed */
    int sum_count;
};
/* FALSE for a damaged line. */
BOOL parse_setup_line(const char *value, int length, SetupLine *line);
BOOL vouches(const SetupLine *line, DWORD sum);
/* Whether the line's sum, as a save writes it now or as 1.2.0 wrote it,
 * is listed. */
BOOL vouches_line(const SetupLine *line, const char *ordinary, int key_length,
                  const char *value, int value_length);
/* The setup lines of the ordinary lines (0) and of each variant: the
 * first of each, as the profile functions read the first of two lines
 * with one key. `quoted`: the values are as the lines hold them, with the
 * one pair of enclosing quotes a read of a value alone takes off. */
struct Arrangements {
    int line[SETUP_VARIANTS + 1];    /* the setup line's index, -1 for none */
    BOOL valid[SETUP_VARIANTS + 1];  /* it parses */
    BOOL intact[SETUP_VARIANTS + 1]; /* valid, and every sum it lists still
                                        matches a window line of its own:
                                        no other hands changed them since */
    SetupLine setup[SETUP_VARIANTS + 1];
};
void read_arrangements(const SectionLine *lines, int count, BOOL quoted, Arrangements *found);
/* The bytes format_setup_line may write, its NUL included. */
int setup_line_room(int sum_count);
int format_setup_line(char *text, DWORD sequence, const Setup *setup, const DWORD *sums,
                      int sum_count);

/* workspace/arrangement.cpp: the arrangement a load applies, chosen among
 * a section's ordinary lines and variants for today's setup. */
struct LineMapping {
    const Setup *saved;      /* the setup the line was saved on */
    const Setup *now;        /* today's */
    MonitorMatch match;      /* today's monitor for each saved one */
};
/* The lines' keys and values NUL-ended; `quoted`: the values are as the
 * lines hold them, still with the one pair of enclosing quotes that a read
 * of a value alone takes off, which is taken off in place. */
void apply_arrangement(SectionLine *lines, int count, BOOL quoted);

/* workspace/setup_delete.cpp: the setups a section's arrangements were
 * saved on, read from its bytes as section_lines gives them. */
struct HeldSetup {
    int variant;             /* 0 for the ordinary lines, else the variant's N */
    DWORD sequence;          /* its setup line's: higher is more recent */
    Setup setup;             /* as its setup line gives it */
};
struct HeldSetups {
    int count;
    BOOL unknown_ordinary;   /* the ordinary lines are of no known setup:
                                other hands changed them since their setup
                                line, or they have none */
    HeldSetup setups[1 + SETUP_VARIANTS]; /* the ordinary lines' first, when
                                their setup line is valid, then the valid
                                variants, the most recent first */
};
void held_setups(const char *lines, DWORD size, HeldSetups *held);
/* The section's bytes without the arrangement of held setup k, allocated;
 * null on no memory. */
char *without_setup(const char *lines, DWORD size, const HeldSetups *held, int k,
                    DWORD *new_size);

/* ui/manage_setups.cpp: `control`'s text names the setups (none: empty);
 * choose_setup gives the index of the one the user chose, or -1.
 * setup_name is the name every text gives a setup, told apart from every
 * other of `among` (null: none), in at most `room` characters with its
 * NUL; SETUP_NAME_ROOM holds any. FALSE when it does not fit. */
enum { SETUP_NAME_ROOM = 4096 };
void show_setups(HWND control, const HeldSetups *held);
int choose_setup(HWND button, const HeldSetups *held);
BOOL setup_name(const Setup *setup, const HeldSetups *among, WCHAR *out, int room);

/* workspace/variants.cpp: a save's arrangement set beside those of other
 * setups. A line given key_length -1 is one the save takes out. */
struct Variants {
    SectionLine *lines;      /* the new variant's lines, to follow all the
                                others; null for none */
    int count;               /* the lines in lines */
    char *keys;              /* their keys' bytes, each NUL-ended; the
                                values are borrowed */
    BOOL changed;            /* whether lines were taken out or renumbered */
    BOOL refused;            /* no variant number could be had for the
                                arrangement the save would replace */
    DWORD sequence;          /* the number the save's setup line takes */
    SectionLine *carried;    /* the window lines of the variant of today's
                                setup, keys past their "/N", for windows
                                the save cannot read; null for none */
    int carried_count;
    BOOL ordinary_today;     /* the ordinary lines were saved on today's
                                setup, and are as that save left them */
    SetupLine ordinary_setup; /* their setup line then */
    char *texts;             /* renumbered setup lines' values */
};
/* FALSE on no memory, or refused. today null: the setup is not known, and
 * the ordinary setup line is taken out. */
BOOL make_variants(SectionLine *lines, int count, const Setup *today, Variants *made);
void release_variants(Variants *made);
/* The ordinary setup line's value summing the `summed` window lines; null
 * on no memory, and for more lines than a value the profile functions
 * carry has room for the sums of. */
char *setup_value(DWORD sequence, const Setup *today, const SectionLine *summed, int count);
/* Whether a save that wrote these lines leaves the setup line as it is: it
 * changed no value on the setup the lines were saved on. */
BOOL setup_line_stands(const SectionLine *lines, int count, const Setup *today,
                       const SectionLine *summed, int summed_count);

#endif
