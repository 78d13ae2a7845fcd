/*
 * The plug-in's writes of files, counted on a test's word: its imports of
 * the profile writes and of the calls that put a rewritten file in place
 * are pointed at functions here, which count each call and pass it on. A
 * save is meant to write the workspace file once, whichever way it goes:
 * one profile write rewrites the whole file as surely as a rename does.
 * Its reads are counted alike: a profile read goes through the whole file
 * as surely as an open of it to read its bytes.
 */
#include "sim_internal.h"

namespace {

BOOL WINAPI write_string(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path) {
    sim().writes.profile_strings++;
    return WritePrivateProfileStringA(section, key, value, path);
}

BOOL WINAPI write_section(LPCSTR section, LPCSTR lines, LPCSTR path) {
    sim().writes.profile_sections++;
    return WritePrivateProfileSectionA(section, lines, path);
}

BOOL WINAPI move_file(LPCSTR from, LPCSTR to, DWORD flags) {
    sim().writes.renames++;
    return MoveFileExA(from, to, flags);
}

BOOL WINAPI replace_file(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags,
                         LPVOID exclude, LPVOID reserved) {
    sim().writes.renames++;
    return ReplaceFileA(replaced, replacement, backup, flags, exclude, reserved);
}

DWORD WINAPI read_string(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size,
                         LPCSTR path) {
    sim().writes.profile_reads++;
    return GetPrivateProfileStringA(section, key, fallback, buffer, size, path);
}

DWORD WINAPI read_section(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR path) {
    sim().writes.profile_reads++;
    return GetPrivateProfileSectionA(section, buffer, size, path);
}

HANDLE WINAPI create_file(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE model) {
    if (access & GENERIC_READ) sim().writes.opened_to_read++;
    return CreateFileA(path, access, share, security, disposition, flags, model);
}

/* Points the module's imports of `name`, from whichever DLL, at
 * `replacement`: found by the name the module imports it by, so that a
 * call forwarded to another DLL is found too. No import of it is no
 * failure: the module does not call it. */
bool redirect(HMODULE module, const char *name, void *replacement) {
    BYTE *base = reinterpret_cast<BYTE *>(module);
    IMAGE_NT_HEADERS *nt = reinterpret_cast<IMAGE_NT_HEADERS *>(
        base + reinterpret_cast<IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return false;
    for (IMAGE_IMPORT_DESCRIPTOR *d =
             reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         d->Name; ++d) {
        if (!d->OriginalFirstThunk) return false;
        IMAGE_THUNK_DATA *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto *by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<char *>(by_name->Name), name) != 0) continue;
            DWORD protection;
            if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                                &protection))
                return false;
            slots->u1.Function = reinterpret_cast<DWORD_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
        }
    }
    return true;
}

}  // namespace

bool sim_watch_writes() {
    HMODULE module = sim().module;
    sim().writes = SimWrites();
    return module &&
           redirect(module, "WritePrivateProfileStringA", reinterpret_cast<void *>(write_string)) &&
           redirect(module, "WritePrivateProfileSectionA", reinterpret_cast<void *>(write_section)) &&
           redirect(module, "MoveFileExA", reinterpret_cast<void *>(move_file)) &&
           redirect(module, "ReplaceFileA", reinterpret_cast<void *>(replace_file)) &&
           redirect(module, "GetPrivateProfileStringA", reinterpret_cast<void *>(read_string)) &&
           redirect(module, "GetPrivateProfileSectionA", reinterpret_cast<void *>(read_section)) &&
           redirect(module, "CreateFileA", reinterpret_cast<void *>(create_file));
}
