/*
 * Menu captions and the names they stand for. A workspace or filter name
 * is shown in a menu with every '&' doubled, since a single one would mark
 * the next character as the item's mnemonic and vanish from the caption;
 * whatever reads a caption back turns the doubled '&' into one again and so
 * gets the name itself.
 *
 * Captions are read whole, of any length: a hand-edited file can hold a
 * section name of hundreds of characters, and a caption cut to a buffer
 * would stand for another workspace (or, under Wine, be left without its
 * terminator). They are read in UTF-16, as the menu holds them, and turned
 * into the ANSI code page once their length is known.
 */
#include "quillorn.h"

WCHAR *read_wide_caption(HMENU menu, UINT item, UINT by, int *length)
{
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    BOOL by_position = (by & MF_BYPOSITION) != 0;
    if (!menu || !GetMenuItemInfoW(menu, item, by_position, &info))
        return NULL;
    WCHAR *text = static_cast<WCHAR *>(GlobalAlloc(GPTR, (info.cch + 1) * sizeof(WCHAR)));
    if (!text)
        return NULL;
    if (info.cch) {
        info.dwTypeData = text;
        info.cch++;
        if (!GetMenuItemInfoW(menu, item, by_position, &info)) {
            GlobalFree(text);
            return NULL;
        }
    }
    *length = lstrlenW(text);
    return text;
}

static char *read_caption(HMENU menu, UINT item, UINT by, BOOL as_name)
{
    int length = 0;
    WCHAR *text = read_wide_caption(menu, item, by, &length);
    if (!text)
        return NULL;
    if (as_name) {
        int kept = 0;
        for (int i = 0; i < length; i++, kept++) {
            if (text[i] == L'&' && text[i + 1] == L'&')
                i++;
            text[kept] = text[i];
        }
        length = kept;
    }
    char *ansi = ansi_copy(text, length);
    GlobalFree(text);
    return ansi;
}

char *read_menu_caption(HMENU menu, UINT item, UINT by)
{
    return read_caption(menu, item, by, FALSE);
}

char *read_menu_name(HMENU menu, UINT item, UINT by)
{
    return read_caption(menu, item, by, TRUE);
}

/* The byte '&' is never the second byte of a double-byte character, nor
 * part of a longer UTF-8 sequence, so doubling it byte-wise is safe. */
char *menu_caption_of(const char *name)
{
    int length = 0, ampersands = 0;
    for (; name[length]; length++)
        ampersands += name[length] == '&';
    char *caption = static_cast<char *>(GlobalAlloc(GPTR, length + ampersands + 1));
    if (!caption)
        return NULL;
    for (char *out = caption; *name; name++) {
        *out++ = *name;
        if (*name == '&')
            *out++ = '&';
    }
    return caption;
}
