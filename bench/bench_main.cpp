/*
 * quillorn_bench: how long the plug-in's workspace operations take inside
 * the simulated host, each beside the bare platform work the same
 * operation cannot do without, measured in the same run.
 *
 *   load      a Workspace menu command (load_workspace of one section)
 *             vs. the same SetWindowPos / style / layered / visibility calls
 *             made directly on the same windows with the same values, plus
 *             one GetPrivateProfileSectionA of that section
 *   autoload  the host's Auto load signal with a 20-entry fifth menu
 *             vs. the same bare load work
 *   inplace   the load command into windows that are already as the
 *             section says, vs. the same bare load work
 *   tenth     the same with every tenth window placed by another section
 *   check     the File menu opening with the workspace in use in place,
 *             less the same opening with none in use: the comparison that
 *             names File > Update workspace, vs. the load command into the
 *             same windows, all in place
 *   save      save_workspace into an existing section, every window moved
 *             since that section was written, vs. the same GetWindowRect / IsWindowVisible reads plus one
 *             WritePrivateProfileSectionA of the section text it writes
 *   init      plugin_init (the Workspace submenu) on a file not yet parsed
 *             vs. one read of the section list
 *   move      the Manage workspaces dialog's Move down on the middle
 *             section (the file rewritten, the submenu item moved, the
 *             dialog's list read again)
 *   undo_move, undo_rename   File > Undo of such a move, and of a rename
 *             made in the dialog (the same rewrite without the list)
 *             vs., for all three, reading the file and writing it whole
 *             into a temporary file, flushed, that then replaces it
 *   keep      a load with Keep windows on screen checked vs. the same load
 *             with it unchecked (old file)
 *   gather    Gather windows with every window out of reach vs. the same
 *             SetWindowPos calls, one a window, to where it put them
 *   preview   in the Manage workspaces dialog, every row selected in turn
 *             with the picture shown and painted, vs. the same with the
 *             picture hidden
 *
 * With --manage 1, only these, at the sizes given (manage_size_figures):
 *   manage_open   opening and closing the Manage workspaces dialog vs. the
 *             same dialog with its list filled once with the same rows
 *   manage_down   its Move down on the middle row vs. one fill of a list
 *             box with the same rows
 *   start     plugin_init, as init above
 *
 * The loads and the gather have a second baseline, the least calls: the
 * same moves made with SWP_NOSIZE or SWP_NOMOVE where the size or the
 * position stays, windows already in place left out, and style calls only
 * where the style changes, each window's rectangle and styles read first.
 * What they cost is what any caller must pay under this Wine for the same
 * outcome.
 *
 * Wine keeps a parsed profile file in memory only while the file is older
 * than 2.1 s; a younger file is parsed again at every profile call. So
 * "old" runs put the file's last-write time 10 s back and read it once
 * (the state Wine is in when the file was last written more than 2.1 s
 * before), and "fresh" runs rewrite one other section just before (the
 * state right after a save). The init runs put the time back without the
 * read, so their first profile call parses the file as at host start.
 *
 * Saving is timed from the OK press in the name dialog to the end of the
 * command, less the same span with Cancel (closing the dialog, enabling
 * the main window) and less a scan of the Workspace submenu for the
 * name, as the command makes one to find the workspace's item.
 *
 * Usage: quillorn_bench.exe [--dll PATH] [--label TEXT] [--s 10,100]
 *                           [--n 10,100] [--runs 7] [--limit 60]
 *                           [--trace 1] [--manage 1] [--only preview]
 * Prints one "row" line per figure, tab-separated:
 *   row label S N figure runs dll_ms bare_ms ratio [least_ms least_ratio]
 * the last two for the figures with the least calls as a second baseline.
 * With --trace 1, the plug-in's debugger output after each timed command
 * follows as "trace" lines (for a build of the plug-in that reports its
 * own timings there). A run that takes over --limit seconds ends the process after a "skip"
 * line naming that figure; the script that runs it reports the rest of
 * that combination as not measured.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quillorn.h"
#include "resource.h"
#include "sim_host.h"

namespace {

struct Options {
    std::string dll;
    std::string label = "current";
    std::vector<int> sections = {10, 100, 1000};
    std::vector<int> windows = {10, 100, 1000};
    int runs = 7;
    double limit_s = 60;
    double budget_s = 30;  /* fewer runs for a figure slower than this */
    bool trace = false;    /* print the plug-in's debugger output */
    bool manage = false;   /* only the figures of manage_size_figures */
    std::string only;      /* "preview": only the picture's figure */
};

Options options;

double now_ms() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return 1000.0 * static_cast<double>(count.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

/* The watchdog: a run still going after the limit ends the process, since
 * a call inside the plug-in cannot be interrupted. */
volatile LONG watch_armed;
double watch_start;
char watch_figure[128];
int watch_s, watch_n;

DWORD WINAPI watchdog(void *) {
    for (;;) {
        Sleep(250);
        if (watch_armed && now_ms() - watch_start > options.limit_s * 1000) {
            std::printf("skip\t%s\t%d\t%d\t%s\tone run took over %.0f s\n",
                        options.label.c_str(), watch_s, watch_n, watch_figure,
                        options.limit_s);
            std::fflush(stdout);
            TerminateProcess(GetCurrentProcess(), 2);
        }
    }
}

/* ---- the workspace file the runs use ---- */

std::string section_name(int s) {
    char name[16];
    std::snprintf(name, sizeof name, "ws%04d", s);
    return name;
}

std::string filter_name(int i) {
    char name[24];
    std::snprintf(name, sizeof name, "Filter %04d", i);
    return name;
}

/* Key 0 is "/main", 1 "/exdlg", 2 + i filter i. Every section puts every
 * window somewhere of its own; filter windows stay hidden (shown bit 0),
 * so no load posts a toggle and hidden windows keep 1,000 of them cheap. */
struct Value {
    int field[5];
};

Value value_of(int s, int key) {
    Value v;
    v.field[1] = 10 + (s * 37 + key * 13) % 600;
    v.field[2] = 10 + (s * 23 + key * 7) % 400;
    if (key == 0) {
        v.field[0] = 1;
        v.field[3] = 640 + s % 7;
        v.field[4] = 480 + s % 5;
    } else if (key == 1) {
        v.field[0] = 1;
        v.field[3] = 240;
        v.field[4] = 280;
    } else {
        v.field[0] = 0;
        v.field[3] = 200 + key % 9;
        v.field[4] = 150 + key % 11;
    }
    return v;
}

std::string key_of(int key) {
    if (key == 0) return "/main";
    if (key == 1) return "/exdlg";
    return "\"" + filter_name(key - 2) + "\"";
}

std::string value_text(const Value &v) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d %d", v.field[0], v.field[1],
                  v.field[2], v.field[3], v.field[4]);
    return text;
}

std::string make_ini(int sections, int windows) {
    std::string ini;
    ini.reserve(static_cast<size_t>(sections) * (windows + 2) * 32);
    for (int s = 0; s < sections; ++s) {
        ini += "[" + section_name(s) + "]\r\n";
        for (int key = 0; key < windows + 2; ++key)
            ini += key_of(key) + "=" + value_text(value_of(s, key)) + "\r\n";
    }
    return ini;
}

/* The section as WritePrivateProfileSectionA takes it. */
std::string section_text(int s, int windows) {
    std::string text;
    for (int key = 0; key < windows + 2; ++key)
        text += key_of(key) + "=" + value_text(value_of(s, key)) + '\0';
    return text + '\0';
}

SimConfig make_config(int sections, int windows) {
    SimConfig config;
    config.dll_source = options.dll;
    config.filters.clear();
    for (int i = 0; i < windows; ++i) {
        SimFilterConfig filter;
        filter.name = filter_name(i);
        filter.shown = false;
        filter.rect = {100 + i % 50, 100 + i % 40, 340 + i % 50, 260 + i % 40};
        config.filters.push_back(filter);
    }
    config.has_ini = true;
    config.ini = make_ini(sections, windows);
    config.settings["auto_load"] = MF_CHECKED;
    config.has_context_name = true;
    config.context_name = section_name(0);
    config.host_menu.clear();
    for (int i = 0; i < 20; ++i) {
        char caption[16];
        std::snprintf(caption, sizeof caption, "Profile %02d", i);
        config.host_menu.push_back(sim_item(caption));
    }
    return config;
}

/* ---- the file's age in Wine's profile cache ---- */

void set_file_age(double seconds) {
    static LONGLONG step;
    HANDLE file = CreateFileA(sim_ini_path().c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    /* A time of its own each call, so the cached copy never matches. */
    t.QuadPart -= static_cast<ULONGLONG>(seconds * 1e7) + 10000 * (++step % 1000);
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    SetFileTime(file, nullptr, nullptr, &ft);
    CloseHandle(file);
}

/* Older than 2.1 s and already parsed. */
void make_old() {
    set_file_age(10);
    char buffer[64];
    GetPrivateProfileStringA(section_name(0).c_str(), "/main", "", buffer,
                             sizeof buffer, sim_ini_path().c_str());
}

/* Just written: rewrite section 0 with what it holds. */
std::string touch_text;
void make_fresh() {
    WritePrivateProfileSectionA(section_name(0).c_str(), touch_text.c_str(),
                                sim_ini_path().c_str());
}

/* ---- the bare platform work ---- */

struct BareLine {
    HWND window;
    int field[6];
    int count;
    UINT extra_flags;
    bool apply_shown;
};

std::vector<BareLine> bare_lines(int s, int windows) {
    std::vector<BareLine> lines;
    for (int key = 0; key < windows + 2; ++key) {
        BareLine line = {};
        Value v = value_of(s, key);
        std::memcpy(line.field, v.field, sizeof v.field);
        line.count = 5;
        if (key == 0) {
            line.window = sim().main;
        } else if (key == 1) {
            line.window = sim().exdlg;
            line.extra_flags = SWP_NOSIZE;
        } else {
            line.window = sim().filters[key - 2].window;
            line.apply_shown = true;
        }
        lines.push_back(line);
    }
    return lines;
}

/* The calls applying one placement makes, in the same order. */
void bare_apply(const BareLine &line) {
    HWND window = line.window;
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    HWND insert_after = HWND_TOP;
    if (line.count >= 3) flags &= ~SWP_NOMOVE;
    if (line.count >= 5 && (GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME))
        flags &= ~SWP_NOSIZE;
    if (line.field[0] & 2) {
        insert_after = HWND_TOPMOST;
        flags &= ~SWP_NOZORDER;
    } else if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) {
        insert_after = HWND_NOTOPMOST;
        flags &= ~SWP_NOZORDER;
    }
    LONG extended = GetWindowLongA(window, GWL_EXSTYLE);
    if (line.field[5]) {
        SetWindowLongA(window, GWL_EXSTYLE, extended | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(line.field[5]),
                                   LWA_ALPHA);
    } else {
        SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
        SetWindowLongA(window, GWL_EXSTYLE, extended & ~WS_EX_LAYERED);
    }
    SetWindowPos(window, insert_after, line.field[1], line.field[2],
                 line.field[3], line.field[4], flags | line.extra_flags);
    if (line.apply_shown &&
        !IsWindowVisible(window) != !(line.field[0] & 1))
        PostMessageA(window, WM_CLOSE, 0, 0);
}

/* The fewest calls that leave the window as bare_apply leaves it: its
 * rectangle and styles read, then only what changes set. */
void least_apply(const BareLine &line) {
    HWND window = line.window;
    RECT now;
    GetWindowRect(window, &now);
    LONG style = GetWindowLongA(window, GWL_STYLE);
    LONG extended = GetWindowLongA(window, GWL_EXSTYLE);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | line.extra_flags;
    HWND insert_after = HWND_TOP;
    if (line.field[0] & 2) {
        insert_after = HWND_TOPMOST;
        flags &= ~SWP_NOZORDER;
    } else if (extended & WS_EX_TOPMOST) {
        insert_after = HWND_NOTOPMOST;
        flags &= ~SWP_NOZORDER;
    }
    if (line.count < 3 || (line.field[1] == now.left && line.field[2] == now.top))
        flags |= SWP_NOMOVE;
    if (line.count < 5 || !(style & WS_THICKFRAME) ||
        (line.field[3] == now.right - now.left && line.field[4] == now.bottom - now.top))
        flags |= SWP_NOSIZE;
    BYTE alpha = 0;
    DWORD layered = 0;
    if (line.field[5] &&
        (!(extended & WS_EX_LAYERED) ||
         !GetLayeredWindowAttributes(window, nullptr, &alpha, &layered) ||
         layered != LWA_ALPHA || alpha != static_cast<BYTE>(line.field[5]))) {
        SetWindowLongA(window, GWL_EXSTYLE, extended | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(line.field[5]), LWA_ALPHA);
    } else if (!line.field[5] && (extended & WS_EX_LAYERED)) {
        SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
        SetWindowLongA(window, GWL_EXSTYLE, extended & ~WS_EX_LAYERED);
    }
    const UINT unchanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    if ((flags & unchanged) != unchanged)
        SetWindowPos(window, insert_after, line.field[1], line.field[2], line.field[3],
                     line.field[4], flags);
    if (line.apply_shown && !IsWindowVisible(window) != !(line.field[0] & 1))
        PostMessageA(window, WM_CLOSE, 0, 0);
}

/* One GetPrivateProfileSectionA of the section into a buffer that holds
 * it, then every line applied. Timed by the caller. */
struct BareLoad {
    std::string section;
    std::vector<BareLine> lines;
    std::vector<char> buffer;
};

BareLoad make_bare_load(int s, int windows) {
    BareLoad load;
    load.section = section_name(s);
    load.lines = bare_lines(s, windows);
    load.buffer.resize(section_text(s, windows).size() + 1024);
    return load;
}

void run_bare_load(BareLoad &load, bool least = false) {
    GetPrivateProfileSectionA(load.section.c_str(), load.buffer.data(),
                              static_cast<DWORD>(load.buffer.size()),
                              sim_ini_path().c_str());
    for (const BareLine &line : load.lines) least ? least_apply(line) : bare_apply(line);
}

/* Untimed: put every window where section s puts it. */
void place_as(BareLoad &load) {
    for (const BareLine &line : load.lines) bare_apply(line);
    sim_pump();
}

std::vector<HWND> saved_windows() {
    std::vector<HWND> windows = {sim().main, sim().exdlg};
    for (const SimFilter &filter : sim().filters) windows.push_back(filter.window);
    return windows;
}

/* What a save writes from the windows as they are now. */
std::string current_section_text(const std::vector<HWND> &windows) {
    std::string text;
    for (size_t key = 0; key < windows.size(); ++key) {
        RECT r;
        GetWindowRect(windows[key], &r);
        char value[64];
        wsprintfA(value, "%d %d %d %d %d", IsWindowVisible(windows[key]) ? 1 : 0,
                  r.left, r.top, r.right - r.left, r.bottom - r.top);
        text += key_of(static_cast<int>(key)) + "=" + value + '\0';
    }
    return text + '\0';
}

double run_bare_save(const std::vector<HWND> &windows, const std::string &section,
                     const std::string &text) {
    double t0 = now_ms();
    for (HWND window : windows) {
        RECT r;
        GetWindowRect(window, &r);
        IsWindowVisible(window);
    }
    WritePrivateProfileSectionA(section.c_str(), text.c_str(),
                                sim_ini_path().c_str());
    return now_ms() - t0;
}

/* A scan like the one the save command makes for the workspace's item. */
double menu_scan_ms(const std::string &name) {
    HMENU menu = GetSubMenu(sim_plugin_menu(), 2);
    double t0 = now_ms();
    char text[MAX_PATH];
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (GetMenuStringA(menu, i, text, MAX_PATH, MF_BYPOSITION) > 0 &&
            lstrcmpA(text, name.c_str()) == 0)
            break;
    return now_ms() - t0;
}

/* From the press of `button` in the name dialog to the end of the
 * command. */
double save_command_span(int button) {
    double pressed = 0, ended = 0;
    SimDialogResult result = sim_run_with_dialog(
        [&] {
            sim_command(IDM_SAVE_WORKSPACE);
            ended = now_ms();
        },
        [&](HWND dialog) {
            pressed = now_ms();
            SendMessageA(dialog, WM_COMMAND, button, 0);
        },
        60000);
    if (!result.error.empty()) {
        std::printf("error\tname dialog: %s\n", result.error.c_str());
        std::fflush(stdout);
    }
    return ended - pressed;
}

/* Untimed: what the plug-in wrote to the debugger output. */
void print_trace(const char *figure) {
    if (!options.trace) return;
    for (const std::string &text : sim_debug_strings())
        std::printf("trace\t%s\t%s\n", figure, text.c_str());
    sim_clear_debug_strings();
}

/* ---- figures ---- */

struct Sample {
    double dll;
    double bare;
    double least = -1;  /* the least calls, where measured */
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void figure(int sections, int windows, const char *name,
            const std::function<Sample(int)> &one_run) {
    std::snprintf(watch_figure, sizeof watch_figure, "%s", name);
    watch_s = sections;
    watch_n = windows;
    std::vector<double> dll, bare, ratio, least, least_ratio;
    int runs = options.runs;
    for (int r = 0; r < runs; ++r) {
        watch_start = now_ms();
        InterlockedExchange(&watch_armed, 1);
        Sample sample = one_run(r);
        InterlockedExchange(&watch_armed, 0);
        double took = now_ms() - watch_start;
        if (r == 0 && took > 0)
            runs = std::max(1, std::min(runs, static_cast<int>(options.budget_s * 1000 / took)));
        dll.push_back(sample.dll);
        bare.push_back(sample.bare);
        ratio.push_back(sample.bare > 0 ? sample.dll / sample.bare : 0);
        if (sample.least < 0) continue;
        least.push_back(sample.least);
        least_ratio.push_back(sample.least > 0 ? sample.dll / sample.least : 0);
    }
    std::printf("row\t%s\t%d\t%d\t%s\t%d\t%.3f\t%.3f\t%.2f", options.label.c_str(),
                sections, windows, name, runs, median(dll), median(bare),
                median(ratio));
    if (!least.empty()) std::printf("\t%.3f\t%.2f", median(least), median(least_ratio));
    std::printf("\n");
    std::fflush(stdout);
}

bool start(int sections, int windows) {
    if (sim_start(make_config(sections, windows)) && sim().init_result) return true;
    std::printf("error\tS=%d N=%d: the host did not start: %s\n", sections,
                windows, sim().error.c_str());
    std::fflush(stdout);
    sim_stop();
    return false;
}

void init_figure(int sections, int windows, const char *name = "init") {
    if (!start(sections, windows)) return;
    sim_exit();
    FilterTable *table = sim().table;
    std::vector<char> list(sections * 8 + 1024);
    figure(sections, windows, name, [&](int) {
        Sample sample;
        HMENU old_menu = GetMenu(sim().plugin);
        set_file_age(10);
        double t0 = now_ms();
        table->init(table);
        sample.dll = now_ms() - t0;
        print_trace(name);
        table->exit(table);
        if (old_menu && old_menu != GetMenu(sim().plugin)) DestroyMenu(old_menu);
        set_file_age(10);
        t0 = now_ms();
        GetPrivateProfileStringA(nullptr, nullptr, "", list.data(),
                                 static_cast<DWORD>(list.size()),
                                 sim_ini_path().c_str());
        sample.bare = now_ms() - t0;
        return sample;
    });
    sim_stop();
}

void session_figures(int sections, int windows) {
    if (!start(sections, windows)) return;
    touch_text = section_text(0, windows);
    const int a = sections / 2 - 1, b = sections / 2;
    BareLoad loads[2] = {make_bare_load(a, windows), make_bare_load(b, windows)};
    const int ids[2] = {a, b};
    /* Each timed load moves every window from where the other section put
     * it to where its own section puts it. */
    place_as(loads[1]);

    /* The File menu's opening before any workspace is in use, which makes
     * no check: the part of the check figure's time that is no check.
     * The plug-in keeps which workspace is in use itself, so no mark set
     * by hand can stand for none later. */
    auto open_file_menu = [&](bool fresh) {
        fresh ? make_fresh() : make_old();
        double t0 = now_ms();
        sim_send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(sim_plugin_menu(), 0)), 0);
        return now_ms() - t0;
    };
    double no_check[2];
    for (int fresh = 0; fresh < 2; ++fresh) {
        std::vector<double> openings;
        for (int r = 0; r < options.runs; ++r) openings.push_back(open_file_menu(fresh != 0));
        no_check[fresh] = median(openings);
    }

    auto load_run = [&](bool fresh, bool via_auto_load) {
        return [&, fresh, via_auto_load](int r) {
            int which = r % 2;
            Sample sample;
            if (via_auto_load) {
                CheckMenuItem(sim().host_menu, 5, MF_BYPOSITION |
                              (which == 0 ? MF_CHECKED : MF_UNCHECKED));
                CheckMenuItem(sim().host_menu, 12, MF_BYPOSITION |
                              (which == 1 ? MF_CHECKED : MF_UNCHECKED));
            }
            place_as(loads[1 - which]);
            fresh ? make_fresh() : make_old();
            sim_clear_debug_strings();
            double t0 = now_ms();
            if (via_auto_load)
                sim_notify(0);
            else
                sim_command(IDM_WORKSPACE_FIRST + ids[which]);
            sample.dll = now_ms() - t0;
            print_trace(via_auto_load ? "autoload" : "load");
            sim_pump();
            place_as(loads[1 - which]);
            fresh ? make_fresh() : make_old();
            t0 = now_ms();
            run_bare_load(loads[which]);
            sample.bare = now_ms() - t0;
            sim_pump();
            place_as(loads[1 - which]);
            fresh ? make_fresh() : make_old();
            t0 = now_ms();
            run_bare_load(loads[which], true);
            sample.least = now_ms() - t0;
            sim_pump();
            return sample;
        };
    };
    /* The host menu entries that Auto load matches against workspaces. */
    ModifyMenuA(sim().host_menu, 5, MF_BYPOSITION | MF_STRING, 5005,
                section_name(a).c_str());
    ModifyMenuA(sim().host_menu, 12, MF_BYPOSITION | MF_STRING, 5012,
                section_name(b).c_str());

    figure(sections, windows, "load_old", load_run(false, false));
    figure(sections, windows, "autoload_old", load_run(false, true));
    figure(sections, windows, "load_fresh", load_run(true, false));

    /* The same load with Keep windows on screen checked (the plug-in's
     * figure) and unchecked (the "bare" one), in turns: what looking at
     * every window's reach adds. Every window the sections place is
     * reachable, as in nearly every load. */
    bool keep_on = true;
    auto keep_run = [&](int r) {
        int which = r % 2;
        Sample sample;
        /* Toggled by its command: the plug-in keeps the option itself, and
         * a check mark set by hand would change nothing. */
        for (int turn = 0; turn < 2; ++turn) {
            bool on = (turn + r / 2) % 2 == 0;
            if (on != keep_on) {
                sim_command(IDM_KEEP_ON_SCREEN);
                keep_on = on;
            }
            place_as(loads[1 - which]);
            make_old();
            double t0 = now_ms();
            sim_command(IDM_WORKSPACE_FIRST + ids[which]);
            (on ? sample.dll : sample.bare) = now_ms() - t0;
            sim_pump();
        }
        if (!keep_on) {
            sim_command(IDM_KEEP_ON_SCREEN);
            keep_on = true;
        }
        return sample;
    };
    figure(sections, windows, "keep_old", keep_run);
    /* Loads into windows that are already as the section says, all of
     * them or all but every tenth, which the other section has placed. */
    auto in_place_run = [&](bool fresh, bool tenth_moved) {
        return [&, fresh, tenth_moved](int r) {
            int which = r % 2;
            auto prepare = [&] {
                place_as(loads[which]);
                if (tenth_moved)
                    for (size_t k = 0; k < loads[1 - which].lines.size(); k += 10)
                        bare_apply(loads[1 - which].lines[k]);
                sim_pump();
                fresh ? make_fresh() : make_old();
            };
            Sample sample;
            prepare();
            sim_clear_debug_strings();
            double t0 = now_ms();
            sim_command(IDM_WORKSPACE_FIRST + ids[which]);
            sample.dll = now_ms() - t0;
            print_trace(tenth_moved ? "tenth" : "inplace");
            sim_pump();
            prepare();
            t0 = now_ms();
            run_bare_load(loads[which]);
            sample.bare = now_ms() - t0;
            sim_pump();
            return sample;
        };
    };
    figure(sections, windows, "inplace_old", in_place_run(false, false));
    figure(sections, windows, "inplace_fresh", in_place_run(true, false));
    figure(sections, windows, "tenth_old", in_place_run(false, true));
    figure(sections, windows, "tenth_fresh", in_place_run(true, true));

    /* The File menu opened with the workspace just restored, so every
     * window is in place: what the opening takes with it in use, less what
     * it took with none (no_check), is the check. */
    auto check_run = [&](bool fresh) {
        return [&, fresh](int r) {
            int which = r % 2;
            UINT id = IDM_WORKSPACE_FIRST + ids[which];
            place_as(loads[which]);
            sim_command(id);
            sim_pump();
            Sample sample;
            sample.dll = open_file_menu(fresh) - no_check[fresh ? 1 : 0];
            fresh ? make_fresh() : make_old();
            double t0 = now_ms();
            sim_command(id);
            sample.bare = now_ms() - t0;
            sim_pump();
            return sample;
        };
    };
    figure(sections, windows, "check_old", check_run(false));
    figure(sections, windows, "check_fresh", check_run(true));

    /* Gather windows with every window out of reach, each where it was
     * to the right of the screen, against the same moves made one by one,
     * and against the least of them. */
    const std::vector<HWND> gathered = saved_windows();
    auto scatter = [&gathered] {
        for (size_t i = 0; i < gathered.size(); ++i)
            SetWindowPos(gathered[i], nullptr, 3000 + static_cast<int>(i % 50), 100, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        sim_pump();
    };
    figure(sections, windows, "gather", [&](int) {
        Sample sample;
        scatter();
        double t0 = now_ms();
        sim_command(IDM_GATHER_WINDOWS);
        sample.dll = now_ms() - t0;
        std::vector<RECT> places(gathered.size());
        for (size_t i = 0; i < gathered.size(); ++i) GetWindowRect(gathered[i], &places[i]);
        sim_pump();
        scatter();
        t0 = now_ms();
        for (size_t i = 0; i < gathered.size(); ++i)
            SetWindowPos(gathered[i], nullptr, places[i].left, places[i].top,
                         places[i].right - places[i].left, places[i].bottom - places[i].top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        sample.bare = now_ms() - t0;
        sim_pump();
        scatter();
        t0 = now_ms();
        for (size_t i = 0; i < gathered.size(); ++i) {
            RECT now;
            GetWindowRect(gathered[i], &now);
            UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
            if (now.left == places[i].left && now.top == places[i].top) flags |= SWP_NOMOVE;
            if (now.right - now.left == places[i].right - places[i].left &&
                now.bottom - now.top == places[i].bottom - places[i].top)
                flags |= SWP_NOSIZE;
            if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
                SetWindowPos(gathered[i], nullptr, places[i].left, places[i].top,
                             places[i].right - places[i].left,
                             places[i].bottom - places[i].top, flags);
        }
        sample.least = now_ms() - t0;
        sim_pump();
        return sample;
    });

    /* Every save finds every window moved since the section was written,
     * so every value it writes is new. */
    const std::vector<HWND> saved = saved_windows();
    auto move_all = [&saved] {
        for (HWND window : saved) {
            RECT r;
            GetWindowRect(window, &r);
            SetWindowPos(window, nullptr, r.left + 3, r.top + 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    auto save_run = [&](bool fresh) {
        return [&, fresh](int r) {
            int which = r % 2;
            std::string name = section_name(ids[which]);
            sim().context_name = name;
            Sample sample;
            move_all();
            sim_clear_debug_strings();
            double cancel = save_command_span(IDCANCEL);
            fresh ? make_fresh() : make_old();
            double ok = save_command_span(IDOK);
            sample.dll = ok - cancel - menu_scan_ms(name);
            print_trace("save");
            move_all();
            std::string text = current_section_text(saved);
            fresh ? make_fresh() : make_old();
            sample.bare = run_bare_save(saved, name, text);
            return sample;
        };
    };
    figure(sections, windows, "save_old", save_run(false));
    figure(sections, windows, "save_fresh", save_run(true));
    sim_stop();
}

/* ---- monitor setups ---- */

/* Section text (NUL-separated, as WritePrivateProfileSectionA takes it)
 * parsed back into its lines. */
std::vector<std::pair<std::string, std::string>> text_lines(const std::string &text) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (size_t at = 0; at < text.size() && text[at];) {
        std::string line(text.c_str() + at);
        size_t equals = line.find('=');
        lines.push_back({line.substr(0, equals), line.substr(equals + 1)});
        at += line.size() + 1;
    }
    return lines;
}

/* The lines with the setup line a save on `setup` writes after them. */
std::string with_setup_line(const std::string &text, const ::Setup &setup) {
    std::vector<DWORD> sums;
    for (const auto &line : text_lines(text))
        sums.push_back(line_sum(line.first.data(), static_cast<int>(line.first.size()),
                                line.second.data(), static_cast<int>(line.second.size())));
    std::string value(setup_line_room(static_cast<int>(sums.size())), '\0');
    value.resize(format_setup_line(&value[0], 1, &setup, sums.data(),
                                   static_cast<int>(sums.size())));
    return text.substr(0, text.size() - 1) + "/setup=" + value + '\0' + '\0';
}

/* The monitors as Windows reports them, in the setup line's order. */
::Setup setup_now() {
    ::Setup setup = {};
    for (const SimMonitor &m : sim_monitors()) {
        if (setup.count == SETUP_MONITORS) break;
        if (m.primary) setup.primary = setup.count;
        setup.monitors[setup.count++] = {m.monitor, m.work};
    }
    sort_setup(&setup);
    return setup;
}

/* A load with the setup line of today's monitors against the same load
 * without it; a load whose setup line names a larger monitor, so that
 * every window is carried over, against today's load of lines that put
 * the windows where that one did; and a save over an arrangement of that
 * other monitor, which keeps it as a variant, against the bare write of
 * the section the save leaves. */
void setup_figures(int sections, int windows) {
    if (!start(sections, windows)) return;
    const int a = sections / 2 - 1, b = sections / 2;
    BareLoad loads[2] = {make_bare_load(a, windows), make_bare_load(b, windows)};
    const std::string plain[2] = {section_text(a, windows), section_text(b, windows)};
    const std::string names[2] = {section_name(a), section_name(b)};
    ::Setup today = setup_now(), larger = today;
    larger.count = 1;
    larger.primary = 0;
    larger.monitors[0].monitor = {0, 0, 1600, 1280};
    larger.monitors[0].work = {0, 0, 1600, 1280};
    auto write = [&](int which, const std::string &text) {
        WritePrivateProfileSectionA(names[which].c_str(), text.c_str(), sim_ini_path().c_str());
    };
    auto timed_load = [&](int which) {
        place_as(loads[1 - which]);
        make_old();
        double t0 = now_ms();
        sim_command(IDM_WORKSPACE_FIRST + (which ? b : a));
        double spent = now_ms() - t0;
        sim_pump();
        return spent;
    };

    figure(sections, windows, "setup_same", [&](int r) {
        int which = r % 2;
        Sample sample;
        for (int turn = 0; turn < 2; ++turn) {
            bool with_line = (turn + r / 2) % 2 == 0;
            write(which, with_line ? with_setup_line(plain[which], today) : plain[which]);
            (with_line ? sample.dll : sample.bare) = timed_load(which);
        }
        write(which, plain[which]);
        return sample;
    });

    /* Where the carried-over load puts the windows, as lines of their own. */
    std::string carried[2];
    for (int which = 0; which < 2; ++which) {
        write(which, with_setup_line(plain[which], larger));
        timed_load(which);
        carried[which] = current_section_text(saved_windows());
        write(which, plain[which]);
    }
    figure(sections, windows, "setup_mapped", [&](int r) {
        int which = r % 2;
        Sample sample;
        for (int turn = 0; turn < 2; ++turn) {
            bool mapped = (turn + r / 2) % 2 == 0;
            write(which, mapped ? with_setup_line(plain[which], larger) : carried[which]);
            (mapped ? sample.dll : sample.bare) = timed_load(which);
        }
        write(which, plain[which]);
        return sample;
    });

    const std::vector<HWND> saved = saved_windows();
    figure(sections, windows, "save_variant", [&](int r) {
        int which = r % 2;
        Sample sample;
        sim().context_name = names[which];
        write(which, with_setup_line(plain[which], larger));
        place_as(loads[1 - which]);
        double cancel = save_command_span(IDCANCEL);
        make_old();
        double ok = save_command_span(IDOK);
        sample.dll = ok - cancel - menu_scan_ms(names[which]);
        std::vector<char> text(65536);
        DWORD n = GetPrivateProfileSectionA(names[which].c_str(), text.data(),
                                            static_cast<DWORD>(text.size()),
                                            sim_ini_path().c_str());
        write(which, with_setup_line(plain[which], larger));
        make_old();
        sample.bare = run_bare_save(saved, names[which], std::string(text.data(), n + 1));
        write(which, plain[which]);
        return sample;
    });
    sim_stop();
}

/* The least a whole-file rewrite that survives a crash does: read the
 * file, write it whole beside it and flush it to disk, put the new file in
 * its place. */
double bare_rewrite() {
    double t0 = now_ms();
    std::string bytes;
    sim_read_file(sim_ini_path(), bytes);
    std::string temporary = sim().folder + "\\bench.tmp";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    FlushFileBuffers(file);
    CloseHandle(file);
    MoveFileExA(temporary.c_str(), sim_ini_path().c_str(),
                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return now_ms() - t0;
}

void select_row(HWND dialog, int row) {
    HWND list = GetDlgItem(dialog, IDC_MANAGE_LIST);
    SendMessageA(list, LB_SETCURSEL, row, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_MANAGE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

/* Runs `script` in the Manage workspaces dialog, then closes it. */
void in_manage_dialog(const std::function<void(HWND)> &script) {
    sim_run_with_dialog([] { sim_command(IDM_MANAGE_WORKSPACES); },
                        [&](HWND dialog) {
                            script(dialog);
                            SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
                        },
                        600000);
}

/* The rename dialog the Rename button opens over the Manage dialog: a
 * thread timer finds it inside its own loop and gives it the new name. */
std::string pending_name;
BOOL CALLBACK find_rename_dialog(HWND window, LPARAM out) {
    if (!GetDlgItem(window, IDC_RENAME_EDIT)) return TRUE;
    *reinterpret_cast<HWND *>(out) = window;
    return FALSE;
}
VOID CALLBACK rename_dialog_tick(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_rename_dialog, reinterpret_cast<LPARAM>(&found));
    if (!found || pending_name.empty()) return;
    KillTimer(nullptr, timer);
    SetDlgItemTextA(found, IDC_RENAME_EDIT, pending_name.c_str());
    pending_name.clear();
    SendMessageA(GetDlgItem(found, IDOK), BM_CLICK, 0, 0);
}

void rename_in_dialog(HWND dialog, int row, const std::string &name) {
    select_row(dialog, row);
    pending_name = name;
    SetTimer(nullptr, 0, 20, rename_dialog_tick);
    SendMessageA(GetDlgItem(dialog, IDC_MANAGE_RENAME), BM_CLICK, 0, 0);
}

void manage_figures(int sections, int windows) {
    if (!start(sections, windows)) return;
    const int row = sections / 2;
    figure(sections, windows, "move", [&](int) {
        Sample sample = {};
        in_manage_dialog([&](HWND dialog) {
            select_row(dialog, row);
            double t0 = now_ms();
            SendMessageA(GetDlgItem(dialog, IDC_MANAGE_DOWN), BM_CLICK, 0, 0);
            sample.dll = now_ms() - t0;
        });
        sample.bare = bare_rewrite();
        sim_command(IDM_UNDO);
        return sample;
    });
    figure(sections, windows, "undo_move", [&](int) {
        Sample sample = {};
        in_manage_dialog([&](HWND dialog) {
            select_row(dialog, row);
            SendMessageA(GetDlgItem(dialog, IDC_MANAGE_DOWN), BM_CLICK, 0, 0);
        });
        double t0 = now_ms();
        sim_command(IDM_UNDO);
        sample.dll = now_ms() - t0;
        sample.bare = bare_rewrite();
        return sample;
    });
    figure(sections, windows, "undo_rename", [&](int) {
        Sample sample = {};
        in_manage_dialog([&](HWND dialog) { rename_in_dialog(dialog, row, "Renamed"); });
        double t0 = now_ms();
        sim_command(IDM_UNDO);
        sample.dll = now_ms() - t0;
        sample.bare = bare_rewrite();
        return sample;
    });
    sim_stop();
}

/* ---- Manage workspaces and start, with many workspaces ---- */

/* When a dialog was last activated: Windows shows a dialog, and so
 * activates it, once WM_INITDIALOG has returned. A computer-based-training
 * hook is called on activations, creations and focus changes only, not on
 * every message as a hook on the window procedures would be (each such
 * call a round trip to the Wine server). */
double activated_at;
LRESULT CALLBACK activation_hook(int code, WPARAM wparam, LPARAM lparam) {
    char name[16];
    if (code == HCBT_ACTIVATE && GetClassNameA(reinterpret_cast<HWND>(wparam), name, sizeof name) &&
        std::strcmp(name, "#32770") == 0)
        activated_at = now_ms();
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

/* The whole dialog painted again, as when it first shows. */
double repaint_ms(HWND dialog) {
    double t0 = now_ms();
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return now_ms() - t0;
}

std::vector<std::string> list_rows(HWND list) {
    std::vector<std::string> rows;
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string text(SendMessageA(list, LB_GETTEXTLEN, i, 0) + 1, '\0');
        text.resize(SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0])));
        rows.push_back(text);
    }
    return rows;
}

void fill_rows(HWND list, const std::vector<std::string> &rows) {
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (const std::string &row : rows)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

/* The least a list of these rows costs: a list box of the Manage list's
 * styles, size and font, beside it in the dialog, filled once with them
 * while it does not redraw, then painted. */
double bare_fill(HWND dialog, const std::vector<std::string> &rows) {
    HWND list = GetDlgItem(dialog, IDC_MANAGE_LIST);
    RECT r;
    GetWindowRect(list, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
    HWND bare = CreateWindowExA(GetWindowLongA(list, GWL_EXSTYLE), "LISTBOX", "",
                                GetWindowLongA(list, GWL_STYLE), r.left, r.top,
                                r.right - r.left, r.bottom - r.top, dialog, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    SendMessageA(bare, WM_SETFONT, SendMessageA(list, WM_GETFONT, 0, 0), FALSE);
    SetWindowPos(bare, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(dialog);
    double t0 = now_ms();
    fill_rows(bare, rows);
    UpdateWindow(bare);
    double spent = now_ms() - t0;
    DestroyWindow(bare);
    return spent;
}

/* The least an open of the dialog with these rows costs: the same
 * template, from the plug-in's resources, its list filled once with them
 * by a procedure that does nothing else, timed as the plug-in's open is. */
struct BareOpen {
    const std::vector<std::string> *rows;
    double painting, closing;
};
INT_PTR CALLBACK bare_open_proc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
    static BareOpen *open;
    if (message == WM_INITDIALOG) {
        open = reinterpret_cast<BareOpen *>(lparam);
        fill_rows(GetDlgItem(dialog, IDC_MANAGE_LIST), *open->rows);
        /* Posted messages come before painting: this one finds the dialog
         * shown, as the plug-in's is when a script starts in it. */
        PostMessageA(dialog, WM_APP, 0, 0);
        return TRUE;
    }
    if (message != WM_APP) return FALSE;
    open->painting = repaint_ms(dialog);
    open->closing = now_ms();
    EndDialog(dialog, IDCANCEL);
    return TRUE;
}

double bare_open(const std::vector<std::string> &rows) {
    BareOpen open = {&rows, 0, 0};
    double t0 = now_ms();
    DialogBoxParamA(sim().module, MAKEINTRESOURCEA(IDD_MANAGE), sim().plugin, bare_open_proc,
                    reinterpret_cast<LPARAM>(&open));
    return activated_at - t0 + open.painting + now_ms() - open.closing;
}

/* Opening the dialog (from the menu command until it is activated, once
 * filled, and its painting) and closing it (from Close until the command
 * returns), against the same dialog opened with its list filled once with
 * the rows the plug-in's showed (bare_open); a Move down on the middle row
 * until the list is painted again, against one fill of a list box with
 * those rows (bare_fill); and start, plugin_init, against one read of the
 * section list (init_figure). */
void manage_size_figures(int sections, int windows) {
    if (!start(sections, windows)) return;
    const int row = sections / 2;
    HHOOK hook = SetWindowsHookExA(WH_CBT, activation_hook, nullptr, GetCurrentThreadId());
    figure(sections, windows, "manage_open", [&](int) {
        Sample sample = {};
        std::vector<std::string> rows;
        double closed = 0, t0 = now_ms();
        in_manage_dialog([&](HWND dialog) {
            sample.dll = activated_at - t0 + repaint_ms(dialog);
            rows = list_rows(GetDlgItem(dialog, IDC_MANAGE_LIST));
            closed = now_ms();
        });
        sample.dll += now_ms() - closed;
        sample.bare = bare_open(rows);
        return sample;
    });
    figure(sections, windows, "manage_down", [&](int) {
        Sample sample = {};
        in_manage_dialog([&](HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_MANAGE_LIST);
            select_row(dialog, row);
            UpdateWindow(dialog);
            double t0 = now_ms();
            SendMessageA(GetDlgItem(dialog, IDC_MANAGE_DOWN), BM_CLICK, 0, 0);
            UpdateWindow(list);
            sample.dll = now_ms() - t0;
            sample.bare = bare_fill(dialog, list_rows(list));
            select_row(dialog, row + 1);
            SendMessageA(GetDlgItem(dialog, IDC_MANAGE_UP), BM_CLICK, 0, 0);
        });
        return sample;
    });
    UnhookWindowsHookEx(hook);
    sim_stop();
    init_figure(sections, windows, "start");
}

/* The Manage dialog's picture: a selection change, every row in turn,
 * with the picture shown and painted against the same with it hidden. */
void preview_figures(int sections, int windows) {
    if (!start(sections, windows)) return;
    figure(sections, windows, "preview", [&](int) {
        Sample sample = {};
        in_manage_dialog([&](HWND dialog) {
            HWND picture = GetDlgItem(dialog, IDC_MANAGE_PREVIEW);
            auto every_row = [&] {
                double t0 = now_ms();
                for (int row = 0; row < sections; ++row) {
                    select_row(dialog, row);
                    UpdateWindow(picture);
                }
                return now_ms() - t0;
            };
            sample.dll = every_row();
            ShowWindow(picture, SW_HIDE);
            sample.bare = every_row();
        });
        return sample;
    });
    sim_stop();
}

std::vector<int> parse_list(const char *text) {
    std::vector<int> values;
    for (const char *p = text; *p;) {
        values.push_back(std::atoi(p));
        const char *comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    return values;
}

}  // namespace

int main(int argc, char **argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--dll") options.dll = argv[i + 1];
        else if (flag == "--label") options.label = argv[i + 1];
        else if (flag == "--s") options.sections = parse_list(argv[i + 1]);
        else if (flag == "--n") options.windows = parse_list(argv[i + 1]);
        else if (flag == "--runs") options.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--limit") options.limit_s = std::atof(argv[i + 1]);
        else if (flag == "--trace") options.trace = std::atoi(argv[i + 1]) != 0;
        else if (flag == "--manage") options.manage = std::atoi(argv[i + 1]) != 0;
        else if (flag == "--only") options.only = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 1;
        }
    }
    CreateThread(nullptr, 0, watchdog, nullptr, 0, nullptr);
    if (options.manage) {
        for (int windows : options.windows)
            for (int sections : options.sections) manage_size_figures(sections, windows);
        return 0;
    }
    for (int windows : options.windows)
        for (int sections : options.sections) {
            if (options.only.empty()) {
                init_figure(sections, windows);
                session_figures(sections, windows);
                manage_figures(sections, windows);
                setup_figures(sections, windows);
            }
            preview_figures(sections, windows);
        }
    return 0;
}
