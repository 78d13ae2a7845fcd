/*
 * The records shared with the host: the 140-byte filter table (the plug-in's
 * own exported one and the host's per-filter records have the same shape),
 * the host's service table and its system-information record, and the two
 * messages the host sends to the plug-in window. Offsets are the host's
 * interface, so each one is pinned below.
 */
#ifndef QUILLORN_FILTER_TABLE_H
#define QUILLORN_FILTER_TABLE_H

#include <windows.h>
#include <stddef.h>

#define WM_HOST_NOTIFY 1135  /* 0x046F: wparam 0 lets Auto load act */
#define WM_HOST_COMMAND 1137 /* 0x0471: a registered command, id in LOWORD(wparam) */

struct FilterTable;
struct SystemInfo;

typedef BOOL(__cdecl *InitProc)(FilterTable *table);
typedef BOOL(__cdecl *ExitProc)(FilterTable *table);
typedef BOOL(__cdecl *UpdateProc)(FilterTable *table);
typedef BOOL(__cdecl *WindowProc)(HWND window, UINT message, WPARAM wparam,
                                  LPARAM lparam, void *context,
                                  FilterTable *table);

/* The host's services; only the slots the plug-in calls are named. */
struct HostServices {
    void *reserved0[4];
    BOOL(__cdecl *has_context_name)(void *context);             /* 16 */
    BOOL(__cdecl *context_busy)(void *context);                 /* 20 */
    void *reserved1[18];
    char *(__cdecl *context_name)(void *context, int zero);     /* 96 */
    void *reserved2[9];
    int(__cdecl *load_int_setting)(FilterTable *own, const char *key,
                                   int fallback);               /* 136 */
    BOOL(__cdecl *save_int_setting)(FilterTable *own, const char *key,
                                    int value);                 /* 140 */
    void *reserved3[4];
    BOOL(__cdecl *query_system_info)(void *null, SystemInfo *info); /* 160 */
    FilterTable *(__cdecl *filter_at)(int index);               /* 164 */
    void *reserved4[26];
    BOOL(__cdecl *register_command)(FilterTable *own, const char *text,
                                    HWND window, int id, int key_code,
                                    int modifier);              /* 272 */
};

/* 76 bytes reserved by the caller; only the filter count is read. */
struct SystemInfo {
    int reserved0[2];
    int filter_count; /* 8 */
    int reserved1[16];
};

struct FilterTable {
    DWORD flags;              /* 0x00 */
    DWORD width;              /* 0x04 */
    DWORD height;             /* 0x08 */
    char *name;               /* 0x0C */
    DWORD reserved0[9];       /* 0x10 */
    InitProc init;            /* 0x34 */
    ExitProc exit;            /* 0x38 */
    UpdateProc update;        /* 0x3C */
    WindowProc window_proc;   /* 0x40 */
    DWORD reserved1[4];       /* 0x44 */
    char *information;        /* 0x54 */
    DWORD reserved2[2];       /* 0x58 */
    HostServices *services;   /* 0x60 */
    HWND window;              /* 0x64 */
    HINSTANCE instance;       /* 0x68 */
    DWORD reserved3[8];       /* 0x6C */
};

static_assert(sizeof(void *) == 4, "the host is a 32-bit process");
static_assert(sizeof(FilterTable) == 140, "35 words");
static_assert(offsetof(FilterTable, width) == 0x04, "width");
static_assert(offsetof(FilterTable, height) == 0x08, "height");
static_assert(offsetof(FilterTable, name) == 0x0C, "name");
static_assert(offsetof(FilterTable, init) == 0x34, "init");
static_assert(offsetof(FilterTable, exit) == 0x38, "exit");
static_assert(offsetof(FilterTable, update) == 0x3C, "update");
static_assert(offsetof(FilterTable, window_proc) == 0x40, "window_proc");
static_assert(offsetof(FilterTable, information) == 0x54, "information");
static_assert(offsetof(FilterTable, services) == 0x60, "services");
static_assert(offsetof(FilterTable, window) == 0x64, "window");
static_assert(offsetof(FilterTable, instance) == 0x68, "instance");

static_assert(sizeof(SystemInfo) == 76, "system information record");
static_assert(offsetof(SystemInfo, filter_count) == 8, "filter count");

static_assert(offsetof(HostServices, has_context_name) == 16, "slot");
static_assert(offsetof(HostServices, context_busy) == 20, "slot");
static_assert(offsetof(HostServices, context_name) == 96, "slot");
static_assert(offsetof(HostServices, load_int_setting) == 136, "slot");
static_assert(offsetof(HostServices, save_int_setting) == 140, "slot");
static_assert(offsetof(HostServices, query_system_info) == 160, "slot");
static_assert(offsetof(HostServices, filter_at) == 164, "slot");
static_assert(offsetof(HostServices, register_command) == 272, "slot");

#endif
