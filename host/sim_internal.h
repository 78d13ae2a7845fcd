/*
 * What the simulated host's source files share among themselves and do not
 * offer to tests: window creation, the forwarding switch of the plug-in
 * window and the debugger-output capture.
 */
#ifndef QUILLORN_SIM_INTERNAL_H
#define QUILLORN_SIM_INTERNAL_H

#include "sim_host.h"

namespace sim_detail {

/* sim_windows.cpp */
bool register_classes(std::string &error);
HWND create_main_window(const SimConfig &config);
HMENU build_main_menu(const SimConfig &config, HMENU *fifth);
HWND create_exdlg(const SimConfig &config, HWND owner);
HWND create_filter_window(const SimFilterConfig &config, HWND owner,
                          int index);
HWND create_plugin_window(const SimConfig &config, HWND owner,
                          const char *title);
/* The plug-in window hands messages to the record's window_proc only while
 * this is set: from just before init until exit. */
extern bool forwarding;
extern BOOL last_proc_result;

/* sim_wait.cpp: the plug-in's SetTimer and KillTimer calls, from now on,
 * recorded in sim().plugin_timers (a plug-in may import neither). */
void watch_plugin_timers(HMODULE module);

/* sim_util.cpp */
void install_debug_capture();
std::vector<std::string> &debug_strings();
/* Points the module's import of `name` from USER32 at `replacement`;
 * false when it has no such import or it cannot be changed. */
bool redirect_import(HMODULE module, const char *name, void *replacement);
bool make_folder_path(const std::string &path);
void delete_tree(const std::string &path);

}  // namespace sim_detail

/* sim_display.cpp: the watch of SimConfig::watch_display, started once the
 * plug-in window is there and stopped before it goes. */
void watch_display(bool watch);

#endif
