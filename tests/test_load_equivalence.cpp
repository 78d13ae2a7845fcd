/*
 * A load leaves out every call that would leave a window as it is, and
 * makes its moves together in one deferred batch. Its outcome must be the
 * one of the per-window calls it made before it left any out, so
 * for a table of windows' starting states (already in place, moved,
 * resized, hidden, shown, topmost, layered, the always-transparent filter)
 * the windows after a load through the plug-in are compared with the
 * windows after those plain calls, made here from the same lines on the
 * same starting windows: rectangles, visibility, styles, layered
 * attributes, the z-order of the managed windows and the toggles posted.
 *
 * The z-order is the calls' only while nothing else has had a say. Under
 * Wine the X server has one: for each part of a window it reports exposed,
 * and for the window it reports under the pointer, Wine's X11 driver raises
 * that window above the windows that cover the spot in its own z-order. It
 * reports when it has got round to the requests, and the driver acts on a
 * report only when the thread next looks for messages, against the windows
 * as they are by then; so which reports a read of the z-order comes after,
 * and what they did, depends on how busy the machine is. Window calls take
 * effect at once, and nothing a report does can come between two calls made
 * without looking for messages in between. So each side starts from a
 * z-order that calls make after the host's start has been handled, and the
 * z-order is read as soon as the load's calls return, before the toggles
 * they posted run; the toggles' own share, the order the host shows and
 * hides the windows in, is compared as the order they reach the windows.
 * On Windows nothing else moves a window in the z-order, and the read is
 * the z-order the calls leave there too.
 */
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "window_control.h"

namespace {

/* One managed window at the start: "/main", "/exdlg" or a filter name. */
struct Window {
    std::string name;
    RECT rect;
    bool shown = true;
    bool sizable = true;
    int topmost = 0;            /* made topmost in this order (1, 2, ...); 0: not */
    int alpha = -1;             /* layered with this alpha; -1: not layered */
    COLORREF key = 0;           /* the colour key given with the alpha */
};

struct Line {
    std::string key;
    std::string value;
};

struct LoadCase {
    const char *name;
    std::vector<Window> windows;
    std::vector<Line> lines;
};

void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }

RECT at(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

const RECT kMain = {20, 20, 820, 620};
const RECT kExdlg = {400, 120, 640, 400};
const RECT kA = at(60, 80, 240, 200), kB = at(320, 90, 200, 160), kC = at(540, 100, 260, 230),
           kD = at(100, 400, 220, 150), kE = at(700, 420, 180, 140);

/* The one host filter whose window a load always makes transparent: its
 * name in code page 932 bytes, the same bytes in every code page. */
const std::string kTransparent = "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B" "24fps";

Window win(const std::string &name, const RECT &rect) {
    Window w;
    w.name = name;
    w.rect = rect;
    return w;
}

Window hidden(Window w) { w.shown = false; return w; }
Window fixed(Window w) { w.sizable = false; return w; }
Window topmost(Window w, int order) { w.topmost = order; return w; }
Window layered(Window w, int alpha, COLORREF key = 0) { w.alpha = alpha; w.key = key; return w; }
Window moved(Window w, int dx, int dy) { OffsetRect(&w.rect, dx, dy); return w; }
Window resized(Window w, int dw, int dh) { w.rect.right += dw; w.rect.bottom += dh; return w; }

/* The windows as the lines of in_place_lines() put them. */
std::vector<Window> in_place() {
    return {win("/main", kMain), win("/exdlg", kExdlg), win("A", kA), hidden(win("B", kB)),
            layered(win("C", kC), 128), fixed(win("D", kD)), win("E", kE)};
}

std::vector<Line> in_place_lines() {
    return {{"/main", placement_text(1, kMain)},
            /* The dialog is never resized: its width and height do not count. */
            {"/exdlg", placement_text(1, at(400, 120, 50, 50))},
            {"\"A\"", placement_text(1, kA)},
            {"\"B\"", placement_text(0, kB)},
            {"\"C\"", placement_text(1, kC, "128")},
            /* Not sizable: only the position counts. */
            {"\"D\"", placement_text(1, at(100, 400, 300, 300))},
            {"\"E\"", placement_text(1, kE, "0")}};
}

/* Every window of in_place() changed by `change`. */
template <typename F>
std::vector<Window> each(F change) {
    std::vector<Window> windows = in_place();
    for (Window &w : windows) w = change(w);
    return windows;
}

/* Values a hand edit may leave, which the plug-in must read as StrToIntA
 * and StrChrA always read them (the file's enclosing quotes keep blanks at
 * either end). 0x82 is one character in code page 1252; in 932 it leads a
 * double-byte one, and the profile functions give it with a space after it
 * as 81 45. */
const char *const kHandEdited[] = {
    "\" 1 61 81 230 190\"",                   /* field 0 reads 0, the blank separates */
    "\"\t1 62 82 240 180\"",                  /* 0, and a tab separates nothing */
    "+1 63 -0 +240 180",
    "1 -0x1F 0x1F 250 170 0x1F",
    "4294967299 4294967360 4294967380 4294967536 4294967466 4294967496",  /* 2^32 + n */
    "1 18446744073709551681 0000000000086 240 160 1000000066",
    "1 000000067 -00000000 240 160 -0000000067",   /* nine digits, and ten */
    "1 68 88 240 160 999999999",
    "1 69 89 240 160 2147483649",
    "\"1 70 90 240 160 \"",
    "\"1 71 91 240 160  \"",
    "1 \"72\" 92 240 160",
    "1 100\x82 200 300 150",
    "1 \x82 74 94 240 160",
    "1 76\x82\x82\x82 96 240 160",
    "1 78\x82\x82 98 240 160",
    "1 77 97 240 160 128\x82",
};

std::vector<LoadCase> cases() {
    std::vector<LoadCase> table = {
        {"AlreadyInPlace", in_place(), in_place_lines()},
        {"Moved", each([](Window w) { return moved(w, 7, -5); }), in_place_lines()},
        {"MovedOneByAPixel", [] {
             std::vector<Window> w = in_place();
             w[2] = moved(w[2], 1, 0);
             w[4] = moved(w[4], 0, 1);
             return w;
         }(), in_place_lines()},
        {"Resized", each([](Window w) { return resized(w, 11, -9); }), in_place_lines()},
        {"Hidden", each([](Window w) { return w.name[0] == '/' ? w : hidden(w); }),
         in_place_lines()},
        {"Shown", each([](Window w) { w.shown = true; return w; }), in_place_lines()},
        {"FewerFields", in_place(),
         {{"/main", "1"}, {"/exdlg", "1 400 120"}, {"\"A\"", "1 60 80"}, {"\"B\"", "0 5"},
          {"\"C\"", "1 540 100 9999"}, {"\"D\"", "1 100 400 220"}, {"\"E\"", ""}}},
        {"FewerFieldsMoved", each([](Window w) { return moved(w, 3, 3); }),
         {{"/main", "1"}, {"/exdlg", "1 400 120"}, {"\"A\"", "1 60 80"}, {"\"B\"", "0 5"},
          {"\"C\"", "1 540 100 9999"}, {"\"D\"", "1 100 400 220"}, {"\"E\"", ""}}},
        {"TopmostInPlace", [] {
             std::vector<Window> w = in_place();
             w[2] = topmost(w[2], 1);
             w[3] = topmost(w[3], 2);
             w[6] = topmost(w[6], 3);
             return w;
         }(),
         {{"\"A\"", placement_text(3, kA)}, {"\"B\"", placement_text(2, kB)}, {"\"E\"", placement_text(3, kE, "0")},
          {"\"C\"", placement_text(1, kC, "128")}}},
        {"TopmostInTheOtherOrder", [] {
             std::vector<Window> w = in_place();
             w[2] = topmost(w[2], 3);
             w[3] = topmost(w[3], 2);
             w[6] = topmost(w[6], 1);
             return w;
         }(),
         {{"\"A\"", placement_text(3, kA)}, {"\"B\"", placement_text(2, kB)}, {"\"E\"", placement_text(3, kE, "0")}}},
        {"TopmostDropped", [] {
             std::vector<Window> w = in_place();
             w[1] = topmost(w[1], 1);
             w[2] = topmost(w[2], 2);
             w[4] = topmost(w[4], 3);
             return w;
         }(),
         {{"/exdlg", placement_text(1, kExdlg)}, {"\"A\"", placement_text(1, kA)}, {"\"C\"", placement_text(3, kC, "128")},
          {"\"D\"", placement_text(3, kD)}}},
        {"Layered", [] {
             std::vector<Window> w = in_place();
             w[0] = layered(w[0], 200);
             w[1] = layered(w[1], 90);
             w[2] = layered(w[2], 100);
             w[3] = layered(w[3], 128, RGB(1, 2, 3));
             w[5] = layered(w[5], 255);
             return w;
         }(),
         {{"/main", placement_text(1, kMain, "200")},
          {"/exdlg", placement_text(1, kExdlg)},
          {"\"A\"", placement_text(1, kA, "101")},
          {"\"B\"", placement_text(0, kB, "128")},
          {"\"C\"", placement_text(1, kC, "384")},
          {"\"D\"", placement_text(1, kD, "255")},
          {"\"E\"", placement_text(1, kE, "-1")}}},
        {"TransparentFilter", [] {
             std::vector<Window> w = in_place();
             w.push_back(layered(win(kTransparent, at(150, 150, 200, 150)), 0));
             w.push_back(win(kTransparent, at(160, 160, 200, 150)));
             return w;
         }(),
         {{"\"" + kTransparent + "\"", placement_text(1, at(150, 150, 200, 150), "255")},
          {"\"A\"", placement_text(1, kA)}}},
        {"TransparentFilterInPlaceWithoutASixthField", [] {
             std::vector<Window> w = in_place();
             w.push_back(layered(win(kTransparent, at(150, 150, 200, 150)), 0));
             return w;
         }(),
         {{"\"" + kTransparent + "\"", placement_text(1, at(150, 150, 200, 150))}}},
        {"TransparentFilterWithAnEmptyValue", [] {
             std::vector<Window> w = in_place();
             w.push_back(hidden(win(kTransparent, at(150, 150, 200, 150))));
             return w;
         }(),
         {{"\"" + kTransparent + "\"", ""}}},
        {"HandEditedValues", [] {
             std::vector<Window> w;
             for (int i = 0; i < static_cast<int>(std::size(kHandEdited)); ++i)
                 w.push_back(win("H" + std::to_string(i), at(300 + 20 * i, 300 + 10 * i, 200, 150)));
             return w;
         }(), [] {
             std::vector<Line> lines;
             for (size_t i = 0; i < std::size(kHandEdited); ++i)
                 lines.push_back({key_of("H" + std::to_string(i)), kHandEdited[i]});
             return lines;
         }()},
    };
    return table;
}

/* ---- the host both runs start from ---- */

SimConfig config_of(const LoadCase &c) {
    SimConfig config;
    config.filters.clear();
    for (const Window &w : c.windows) {
        if (w.name == "/main") {
            config.main_rect = w.rect;
            config.main_shown = w.shown;
        } else if (w.name == "/exdlg") {
            config.exdlg_rect = w.rect;
            config.exdlg_shown = w.shown;
        } else {
            config.filters.push_back(filter_config(w.name, w.rect, w.shown, w.sizable));
        }
    }
    std::string ini = "[W]\r\n";
    for (const Line &line : c.lines) ini += line.key + "=" + line.value + "\r\n";
    config.has_ini = true;
    config.ini = ini;
    return config;
}

HWND window_named(size_t index, const LoadCase &c) {
    const std::string &name = c.windows[index].name;
    if (name == "/main") return sim().main;
    if (name == "/exdlg") return sim().exdlg;
    size_t filter = 0;
    for (size_t i = 0; i < index; ++i)
        if (c.windows[i].name[0] != '/') ++filter;
    return sim().filters[filter].window;
}

/* The starting windows. Their z-order is made last, once all that the
 * host's start queued has been handled, and nothing may look for messages
 * after it until the load's calls are made: the host's main window at the
 * bottom, below the windows it owns, the case's first window on top of it
 * all, so that a load that raised each window it placed would leave them
 * the other way round; then the topmost ones in their order. */
void prepare(const LoadCase &c) {
    for (size_t i = 0; i < c.windows.size(); ++i) {
        if (c.windows[i].alpha < 0) continue;
        HWND window = window_named(i, c);
        SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, c.windows[i].key,
                                   static_cast<BYTE>(c.windows[i].alpha), LWA_ALPHA);
    }
    sim_pump();
    std::vector<HWND> bottom_up = {sim().main};
    for (size_t i = c.windows.size(); i-- > 0;)
        if (window_named(i, c) != sim().main) bottom_up.push_back(window_named(i, c));
    for (HWND window : bottom_up)
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::vector<size_t> order;
    for (size_t i = 0; i < c.windows.size(); ++i)
        if (c.windows[i].topmost) order.push_back(i);
    std::sort(order.begin(), order.end(), [&c](size_t a, size_t b) {
        return c.windows[a].topmost < c.windows[b].topmost;
    });
    for (size_t i : order) wc::make_topmost(window_named(i, c));
}

/* ---- the plain calls: every one a load made before any was left out ---- */

void plain_apply(HWND window, const std::string &value, UINT extra_flags, bool apply_shown) {
    wc::Fields p = wc::parse_fields(value);
    if (p.count == 0) return;
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    HWND insert_after = HWND_TOP;
    if (p.count >= 3) flags &= ~SWP_NOMOVE;
    if (p.count >= 5 && (GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME)) flags &= ~SWP_NOSIZE;
    if (p.field[0] & 2) {
        insert_after = HWND_TOPMOST;
        flags &= ~SWP_NOZORDER;
    } else if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) {
        insert_after = HWND_NOTOPMOST;
        flags &= ~SWP_NOZORDER;
    }
    LONG extended = GetWindowLongA(window, GWL_EXSTYLE);
    if (p.field[5]) {
        SetWindowLongA(window, GWL_EXSTYLE, extended | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(p.field[5]), LWA_ALPHA);
    } else {
        SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
        SetWindowLongA(window, GWL_EXSTYLE, extended & ~WS_EX_LAYERED);
    }
    SetWindowPos(window, insert_after, p.field[1], p.field[2], p.field[3], p.field[4],
                 flags | extra_flags);
    if (apply_shown && !IsWindowVisible(window) != !(p.field[0] & 1))
        PostMessageA(window, WM_CLOSE, 0, 0);
}

void plain_load(const LoadCase &c) {
    for (const Line &line : c.lines) {
        HWND window = nullptr;
        UINT extra = 0;
        bool shown = false;
        if (line.key == "/main") {
            window = sim().main;
        } else if (line.key == "/exdlg") {
            window = sim().exdlg;
            extra = SWP_NOSIZE;
        } else {
            std::string name = line.key.substr(1, line.key.size() - 2);
            for (const SimFilter &f : sim().filters)
                if (lstrcmpA(f.name.c_str(), name.c_str()) == 0) {
                    window = f.window;
                    break;
                }
            shown = true;
        }
        if (!window) continue;
        /* The value as the profile functions give it, enclosing quotes and
         * the blanks around it gone. */
        char value[256];
        GetPrivateProfileStringA("W", line.key.c_str(), "", value, sizeof value,
                                 sim_ini_path().c_str());
        plain_apply(window, value, extra, shown);
        if (line.key == "\"" + kTransparent + "\"") {
            SetWindowLongA(window, GWL_EXSTYLE,
                           GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
            SetLayeredWindowAttributes(window, 0, 0, LWA_ALPHA);
        }
    }
}

/* ---- what is compared ---- */

std::string state_of(HWND window) {
    RECT r = window_rect(window);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    BOOL has = GetLayeredWindowAttributes(window, &key, &alpha, &flags);
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s visible %d style %08lX exstyle %08lX layered %d key %06lX alpha %u flags %lu",
                  rect_text(r).c_str(), IsWindowVisible(window) ? 1 : 0,
                  static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
                  static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)), has ? 1 : 0,
                  has ? static_cast<unsigned long>(key) : 0ul, has ? alpha : 0u,
                  has ? static_cast<unsigned long>(flags) : 0ul);
    return line;
}

/* The case's name of a managed window; empty for any other. */
std::string name_of(HWND window, const LoadCase &c) {
    for (size_t i = 0; i < c.windows.size(); ++i)
        if (window_named(i, c) == window) return c.windows[i].name;
    return "";
}

std::string z_order(const LoadCase &c) {
    std::string out = "z-order:";
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (!name_of(w, c).empty()) out += " " + name_of(w, c);
    return out + "\n";
}

std::string all_states(const LoadCase &c) {
    std::string out;
    for (size_t i = 0; i < c.windows.size(); ++i)
        out += c.windows[i].name + ": " + state_of(window_named(i, c)) + "\n";
    for (size_t i = 0; i < sim().filters.size(); ++i)
        out += "filter " + std::to_string(i) + " closes " +
               std::to_string(sim().filters[i].close_count) + "\n";
    return out;
}

/* The windows after `calls`, made on the windows as prepare() left them:
 * the z-order as the calls return, the rest once the toggles they posted
 * have run, and the order in which those reached the windows. */
template <typename F>
std::string outcome(const LoadCase &c, F calls) {
    calls();
    std::string order = z_order(c);
    std::string toggles = "toggles:";
    sim_pump_with([&](MSG &msg) {
        if (msg.message == WM_CLOSE) {
            std::string name = name_of(msg.hwnd, c);
            toggles += " " + (name.empty() ? "(another window)" : name);
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    });
    return all_states(c) + toggles + "\n" + order;
}

class LoadEquivalence : public SimTest, public ::testing::WithParamInterface<LoadCase> {
protected:
    SimConfig Config() override { return config_of(GetParam()); }
};

TEST_P(LoadEquivalence, LeavesTheWindowsAsThePlainCallsDo) {
    const LoadCase &c = GetParam();
    prepare(c);
    std::string before = all_states(c) + z_order(c);
    sim_clear_debug_strings();
    std::string loaded = outcome(c, [] { sim_command(IDM_WORKSPACE_FIRST); });
    EXPECT_EQ(std::vector<std::string>{"W"}, sim_debug_strings());

    ASSERT_TRUE(Restart(config_of(c)));
    prepare(c);
    ASSERT_EQ(before, all_states(c) + z_order(c)) << "the two hosts did not start alike";
    EXPECT_EQ(outcome(c, [&c] { plain_load(c); }), loaded) << "started from:\n" << before;
}

/* Windows already in place get no call at all: no position change and no
 * style change, each of which would reach the window as a message. */
struct MessageCount {
    HWND window;
    WNDPROC previous;
    int position_changes;
    int style_changes;
};

std::vector<MessageCount> &counts() {
    static std::vector<MessageCount> all;
    return all;
}

LRESULT CALLBACK counting_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    for (MessageCount &c : counts()) {
        if (c.window != window) continue;
        if (message == WM_WINDOWPOSCHANGING) ++c.position_changes;
        if (message == WM_STYLECHANGING) ++c.style_changes;
        return CallWindowProcA(c.previous, window, message, wparam, lparam);
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

void count_messages(HWND window) {
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    counts().push_back({window, previous, 0, 0});
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&counting_proc));
}

class LoadInPlace : public SimTest {
protected:
    SimConfig Config() override { return config_of(Case()); }
    void TearDown() override {
        for (const MessageCount &c : counts())
            if (IsWindow(c.window))
                SetWindowLongPtrA(c.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c.previous));
        counts().clear();
        SimTest::TearDown();
    }
    static LoadCase Case() {
        std::vector<Window> windows = in_place();
        windows[5] = layered(windows[5], 77);
        std::vector<Line> lines = in_place_lines();
        lines[5].value = placement_text(1, kD, "77");
        return {"InPlace", windows, lines};
    }
};

TEST_F(LoadInPlace, MakesNoCallOnAWindowAlreadyAsTheLineSays) {
    LoadCase c = Case();
    prepare(c);
    for (size_t i = 0; i < c.windows.size(); ++i) count_messages(window_named(i, c));
    wc::load_first_workspace();
    for (size_t i = 0; i < c.windows.size(); ++i) {
        EXPECT_EQ(0, counts()[i].position_changes) << c.windows[i].name;
        EXPECT_EQ(0, counts()[i].style_changes) << c.windows[i].name;
    }
    EXPECT_EQ(0, total_closes());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadEquivalence, ::testing::ValuesIn(cases()),
    [](const ::testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.name); });

}  // namespace
