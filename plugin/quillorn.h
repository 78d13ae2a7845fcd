/*
 * The plug-in's one module-wide state record and the functions each source
 * file offers the others. Everything runs on the host's window thread, so
 * the state needs no lock.
 */
#ifndef QUILLORN_H
#define QUILLORN_H

#include "filter_table.h"

struct PluginState {
    HMENU menu;                  /* the menu bar, attached to the plug-in window */
    FilterTable **entries;       /* the host's filter records, borrowed */
    int entry_count;             /* capacity until discovery, then the entries */
    FilterTable main_entry;      /* "/main": only name and window are used */
    FilterTable exdlg_entry;     /* "/exdlg": only name and window are used */
    char ini_path[MAX_PATH];     /* the workspace file; empty when unusable */
    char *dialog_buffer;         /* the open name dialog's buffer */
    UINT next_workspace_id;      /* the id the next added workspace gets */
    UINT registered_ids;         /* workspace ids given host shortcuts at start */
    int *name_order;             /* entry positions in name order while a
                                    workspace loads, else null */
    int name_order_count;        /* the positions in name_order */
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

/* windows/placement.cpp */
BOOL format_placement(HWND window, char text[64]);
void apply_placement(HWND window, const char *text, UINT extra_flags,
                     BOOL apply_shown);
void set_shown(HWND window, BOOL shown);
void center_on_screen(HWND window);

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
BOOL write_placement(const char *section, const char *key, HWND window);
void delete_workspace(const char *name);
char *quote_key(const char *name);

/* workspace/raw_scan.cpp */
struct RawSection {
    BYTE *bytes;             /* the whole file, or null when there is none */
    DWORD body;              /* where the section's first line starts */
    DWORD end;               /* where the line after its last one starts */
};
void fill_lead_bytes(BYTE lead[256]);
BOOL scan_section(const char *name, const BYTE lead[256], RawSection *section);
BOOL shows_every_line(const RawSection *section, const char *lines);
void release_scan(RawSection *section);

/* workspace/section.cpp */
struct SavedKey {
    const char *key;
    HWND window;
    BOOL readable;           /* value holds the window's placement */
    char value[64];
};
BOOL load_section(const char *name);
int save_section(const char *name, const SavedKey *keys, int key_count);

/* workspace/save_load.cpp */
BOOL save_workspace(const char *name);
void load_workspace(const char *name);
void apply_entry(const char *key, const char *value);

/* ui/workspace_menu.cpp */
HMENU workspace_menu(void);
void register_file_commands(FilterTable *table);
void build_workspace_menu(FilterTable *table);
void add_workspace_item(const char *name);
void remove_workspace_item(int position);
int find_menu_item(HMENU menu, const char *caption);

/* ui/routing.cpp */
BOOL __cdecl plugin_window_proc(HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam, void *context,
                                FilterTable *table);

/* ui/name_dialog.cpp */
INT_PTR run_name_dialog(HINSTANCE instance, HWND owner, char *buffer);

/* ui/workspace_commands.cpp */
void save_flow(FilterTable *table, void *context);
void open_workspace_command(UINT id);
void delete_workspace_command(int position);
void on_host_notify(FilterTable *table, void *context, WPARAM wparam);
void auto_load(void);

#endif
