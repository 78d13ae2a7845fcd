/* The demo host's own resource and menu ids. None of them is in the ranges
 * the plug-in uses (0x8000 and up), and none is the host's position reset
 * command, 111. */
#ifndef QUILLORN_DEMO_HOST_RESOURCE_H
#define QUILLORN_DEMO_HOST_RESOURCE_H

#define IDI_HOST 1
#define IDD_CONTEXT 100
#define IDC_HAS_CONTEXT 101
#define IDC_CONTEXT_NAME 102

#define ID_QUIT 200
#define ID_RELOAD 201
#define ID_CONTEXT 210
#define ID_BUSY 211
#define ID_SIGNAL 212
#define ID_SCRAMBLE 213
#define ID_RESET_WINDOWS 214
#define ID_SHOW_PLUGIN 220
#define ID_TOGGLE_EXDLG 221
#define ID_ABOUT 230
#define ID_NO_COMMANDS 231
#define ID_PROFILES_NOTE 232

#define ID_FILTER_FIRST 1000     /* + filter index: show or hide it */
#define ID_PROFILE_FIRST 2000    /* + profile index: check it */
#define ID_COMMAND_FIRST 3000    /* + registered command index */

#endif
