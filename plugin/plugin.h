/*
 * plugin/: the library as the host sees it. Its one export, start-up and
 * shut-down, the state record (plugin/quillorn.h), the records shared with
 * the host (plugin/filter_table.h), the texts handed from one function to
 * another, whether the code page holds a text (plugin/code_page.h, which
 * the tests share), and the runtime routines the compiler calls. It knows
 * every other folder; no other folder's header includes this one.
 */
#ifndef QUILLORN_PLUGIN_H
#define QUILLORN_PLUGIN_H

#include "plugin/code_page.h"
#include "plugin/filter_table.h"

/* plugin/export.cpp: the table GetFilterTable gives the host. */
extern FilterTable exported_table;

/* plugin/lifecycle.cpp: the host's three calls (and `state` itself). */
BOOL __cdecl plugin_init(FilterTable *table);
BOOL __cdecl plugin_update(FilterTable *table);
BOOL __cdecl plugin_exit(FilterTable *table);
/* The option whose Options item has `id` turned on or off, and its check
 * drawn again; FALSE for an id that is no option's. */
BOOL toggle_option(UINT id);

/* plugin/strings.cpp: wide_copy widens ANSI bytes of the code page, and
 * ansi_copy narrows `length` units back; load_wide_text gives the resource
 * string with its first "%s" replaced by `name` (ANSI, whole, widened), or
 * as it is for a null name; all null on no memory. */
char *load_string_copy(HINSTANCE instance, UINT id);
WCHAR *wide_copy(const char *ansi);
char *ansi_copy(const WCHAR *text, int length);
WCHAR *load_wide_text(HINSTANCE instance, UINT id, const char *name);
char *copy_text(const char *text);
void free_text(void *text);

#endif
