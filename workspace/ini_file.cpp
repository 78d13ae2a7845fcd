/*
 * The workspace file: an INI file beside the library, one section per
 * workspace and one key per window, read and written only through the
 * platform's profile functions. When its path cannot be formed, or would
 * name the library itself, the path stays empty and every access here
 * reports failure, so that run simply has no workspaces.
 */
#include "quillorn.h"
#include <shlwapi.h>

#include "code_page.h"

enum { FIRST_READ_SIZE = 256, LAST_READ_SIZE = 1048576 };

/* The path in the ANSI code page, exactly: a character the code page lacks
 * would come out as a question mark or as a look-alike, naming no file or
 * another one. Such a path may still have an exact short (8.3) form; on a
 * volume without short names the plug-in stays without a file. */
static BOOL exact_module_path(HINSTANCE instance, char module[MAX_PATH])
{
    WCHAR wide[MAX_PATH];
    DWORD length = GetModuleFileNameW(instance, wide, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return FALSE;
    UINT code_page = GetACP();
    int bytes = exact_ansi(wide, length, module, MAX_PATH - 1, code_page);
    if (bytes <= 0) {
        WCHAR short_path[MAX_PATH];
        length = GetShortPathNameW(wide, short_path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return FALSE;
        bytes = exact_ansi(short_path, length, module, MAX_PATH - 1, code_page);
        if (bytes <= 0)
            return FALSE;
    }
    module[bytes] = '\0';
    return TRUE;
}

BOOL form_ini_path(HINSTANCE instance)
{
    char module[MAX_PATH];
    state.ini_path[0] = '\0';
    if (!exact_module_path(instance, module))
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
BOOL write_placement(const char *section, const char *key, HWND window, char text[64])
{
    if (!state.ini_path[0] || !format_placement(window, text))
        return FALSE;
    char *old = read_profile_text(section, key);
    keep_hand_edits(text, old, FALSE);
    free_text(old);
    return WritePrivateProfileStringA(section, key, text, state.ini_path);
}

BOOL delete_workspace(const char *name)
{
    return state.ini_path[0] && WritePrivateProfileSectionA(name, NULL, state.ini_path);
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

/* Section names match without regard to case. Wine's profile functions
 * fold ASCII letters only; Windows documents a case-insensitive match and
 * may fold more (accented and full-width letters). Names are matched here
 * as the wider of the two: a save under a name that matches an existing
 * workspace goes into that workspace, under its own name, so matching more
 * than the platform does never writes two sections for one item, while
 * matching less would. Letters pair in UTF-16 when either their upper or
 * their lower cases agree. Without the memory for that, bytes must agree. */
BOOL same_workspace_name(const char *a, const char *b)
{
    /* Most names are ASCII, which every ANSI code page holds as it stands
     * and whose letters fold as below. */
    int i = 0;
    for (; static_cast<BYTE>(a[i]) < 0x80 && static_cast<BYTE>(b[i]) < 0x80; i++) {
        char x = ascii_upper(a[i]), y = ascii_upper(b[i]);
        if (x != y)
            return FALSE;
        if (!x)
            return TRUE;
    }
    int length_a = MultiByteToWideChar(CP_ACP, 0, a, -1, NULL, 0);
    int length_b = MultiByteToWideChar(CP_ACP, 0, b, -1, NULL, 0);
    if (length_a != length_b)
        return FALSE;
    WCHAR *wide = length_a > 0
                      ? static_cast<WCHAR *>(GlobalAlloc(GPTR, 2 * length_a * sizeof(WCHAR)))
                      : NULL;
    if (!wide) {
        while (*a && *a == *b) {
            a++;
            b++;
        }
        return *a == *b;
    }
    WCHAR *wide_b = wide + length_a;
    MultiByteToWideChar(CP_ACP, 0, a, -1, wide, length_a);
    MultiByteToWideChar(CP_ACP, 0, b, -1, wide_b, length_b);
    BOOL same = TRUE;
    for (i = 0; same && i < length_a; i++) {
        UINT_PTR x = wide[i], y = wide_b[i];
        same = x == y ||
               CharUpperW(reinterpret_cast<LPWSTR>(x)) == CharUpperW(reinterpret_cast<LPWSTR>(y)) ||
               CharLowerW(reinterpret_cast<LPWSTR>(x)) == CharLowerW(reinterpret_cast<LPWSTR>(y));
    }
    GlobalFree(wide);
    return same;
}

/* The sections the profile functions list under a name that matches
 * `name`: a change made through them goes to the first of these, which
 * for more than one may not be the workspace meant. */
int profile_sections_named(const char *name)
{
    char *sections = read_profile_text(NULL, NULL);
    int alike = 0;
    for (const char *own = sections; own && *own; own += lstrlenA(own) + 1)
        alike += same_workspace_name(own, name);
    free_text(sections);
    return alike;
}
