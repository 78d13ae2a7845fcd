/*
 * Whether the ANSI code page holds a text exactly. Names and paths are
 * kept in ANSI, so a character the code page lacks would turn into another
 * one (best fit: a full-width colon into a colon) or into a question mark,
 * and name another section or another file.
 *
 * With UTF-8 as the ANSI code page (a Windows option), WideCharToMultiByte
 * refuses both the no-best-fit flag and the used-default pointer, while
 * every character can be held; only a broken surrogate pair cannot. The
 * code page is an argument so that the tests, which compile this file too,
 * can ask about code pages the machine is not using.
 */
#include <windows.h>

#include "code_page.h"

BOOL code_page_holds(WCHAR character, UINT code_page)
{
    if (code_page == CP_UTF8)
        return TRUE;
    char ansi[2];
    BOOL inexact = FALSE;
    return WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, &character, 1, ansi,
                               sizeof ansi, NULL, &inexact) &&
           !inexact;
}

int exact_ansi(const WCHAR *text, int length, char *ansi, int size, UINT code_page)
{
    if (code_page == CP_UTF8)
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, ansi,
                                   size, NULL, NULL);
    BOOL inexact = FALSE;
    int bytes = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, text, length, ansi,
                                    size, NULL, &inexact);
    return inexact ? 0 : bytes;
}
