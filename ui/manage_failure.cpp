/*
 * Why the Manage workspaces dialog could not change the file, in a few
 * words that fit its status line: the file is read-only, another program
 * holds it, or Windows denies the write. The error of the failed write is
 * gone by the time the line is set (the list is read again in between), so
 * the file is asked again, as it is now; a file with none of these
 * reasons keeps the plain line, which also tells a list the file no
 * longer matches.
 */
#include "quillorn.h"
#include "resource.h"

/* The string of the reason, or IDS_NOT_CHANGED for none known. The file
 * is opened for writing and closed at once: nothing is written. */
UINT not_changed_reason(void)
{
    DWORD attributes = GetFileAttributesA(state.ini_path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return IDS_NOT_CHANGED;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return IDS_WRITE_READ_ONLY;
    HANDLE file = CreateFileA(state.ini_path, GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return IDS_NOT_CHANGED;
    }
    DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return IDS_WRITE_IN_USE;
    return error == ERROR_ACCESS_DENIED ? IDS_WRITE_DENIED : IDS_NOT_CHANGED;
}
