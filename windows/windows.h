/*
 * windows/: the host's windows as the plug-in manages them. The placement
 * text and its one reader, a placement applied to a window and read from
 * one, the moves of a load made in one batch, the windows managed, today's
 * monitors and their matching with the setup a workspace was saved on,
 * and keeping windows within the user's reach. Lines come to it as text:
 * it reads no file, and of the other folders it includes only the host's
 * records.
 */
#ifndef QUILLORN_WINDOWS_H
#define QUILLORN_WINDOWS_H

#include "plugin/filter_table.h"

/* The types, in the order they build on one another. */

/* windows/placement_text.cpp */
enum { FIELD_SHOWN, FIELD_LEFT, FIELD_TOP, FIELD_WIDTH, FIELD_HEIGHT,
       FIELD_OPACITY, FIELD_COUNT };
enum { SHOWN_BIT = 1, TOPMOST_BIT = 2, MAXIMIZED_BIT = 4 };
struct Placement {
    int field[FIELD_COUNT];
    int count;               /* the fields read, 0 to FIELD_COUNT */
};

/* windows/monitors.cpp: the monitors a workspace was saved on, or Windows
 * reports now: at most SETUP_MONITORS of them, in one order (by
 * rcMonitor's left, then top, then right, then bottom), so that two
 * readings of the same desk compare equal. */
enum { SETUP_MONITORS = 16 };
struct SetupMonitor {
    RECT monitor;            /* rcMonitor */
    RECT work;               /* rcWork */
};
struct Setup {
    int count;               /* the monitors, 1 to SETUP_MONITORS */
    int primary;             /* the primary one's index */
    SetupMonitor monitors[SETUP_MONITORS];
};

/* windows/monitor_match.cpp: which of today's monitors each saved one
 * corresponds to. */
struct MonitorMatch {
    int to[SETUP_MONITORS];  /* today's index for each saved index */
    int by_rect;             /* saved monitors matched by their rectangle */
    int by_size;             /* and by their size alone */
};

/* windows/reachable.cpp: the work areas kept for one message; a title bar
 * none of them holds is looked for again on every monitor. */
enum { KNOWN_WORK_AREAS = 16 };

/* workspace/arrangement.cpp's, which chooses it for a line: kept here, as
 * apply_placement carries the line's position by it. */
struct LineMapping {
    const Setup *saved;      /* the setup the line was saved on */
    const Setup *now;        /* today's */
    MonitorMatch match;      /* today's monitor for each saved one */
};

/* windows/preview_model.cpp: what a picture of an arrangement draws (ui/
 * preview_draw.cpp): monitors and windows, each window at its normal
 * rectangle with the name the List menu gives it. */
enum { PREVIEW_SHOWN = 1, PREVIEW_MAXIMIZED = 2, PREVIEW_TOPMOST = 4, PREVIEW_FAINT = 8 };
enum PreviewKind { PREVIEW_FILTER, PREVIEW_MAIN, PREVIEW_EXDLG };
enum { PREVIEW_LABEL_ROOM = 128 };
struct PreviewWindow {
    RECT rect;               /* its normal rectangle, screen coordinates */
    int flags;               /* PREVIEW_*; faint: its filter is not loaded */
    WCHAR label[PREVIEW_LABEL_ROOM]; /* its name, cut at the room: a
                                filter's from its key; the main window's and
                                the dialog's are ui/'s strings, put in by
                                name_preview_windows */
    int kind;                /* a PreviewKind */
};
struct PreviewModel {
    Setup setup;             /* the monitors drawn */
    PreviewWindow *windows;  /* allocated, in the lines' order; or null */
    int count;               /* the windows in windows */
    int capacity;            /* the room in windows */
    int chosen;              /* the arrangement a load today applies: 0 for
                                the ordinary lines, else the variant's N */
    BOOL noted;              /* apply_placement noted `next` for the line
                                under way */
    PreviewWindow next;      /* where that line puts its window */
};

/* windows/deferred_moves.cpp: between begin_moves and end_moves, the
 * moves defer_move is given (SetWindowPos's arguments) are made together,
 * at the latest by end_moves. settle_moves makes those gathered so far
 * first when one is of `window`, or, with `reorders`, when one changes
 * the z-order. */
void begin_moves(void);
void defer_move(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
/* SWP_NOMOVE where `target` keeps the position of `now`, SWP_NOSIZE where
 * it keeps its size. defer_move leaves out a move that keeps both and the
 * z-order. */
UINT kept_parts(const RECT *now, const RECT *target);
void settle_moves(HWND window, BOOL reorders);
void end_moves(void);

/* windows/managed.cpp: the windows the plug-in manages, found at the
 * host's one update, their names and windows read fresh from the host. */
void discover_windows(FilterTable *table);
void order_entries_by_name(void);
void release_entry_order(void);
HWND find_filter_window(const char *name);
HWND entry_window(int k);
const char *entry_name(int k);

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

/* windows/monitors.cpp: today's setup, as Windows reports it. FALSE when
 * Windows reports no monitor or more than SETUP_MONITORS. */
BOOL read_setup(Setup *setup);

/* windows/normal_rect.cpp: a window's normal rectangle, where it stands
 * when neither minimized nor maximized. */
BOOL read_normal_rect(HWND window, RECT *rect, BOOL *maximized);
BOOL write_normal_rect(HWND window, const RECT *rect, UINT show);

/* windows/placement.cpp: a placement line applied to a window, and the
 * line a save writes for one. */
BOOL format_placement(HWND window, char text[64]);
/* Whether the window is layered with exactly that alpha. */
BOOL has_alpha(HWND window, LONG extended, BYTE alpha);
/* `mapping`, or null: the saved monitors the line's position is carried
 * from (workspace/arrangement.cpp). */
void apply_placement(HWND window, const char *text, UINT extra_flags,
                     BOOL apply_shown, const struct LineMapping *mapping);
void set_shown(HWND window, BOOL shown);
void center_on_screen(HWND window);

/* windows/placement_text.cpp: the placement text's one reader, and what a
 * save keeps of the line it replaces. */
/* The length of the field at `text` when it is one a save writes, '-'
 * and one to nine digits up to a space, `end` (null: the text's NUL) or
 * the NUL, with its value in *value; 0 for any other, which only a hand
 * edit leaves. */
int plain_field(const char *text, const char *end, int *value);
/* The fields of the first `length` bytes of `text`. */
void parse_placement(const char *text, int length, Placement *placement);
void keep_hand_edits(char value[64], const char *old, BOOL quoted);
BOOL has_hand_edits(const char *value, int length);

/* windows/preview_model.cpp: a window added to a picture's model by its
 * key (`/main`, `/exdlg` or a filter's name in quotes); FALSE on no
 * memory or for a key of no window. note_placement records, while a
 * picture's load runs (state.preview), where the line puts its window. */
BOOL add_preview_window(PreviewModel *model, const char *key, int key_length,
                        const RECT *rect, int flags);
void note_placement(const RECT *target, int flags);
void release_preview(PreviewModel *model);

/* windows/reachable.cpp: keeping the managed windows within the user's
 * reach, and the display as it is during one message. */
void keep_within_reach(HWND window, RECT *target, UINT *flags);
void title_bar_within(HWND window, const RECT *work, RECT *rect);
/* The windows it brought back within reach. */
int gather_windows(void);
BOOL keeps_on_screen(void);
/* The height of the window's title bar, as the rule grips it. */
int caption_height(HWND window);
void forget_display(void);

#endif
