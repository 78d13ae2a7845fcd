/*
 * The scripted session: the demo host drives itself the way a person would,
 * with real mouse clicks on the menus and real key presses for the
 * shortcuts, and writes what each step did into OUT_DIR/demo-log.txt, one
 * fact a line, for tests/demo_check.sh:
 *
 *   step N TITLE
 *   place TAG SHOWN LEFT TOP WIDTH HEIGHT KEY   a window as observed; KEY as
 *                                               the INI file has it (UTF-8)
 *   command TAG ID KEY_CODE MODIFIER TEXT       a command the plug-in registered
 *   workspace TAG CAPTION                       an item of its Workspace menu
 *   rename-proposed NAME                        the name dialog's proposal in
 *                                               the Manage workspaces dialog
 *   undo-caption TEXT                           the File menu's Undo item
 *   debug TEXT                                  the plug-in's debugger output
 *   shot NAME WIDTH HEIGHT                      a screenshot taken as NAME.png
 *   check ok|failed TEXT                        the session's own verdicts
 *   monitors RECT... (the primary marked *)     the monitors Windows reports
 *   setting KEY VALUE                           what the plug-in stored at exit
 *
 * Screenshots: the session writes OUT_DIR/shot.request ("NAME X Y W H",
 * then the monitors within that area for a picture of the whole desktop)
 * and waits until scripts/demo.sh has taken the picture and removed the
 * file.
 * Modal loops (menus, the dialogs) are driven from a thread timer, which
 * keeps firing inside them.
 */
#include "demo_host.h"
#include "resource.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// run_script fills this in before anything else runs, because out_path, step and shot read it
// without checking that it has been set.
ScriptOptions options;
/* How long a step may wait for what it waits for. A step takes well under a
 * second, a few on a machine busy with other work; this only ends a step
 * that is stuck, so that the session reports it instead of hanging. */
const DWORD kStuckMs = 120000;
// Both handles start out invalid, and write_all skips an invalid handle, so say and record can be
// called before run_script has opened the files.
HANDLE log_file = INVALID_HANDLE_VALUE;
HANDLE steps_file = INVALID_HANDLE_VALUE;
// Counts from 1 once the first step has begun; step also uses the value 0 to recognise the first
// step and leave out its delay.
int step_count = 0;
// Only check raises this. A failed check does not end a session; the count becomes the exit code
// at the end of run_script.
int failures = 0;
// Empty until start_host has succeeded. It goes into the names of the menu and dialog pictures, so
// that a run in one language does not overwrite those of the other.
std::string lang;   /* "en" or "ja", by the plug-in's resource language */

/* ---- output ---------------------------------------------------------- */

void write_all(HANDLE file, const std::string &text) {
    // Two values mean there is no file: CreateFileW fails with INVALID_HANDLE_VALUE, while
    // GetStdHandle gives null when the process has no standard output.
    if (file == INVALID_HANDLE_VALUE || !file) return;
    // WriteFile wants somewhere to put the count when it is called without an OVERLAPPED, even
    // though nobody reads it here.
    DWORD written;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
}

// For the person watching: the same text goes to the console and to the steps file. The log that
// is checked by machine is written by record alone.
void say(const std::string &text) {
    write_all(GetStdHandle(STD_OUTPUT_HANDLE), text);
    write_all(steps_file, text);
}

// Adds the line end itself, so a caller passes one fact without a newline.
void record(const std::string &line) { write_all(log_file, line + "\n"); }

void note(const std::string &text) { say("    " + text + "\n"); }

void step(const std::string &title) {
    // The delay falls between steps, never before the first one, where step_count is still 0.
    if (step_count && options.step_delay) pump_for(options.step_delay);
    ++step_count;
    say("[" + std::to_string(step_count) + "] " + title + "\n");
    record("step " + std::to_string(step_count) + " " + title);
}

// Hands `ok` back, so that a caller can report a verdict and return it in one go, as run_stages
// does with false.
bool check(bool ok, const std::string &what) {
    say(std::string(ok ? "    ok: " : "    FAILED: ") + what + "\n");
    record(std::string("check ") + (ok ? "ok " : "failed ") + what);
    if (!ok) ++failures;
    return ok;
}

std::wstring out_path(const std::string &name) {
    std::wstring dir = widen_utf8(options.out_dir);
    // A separator is added only where one is missing: "out" and "a.png" give out\a.png, and "out/"
    // gives out/a.png. An empty folder stays empty, which makes the path relative to the current
    // directory.
    if (!dir.empty() && dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
    return dir + widen_utf8(name);
}

HANDLE create_file(const std::string &name) {
    // Shared for reading, so another process can follow the file while the session still writes
    // it. CREATE_ALWAYS drops what an earlier run left. The caller closes the handle.
    return CreateFileW(out_path(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                       nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool file_exists(const std::wstring &path) {
    // Also true for a folder, since any attributes at all count as existing.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

/* ---- windows --------------------------------------------------------- */

struct Seen {
    // `window` says which window it is, with its key and its filter index, and `place` is what was
    // observed of it at the moment of the snapshot.
    DemoWindow window;
    DemoPlacement place;
};
using Snapshot = std::vector<Seen>;

// The entries keep the order of managed_windows. differences pairs two snapshots by index, so they
// can be compared only while that order stays the same.
Snapshot snapshot() {
    Snapshot seen;
    for (const DemoWindow &window : managed_windows())
        seen.push_back({window, observe(window.window)});
    return seen;
}

// Gives "shown left top width height": a shown window at {720, 160, 970, 310} reads "1 720 160 250
// 150". differences compares these texts, so a field added here also becomes part of what counts
// as the same placement.
std::string placement_text(const DemoPlacement &p) {
    char text[96];
    std::snprintf(text, sizeof text, "%d %ld %ld %ld %ld", p.shown, p.rect.left,
                  p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top);
    return text;
}

void record_snapshot(const std::string &tag, const Snapshot &seen) {
    // The key comes last on the line, so a space inside it cannot shift the numeric fields before
    // it.
    for (const Seen &s : seen)
        record("place " + tag + " " + placement_text(s.place) + " " +
               ansi_to_utf8(s.window.key));
}

/* Names the windows whose placement differs; empty when all match. */
std::string differences(const Snapshot &now, const Snapshot &wanted) {
    std::string diff;
    // Compares only as far as both snapshots reach; a surplus window on either side is left to the
    // size test below.
    for (size_t i = 0; i < now.size() && i < wanted.size(); ++i)
        if (placement_text(now[i].place) != placement_text(wanted[i].place))
            diff += (diff.empty() ? "" : ", ") + ansi_to_utf8(now[i].window.key) +
                    " is " + placement_text(now[i].place) + " not " +
                    placement_text(wanted[i].place);
    // Keeps an empty result meaning a full match: if every shared index agrees but one snapshot is
    // longer, the text is still not empty.
    if (now.size() != wanted.size()) diff += " (a different set of windows)";
    return diff;
}

std::string shown_list(const Snapshot &seen, int shown) {
    std::string names;
    // Windows that are not filters carry a negative filter index. They are passed over, which also
    // keeps the index into sim().filters valid.
    for (const Seen &s : seen)
        if (s.window.filter >= 0 && s.place.shown == shown)
            names += (names.empty() ? "" : ", ") + ansi_to_utf8(sim().filters[s.window.filter].name);
    return names.empty() ? "none" : names;
}

/* Where a workspace puts the windows. Filters not sizable keep their size. */
struct Target {
    // Applied by set_filter_shown after the window has been moved, so hidden filters get a
    // position too.
    bool shown;
    // Holds edges, not a size; arrange subtracts them. A row with 0 for right and bottom gives a
    // position only. Its computed size would be negative, so such a row suits only a filter that
    // is not sizable.
    RECT rect;
};
// The index into `filters` is the index into sim().filters and demo_filters(), so the rows must
// follow that order. The loops stop at 8, the size of the array; a ninth filter would be left
// where it is.
struct Arrangement {
    RECT main;
    POINT exdlg;
    Target filters[8];
};

// Shows five filters and hides three. Between this and kReview every filter except the first
// changes its visibility, so restoring one over the other has to both show and hide windows.
const Arrangement kEditing = {
    {10, 10, 700, 520},
    {980, 480},
    {{true, {720, 160, 970, 310}},
     {true, {980, 160, 0, 0}},
     {true, {720, 320, 970, 470}},
     {false, {300, 560, 510, 700}},
     {true, {980, 320, 1230, 470}},
     {true, {720, 480, 970, 630}},
     {false, {520, 560, 730, 700}},
     {false, {60, 560, 270, 700}}},
};

// Differs from kEditing in the size of the main window and the place of the extra dialog as well,
// so the two saved workspaces cannot be mistaken for each other in a comparison.
const Arrangement kReview = {
    {10, 10, 620, 560},
    {640, 530},
    {{true, {640, 160, 940, 340}},
     {false, {300, 600, 0, 0}},
     {false, {320, 620, 530, 760}},
     {true, {950, 160, 1250, 340}},
     {false, {340, 600, 550, 740}},
     {false, {360, 620, 570, 760}},
     {true, {640, 350, 940, 530}},
     {true, {950, 350, 1250, 530}}},
};

bool visibility_is(const Arrangement &a) {
    // Negating both sides turns the BOOL from IsWindowVisible into a plain truth value before the
    // comparison, as any nonzero BOOL means visible.
    for (size_t i = 0; i < sim().filters.size() && i < 8; ++i)
        if (!IsWindowVisible(sim().filters[i].window) != !a.filters[i].shown) return false;
    return true;
}

void arrange(const Arrangement &a) {
    SimHost &host = sim();
    SetWindowPos(host.main, nullptr, a.main.left, a.main.top, a.main.right - a.main.left,
                 a.main.bottom - a.main.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The extra dialog may be absent. When it is there it is only moved, which is why the
    // arrangement holds a point for it and the size arguments are 0.
    if (host.exdlg)
        SetWindowPos(host.exdlg, nullptr, a.exdlg.x, a.exdlg.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (size_t i = 0; i < host.filters.size() && i < 8; ++i) {
        const RECT &r = a.filters[i].rect;
        bool sizable = demo_filters()[i].sizable;
        // Z-order and activation are left alone for every window, so arranging does not change
        // which window is in front.
        SetWindowPos(host.filters[i].window, nullptr, r.left, r.top, r.right - r.left,
                     r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (sizable ? 0 : SWP_NOSIZE));
        set_filter_shown(i, a.filters[i].shown);
    }
    // Waits until the windows really have the wanted visibility and then lets things settle; the
    // callers take their reference snapshot right after this.
    pump_until([&] { return visibility_is(a); }, kStuckMs);
    settle();
}

/* ---- input ----------------------------------------------------------- */

void mouse_to(int x, int y) {
    // Sets the cursor to the exact pixel first. The move sent below reaches the same point through
    // the input stream, like the clicks and key presses of the session.
    SetCursorPos(x, y);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT move = {};
    move.type = INPUT_MOUSE;
    // Absolute mouse coordinates divide the primary screen into 65536 parts. Rounding up makes the
    // way back land on the same pixel: on a screen 1280 wide, x = 101 gives 5172, which maps to
    // 101 again, while rounding down gives 5171 and pixel 100. LONGLONG keeps the product from
    // overflowing.
    move.mi.dx = LONG((LONGLONG(x) * 65536 + w - 1) / w);
    move.mi.dy = LONG((LONGLONG(y) * 65536 + h - 1) / h);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof move);
}

// Takes screen coordinates. Press and release go out in one SendInput call, so no other input can
// come between them.
void click_at(int x, int y) {
    mouse_to(x, y);
    INPUT click[2] = {};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof(INPUT));
}

// Presses the keys in the order given and releases them in reverse. {VK_CONTROL, VK_SHIFT, 'W'}
// becomes Ctrl, Shift, W down and then W, Shift, Ctrl up, so the modifiers are held for as long as
// the key itself is.
void press_keys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> input;
    for (WORD key : keys) {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        input.push_back(down);
    }
    // Walks backwards from one past the last key, stepping down before each read; an empty list
    // never enters the loop.
    for (auto key = keys.end(); key != keys.begin();) {
        --key;
        INPUT up = {};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(up);
    }
    SendInput(UINT(input.size()), input.data(), sizeof(INPUT));
}

void type_text(const std::wstring &text) {
    // Each UTF-16 unit is sent as a character rather than as a key, so the result does not depend
    // on the keyboard layout. KEYEVENTF_UNICODE needs wVk to be 0, which the zeroed INPUT
    // provides. A character outside the BMP goes out as its two surrogates.
    for (wchar_t c : text) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wScan = input[1].ki.wScan = c;
        input[0].ki.dwFlags = KEYEVENTF_UNICODE;
        input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
    }
}

POINT middle(const RECT &r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

/* ---- modal steps, run from a timer ------------------------------------ */

using Stage = std::function<bool()>;

// A stage returns true when it is finished and false to be called again on a later tick. `next` is
// the stage to call now, and reaching stages.size() means that the run is over.
struct StageRun {
    std::vector<Stage> stages;
    size_t next = 0;
    // Set while a stage is executing. A stage may call something that handles messages, and a
    // timer tick arriving then must not start the same stage a second time.
    bool in_stage = false;
    bool timed_out = false;
    // A GetTickCount value that covers the whole run, not each stage: all stages together share
    // kStuckMs.
    DWORD deadline = 0;
};
// A timer callback is given no pointer of ours, so stage_tick finds its run here. It points at a
// local of run_stages and is valid only during that call.
StageRun *current_run;

// Carries the class name into the enumeration and the window found back out of it.
struct WindowSearch {
    const char *name;
    HWND found;
};

BOOL CALLBACK match_class(HWND window, LPARAM data) {
    WindowSearch *search = reinterpret_cast<WindowSearch *>(data);
    char name[32];
    // Hidden windows are skipped, so a window counts as open only once it can be seen and clicked.
    if (IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
        lstrcmpA(name, search->name) == 0) {
        search->found = window;
        // FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

/* A visible top-level window of this thread with that class. */
HWND find_thread_window(const char *class_name) {
    // Starts with a null result, which is what the caller gets when no window matches.
    WindowSearch search = {class_name, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), match_class,
                      reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// #32768 is the system's window class for popup menus and #32770 the one for dialogs. With two
// dialogs up, open_dialog returns whichever is enumerated first; open_dialog_with picks one by a
// control in it.
HWND open_popup() { return find_thread_window("#32768"); }
HWND open_dialog() { return find_thread_window("#32770"); }

struct DialogSearch {
    int control;
    HWND found;
};

BOOL CALLBACK match_dialog(HWND window, LPARAM data) {
    DialogSearch *search = reinterpret_cast<DialogSearch *>(data);
    char name[32];
    // The class is tested before GetDlgItem, and a dialog without the control lets the search go
    // on. That is how the dialog on top is told from the one beneath it.
    if (IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
        lstrcmpA(name, "#32770") == 0 && GetDlgItem(window, search->control)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

/* The open dialog that has that control: the Manage workspaces dialog and
 * the name dialog it opens are both up at once. */
HWND open_dialog_with(int control) {
    DialogSearch search = {control, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), match_dialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/* Ends whatever modal loop a stuck step left open. */
void close_modal() {
    // Does nothing when no menu is active, so it can be called without knowing what the step was
    // stuck in.
    EndMenu();
    // Posted, not sent: this runs inside a timer callback, and the dialog handles its cancel only
    // after the callback has returned.
    if (HWND dialog = open_dialog()) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Runs at most one stage per tick. Between two ticks the message loop gets its turn, so that menus
// and dialogs can react to the input a stage has sent.
VOID CALLBACK stage_tick(HWND, UINT, UINT_PTR, DWORD) {
    StageRun *run = current_run;
    if (!run || run->in_stage || run->next >= run->stages.size()) return;
    // Unsigned arithmetic keeps this right when the tick count wraps. With a deadline of 1000, a
    // time of 1025 gives 25 and has passed it, while 900 gives 4294967196, above the limit, and
    // has not.
    if (GetTickCount() - run->deadline < 0x80000000u) {
        // Moving `next` to the end stops further stages and lets run_stages leave its wait, so
        // this flag is what tells a timeout from a completed run.
        run->timed_out = true;
        run->next = run->stages.size();
        close_modal();
        return;
    }
    run->in_stage = true;
    bool done = run->stages[run->next]();
    run->in_stage = false;
    if (done) ++run->next;
}

/* Runs the stages in order, each until it says it is done. */
bool run_stages(std::vector<Stage> stages, const std::string &what) {
    // Lives on the stack, so the timer has to be killed and current_run put back before this
    // function returns.
    StageRun run;
    run.stages = std::move(stages);
    run.deadline = GetTickCount() + kStuckMs;
    StageRun *outer = current_run;
    current_run = &run;
    // With no window the id passed in is ignored, and the one returned is what KillTimer needs.
    // The tick comes about every 25 ms.
    UINT_PTR timer = SetTimer(nullptr, 0, 25, stage_tick);
    // A popup still closing also holds the run up, so the next step does not start with an old
    // menu open. The wait lasts 3 seconds longer than the run's own deadline (123000 against
    // 120000 ms), so stage_tick notices a stuck step first and has time to close its modal loop.
    pump_until([&] { return run.next >= run.stages.size() && !open_popup(); },
               kStuckMs + 3000);
    KillTimer(nullptr, timer);
    current_run = outer;
    // The second test covers the case where the wait ended while stages were left and no tick had
    // declared the timeout.
    if (run.timed_out || run.next < run.stages.size())
        return check(false, what + " (the step did not finish in time)");
    return true;
}

Stage pause(DWORD ms) {
    auto start = std::make_shared<DWORD>(0);
    return [=] {
        if (!*start) *start = GetTickCount() | 1;
        return GetTickCount() - *start >= ms;
    };
}

Stage act(std::function<void()> action) {
    // Done after a single call, whatever the action achieved. A result that takes time to show
    // needs a wait_for stage after it.
    return [=] {
        action();
        return true;
    };
}

// A condition already has the form of a stage: it is asked again on each tick until it holds or
// the run's deadline passes.
Stage wait_for(std::function<bool()> condition) { return condition; }

/* A click on the menu bar item at `position` of `window`. */
Stage click_menu_bar(HWND window, int position) {
    // The click is only queued here. The menu opens once the input has been handled, so the stages
    // that follow wait for the popup before they touch its items.
    return [=] {
        RECT r;
        if (GetMenuItemRect(window, GetMenu(window), UINT(position), &r)) {
            POINT p = middle(r);
            click_at(p.x, p.y);
        }
        return true;
    };
}

/* A click on, or a move over, an item of the open popup `menu`. */
Stage popup_item(HMENU menu, int position, bool click) {
    return [=] {
        RECT r;
        // A popup belongs to no window of ours, hence the null. While the rectangle cannot be had
        // the stage returns false and tries again on the next tick.
        if (!GetMenuItemRect(nullptr, menu, UINT(position), &r)) return false;
        POINT p = middle(r);
        if (click)
            click_at(p.x, p.y);
        else
            mouse_to(p.x, p.y);
        return true;
    };
}

RECT screen_rect() {
    // The primary screen only, which is also the area that the coordinates in mouse_to cover.
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

RECT around(std::initializer_list<HWND> windows) {
    // UnionRect ignores an empty rectangle, so starting from zeros does not pull the corner of the
    // screen into the result.
    RECT all = {0, 0, 0, 0};
    for (HWND window : windows) {
        RECT r;
        // Null handles are passed over, so a caller may hand in open_popup() without testing it.
        if (window && GetWindowRect(window, &r)) UnionRect(&all, &all, &r);
    }
    // Leaves a margin of 12 pixels and then cuts off what lies outside the screen: a window at
    // {10, 10, 700, 520} grows to {-2, -2, 712, 532} and ends as {0, 0, 712, 532} on a larger
    // screen.
    InflateRect(&all, 12, 12);
    RECT screen = screen_rect(), clipped;
    IntersectRect(&clipped, &all, &screen);
    return clipped;
}

/* A screenshot of `area` (computed when it is taken) as NAME.png; with
 * `monitors`, the request also gives the monitors' rectangles within the
 * area ("L,T,R,B"), so that the picture can show where each ends. */
Stage shot(const std::string &name, std::function<RECT()> area, bool monitors = false) {
    auto phase = std::make_shared<int>(0);
    auto since = std::make_shared<DWORD>(0);
    return [=] {
        if (!options.shots) return true;
        DWORD now = GetTickCount();
        switch (*phase) {
        case 0:
            /* Let the windows finish drawing first. */
            *since = now;
            *phase = 1;
            return false;
        case 1: {
            if (now - *since < 400) return false;
            RECT r = area();
            char text[160];
            std::snprintf(text, sizeof text, "%s %ld %ld %ld %ld", name.c_str(), r.left,
                          r.top, r.right - r.left, r.bottom - r.top);
            std::string request = text;
            for (const SimMonitor &m : monitors ? sim_monitors() : std::vector<SimMonitor>()) {
                std::snprintf(text, sizeof text, " %ld,%ld,%ld,%ld", m.monitor.left - r.left,
                              m.monitor.top - r.top, m.monitor.right - r.left,
                              m.monitor.bottom - r.top);
                request += text;
            }
            request += "\n";
            DeleteFileW(out_path(name + ".png").c_str());
            HANDLE file = create_file("shot.tmp");
            write_all(file, request);
            CloseHandle(file);
            MoveFileExW(out_path("shot.tmp").c_str(), out_path("shot.request").c_str(),
                        MOVEFILE_REPLACE_EXISTING);
            record("shot-request " + request);
            *since = now;
            *phase = 2;
            *since = now;
            return false;
        }
        default:
            if (file_exists(out_path("shot.request"))) {
                if (now - *since < kStuckMs) return false;
                DeleteFileW(out_path("shot.request").c_str());
                note("screenshot " + name + ".png was not taken");
                return true;
            }
            if (file_exists(out_path(name + ".png"))) {
                RECT r = area();
                record("shot " + name + " " + std::to_string(r.right - r.left) + " " +
                       std::to_string(r.bottom - r.top));
                note("screenshot " + name + ".png");
            } else {
                note("screenshot " + name + ".png failed");
            }
            return true;
        }
    };
}

Stage full_screen_shot(const std::string &name) { return shot(name, screen_rect); }

/* ---- the plug-in ------------------------------------------------------ */

HMENU plugin_submenu(int position) { return GetSubMenu(sim_plugin_menu(), position); }

std::vector<std::string> workspace_items() {
    std::vector<std::string> items;
    HMENU menu = plugin_submenu(2);
    // A missing menu gives an empty list. Items without text, such as separators, return length 0
    // and are left out, so the size of the result counts captions, not menu positions.
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        char caption[MAX_PATH];
        if (GetMenuStringA(menu, UINT(i), caption, MAX_PATH, MF_BYPOSITION) > 0)
            items.push_back(caption);
    }
    return items;
}

void record_workspaces(const std::string &tag) {
    std::string list;
    for (const std::string &item : workspace_items()) {
        record("workspace " + tag + " " + ansi_to_utf8(item));
        list += (list.empty() ? "" : ", ") + ansi_to_utf8(item);
    }
    note("the Workspace menu lists: " + (list.empty() ? std::string("nothing") : list));
}

// The pointer goes into demo().commands and must not be kept across a change to that list; after a
// restart the commands are looked up anew.
const SimCommand *find_command(int id) {
    for (const SimCommand &command : demo().commands)
        if (command.id == id) return &command;
    return nullptr;
}

void record_commands(const std::string &tag) {
    for (const SimCommand &c : demo().commands) {
        record("command " + tag + " " + std::to_string(c.id) + " " +
               std::to_string(c.key_code) + " " + std::to_string(c.modifier) + " " +
               ansi_to_utf8(c.text));
        note("command \"" + ansi_to_utf8(c.text) + "\" on " +
             shortcut_text(c.key_code, c.modifier));
    }
}

// `from` is the number of strings noted before an action, so only what the plug-in wrote since
// then is logged.
void record_debug(size_t from) {
    const std::vector<std::string> &strings = sim_debug_strings();
    for (size_t i = from; i < strings.size(); ++i) {
        record("debug " + ansi_to_utf8(strings[i]));
        note("the plug-in's debugger output: " + ansi_to_utf8(strings[i]));
    }
}

std::string ini_section(const std::string &name) {
    // The section comes back as lines that each end in a null character, so the string holds nulls
    // and has to be handled by its size. A section that does not exist gives an empty string.
    std::string buffer(65536, '\0');
    DWORD n = GetPrivateProfileSectionA(name.c_str(), &buffer[0], DWORD(buffer.size()),
                                        sim_ini_path().c_str());
    buffer.resize(n);
    return buffer;
}

/* A section's "key=value" lines, as GetPrivateProfileSection gives them. */
std::vector<std::string> section_lines(const std::string &section) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < section.size();) {
        size_t end = section.find('\0', at);
        if (end == std::string::npos) end = section.size();
        if (end > at) lines.push_back(section.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

/* The windows a section places: its lines of the host's main window, the
 * extended-filter dialog and the filters, not the plug-in's own lines. */
int window_count(const std::string &section) {
    int count = 0;
    for (const std::string &line : section_lines(section))
        if (line[0] == '"' || line.rfind("/main=", 0) == 0 || line.rfind("/exdlg=", 0) == 0)
            ++count;
    return count;
}

std::string text_of(HWND control) {
    // Holds 299 characters and the terminator; a longer text is cut, which matters to callers that
    // compare it.
    wchar_t text[300];
    GetWindowTextW(control, text, 300);
    return utf8(text);
}

/* File > Save Workspace in the plug-in's own window, then the name dialog:
 * keep the proposed name, or type another; Enter accepts. */
void save_through_dialog(const std::string &proposed_utf8, const std::wstring &typed,
                         const std::string &shot_name) {
    HWND plugin = sim().plugin;
    HMENU file = plugin_submenu(0);
    // Empty when the stages are built and filled in by the stage that sees the dialog open. The
    // later stages share the pointer and read the handle only when they run.
    auto dialog = std::make_shared<HWND>(nullptr);
    std::vector<Stage> stages = {
        act([] { SetForegroundWindow(sim().plugin); }),
        click_menu_bar(plugin, 0),
        wait_for([] { return open_popup() != nullptr; }),
        pause(250),
        popup_item(file, 0, true),
        wait_for([=] { return (*dialog = open_dialog()) != nullptr; }),
        pause(200),
        act([=] {
            // Read before anything is typed, so this is the plug-in's own proposal.
            std::string text = text_of(GetDlgItem(*dialog, IDC_NAME_EDIT));
            record("dialog-proposed " + text);
            check(text == proposed_utf8, "the name dialog proposes \"" + proposed_utf8 +
                                             "\" (it shows \"" + text + "\")");
        }),
    };
    // An empty `typed` means that the proposal is accepted as it stands.
    if (!typed.empty()) {
        stages.push_back(act([=] { type_text(typed); }));
        // Injected keys arrive some time after SendInput returns, so Enter has to wait for them.
        // The field must equal the typed text exactly, so the typing has to replace the proposal;
        // text merely added to it would keep this stage waiting until the deadline.
        stages.push_back(wait_for([=] {
            return text_of(GetDlgItem(*dialog, IDC_NAME_EDIT)) == utf8(typed);
        }));
        stages.push_back(act([=] { note("typed \"" + utf8(typed) + "\" into it"); }));
    }
    if (!shot_name.empty())
        stages.push_back(shot(shot_name, [=] { return around({sim().plugin, *dialog}); }));
    stages.push_back(act([] { press_keys({VK_RETURN}); }));
    // The dialog's window being gone shows that Enter was accepted; before that the modal loop is
    // still running.
    stages.push_back(wait_for([=] { return !IsWindow(*dialog); }));
    run_stages(stages, "saving through the name dialog");
}

/* Pictures of the plug-in's menus (File, List, Workspace) and of the
 * host's Commands menu with what the plug-in registered. */
void shoot_menus() {
    HWND plugin = sim().plugin;
    std::vector<Stage> stages = {act([] { SetForegroundWindow(sim().plugin); })};
    // Indexed by the position on the plug-in's menu bar, so the order must match that of the
    // menus. Position 0 in English gives menu-file-en.png.
    const char *names[] = {"file", "list", "workspace", "options"};
    for (int position : {0, 1, 2, 3}) {
        HMENU menu = plugin_submenu(position);
        stages.push_back(click_menu_bar(plugin, position));
        stages.push_back(wait_for([] { return open_popup() != nullptr; }));
        // The pointer is moved over the first item without a click, which highlights it for the
        // picture. An empty menu has no item rectangle, and the stage would wait for one until the
        // deadline.
        if (GetMenuItemCount(menu) > 0) stages.push_back(popup_item(menu, 0, false));
        stages.push_back(shot(std::string("menu-") + names[position] + "-" + lang,
                              [] { return around({sim().plugin, open_popup()}); }));
        // The popup has to be gone before the next menu is clicked; otherwise the next wait for an
        // open popup would be satisfied by the old one.
        stages.push_back(act([] { EndMenu(); }));
        stages.push_back(wait_for([] { return open_popup() == nullptr; }));
    }
    HWND main = sim().main;
    stages.push_back(act([] { SetForegroundWindow(sim().main); }));
    stages.push_back(click_menu_bar(main, 2));
    stages.push_back(wait_for([] { return open_popup() != nullptr; }));
    stages.push_back(popup_item(demo().commands_menu, 0, false));
    stages.push_back(shot("host-commands-" + lang, [] {
        RECT main_rect, popup;
        GetWindowRect(sim().main, &main_rect);
        GetWindowRect(open_popup(), &popup);
        // Reaches down only to the bottom of the popup, not of the main window, and to the right
        // as far as the wider of the two.
        RECT area = {main_rect.left, main_rect.top, std::max(main_rect.right, popup.right),
                     popup.bottom};
        InflateRect(&area, 12, 12);
        RECT screen = screen_rect(), clipped;
        IntersectRect(&clipped, &area, &screen);
        return clipped;
    }));
    // No wait follows, because run_stages itself holds on until no popup is open.
    stages.push_back(act([] { EndMenu(); }));
    run_stages(stages, "showing the menus");
}

/* Where the item with that command id is in the popup. */
int menu_position(HMENU menu, UINT id) {
    // Positions are looked up by command id, so callers need not know where in the popup an item
    // stands. The result is -1 when the menu has no such item.
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuItemID(menu, i) == id) return i;
    return -1;
}

std::string menu_caption(UINT id) {
    // Zeroed, so an id that the menu does not have yields an empty caption.
    wchar_t text[300] = {};
    GetMenuStringW(sim_plugin_menu(), id, text, 300, MF_BYCOMMAND);
    return utf8(text);
}

Stage click_control(std::shared_ptr<HWND> dialog, int id) {
    return [=] {
        RECT r;
        // A control that is not there yet makes GetWindowRect fail, and the stage is tried again
        // on the next tick.
        if (!GetWindowRect(GetDlgItem(*dialog, id), &r)) return false;
        POINT p = middle(r);
        click_at(p.x, p.y);
        return true;
    };
}

Stage click_list_row(std::shared_ptr<HWND> dialog, int row) {
    return [=] {
        HWND list = GetDlgItem(*dialog, IDC_MANAGE_LIST);
        RECT r;
        // LB_ERR means that the list has no such row yet; the click waits until it has.
        if (SendMessageA(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            return false;
        // The item rectangle is in the list's own client coordinates and has to be converted
        // before the click. The point lies 40 pixels in from the left and halfway down the row.
        POINT p = {r.left + 40, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        click_at(p.x, p.y);
        return true;
    };
}

std::string list_row(HWND dialog, int row) {
    // Zeroed, so a missing row reads as empty. LB_GETTEXT takes no length, so a row's text and its
    // terminator have to fit into these 600 bytes.
    char text[600] = {};
    SendDlgItemMessageA(dialog, IDC_MANAGE_LIST, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
    return ansi_to_utf8(text);
}

/* File > Manage workspaces...: the dialog opened, `stages` run in it (with
 * the dialog at hand), a picture taken, and the dialog closed with Close. */
void in_manage_dialog(std::function<std::vector<Stage>(std::shared_ptr<HWND>)> stages,
                      const std::string &what) {
    HWND plugin = sim().plugin;
    HMENU file = plugin_submenu(0);
    // `stages` is handed this pointer while it still holds null. What it builds must read the
    // handle inside a stage, not while building the list.
    auto dialog = std::make_shared<HWND>(nullptr);
    std::vector<Stage> all = {
        act([] { SetForegroundWindow(sim().plugin); }), click_menu_bar(plugin, 0),
        wait_for([] { return open_popup() != nullptr; }), pause(250),
        popup_item(file, menu_position(file, IDM_MANAGE_WORKSPACES), true),
        wait_for([=] { return (*dialog = open_dialog_with(IDC_MANAGE_LIST)) != nullptr; }),
        pause(200)};
    // Placed between opening the dialog and the picture, so the picture shows the state that the
    // caller's stages leave behind. They must close any dialog they open on top, or the click on
    // Close cannot reach this one.
    for (Stage &stage : stages(dialog)) all.push_back(stage);
    all.push_back(shot("manage-dialog-" + lang, [=] { return around({sim().plugin, *dialog}); }));
    all.push_back(click_control(dialog, IDCANCEL));
    all.push_back(wait_for([=] { return !IsWindow(*dialog); }));
    run_stages(all, what);
}

/* In the Manage workspaces dialog: the row clicked, Rename..., the proposed
 * name kept and `added` typed after it, Enter; the row then ends with
 * `wanted_row` (a mark of the workspace in use may come before it). */
void rename_in_dialog(int row, const std::wstring &added, const std::string &wanted_row) {
    in_manage_dialog(
        [=](std::shared_ptr<HWND> dialog) {
            auto names = std::make_shared<HWND>(nullptr);
            return std::vector<Stage>{
                click_list_row(dialog, row),
                wait_for([=] {
                    // Rename... works on the selected row, so the selection has to have arrived
                    // before that button is clicked.
                    return SendDlgItemMessageA(*dialog, IDC_MANAGE_LIST, LB_GETCURSEL, 0, 0) == row;
                }),
                pause(150), click_control(dialog, IDC_MANAGE_RENAME),
                wait_for([=] { return (*names = open_dialog_with(IDC_RENAME_EDIT)) != nullptr; }),
                pause(200),
                act([=] {
                    std::string text = text_of(GetDlgItem(*names, IDC_RENAME_EDIT));
                    record("rename-proposed " + text);
                    note("the rename dialog proposes \"" + text + "\"");
                    // End drops any selection and puts the caret after the proposed name, so the
                    // typed text is added instead of replacing it: "Review" and " 2" make "Review
                    // 2".
                    press_keys({VK_END});
                    type_text(added);
                }),
                wait_for([=] {
                    return text_of(GetDlgItem(*names, IDC_RENAME_EDIT)).size() > utf8(added).size();
                }),
                shot("rename-dialog-" + lang, [=] { return around({*dialog, *names}); }),
                act([] { press_keys({VK_RETURN}); }),
                wait_for([=] { return !IsWindow(*names); }),
                wait_for([=] {
                    // Compares only the end of the row, so "* \tF2\tReview 2" would match
                    // "\tF2\tReview 2". The length is tested first because the subtraction would
                    // wrap on a shorter row.
                    std::string shown = list_row(*dialog, row);
                    return shown.size() >= wanted_row.size() &&
                           shown.compare(shown.size() - wanted_row.size(), std::string::npos,
                                         wanted_row) == 0;
                }),
                act([=] { note("the dialog lists \"" + list_row(*dialog, row) + "\""); })};
        },
        "renaming in the Manage workspaces dialog");
}

/* A click on a menu bar item, then on an item of the popup it opens. */
void choose(HWND window, int bar_position, HMENU popup, int item) {
    // Ends only when the popup has closed again, and the settle after it gives the chosen command
    // time to act before the caller looks at the result.
    run_stages({act([=] { SetForegroundWindow(window); }), click_menu_bar(window, bar_position),
                wait_for([] { return open_popup() != nullptr; }), pause(150),
                popup_item(popup, item, true),
                wait_for([] { return open_popup() == nullptr; })},
               "choosing a menu item");
    settle();
}

/* A key press on the host's main window, the way its shortcuts are used. */
void press_on_main(std::initializer_list<WORD> keys) {
    SetForegroundWindow(sim().main);
    SetFocus(sim().main);
    /* The keys go to the window that has the focus when they are read. */
    pump_until([] { return GetForegroundWindow() == sim().main && GetFocus() == sim().main; },
               kStuckMs);
    settle();
    // Returns as soon as the keys are sent; the caller has to wait for their effect itself.
    press_keys(keys);
}

bool all_filters_shown(bool shown) {
    for (const SimFilter &filter : sim().filters)
        if (!IsWindowVisible(filter.window) != !shown) return false;
    return true;
}

void stop_host() {
    // The settings are read after the host has gone down, since the plug-in stores them on its way
    // out.
    host_down();
    for (const auto &setting : sim().settings) {
        record("setting " + setting.first + " " + std::to_string(setting.second));
        note("the plug-in stored " + setting.first + " = " + std::to_string(setting.second));
    }
}

bool start_host() {
    if (!host_up()) {
        check(false, "the host starts with the plug-in: " + sim().error);
        return false;
    }
    // Set only after host_up has succeeded; the picture names used later in the session depend on
    // it.
    lang = sim_japanese_ui() ? "ja" : "en";
    record("lang " + lang);
    record("codepage " + std::to_string(GetACP()));
    record("screen " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
           std::to_string(GetSystemMetrics(SM_CYSCREEN)));
    SetForegroundWindow(sim().main);
    settle();
    return true;
}

/* ---- the sessions ----------------------------------------------------- */

int full_session() {
    const std::string ini = sim_exe_folder() + "Quillorn.ini";

    step("Start the host: it loads Quillorn.dll from its own folder");
    DeleteFileA(ini.c_str());
    note("the scripted session starts from an empty workspace file");
    if (!start_host()) return 1;
    note("plug-in " + ansi_to_utf8(sim().dll_path));
    record_commands("start");
    check(find_command(IDM_OPEN_ALL) && find_command(IDM_CLOSE_ALL),
          "Open all and Close all are registered as host commands");
    int listed = GetMenuItemCount(plugin_submenu(1));
    check(listed == int(demo_filters().size()),
          "the List menu shows the " + std::to_string(demo_filters().size()) +
              " filter windows (" + std::to_string(listed) + ")");

    step("Arrange the windows for editing");
    arrange(kEditing);
    Snapshot editing = snapshot();
    record_snapshot("arranged-Editing", editing);
    note("shown: " + shown_list(editing, 1) + "; hidden: " + shown_list(editing, 0));
    run_stages({full_screen_shot("arrangement-saved")}, "screenshot");

    step("Save them as a workspace through the name dialog (File > Save Workspace)");
    set_context_name(true, "Editing");
    note("the host's context name is \"Editing\"; Enter keeps the proposed name");
    save_through_dialog("Editing", L"", "name-dialog-" + lang);
    std::string section = ini_section("Editing");
    check(window_count(section) == int(editing.size()),
          "[Editing] is in " + ansi_to_utf8(sim_ini_path()) + " with " +
              std::to_string(window_count(section)) + " windows");
    record_workspaces("after-save-Editing");

    step("Arrange them for review and save that as \"Review\", typing the name");
    arrange(kReview);
    Snapshot review = snapshot();
    record_snapshot("arranged-Review", review);
    note("shown: " + shown_list(review, 1) + "; hidden: " + shown_list(review, 0));
    set_context_name(false, "");
    save_through_dialog(ansi_to_utf8(sim_japanese_ui() ? sim_ansi(L"\x30C7\x30D5\x30A9\x30EB\x30C8")
                                                       : std::string("default")),
                        L"Review", "");
    check(window_count(ini_section("Review")) == int(review.size()),
          "[Review] is in the workspace file");
    record_workspaces("after-save-Review");

    step("Restart the host: the saved workspaces get the shortcuts F1 and F2");
    stop_host();
    if (!start_host()) return 1;
    record_commands("restart");
    const SimCommand *f1 = find_command(IDM_WORKSPACE_FIRST);
    const SimCommand *f2 = find_command(IDM_WORKSPACE_FIRST + 1);
    check(f1 && f1->text == "Editing" && f1->key_code == VK_F1 && f1->modifier == 4,
          "\"Editing\" is on F1");
    check(f2 && f2->text == "Review" && f2->key_code == VK_F2 && f2->modifier == 4,
          "\"Review\" is on F2");
    record_workspaces("restart");

    step("Scramble the windows");
    scramble_windows(0);
    pump_until([] { return all_filters_shown(true); }, kStuckMs);
    settle();
    Snapshot scrambled = snapshot();
    record_snapshot("scrambled", scrambled);
    note("everything moved; shown: " + shown_list(scrambled, 1));
    run_stages({full_screen_shot("arrangement-scrambled")}, "screenshot");

    step("Press F1: the \"Editing\" workspace comes back");
    size_t debug_from = sim_debug_strings().size();
    press_on_main({VK_F1});
    pump_until([&] { return differences(snapshot(), editing).empty(); }, kStuckMs);
    settle();
    Snapshot after_f1 = snapshot();
    record_snapshot("after-f1", after_f1);
    record_debug(debug_from);
    std::string diff = differences(after_f1, editing);
    check(diff.empty(), "every window is back where \"Editing\" had it" +
                            (diff.empty() ? std::string() : ": " + diff));
    note("shown: " + shown_list(after_f1, 1) + "; hidden: " + shown_list(after_f1, 0));
    run_stages({full_screen_shot("arrangement-restored")}, "screenshot");

    step("Press Ctrl+Shift+W (Close all): every filter window hides");
    press_on_main({VK_CONTROL, VK_SHIFT, 'W'});
    check(pump_until([] { return all_filters_shown(false); }, kStuckMs),
          "all " + std::to_string(sim().filters.size()) + " filter windows are hidden");
    record_snapshot("after-close-all", snapshot());

    step("Press Ctrl+Shift+O (Open all): every filter window shows");
    press_on_main({VK_CONTROL, VK_SHIFT, 'O'});
    check(pump_until([] { return all_filters_shown(true); }, kStuckMs),
          "all " + std::to_string(sim().filters.size()) + " filter windows are shown");
    record_snapshot("after-open-all", snapshot());

    step("Check the \"Review\" profile in the host's fifth menu and turn on Auto load");
    choose(sim().main, 4, demo().profile_menu, 1);
    check(checked_profile() == 1, "the Profile menu has \"Review\" checked");
    choose(sim().plugin, 3, plugin_submenu(3), 0);
    check(GetMenuState(sim_plugin_menu(), IDM_AUTO_LOAD, MF_BYCOMMAND) & MF_CHECKED,
          "the plug-in's Options > Auto load is checked");

    step("Scramble the windows again");
    scramble_windows(1);
    settle();
    Snapshot before_auto = snapshot();
    record_snapshot("before-auto-load", before_auto);
    note("shown: " + shown_list(before_auto, 1) + "; hidden: " + shown_list(before_auto, 0));

    step("Send the Auto load signal while the host is busy: nothing happens");
    set_busy(true);
    debug_from = sim_debug_strings().size();
    send_auto_load_signal();
    /* Whatever the signal set going has run its course by now. */
    settle();
    Snapshot busy = snapshot();
    record_snapshot("after-busy-signal", busy);
    check(differences(busy, before_auto).empty() &&
              sim_debug_strings().size() == debug_from,
          "no window moved and no workspace was loaded");
    set_busy(false);

    step("Send the Auto load signal: the checked profile's workspace, \"Review\", comes back");
    send_auto_load_signal();
    pump_until([&] { return differences(snapshot(), review).empty(); }, kStuckMs);
    settle();
    Snapshot after_auto = snapshot();
    record_snapshot("after-auto-load", after_auto);
    record_debug(debug_from);
    diff = differences(after_auto, review);
    check(diff.empty(), "every window is where \"Review\" had it" +
                            (diff.empty() ? std::string() : ": " + diff));
    note("shown: " + shown_list(after_auto, 1) + "; hidden: " + shown_list(after_auto, 0));
    run_stages({full_screen_shot("arrangement-auto-load")}, "screenshot");

    step("Hide all and show all again from the plug-in's own File menu");
    choose(sim().plugin, 0, plugin_submenu(0), 3);
    check(pump_until([] { return all_filters_shown(false); }, kStuckMs),
          "File > Close all hid every filter window");
    choose(sim().plugin, 0, plugin_submenu(0), 2);
    check(pump_until([] { return all_filters_shown(true); }, kStuckMs),
          "File > Open all showed every filter window");

    step("Rename \"Review\" to \"Review 2\" in File > Manage workspaces...");
    rename_in_dialog(1, L" 2", "\tF2\tReview 2");
    check(window_count(ini_section("Review 2")) == int(review.size()) &&
              window_count(ini_section("Review")) == 0,
          "the workspace file holds [Review 2] with every window of [Review]");
    record_workspaces("after-rename");
    record("undo-caption " + menu_caption(IDM_UNDO));
    note("File > " + menu_caption(IDM_UNDO));

    step("Undo the rename from the File menu");
    choose(sim().plugin, 0, plugin_submenu(0), menu_position(plugin_submenu(0), IDM_UNDO));
    check(window_count(ini_section("Review")) == int(review.size()) &&
              window_count(ini_section("Review 2")) == 0,
          "the workspace file holds [Review] again, with every window");
    record_workspaces("after-undo");
    check(GetMenuState(sim_plugin_menu(), IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED,
          "Undo is grayed: nothing is left to undo");

    step("The plug-in's menus");
    shoot_menus();

    step("Quit the host");
    stop_host();
    CopyFileW(widen_utf8(ansi_to_utf8(ini)).c_str(), out_path("Quillorn.ini").c_str(), FALSE);
    return 0;
}

/* The menus and the name dialog once more, in the language the plug-in
 * picked for this run, over the workspaces the full session saved. */
int menus_session() {
    step("Start the host (" + std::string(sim_japanese_ui() ? "Japanese" : "English") +
         " user interface)");
    if (!start_host()) return 1;
    record_commands("start");
    record_workspaces("start");

    step("Press F2: \"Review\" comes back, marked as the workspace in use, and the "
         "plug-in's title says so");
    size_t debug_from = sim_debug_strings().size();
    press_on_main({VK_F2});
    // Any new debugger output counts as the sign that F2 has restored a workspace; the placement
    // of the windows is not compared in this session.
    check(pump_until([&] { return sim_debug_strings().size() > debug_from; }, kStuckMs),
          "F2 restored a workspace");
    settle();
    record_debug(debug_from);

    step("The plug-in's menus");
    shoot_menus();

    step("The name dialog, cancelled");
    HWND plugin = sim().plugin;
    HMENU file = plugin_submenu(0);
    auto dialog = std::make_shared<HWND>(nullptr);
    // The number of workspaces before either dialog is opened; both cancelled dialogs are checked
    // against it.
    size_t before = workspace_items().size();
    run_stages({act([] { SetForegroundWindow(sim().plugin); }), click_menu_bar(plugin, 0),
                wait_for([] { return open_popup() != nullptr; }), pause(200),
                popup_item(file, 0, true),
                wait_for([=] { return (*dialog = open_dialog()) != nullptr; }),
                shot("name-dialog-" + lang, [=] { return around({sim().plugin, *dialog}); }),
                act([] { press_keys({VK_ESCAPE}); }),
                wait_for([=] { return !IsWindow(*dialog); })},
               "the name dialog");
    check(workspace_items().size() == before, "cancelling saved nothing");

    step("The Manage workspaces dialog and the rename dialog over it, both closed");
    in_manage_dialog(
        [](std::shared_ptr<HWND> dialog) {
            auto names = std::make_shared<HWND>(nullptr);
            // Escape closes the rename dialog before the list ends, which leaves in_manage_dialog
            // free to take its picture and click Close.
            return std::vector<Stage>{
                click_list_row(dialog, 0), pause(150), click_control(dialog, IDC_MANAGE_RENAME),
                wait_for([=] { return (*names = open_dialog_with(IDC_RENAME_EDIT)) != nullptr; }),
                pause(200),
                shot("rename-dialog-" + lang, [=] { return around({*dialog, *names}); }),
                act([] { press_keys({VK_ESCAPE}); }),
                wait_for([=] { return !IsWindow(*names); })};
        },
        "the Manage workspaces dialog and the rename dialog");
    check(workspace_items().size() == before, "closing it changed nothing");

    step("Quit the host");
    stop_host();
    return 0;
}

/* ---- two monitors, then one ------------------------------------------- */

/* The two-monitor display of scripts/two-monitors.sh, as Windows reports
 * it: the primary (marked *) and a smaller monitor to its right; and the
 * same as a setup line records it, each monitor's rectangle followed by
 * its work area's, the whole monitor (no taskbar). */
const char kTwoMonitors[] = "(0,0)-(1280,1024)* (1280,0)-(2304,768)";
const char kOneMonitor[] = "(0,0)-(1280,1024)*";
const char kTwoMonitorsSetup[] =
    "2 *0,0,1280,1024,0,0,1280,1024 1280,0,2304,768,1280,0,2304,768";
const char kOneMonitorSetup[] = "1 *0,0,1280,1024,0,0,1280,1024";

/* The host's main window, the extended-filter dialog and three filters on
 * the primary (one of them hidden); four filters in a square on the second,
 * two of them against its right edge. */
const Arrangement kAcrossTwo = {
    {10, 10, 540, 510},
    {10, 560},
    {{true, {240, 560, 490, 710}},
     {true, {500, 560, 0, 0}},
     {true, {240, 720, 490, 870}},
     {true, {1694, 20, 1994, 220}},
     {true, {2004, 20, 2304, 220}},
     {true, {1694, 240, 1994, 440}},
     {true, {2004, 240, 2304, 440}},
     {false, {500, 720, 710, 860}}},
};

/* Where the second monitor's filters land with the primary alone: each
 * keeps its size and its share of the room it had to move in, on each
 * axis. Across, the 300-pixel windows had 724 pixels of room on the
 * second and have 980 on the primary: 414 becomes 560, and the right edge
 * stays the right edge. Down, the 200-pixel windows had 568 and have 824:
 * 20 becomes 29, 240 becomes 348. The primary's windows stay where they
 * are. */
struct Carried {
    size_t filter;
    POINT to;
};
const Carried kOntoThePrimary[] = {
    {3, {560, 29}}, {4, {980, 29}}, {5, {560, 348}}, {6, {980, 348}}};

Snapshot carried_onto_the_primary(Snapshot seen) {
    for (Seen &s : seen)
        for (const Carried &c : kOntoThePrimary)
            if (s.window.filter == int(c.filter))
                OffsetRect(&s.place.rect, c.to.x - s.place.rect.left, c.to.y - s.place.rect.top);
    return seen;
}

/* The monitors Windows reports, by position, the primary marked. */
std::string monitors_text() {
    std::vector<SimMonitor> monitors = sim_monitors();
    std::sort(monitors.begin(), monitors.end(), [](const SimMonitor &a, const SimMonitor &b) {
        return a.monitor.left != b.monitor.left ? a.monitor.left < b.monitor.left
                                                : a.monitor.top < b.monitor.top;
    });
    std::string text;
    for (const SimMonitor &m : monitors) {
        char one[80];
        std::snprintf(one, sizeof one, "%s(%ld,%ld)-(%ld,%ld)%s", text.empty() ? "" : " ",
                      m.monitor.left, m.monitor.top, m.monitor.right, m.monitor.bottom,
                      m.primary ? "*" : "");
        text += one;
    }
    return text;
}

RECT desktop_rect() {
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

bool monitors_are(const std::string &wanted) {
    std::string now = monitors_text();
    record("monitors " + now);
    return check(now == wanted, "Windows reports the monitors " + wanted +
                                    (now == wanted ? std::string() : " (it reports " + now + ")"));
}

/* Switches the display to `count` monitors through the helper of the test
 * display, as a person docking would, and waits until Windows reports
 * `wanted` and the demo host, which watches the monitors, has told the
 * plug-in as Windows tells top-level windows after a change of the
 * display: the session sends no WM_DISPLAYCHANGE of its own. */
bool switch_monitors(int count, const std::string &wanted) {
    std::string error;
    int noticed = sim_display_changes_noticed();
    if (!sim_switch_monitors(count, error)) return check(false, error);
    pump_until([&] { return monitors_text() == wanted; }, kStuckMs);
    if (!monitors_are(wanted)) return false;
    bool told = pump_until([&] { return sim_display_changes_noticed() > noticed; }, kStuckMs);
    record("noticed " + std::to_string(sim_display_changes_noticed() - noticed));
    if (!check(told, "the demo host noticed the change by itself and sent the plug-in "
                     "WM_DISPLAYCHANGE"))
        return false;
    settle();
    return true;
}

/* Waits until the windows are where `wanted` has them, moved by the
 * plug-in alone, and records them under `tag`. */
bool followed(const Snapshot &wanted, const std::string &tag, const std::string &what) {
    size_t debug_from = sim_debug_strings().size();
    pump_until([&] { return differences(snapshot(), wanted).empty(); }, kStuckMs);
    settle();
    Snapshot seen = snapshot();
    record_snapshot(tag, seen);
    record_debug(debug_from);
    std::string diff = differences(seen, wanted);
    return check(diff.empty(), what + (diff.empty() ? std::string() : ": " + diff));
}

/* The value of `key` in a section as GetPrivateProfileSection gives it. */
std::string ini_value(const std::string &section, const std::string &key) {
    for (const std::string &line : section_lines(section))
        if (line.size() > key.size() && line[key.size()] == '=' && line.rfind(key, 0) == 0)
            return line.substr(key.size() + 1);
    return std::string();
}

/* What a setup line ("SEQUENCE COUNT MONITOR... SUMS") says of the
 * monitors: COUNT MONITOR..., as kTwoMonitorsSetup has them. */
std::string setup_monitors(const std::string &value) {
    size_t from = value.find(' '), to = value.rfind(' ');
    return from == std::string::npos || to <= from ? std::string()
                                                   : value.substr(from + 1, to - from - 1);
}

/* Restores the first workspace from the plug-in's Workspace menu and waits
 * until the windows are where `wanted` has them. */
Snapshot restore_first(const Snapshot &wanted, const std::string &tag) {
    size_t debug_from = sim_debug_strings().size();
    choose(sim().plugin, 2, plugin_submenu(2), 0);
    pump_until([&] { return differences(snapshot(), wanted).empty(); }, kStuckMs);
    settle();
    Snapshot seen = snapshot();
    record_snapshot(tag, seen);
    record_debug(debug_from);
    return seen;
}

int two_then_one() {
    const std::string name = "Two monitors";

    step("Start the host on two monitors");
    DeleteFileA((sim_exe_folder() + "Quillorn.ini").c_str());
    note("the session starts from an empty workspace file");
    if (!monitors_are(kTwoMonitors) || !start_host()) return 1;

    step("Arrange the windows over both monitors");
    arrange(kAcrossTwo);
    Snapshot two = snapshot();
    record_snapshot("arranged-two", two);
    note("shown: " + shown_list(two, 1) + "; hidden: " + shown_list(two, 0));

    step("Save them as \"" + name + "\" through the name dialog");
    set_context_name(true, name);
    save_through_dialog(name, L"", "");
    std::string saved_on_two = ini_section(name);
    check(setup_monitors(ini_value(saved_on_two, "/setup")) == kTwoMonitorsSetup,
          "[" + name + "] records the two monitors it was saved on (/setup=" +
              ini_value(saved_on_two, "/setup") + ")");
    run_stages({shot("monitors-two", desktop_rect, true)}, "screenshot");

    step("Switch the second monitor off");
    if (!switch_monitors(1, kOneMonitor)) return 1;
    record_snapshot("unplugged", snapshot());

    step("Restore \"" + name + "\" on the one monitor: the second's windows come onto the "
         "primary at the same places within it");
    Snapshot on_one = carried_onto_the_primary(two);
    std::string diff = differences(restore_first(on_one, "restored-one"), on_one);
    check(diff.empty(), "the primary's windows stayed and the second's kept their places "
                        "within the monitor" + (diff.empty() ? std::string() : ": " + diff));
    run_stages({shot("monitors-one", desktop_rect, true)}, "screenshot");

    step("Save \"" + name + "\" on the one monitor too");
    save_through_dialog(name, L"", "");
    std::string both = ini_section(name);
    bool kept = setup_monitors(ini_value(both, "/1/setup")) == kTwoMonitorsSetup;
    for (const Seen &s : two)
        kept = kept && ini_value(both, "/1" + s.window.key) == ini_value(saved_on_two, s.window.key);
    check(setup_monitors(ini_value(both, "/setup")) == kOneMonitorSetup && kept,
          "[" + name + "] holds the arrangement of one monitor and, as its variant 1, the one "
          "of two");

    step("Switch the second monitor on again");
    if (!switch_monitors(2, kTwoMonitors)) return 1;

    step("Restore \"" + name + "\" on two monitors: the two-monitor arrangement comes back");
    diff = differences(restore_first(two, "restored-two-again"), two);
    check(diff.empty(), "every window is where it was on two monitors" +
                            (diff.empty() ? std::string() : ": " + diff));
    run_stages({shot("monitors-two-again", desktop_rect, true)}, "screenshot");

    step("Check Options > Follow monitor changes");
    HMENU options_menu = plugin_submenu(3);
    choose(sim().plugin, 3, options_menu, menu_position(options_menu, IDM_FOLLOW_MONITORS));
    check((GetMenuState(options_menu, IDM_FOLLOW_MONITORS, MF_BYCOMMAND) & MF_CHECKED) != 0,
          "Follow monitor changes is checked");

    step("Switch the second monitor off: the plug-in restores \"" + name +
         "\" for one monitor by itself");
    if (!switch_monitors(1, kOneMonitor)) return 1;
    followed(on_one, "followed-one", "every window is where it was saved on one monitor");

    step("Switch the second monitor on again: the plug-in restores \"" + name +
         "\" for two monitors by itself");
    if (!switch_monitors(2, kTwoMonitors)) return 1;
    followed(two, "followed-two", "every window is where it was saved on two monitors");
    return 0;
}

/* A workspace saved on two monitors, restored on one and saved there, then
 * restored on two again; then, with Follow monitor changes, the second
 * monitor switched off and on, and the plug-in restoring it by itself. Runs on the two-monitor display of
 * scripts/two-monitors.sh and leaves it with two monitors, the change
 * settled before the host goes. */
int monitors_session() {
    int code = two_then_one();
    if (monitors_text() != kTwoMonitors) switch_monitors(2, kTwoMonitors);
    step("Quit the host");
    if (sim().main) stop_host();
    CopyFileW(widen_utf8(ansi_to_utf8(sim_exe_folder() + "Quillorn.ini")).c_str(),
              out_path("Quillorn-monitors.ini").c_str(), FALSE);
    return code;
}

/* The Manage dialog's picture of the workspace the monitors session left
 * with two setups: the one of today's two monitors, chosen first, then the
 * one-monitor setup chosen with the arrow key. Runs after that session, on
 * its display, once in each language. */
int preview_session() {
    step("Start the host on two monitors (" +
         std::string(sim_japanese_ui() ? "Japanese" : "English") + " user interface)");
    if (!start_host()) return 1;
    step("The picture of \"Two monitors\" in File > Manage workspaces..., for each of its "
         "two setups");
    HWND plugin = sim().plugin;
    HMENU file = plugin_submenu(0);
    auto dialog = std::make_shared<HWND>(nullptr);
    auto chosen = std::make_shared<LRESULT>(-1), count = std::make_shared<LRESULT>(0);
    auto choice = [=] { return GetDlgItem(*dialog, IDC_MANAGE_SETUP_CHOICE); };
    run_stages(
        {act([] { SetForegroundWindow(sim().plugin); }), click_menu_bar(plugin, 0),
         wait_for([] { return open_popup() != nullptr; }), pause(250),
         popup_item(file, menu_position(file, IDM_MANAGE_WORKSPACES), true),
         wait_for([=] { return (*dialog = open_dialog_with(IDC_MANAGE_LIST)) != nullptr; }),
         pause(200), click_list_row(dialog, 0), pause(300),
         act([=] {
             *chosen = SendMessageW(choice(), CB_GETCURSEL, 0, 0);
             *count = SendMessageW(choice(), CB_GETCOUNT, 0, 0);
         }),
         shot("manage-preview-" + lang, [=] { return around({sim().plugin, *dialog}); }),
         act([=] {
             SetFocus(choice());
             press_keys({static_cast<WORD>(*chosen > 0 ? VK_UP : VK_DOWN)});
         }),
         wait_for([=] { return SendMessageW(choice(), CB_GETCURSEL, 0, 0) != *chosen; }),
         pause(300),
         shot("manage-preview-setup-" + lang, [=] { return around({sim().plugin, *dialog}); }),
         click_control(dialog, IDCANCEL), wait_for([=] { return !IsWindow(*dialog); })},
        "the Manage dialog's picture");
    check(*count == 2 && *chosen >= 0,
          "the setup choice offers the workspace's two setups, one of them chosen");
    step("Quit the host");
    stop_host();
    return 0;
}

/* At 144 DPI, in a Wine prefix of its own: the plug-in window's title
 * after a restore, with the report the host leaves room for, and the
 * Last steps dialog that shows the reports whole. Runs after the full
 * session, on its workspaces. */
int dpi144_session() {
    step("Start the host at 144 DPI (English user interface)");
    if (!start_host()) return 1;
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    record("dpi " + std::to_string(dpi));
    check(dpi == 144, "the screen has 144 DPI (it has " + std::to_string(dpi) + ")");
    step("Restore the first workspace from the Workspace menu: the title reports it");
    choose(sim().plugin, 2, plugin_submenu(2), 0);
    run_stages({shot("title-dpi144", [] { return around({sim().plugin}); })}, "screenshot");
    step("File > Last steps... shows the reports whole");
    HMENU file = plugin_submenu(0);
    auto dialog = std::make_shared<HWND>(nullptr);
    run_stages(
        {act([] { SetForegroundWindow(sim().plugin); }), click_menu_bar(sim().plugin, 0),
         wait_for([] { return open_popup() != nullptr; }), pause(250),
         popup_item(file, menu_position(file, IDM_LAST_STEPS), true),
         wait_for([=] { return (*dialog = open_dialog_with(IDC_LAST_STEPS_TEXT)) != nullptr; }),
         pause(200),
         act([=] {
             std::string text = text_of(GetDlgItem(*dialog, IDC_LAST_STEPS_TEXT));
             record("last-steps " + text);
             check(text.find("Restored") != std::string::npos,
                   "the Last steps dialog shows the restore (it shows \"" + text + "\")");
         }),
         shot("last-steps-dpi144", [=] { return around({sim().plugin, *dialog}); }),
         click_control(dialog, IDCANCEL), wait_for([=] { return !IsWindow(*dialog); })},
        "the Last steps dialog");
    step("Quit the host");
    stop_host();
    return 0;
}

}  // namespace

int run_script(const ScriptOptions &script_options) {
    options = script_options;
    CreateDirectoryW(widen_utf8(options.out_dir).c_str(), nullptr);
    std::string suffix = options.session == "full" ? "" : "-" + options.session;
    if (options.session == "preview") suffix += sim_japanese_ui() ? "-ja" : "-en";
    log_file = create_file("demo-log" + suffix + ".txt");
    steps_file = create_file("steps" + suffix + ".txt");
    if (log_file == INVALID_HANDLE_VALUE) {
        say("cannot write the log into " + options.out_dir + "\n");
        return 1;
    }
    /* The host's own settings (the Auto load check the plug-in stores, the
     * checked profile) carry over from the full session to the next. */
    std::wstring settings = out_path("QuillornHost.ini");
    if (options.session == "full") DeleteFileW(settings.c_str());
    demo().settings_path = sim_ansi(settings);
    record("session " + options.session);
    int code = options.session == "full"       ? full_session()
               : options.session == "monitors" ? monitors_session()
               : options.session == "preview"  ? preview_session()
               : options.session == "dpi144"   ? dpi144_session()
                                               : menus_session();
    record("result " + std::to_string(failures) + " failed");
    say(failures ? "\n" + std::to_string(failures) + " step checks failed\n"
                 : std::string("\nevery step did what it should\n"));
    CloseHandle(log_file);
    CloseHandle(steps_file);
    return code ? code : (failures ? 1 : 0);
}
