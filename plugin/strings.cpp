/*
 * Texts handed from one function to another are allocated zero-filled with
 * GlobalAlloc and released by the receiver; these are the helpers for that.
 *
 * Texts the plug-in shows in its own dialogs and menus are UTF-16: the UI
 * language's texts need not fit the ANSI code page (Japanese on a Western
 * system), while the names put into them are ANSI bytes of that code page
 * and widen exactly.
 */
#include "quillorn.h"

char *load_string_copy(HINSTANCE instance, UINT id)
{
    /* With a buffer size of 0, LoadStringW stores a read-only pointer to the
     * resource text in the buffer argument and returns its length. */
    const WCHAR *resource = NULL;
    int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (length < 0)
        length = 0;
    /* Two ANSI bytes per UTF-16 unit hold the text in any single- or
     * double-byte code page. */
    int size = 2 * length + 2;
    char *text = static_cast<char *>(GlobalAlloc(GPTR, size));
    if (!text)
        return NULL;
    LoadStringA(instance, id, text, size);
    return text;
}

WCHAR *wide_copy(const char *ansi)
{
    int length = ansi ? MultiByteToWideChar(CP_ACP, 0, ansi, -1, NULL, 0) : 0;
    WCHAR *wide = length > 0 ? static_cast<WCHAR *>(GlobalAlloc(GPTR, length * sizeof(WCHAR)))
                             : NULL;
    if (wide && !MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, length)) {
        GlobalFree(wide);
        return NULL;
    }
    return wide;
}

char *ansi_copy(const WCHAR *text, int length)
{
    int size = length ? WideCharToMultiByte(CP_ACP, 0, text, length, NULL, 0, NULL, NULL)
                      : 0;
    if (length && size <= 0)
        return NULL;
    char *ansi = static_cast<char *>(GlobalAlloc(GPTR, size + 1));
    if (!ansi)
        return NULL;
    if (length && WideCharToMultiByte(CP_ACP, 0, text, length, ansi, size, NULL, NULL) != size) {
        GlobalFree(ansi);
        return NULL;
    }
    return ansi;
}

WCHAR *load_wide_text(HINSTANCE instance, UINT id, const char *name)
{
    /* With a buffer size of 0, LoadStringW gives a read-only pointer to the
     * text, which is not NUL-terminated, and its length. */
    const WCHAR *format = NULL;
    int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&format), 0);
    if (length <= 0)
        return NULL;
    int at = length;   /* where "%s" is */
    for (int i = 0; name && i + 1 < length && at == length; i++)
        if (format[i] == L'%' && format[i + 1] == L's')
            at = i;
    WCHAR *wide = at < length ? wide_copy(name) : NULL;
    if (at < length && !wide)
        return NULL;
    int inserted = wide ? lstrlenW(wide) : 0, rest = wide ? length - at - 2 : 0;
    WCHAR *text = static_cast<WCHAR *>(
        GlobalAlloc(GPTR, (at + inserted + rest + 1) * sizeof(WCHAR)));
    if (text) {
        CopyMemory(text, format, at * sizeof(WCHAR));
        if (wide) {
            CopyMemory(text + at, wide, inserted * sizeof(WCHAR));
            CopyMemory(text + at + inserted, format + at + 2, rest * sizeof(WCHAR));
        }
    }
    free_text(wide);
    return text;
}

char *copy_text(const char *text)
{
    int length = lstrlenA(text);
    char *copy = static_cast<char *>(GlobalAlloc(GPTR, length + 1));
    if (!copy)
        return NULL;
    lstrcpynA(copy, text, length + 1);
    return copy;
}

void free_text(void *text)
{
    if (text)
        GlobalFree(text);
}
