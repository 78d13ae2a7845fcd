/*
 * The report of the last step, in the plug-in window's title after the
 * title the host gave it. The window has no client area to draw in, and a
 * title goes away by itself at the next step, so it is where a step that
 * gives no other sign says what it did, or why it could not: nothing to
 * close, and no write made or left out because of it.
 *
 * The host may title the window anew at any time, with a title that holds
 * " - " itself: any title other than the one the plug-in set last is the
 * host's, whole, and the next report goes after it.
 *
 * Setting a shown window's title repaints its caption there and then, a
 * cost as large as a small step's own. So a report is kept until the end
 * of the message that made it, and set once, after the step's work is
 * done: the last report of the message is the one shown.
 *
 * Reports are put together in UTF-16 from the resources in the UI
 * language: its texts need not fit the ANSI code page, while the names
 * put into them are ANSI bytes in that code page.
 */
#include "quillorn.h"
#include <shlwapi.h>

#include "resource.h"

/* Longer than any name the name dialog takes: a name longer still was
 * made by hand, and would push the rest of the report out of sight. */
enum { NAME_LIMIT = MAX_PATH, MESSAGE_SIZE = 512 };

/* The text with %1 and %2 replaced by the parts (null ones by nothing);
 * `out` null only measures. The length, without a NUL. */
static int fill(const WCHAR *format, int length, const WCHAR *const parts[2], WCHAR *out)
{
    int n = 0;
    for (int i = 0; i < length; i++) {
        int k = format[i] == L'%' && i + 1 < length ? format[i + 1] - L'1' : -1;
        if (k != 0 && k != 1) {
            if (out)
                out[n] = format[i];
            n++;
            continue;
        }
        for (const WCHAR *p = parts[k]; p && *p; p++, n++)
            if (out)
                out[n] = *p;
        i++;
    }
    return n;
}

/* The resource string with its parts in, allocated; null on no memory. */
WCHAR *compose(UINT id, const WCHAR *const parts[2])
{
    /* With a buffer size of 0, LoadStringW gives a read-only pointer to the
     * text, which is not NUL-terminated, and its length. */
    const WCHAR *format = NULL;
    int length = LoadStringW(state.instance, id, reinterpret_cast<LPWSTR>(&format), 0);
    if (length <= 0)
        return NULL;
    int size = fill(format, length, parts, NULL) + 1;
    WCHAR *text = static_cast<WCHAR *>(GlobalAlloc(GPTR, size * sizeof(WCHAR)));
    if (text)
        fill(format, length, parts, text);
    return text;
}

/* The name whole, or its start and a mark that it goes on: never half of a
 * surrogate pair. */
static WCHAR *shown_name(const char *name)
{
    WCHAR *wide = wide_copy(name);
    if (!wide || lstrlenW(wide) <= NAME_LIMIT)
        return wide;
    int cut = IS_HIGH_SURROGATE(wide[NAME_LIMIT - 1]) ? NAME_LIMIT - 1 : NAME_LIMIT;
    wide[cut] = L'\0';
    const WCHAR *parts[2] = {wide, NULL};
    WCHAR *shown = compose(IDS_REPORT_CUT, parts);
    GlobalFree(wide);
    return shown;
}

/* The host's window may be an ANSI one, whose procedure would be given
 * the title in the ANSI code page, which may lack characters of the UI
 * language's texts: such a window's title is set as its default procedure
 * sets it, in UTF-16. */
static void set_title(const WCHAR *title)
{
    if (IsWindowUnicode(state.plugin_window))
        SetWindowTextW(state.plugin_window, title);
    else
        DefWindowProcW(state.plugin_window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
}

/* The title as the window holds it, read as set_title sets it: through an
 * ANSI window's procedure it would come back through the code page. */
static WCHAR *read_title(void)
{
    HWND window = state.plugin_window;
    BOOL wide = IsWindowUnicode(window);
    int length = wide ? GetWindowTextLengthW(window)
                      : static_cast<int>(DefWindowProcW(window, WM_GETTEXTLENGTH, 0, 0));
    WCHAR *title = static_cast<WCHAR *>(GlobalAlloc(GPTR, (length + 1) * sizeof(WCHAR)));
    if (title && wide)
        GetWindowTextW(window, title, length + 1);
    else if (title)
        DefWindowProcW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(title));
    return title;
}

/* A title the plug-in did not set is the host's; a host that left the
 * window without one gets the name the plug-in gave it. Takes `now`. */
static void take_host_title(WCHAR *now)
{
    free_text(state.title);
    state.title = now[0] ? now : wide_copy(exported_table.name);
    if (!now[0])
        GlobalFree(now);
}

/* Unit by unit: lstrcmpW compares as the locale sorts, where texts that
 * differ may compare equal. */
static BOOL same_text(const WCHAR *a, const WCHAR *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

void show_report(void)
{
    WCHAR *report = state.report;
    state.report = NULL;
    WCHAR *now = report && state.plugin_window ? read_title() : NULL;
    if (now) {
        BOOL ours = state.shown_title && same_text(now, state.shown_title);
        if (ours)
            GlobalFree(now);
        else
            take_host_title(now);
        const WCHAR *parts[2] = {state.title, report};
        WCHAR *title = state.title ? compose(IDS_REPORT_TITLE, parts) : NULL;
        if (title && !(ours && same_text(title, state.shown_title)))
            set_title(title);
        if (title) {
            free_text(state.shown_title);
            state.shown_title = title;
        }
    }
    free_text(report);
}

/* Outside the plug-in window's messages (at a timer's tick), a report is
 * shown at once. Takes the report. */
static void keep(WCHAR *report)
{
    if (!report)
        return;
    free_text(state.report);
    state.report = report;
    if (!state.messages)
        show_report();
}

/* The title is read when a report is shown: the host may give another
 * one at any time. */
void remember_title(HWND window)
{
    state.plugin_window = window;
}

void release_title(void)
{
    free_text(state.title);
    free_text(state.shown_title);
    free_text(state.report);
    state.title = NULL;
    state.shown_title = NULL;
    state.report = NULL;
    state.plugin_window = NULL;
}

void report(UINT format, const char *first, const char *second)
{
    WCHAR *parts[2] = {shown_name(first), shown_name(second)};
    if ((!first || parts[0]) && (!second || parts[1]))
        keep(compose(format, parts));
    free_text(parts[0]);
    free_text(parts[1]);
}

void report_saved(const char *name, int windows)
{
    char number[12];
    wsprintfA(number, "%d", windows);
    report(windows == 1 ? IDS_REPORT_SAVED_ONE : IDS_REPORT_SAVED, name, number);
}

void report_gathered(int windows)
{
    char number[12];
    wsprintfA(number, "%d", windows);
    report(windows ? IDS_REPORT_GATHERED : IDS_REPORT_NOTHING_GATHERED, number, NULL);
}

/* Windows' own words for the error, in the UI language where Windows has
 * them; else (language 0) in the thread's, the user's or the system's
 * default language, whichever it has first. */
static BOOL system_message(DWORD error, WCHAR message[MESSAGE_SIZE])
{
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                  FORMAT_MESSAGE_MAX_WIDTH_MASK;
    DWORD length = FormatMessageW(flags, NULL, error, GetUserDefaultUILanguage(), message,
                                  MESSAGE_SIZE, NULL);
    if (!length)
        length = FormatMessageW(flags, NULL, error, 0, message, MESSAGE_SIZE, NULL);
    while (length > 0 && (message[length - 1] == L' ' || message[length - 1] == L'\r' ||
                          message[length - 1] == L'\n'))
        length--;
    message[length] = L'\0';
    return length > 0;
}

/* A read-only file is the one reason the user can put right from its
 * properties, and the rewrite refuses it before any call could fail, so
 * it is told by the attribute, not by the error. */
void report_failure(UINT format, const char *name, DWORD error)
{
    WCHAR message[MESSAGE_SIZE] = L"";
    DWORD attributes = GetFileAttributesA(state.ini_path);
    UINT why = IDS_REASON_UNKNOWN;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        why = IDS_REASON_READ_ONLY;
    else if (error && system_message(error, message))
        why = IDS_REASON_SYSTEM;
    WCHAR *file = wide_copy(PathFindFileNameA(state.ini_path));
    const WCHAR *reason_parts[2] = {file, message};
    WCHAR *parts[2] = {shown_name(name), file ? compose(why, reason_parts) : NULL};
    if (parts[0] && parts[1])
        keep(compose(format, parts));
    free_text(file);
    free_text(parts[0]);
    free_text(parts[1]);
}
