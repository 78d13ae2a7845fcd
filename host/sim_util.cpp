/*
 * The simulated host's helpers around the plug-in: capturing its debugger
 * output, pointing its imports elsewhere, the files beside it, typing into
 * a dialog, and text conversions for tests that compare ANSI bytes.
 */
#include "sim_internal.h"

#include <cstring>

namespace sim_detail {

namespace {

// A vectored exception handler appends debugger strings to this one vector, which the accessors
// read and clear; it has no lock and relies on the host's one-thread rule. The INI helpers work
// out their path from sim().dll_path on each call, so they follow the DLL of the current run, and
// they read and write through the plain file helpers. Typed characters and key presses reach the
// control before the helper returns, without passing through the message queue.
std::vector<std::string> captured;

/* OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the length (NUL
 * included) and the text; without a debugger the raiser's own handler
 * swallows it, so looking and passing it on is enough. */
LONG CALLBACK debug_output_handler(EXCEPTION_POINTERS *pointers) {
    const EXCEPTION_RECORD *record = pointers->ExceptionRecord;
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C &&
        record->NumberParameters >= 2 && record->ExceptionInformation[1]) {
        const char *text =
            reinterpret_cast<const char *>(record->ExceptionInformation[1]);
        size_t length = record->ExceptionInformation[0];
        // Drops the counted NUL: "abc" arrives with length 4 and is stored as 3 characters. A
        // length of 0 falls back to strlen.
        captured.emplace_back(text, length ? length - 1 : std::strlen(text));
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void install_debug_capture() {
    // The static makes registration happen once however often this is called; a second handler
    // would store every string twice.
    static PVOID handler = AddVectoredExceptionHandler(1, debug_output_handler);
    (void)handler;
}

std::vector<std::string> &debug_strings() { return captured; }

bool redirect_import(HMODULE module, const char *name, void *replacement) {
    void *original = reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("user32.dll"), name));
    BYTE *base = reinterpret_cast<BYTE *>(module);
    IMAGE_NT_HEADERS *nt = reinterpret_cast<IMAGE_NT_HEADERS *>(
        base + reinterpret_cast<IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!original || !imports.VirtualAddress) return false;
    for (IMAGE_IMPORT_DESCRIPTOR *d =
             reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<char *>(base + d->Name), "user32.dll") != 0) continue;
        for (IMAGE_THUNK_DATA *t = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk);
             t->u1.Function; ++t) {
            if (reinterpret_cast<void *>(t->u1.Function) != original) continue;
            DWORD protection;
            if (!VirtualProtect(&t->u1.Function, sizeof t->u1.Function, PAGE_READWRITE,
                                &protection))
                return false;
            t->u1.Function = reinterpret_cast<DWORD_PTR>(replacement);
            VirtualProtect(&t->u1.Function, sizeof t->u1.Function, protection, &protection);
            return true;
        }
    }
    return false;
}

bool make_folder_path(const std::string &path) {
    // Runs one step past the end so that the last component is handled without a trailing
    // separator. "C:\a\b" gives "C:" at 2 (skipped), "C:\a" at 4 and the whole path at 6.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (part.empty() || part.back() == ':') continue;
        DWORD attributes = GetFileAttributesA(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // Also fails when a plain file already has this name. Folders created before the failure
        // stay.
        if (!CreateDirectoryA(part.c_str(), nullptr)) return false;
    }
    return true;
}

void delete_tree(const std::string &path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Children go first, because RemoveDirectoryA only removes an empty folder.
                delete_tree(child);
            } else {
                // DeleteFileA refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        // An open search handle would keep the folder in use and block its removal below.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

}  // namespace sim_detail

using namespace sim_detail;

const std::vector<std::string> &sim_debug_strings() { return captured; }
void sim_clear_debug_strings() { captured.clear(); }

std::string sim_ini_path() {
    const std::string &dll = sim().dll_path;
    size_t slash = dll.find_last_of("\\/");
    size_t dot = dll.find_last_of('.');
    // A dot before the last slash belongs to a folder name: in "C:\v1.2\plug" the dot is at 5 and
    // the slash at 7, so ".ini" is appended instead.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return dll + ".ini";
    return dll.substr(0, dot) + ".ini";
}

bool sim_read_file(const std::string &path, std::string &bytes) {
    bytes.clear();
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[65536];
    DWORD n = 0;
    bool ok = true;
    // End of file is a successful read of 0 bytes, which leaves ok true. A failed read ends the
    // loop with ok false, and bytes keeps what came before.
    while ((ok = ReadFile(file, buffer, sizeof buffer, &n, nullptr)) && n)
        bytes.append(buffer, n);
    CloseHandle(file);
    return ok;
}

bool sim_write_file(const std::string &path, const std::string &bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // CREATE_ALWAYS has already emptied the file, so empty content needs no write.
    bool ok = bytes.empty() ||
              (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                         &written, nullptr) &&
               written == bytes.size());
    CloseHandle(file);
    return ok;
}

std::string sim_ini_bytes() {
    std::string bytes;
    sim_read_file(sim_ini_path(), bytes);
    return bytes;
}

bool sim_ini_exists() {
    return GetFileAttributesA(sim_ini_path().c_str()) != INVALID_FILE_ATTRIBUTES;
}

void sim_write_ini(const std::string &bytes) {
    sim_write_file(sim_ini_path(), bytes);
}

std::string sim_exe_folder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

void sim_type(HWND control, const std::string &text) {
    // The unsigned type keeps bytes from 0x80 up from being sign-extended in wparam.
    for (unsigned char c : text) SendMessageA(control, WM_CHAR, c, 1);
}

void sim_key(HWND dialog, HWND control, UINT virtual_key) {
    UINT scan = MapVirtualKeyA(virtual_key, 0);
    // lParam holds repeat count 1 and the scan code from bit 16: scan code 0x1C gives 0x001C0001.
    MSG down = {control, WM_KEYDOWN, virtual_key,
                static_cast<LPARAM>(1 | (scan << 16)), GetTickCount(), {0, 0}};
    MSG up = down;
    up.message = WM_KEYUP;
    // Bits 30 and 31 mark a key that was down and is now released.
    up.lParam = static_cast<LPARAM>(1 | (scan << 16) | 0xC0000000u);
    for (MSG *msg : {&down, &up}) {
        // The key press may have closed the dialog, so the window is checked again for the
        // release. A message the dialog handled must not be dispatched a second time.
        if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, msg)) continue;
        TranslateMessage(msg);
        DispatchMessageA(msg);
    }
}

std::string sim_ansi(const std::wstring &text) {
    // The conversion call fails on a length of 0, so empty text returns early.
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(),
                                static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                        &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring sim_wide(const std::string &text) {
    if (text.empty()) return std::wstring();
    // Passing the explicit length keeps embedded NULs and adds no terminator to the count.
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(),
                                static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                        &out[0], n);
    return out;
}

bool sim_japanese_ui() {
    // Compares without the sublanguage: 1041 is 0x0411, whose low ten bits are 0x11,
    // LANG_JAPANESE.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
}
