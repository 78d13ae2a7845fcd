/*
 * workspace/: the workspace file. Its bytes and their split into
 * sections, the lines of a section and the rules of their text, the
 * arrangements a section keeps, one a monitor setup, with the setup line
 * that vouches for each, saving and loading whole arrangements, sections
 * moved, renamed and put back whole, locks, and the file's side of each
 * step on a workspace. It places windows through windows/; of ui/ it names
 * only Undo's step, which a lock judges and a step's file work fills in.
 */
#ifndef QUILLORN_WORKSPACE_H
#define QUILLORN_WORKSPACE_H

#include "windows/windows.h"

/* The types, in the order they build on one another. */

/* workspace/file_rewrite.cpp */
/* The workspace file's size and last write, which tell whether other hands
 * have written it since; all zero for a file that is not there. */
struct FileStamp {
    DWORD size_low, size_high;
    FILETIME written;
};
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

/* workspace/section.cpp */
struct SavedKey {
    const char *key;
    HWND window;
    BOOL readable;           /* value holds the window's placement */
    char value[64];
};

/* workspace/section_text.cpp */
enum { SETUP_VARIANTS = 9 };

/* workspace/setup_delete.cpp: the setups a section's arrangements were
 * saved on. */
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

/* workspace/setup_line.cpp */
struct SetupLine {
    Setup setup;
    DWORD sequence;          /* the save's number: higher is more recent */
    const char *sums;        /* the sums as the value holds them, borrowed */
    int sum_count;
};
/* The setup lines of the ordinary lines (0) and of each variant: the
 * first of each, as the profile functions read the first of two lines
 * with one key. */
struct Arrangements {
    int line[SETUP_VARIANTS + 1];    /* the setup line's index, -1 for none */
    BOOL valid[SETUP_VARIANTS + 1];  /* it parses */
    BOOL intact[SETUP_VARIANTS + 1]; /* valid, and every sum it lists still
                                        matches a window line of its own:
                                        no other hands changed them since */
    SetupLine setup[SETUP_VARIANTS + 1];
};

/* workspace/variants.cpp */
/* A workspace keeps at most SETUP_ARRANGEMENTS arrangements, one a setup. */
enum { SETUP_ARRANGEMENTS = 4 };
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

/* workspace/file_steps.cpp */
/* How a step on a section ended, for ui/ to tell. */
enum StepOutcome { STEP_DONE, STEP_READY /* checked, and may be made */,
                   STEP_FAILED /* GetLastError tells why */, STEP_LOCKED,
                   STEP_GONE /* the section is no longer the one chosen */,
                   STEP_NAME_TAKEN, STEP_NAME_SHARED /* another section matches the name */,
                   STEP_UNCHANGED /* it already was as asked */ };
struct NamedSave {
    BOOL captured;           /* the step holds what Undo needs */
    BOOL other_case;         /* its section may be named in another case than typed */
    DWORD error;             /* GetLastError right after the save */
    FileStamp stamp;         /* the file as the save read it */
};

/* workspace/import.cpp: why an import file is refused, or IMPORT_READ;
 * and what becomes of each section of it. */
enum ImportRefusal { IMPORT_READ, IMPORT_UNREADABLE, IMPORT_TOO_LARGE, IMPORT_EMPTY,
                     IMPORT_UNICODE, IMPORT_NOT_INI, IMPORT_UNCLEAR, IMPORT_NAME_LONG,
                     IMPORT_NAME_CONTROL };
enum ImportChoice { IMPORT_ADD, IMPORT_REPLACE, IMPORT_KEEP_BOTH, IMPORT_SKIP };
struct ImportItem {
    int choice;              /* an ImportChoice; IMPORT_ADD for a name no
                                workspace has */
    int clash;               /* the workspace file's section of a name alike
                                (as section names match), or -1 */
    char *name;              /* the name it goes in under: replacing, the
                                workspace's; keeping both, a free name;
                                allocated */
};

/* ui/undo.cpp's record of a change (ui/ui.h): named here, as a lock
 * judges whether Undo or Redo of one may write its section, and a step's
 * file work fills in the section's lines and place. */
struct UndoStep;

/* workspace/arrangement.cpp: the arrangement a load applies, chosen among
 * a section's ordinary lines and variants for today's setup. */
/* The lines' keys and values NUL-ended; `quoted`: the values are as the
 * lines hold them, still with the one pair of enclosing quotes that a read
 * of a value alone takes off, which is taken off in place. */
void apply_arrangement(SectionLine *lines, int count, BOOL quoted);

/* workspace/file_rewrite.cpp: whole sections moved, renamed and put back
 * by one rewrite of the file, and the file's bytes and stamp. */
/* The copy of the file that the last rewrite kept, forgotten at the next
 * read; take_written_file gives it split, as read_workspace_file would
 * read it, while no other write has changed the file's size or time. */
void forget_written_file(void);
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
BOOL take_written_file(WorkspaceFile *file);

/* workspace/file_steps.cpp: the file's side of each step on a workspace,
 * one read and at most one write each. */
/* The section's lines and place before a change, into the step; `raw`,
 * when not null, is the raw scan of the file for `name`, which spares
 * splitting the whole file. FALSE when the file could not be read (file
 * null) or the change could not be taken back. */
BOOL capture_section(WorkspaceFile *file, const RawSection *raw, const char *name,
                     UndoStep *step);
/* Saves under `name` (`typed`, as the user gave it), the step capturing
 * the section as it was: save_workspace's result, or SAVE_LOCKED. */
int save_by_name(const char *name, const char *typed, UndoStep *step, NamedSave *done);
/* Gives the section a save went into the case typed: the name it had, or
 * null when none was renamed. */
char *retype_section(const char *typed);
/* Deletes section i, the step taking its name, place and lines: a
 * StepOutcome. */
int delete_section(const WorkspaceFile *file, int i, UndoStep *step);
/* The section named so, whose item was left without one, deleted through
 * the profile functions when the file has none of the name. */
void delete_unlisted(const WorkspaceFile *file, const char *name);
/* Deletes the section named so, in a file only the profile functions read:
 * a StepOutcome. */
int delete_by_profile(const char *name);
/* Reads the file for a rename of section i, still named `old_name`, to
 * `name`: STEP_READY with the file held, else the file released and
 * STEP_GONE, STEP_LOCKED, or STEP_NAME_TAKEN with the other section's name
 * in *taken (allocated). */
int read_for_rename(WorkspaceFile *file, int i, const char *old_name, const char *name,
                    char **taken);
/* Deletes held setup k (as held_setups read it from `shown`) from section
 * i, when the section still has the bytes shown; the step takes its name,
 * place and bytes before and after: a StepOutcome, STEP_GONE when the
 * bytes differ (or on no memory). */
int delete_setup(const WorkspaceFile *file, int i, const char *shown, DWORD shown_size,
                 const HeldSetups *held, int k, UndoStep *step);
/* Lines put back at `place`, or after the last section when fewer are left. */
BOOL put_back_section(const WorkspaceFile *file, int place, const char *lines, DWORD size);
BOOL replace_workspace_bytes(const char *bytes, DWORD size);

/* workspace/export.cpp: the `count` sections `chosen` of the file written
 * to `path` whole, or not at all; GetLastError tells why not. */
BOOL export_sections(const WCHAR *path, const WorkspaceFile *file, const int *chosen, int count);

/* workspace/import.cpp: an import file read and checked (IMPORT_READ, its
 * sections split), or an ImportRefusal (nothing kept); the new
 * bytes of the workspace file with its sections in, allocated, null on no
 * memory; the windows a section places; the plan of the choices made (see
 * plan_import). */
int read_import_file(const WCHAR *path, WorkspaceFile *import);
char *imported_file_bytes(const WorkspaceFile *file, const WorkspaceFile *import,
                          const ImportItem *items, DWORD *size);
int imported_windows(const WorkspaceFile *import, int k);
BOOL plan_import(const WorkspaceFile *file, const WorkspaceFile *import, ImportItem *items);
void release_import_items(ImportItem *items, int count);

/* workspace/ini_file.cpp: the file's path, and its reads and writes
 * through the profile functions. */
BOOL form_ini_path(HINSTANCE instance);
char *read_profile_text(const char *section, const char *key);
/* The value written is left in `text`. */
BOOL write_placement(const char *section, const char *key, HWND window, char text[64]);
BOOL delete_workspace(const char *name);
char *quote_key(const char *name);
/* The profile functions' matching of section names (see its comment). */
BOOL same_workspace_name(const char *a, const char *b);
/* How many of the sections the profile functions list match `name`. */
int profile_sections_named(const char *name);

/* workspace/lock.cpp: a locked workspace's section holds the line
 * "/locked=1", and no change writes it until it is unlocked. */
/* Whether the lines (as read_section_lines, a section read or a key-by-key
 * read give them) hold the lock. */
BOOL lines_locked(const SectionLine *lines, int count);
/* The same of a section's bytes, from its header line on; as the profile
 * functions read them when the bytes read two ways. */
BOOL bytes_locked(const char *bytes, DWORD size, const char *name);
BOOL section_locked(const WorkspaceFile *file, int i);
BOOL profile_locked(const char *name);
/* Section i locked or unlocked; the step takes its name, place and bytes
 * before and after, for Undo: a StepOutcome. */
int set_lock(const WorkspaceFile *file, int i, BOOL locked, UndoStep *step);
/* The same for a file only the profile functions read, through them;
 * STEP_NAME_SHARED unless exactly one section matches the name. */
int lock_by_profile(const char *name, BOOL locked);
/* Whether Undo (or Redo, `redo`) of the step would write section i while
 * it is locked. */
BOOL refused_by_lock(const WorkspaceFile *file, const UndoStep *step, int i, BOOL redo);

/* workspace/raw_scan.cpp: the file's raw bytes read as the profile
 * functions read them, its split into sections and the scan for one. */
void fill_lead_bytes(BYTE lead[256]);
/* FALSE when some system may read a line otherwise, or on no memory. */
BOOL split_sections(WorkspaceFile *file);
BOOL scan_section(const char *name, const BYTE *bytes, DWORD size, const BYTE lead[256],
                  RawSection *section);
BOOL shows_every_line(const RawSection *section, const char *lines);
char *lines_as_read(const RawSection *section);
/* Each line of `size` bytes (a section's, as section_lines gives them) as
 * the file's split walks them. FALSE when a line may be read two ways, or
 * when `visit` gives FALSE. */
typedef BOOL (*LineVisitor)(void *context, const SectionLine *line);
BOOL walk_lines(const char *bytes, DWORD size, LineVisitor visit, void *context);

/* workspace/save_load.cpp: every managed window's placement saved into
 * one section, and each line of a section applied to its window. */
/* The windows whose placement was saved; 0 when none was written. */
int save_workspace(const char *name, WorkspaceFile *file, const RawSection *raw);
/* Whether the file was read for the workspace, found or not. */
BOOL load_workspace(const char *name);
void apply_entry(const char *key, const char *value, const struct LineMapping *mapping);
/* The windows a load of the workspace would move, size, show, hide or
 * restyle now, found by that load with nothing changed; -1 when the
 * section could not be read or is no longer in the file. *locked:
 * whether the lines read hold the lock (workspace/lock.cpp). */
int windows_to_change(const char *name, BOOL *locked);
/* workspace/save_load.cpp: where a load of the workspace would put each
 * window now, found by that load with nothing changed (state.preview). */
BOOL preview_restore(const char *name, PreviewModel *model);
/* workspace/preview_lines.cpp: arrangement `variant` of a section's bytes
 * (as section_lines gives them) as it was saved, on the monitors its setup
 * line names, or today's when it names none. FALSE on no memory or a
 * section systems may read two ways. */
BOOL preview_saved(const char *bytes, DWORD size, int variant, PreviewModel *model);
/* During windows_to_change, counts the window as one the load would change
 * and gives TRUE: the caller then leaves it as it is. FALSE otherwise. */
BOOL change_noted(HWND window);

/* workspace/section.cpp: a section read and written whole, and the one
 * plan of a save that every way of writing it follows. */
/* What a save did: written (or nothing to write), failed, left to
 * another way of writing, refused before anything was written because an
 * arrangement would have been lost, or not made as the workspace is
 * locked. */
enum SaveResult { SAVE_WRITTEN = 1, SAVE_FAILED = 0, SAVE_BY_PROFILE = -1, SAVE_BY_REWRITE = -2,
                  SAVE_REFUSED = -3, SAVE_LOCKED = -4 };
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
/* The section's new bytes (`bytes` as read_section_lines read them): the
 * lines kept as they stood, a line given key_length -1 left out, one
 * rewritten up to where its value starts, then its new value; lines from
 * `original` to `count` added after the last line that is not blank.
 * Allocated; null on no memory. */
char *rewritten_bytes(const char *bytes, const SectionLine *lines, int original, int count,
                      DWORD *size);

/* workspace/section_text.cpp: the rules of a section's text, each once. */
extern const char main_key[], exdlg_key[], setup_key[], lock_key[];
char ascii_upper(char c);
/* Keys as the profile functions match them. */
BOOL same_key(const char *a, int a_length, const char *b, int b_length, const BYTE lead[256]);
DWORD fnv_start(void);
DWORD fnv_add(DWORD hash, const char *bytes, int length, BOOL any_case);
/* The variant a key belongs to, 1 to SETUP_VARIANTS for "/N" and an
 * ordinary key, else 0; *ordinary gets the key past that prefix. */
int key_variant(const char *key, int length, const char **ordinary);
/* The same for a line read (key_length 0 or more), with the length of its
 * key past the prefix. */
int variant_of(const SectionLine *line, const char **ordinary, int *length);
/* The variant of any line, a repeat of a key that a save passes by
 * included; -1 for the header and lines without a key. */
int any_variant_of(const SectionLine *line);
BOOL is_setup_key(const char *ordinary, int length);
BOOL is_window_key(const char *ordinary, int length);
BOOL is_lock_key(const char *key, int length);
/* A value as a read of it alone gives it: one pair of enclosing quotes
 * taken off. Its length; *start where it begins. */
int unquoted_value(const char *value, int length, const char **start);
DWORD line_sum(const char *ordinary, int key_length, const char *value, int value_length);
/* The sum a save lists for a window line, the value as read alone. */
DWORD monitor_sum(const char *ordinary, int key_length, const char *value, int value_length);
BOOL has_byte_order_mark(const BYTE *bytes, DWORD size);

/* workspace/setup_delete.cpp: the setups a section's arrangements were
 * saved on, read from its bytes as section_lines gives them. */
void held_setups(const char *lines, DWORD size, HeldSetups *held);
/* The section's bytes without the arrangement of held setup k, allocated;
 * null on no memory. */
char *without_setup(const char *lines, DWORD size, const HeldSetups *held, int k,
                    DWORD *new_size);

/* workspace/setup_line.cpp: the line an arrangement's save writes beside
 * its window lines, "/setup" (or "/N/setup" in variant N), naming the setup
 * it was saved on and the sum of each line it wrote. */
/* FALSE for a damaged line. */
BOOL parse_setup_line(const char *value, int length, SetupLine *line);
BOOL vouches(const SetupLine *line, DWORD sum);
/* Whether the line's sum, as a save writes it now or as 1.2.0 wrote it,
 * is listed. */
BOOL vouches_line(const SetupLine *line, const char *ordinary, int key_length,
                  const char *value, int value_length);
/* `quoted`: the values are as the lines hold them, with the one pair of
 * enclosing quotes a read of a value alone takes off. */
void read_arrangements(const SectionLine *lines, int count, BOOL quoted, Arrangements *found);
/* The bytes format_setup_line may write, its NUL included. */
int setup_line_room(int sum_count);
int format_setup_line(char *text, DWORD sequence, const Setup *setup, const DWORD *sums,
                      int sum_count);

/* workspace/variants.cpp: a save's arrangement set beside those of other
 * setups. A line given key_length -1 is one the save takes out. */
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
