/*
 * QuillornHost.exe: the demo host. Without arguments it runs for a person;
 * with --script it goes through a scripted session and exits.
 *
 *   QuillornHost.exe
 *   QuillornHost.exe --script OUT_DIR [--session full|menus|monitors|preview|dpi144] [--shots]
 *                    [--step-delay MS]
 *
 * The scripted session writes its log (demo-log.txt) into OUT_DIR and, with
 * --shots, asks for screenshots there through a request file that
 * scripts/demo.sh answers.
 */
#include "demo_host.h"

#include <shellapi.h>

namespace {

void print(const std::string &text) {
    HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written;
    if (out && out != INVALID_HANDLE_VALUE)
        WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr);
}

int usage() {
    const char text[] =
        "usage: QuillornHost.exe [--script OUT_DIR [--session full|menus|monitors|preview|dpi144] [--shots]"
        " [--step-delay MS]]\n";
    print(text);
    MessageBoxA(nullptr, text, "Quillorn demo host", MB_OK);
    return 2;
}

int run_interactive() {
    demo().settings_path = sim_exe_folder() + "QuillornHost.ini";
    if (!host_up()) {
        MessageBoxA(nullptr, sim().error.c_str(), "Quillorn demo host", MB_OK | MB_ICONERROR);
        return 1;
    }
    SetForegroundWindow(sim().main);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) dispatch(msg);
    host_down();
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return usage();
    ScriptOptions options;
    bool scripted = false;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == L"--script" && has_value) {
            scripted = true;
            options.out_dir = utf8(argv[++i]);
        } else if (arg == L"--session" && has_value) {
            options.session = utf8(argv[++i]);
        } else if (arg == L"--shots") {
            options.shots = true;
        } else if (arg == L"--step-delay" && has_value) {
            options.step_delay = DWORD(_wtoi(argv[++i]));
        } else {
            LocalFree(argv);
            return usage();
        }
    }
    LocalFree(argv);
    if (options.session != "full" && options.session != "menus" && options.session != "monitors" &&
        options.session != "preview" && options.session != "dpi144")
        return usage();
    demo().scripted = scripted;
    return scripted ? run_script(options) : run_interactive();
}
