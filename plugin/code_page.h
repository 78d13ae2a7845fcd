/*
 * plugin/code_page.cpp, shared with the tests: whether a code page holds
 * a character or a text exactly.
 */
#ifndef QUILLORN_CODE_PAGE_H
#define QUILLORN_CODE_PAGE_H

#include <windows.h>

/* A typed character (one UTF-16 unit: under UTF-8 a surrogate half, whose
 * pair then follows) can be held. */
BOOL code_page_holds(WCHAR character, UINT code_page);
/* The bytes of `text` (`length` units) in the code page, written into
 * `ansi`; 0 when they do not fit in `size` or would not be the text. */
int exact_ansi(const WCHAR *text, int length, char *ansi, int size, UINT code_page);

#endif
