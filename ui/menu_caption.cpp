/*
 * Menu captions and workspace names. A menu shows "&" as the mark of the
 * next character's mnemonic, so a name's "&" stands doubled in its caption
 * and is turned back into one when the caption is read.
 */
#include "quillorn.h"

char *read_menu_name(HMENU menu, UINT item, UINT by)
{
    int length = GetMenuStringA(menu, item, NULL, 0, by);
    if (length <= 0)
        return NULL;
    char *text = static_cast<char *>(GlobalAlloc(GPTR, length + 1));
    if (!text)
        return NULL;
    if (GetMenuStringA(menu, item, text, length + 1, by) <= 0) {
        GlobalFree(text);
        return NULL;
    }
    char *out = text;
    for (const char *p = text; *p; p++) {
        *out++ = *p;
        if (p[0] == '&' && p[1] == '&')
            p++;
    }
    *out = '\0';
    return text;
}

char *menu_caption_of(const char *name)
{
    int length = lstrlenA(name);
    for (const char *p = name; *p; p++)
        length += *p == '&';
    char *caption = static_cast<char *>(GlobalAlloc(GPTR, length + 1));
    if (!caption)
        return NULL;
    char *out = caption;
    for (const char *p = name; *p; p++) {
        *out++ = *p;
        if (*p == '&')
            *out++ = '&';
    }
    return caption;
}

BOOL same_workspace_name(const char *a, const char *b)
{
    return lstrcmpiA(a, b) == 0;
}
