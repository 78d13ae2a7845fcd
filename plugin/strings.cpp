/*
 * Texts handed from one function to another are allocated zero-filled with
 * GlobalAlloc and released by the receiver; these are the helpers for that.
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
