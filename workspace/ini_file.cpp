/*
 * The workspace file: an INI file beside the library, one section per
 * workspace and one key per window, read and written only through the
 * platform's profile functions. When its path cannot be formed, or would
 * name the library itself, the path stays empty and every access here
 * reports failure, so that run simply has no workspaces.
 */
#include "quillorn.h"
#include <shlwapi.h>

enum { FIRST_READ_SIZE = 256, LAST_READ_SIZE = 1048576 };

BOOL form_ini_path(HINSTANCE instance)
{
    char module[MAX_PATH];
    state.ini_path[0] = '\0';
    DWORD length = GetModuleFileNameA(instance, module, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return FALSE;
    lstrcpynA(state.ini_path, module, MAX_PATH);
    /* A library that is itself called *.ini would otherwise be its own
     * workspace file. */
    if (!PathRenameExtensionA(state.ini_path, ".ini") ||
        lstrcmpiA(state.ini_path, module) == 0) {
        state.ini_path[0] = '\0';
        return FALSE;
    }
    return TRUE;
}

char *read_profile_text(const char *section, const char *key)
{
    if (!state.ini_path[0])
        return NULL;
    /* Lists (of sections or of keys) end in two NULs, single values in one:
     * a result that fills the buffer to that point may have been cut. A
     * list read through a Unicode buffer that fits in characters but not in
     * bytes comes back one byte longer still. */
    DWORD cut_margin = (!section || !key) ? 2 : 1;
    for (DWORD size = FIRST_READ_SIZE; size <= LAST_READ_SIZE; size *= 2) {
        char *buffer = static_cast<char *>(GlobalAlloc(GPTR, size));
        if (!buffer)
            return NULL;
        DWORD n = GetPrivateProfileStringA(section, key, "", buffer, size,
                                           state.ini_path);
        if (n < size - cut_margin)
            return buffer;
        GlobalFree(buffer);
    }
    return NULL;
}

/* What the user added by hand to the line this replaces is kept. */
BOOL write_placement(const char *section, const char *key, HWND window)
{
    char text[64];
    if (!state.ini_path[0] || !format_placement(window, text))
        return FALSE;
    char *old = read_profile_text(section, key);
    keep_hand_edits(text, old, FALSE);
    if (old)
        free_text(old);
    return WritePrivateProfileStringA(section, key, text, state.ini_path);
}

void delete_workspace(const char *name)
{
    if (state.ini_path[0])
        WritePrivateProfileSectionA(name, NULL, state.ini_path);
}

char *quote_key(const char *name)
{
    int length = lstrlenA(name);
    char *key = static_cast<char *>(GlobalAlloc(GPTR, length + 3));
    if (!key)
        return NULL;
    key[0] = '"';
    lstrcpynA(key + 1, name, length + 1);
    key[length + 1] = '"';
    return key;
}
