/*
 * Export: workspaces written to a file the user chose, for another
 * machine or another person to import. The file is an ordinary INI file
 * that the workspace file's own reader reads: a comment line saying what
 * wrote it, then each section's bytes as the workspace file holds them,
 * header, setups and variants included. It is written whole into a
 * temporary file in the same folder, which then takes the chosen name in
 * one step, so a failure never leaves half a file under that name. The
 * path is wide: the user may choose a folder the code page cannot name.
 */
#include "quillorn.h"

#include "version.h"

enum { TEMPORARY_NAMES = 1000 };

static const char export_comment[] = "; Workspaces exported by Quillorn " QUILLORN_VERSION "\r\n";

static BOOL write_all(HANDLE file, const char *bytes, DWORD size)
{
    DWORD done = 0;
    return WriteFile(file, bytes, size, &done, NULL) && done == size;
}

/* Beside the chosen file, named as it is with a number added: a name taken
 * by anyone's file or folder is passed over, nothing is replaced. */
static HANDLE create_beside(const WCHAR *path, WCHAR temporary[MAX_PATH])
{
    int length = lstrlenW(path);
    if (length + 5 >= MAX_PATH)
        return INVALID_HANDLE_VALUE;
    for (UINT k = 0; k < TEMPORARY_NAMES; k++) {
        lstrcpynW(temporary, path, MAX_PATH);
        wsprintfW(temporary + length, L".%u", k);
        HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

static BOOL file_identity(const WCHAR *path, BY_HANDLE_FILE_INFORMATION *info)
{
    HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL known = GetFileInformationByHandle(file, info);
    CloseHandle(file);
    return known;
}

/* Whether `path` names the workspace file, however it is spelled: an
 * export there would leave only the exported workspaces in it. */
static BOOL is_workspace_file(const WCHAR *path)
{
    WCHAR *ini = wide_copy(state.ini_path);
    BY_HANDLE_FILE_INFORMATION one, other;
    BOOL same = ini && file_identity(ini, &one) && file_identity(path, &other) &&
                one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
                one.nFileIndexHigh == other.nFileIndexHigh &&
                one.nFileIndexLow == other.nFileIndexLow;
    free_text(ini);
    return same;
}

BOOL export_sections(const WCHAR *path, const WorkspaceFile *file, const int *chosen, int count)
{
    /* Renaming over a file replaces it whatever its attributes on some
     * systems: a file the user made read-only is refused here first, and
     * the workspace file always. */
    DWORD attributes = GetFileAttributesW(path);
    if ((attributes != INVALID_FILE_ATTRIBUTES && attributes & FILE_ATTRIBUTE_READONLY) ||
        is_workspace_file(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    WCHAR temporary[MAX_PATH];
    HANDLE out = create_beside(path, temporary);
    if (out == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL written = write_all(out, export_comment, sizeof export_comment - 1);
    for (int k = 0; k < count && written; k++) {
        const SectionSpan *span = &file->sections[chosen[k]];
        DWORD size = span->end - span->start;
        written = write_all(out, file->bytes + span->start, size);
        /* The next section's header starts a line of its own. */
        if (written && size && file->bytes[span->end - 1] != '\n')
            written = write_all(out, "\r\n", 2);
    }
    written = FlushFileBuffers(out) && written;
    CloseHandle(out);
    if (written && MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return TRUE;
    DWORD error = GetLastError();
    DeleteFileW(temporary);
    SetLastError(error);
    return FALSE;
}
