/*
 * The arrangement a load chooses and how it carries windows to today's
 * monitors, on the one-monitor test display, (0,0)-(1280,1024), with
 * hand-written sections whose setup lines describe made-up saved setups and
 * carry the sums the setup line's own writer gives (workspace/setup_line.cpp,
 * compiled in). Expected places come from the mapping's rule: on each axis
 * a window that fits keeps its size and its fraction of the free travel,
 * x' = left' + (x - left) * (width' - w) / (width - w), one that does not
 * shrinks in proportion when sizable; then the reach rule. Every case is
 * loaded through the whole-section read and, with a line without '=' in
 * the section, key by key; neither writes the file.
 */
#include "monitors.h"
#include "workspace_ui.h"

#include <ostream>
#include <tuple>

#include "quillorn.h"

namespace {

/* The first monitor is the primary. */
::Setup setup_of(const std::vector<RECT> &monitors) {
    ::Setup s = {};
    s.count = static_cast<int>(monitors.size());
    s.primary = 0;
    for (size_t i = 0; i < monitors.size(); ++i) s.monitors[i] = {monitors[i], monitors[i]};
    return s;
}

const RECT kToday = {0, 0, 1280, 1024};
const ::Setup kHere = setup_of({kToday});
/* The test display's two-monitor form: a 1024x768 monitor to the right. */
const ::Setup kTwo = setup_of({kToday, {1280, 0, 2304, 768}});
/* A larger 1920x1200 monitor to the right. */
const ::Setup kTwoLarge = setup_of({kToday, {1280, 0, 3200, 1200}});
/* A 1920x1080 primary with a monitor of today's size to its right. */
const ::Setup kTodaysSizeBeside = setup_of({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
const ::Setup kWide = setup_of({{0, 0, 1920, 1080}});
const ::Setup kSmaller = setup_of({{0, 0, 1600, 900}});

/* One window line, its ordinary key; `written`, when given, is what the
 * file holds instead of the value the save summed (a hand edit). */
struct L {
    L(const std::string &key, const std::string &value) : key(key), value(value) {}
    std::string key;
    std::string value;
    std::string written;
    bool summed = true;    /* listed in the setup line */
};
L hand_edited(L line, const std::string &written) { line.written = written; return line; }
L unlisted(L line) { line.summed = false; return line; }

const std::string kA = "\"A\"", kB = "\"B\"", kC = "\"C\"", kBig = "\"Big\"";

/* One arrangement: variant 0 is the ordinary lines; `setup` is the setup
 * line's value, or "" for none. */
struct Arrangement {
    int variant;
    std::vector<L> lines;
    std::string setup;
};

std::string setup_value(DWORD sequence, const ::Setup &s, const std::vector<L> &lines) {
    std::vector<DWORD> sums;
    for (const L &l : lines)
        if (l.summed)
            sums.push_back(line_sum(l.key.data(), static_cast<int>(l.key.size()),
                                    l.value.data(), static_cast<int>(l.value.size())));
    std::string text(setup_line_room(static_cast<int>(sums.size())), '\0');
    text.resize(format_setup_line(&text[0], sequence, &s, sums.data(),
                                  static_cast<int>(sums.size())));
    return text;
}

Arrangement saved(int variant, DWORD sequence, const ::Setup &s, const std::vector<L> &lines) {
    return {variant, lines, setup_value(sequence, s, lines)};
}
Arrangement damaged(Arrangement a, const std::string &setup) { a.setup = setup; return a; }
Arrangement no_setup(const std::vector<L> &lines) { return {0, lines, ""}; }

std::string prefix(int variant) { return variant ? "/" + std::to_string(variant) : ""; }

std::string section(const std::vector<Arrangement> &arrangements, bool key_by_key) {
    std::string text = "[W]\r\n";
    /* The profile functions list it as a key of no value; the whole-section
     * read leaves such a section to the key-by-key path. */
    if (key_by_key) text += "not a line\r\n";
    for (const Arrangement &a : arrangements) {
        for (const L &l : a.lines)
            text += prefix(a.variant) + l.key + "=" + (l.written.empty() ? l.value : l.written) +
                    "\r\n";
        if (!a.setup.empty()) text += prefix(a.variant) + "/setup=" + a.setup + "\r\n";
    }
    return text;
}

struct Expected {
    std::string key;
    RECT normal;
    bool maximized = false;
};

struct ArrangementCase {
    const char *name;
    std::vector<Arrangement> arrangements;
    std::vector<Expected> expected;
    bool keep_on_screen = true;
};
void PrintTo(const ArrangementCase &c, std::ostream *os) { *os << c.name; }

RECT at(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

ArrangementCase keep_off(ArrangementCase c, const char *name, std::vector<Expected> expected) {
    c.name = name;
    c.keep_on_screen = false;
    c.expected = expected;
    return c;
}

/* From the 1024x768 monitor to today's 1280x1024, a 240x160 window's free
 * travel grows from 784x608 to 1040x864: x' = x * 65 / 49, y' = y * 27 / 19
 * past the monitors' left and top; 800x600: x * 15 / 7, y * 53 / 21;
 * 240x280: x * 65 / 49, y * 93 / 61. */
std::vector<ArrangementCase> cases() {
    std::vector<ArrangementCase> c;
    c.push_back({"MappedFromTheSecondMonitor",
                 {saved(0, 1, kTwo,
                        {{"/main", "1 1392 84 800 600"},
                         {"/exdlg", "1 1378 61 600 600"},
                         {kA, "1 1378 38 240 160"},
                         /* Not sizable: its own size is carried. */
                         {kB, "1 1378 38 500 500"},
                         {kC, "1 1672 304 240 160"}})},
                 {{"/main", at(240, 212, 800, 600)},
                  {"/exdlg", at(130, 93, 240, 280)},
                  {kA, at(130, 54, 240, 160)},
                  {kB, at(130, 54, 240, 160)},
                  /* Centred stays centred. */
                  {kC, at(520, 432, 240, 160)}}});
    c.push_back(keep_off(c.back(), "KeepOffAppliesAsWritten",
                         {{"/main", at(1392, 84, 800, 600)},
                          {"/exdlg", at(1378, 61, 240, 280)},
                          {kA, at(1378, 38, 240, 160)},
                          {kB, at(1378, 38, 240, 160)},
                          {kC, at(1672, 304, 240, 160)}}));
    c.push_back({"EdgesStayEdges",
                 {saved(0, 4, kTwo,
                        {{kA, "1 1280 0 240 160"},
                         {kB, "1 2064 0 240 160"},
                         {kC, "1 2064 608 240 160"}})},
                 {{kA, at(0, 0, 240, 160)},
                  {kB, at(1040, 0, 240, 160)},
                  {kC, at(1040, 864, 240, 160)}}});
    /* From 1920x1200 to 1280x1024: a sizable window too large shrinks by
     * 2/3 across and 64/75 down; one that is not keeps its size from the
     * work area's corner; the dialog is never resized: 240x280 fits, and
     * travels x * 1040 / 1680, y * 744 / 920. */
    c.push_back({"TooLargeForToday",
                 {saved(0, 2, kTwoLarge,
                        {{kA, "1 1340 75 1800 1050"},
                         {kBig, "1 1580 100 1290 1030"},
                         {"/exdlg", "1 1448 115 2000 2000"}})},
                 {{kA, at(40, 64, 1200, 896)},
                  {kBig, at(0, 0, 1290, 1030)},
                  {"/exdlg", at(104, 93, 240, 280)}}});
    c.push_back({"MaximizedMappedAndMaximized",
                 {saved(0, 1, kTwo, {{kA, "5 1378 38 240 160"}})},
                 {{kA, at(130, 54, 240, 160), true}}});
    /* A line the setup line does not list is other hands': as written,
     * then the reach rule, while the lines it lists are carried. */
    c.push_back({"UnlistedLineAsWrittenThenReach",
                 {saved(0, 1, kTwo,
                        {unlisted({kB, "1 1378 300 240 160"}), {kC, "1 1378 38 240 160"}})},
                 {{kB, at(1040, 300, 240, 160)}, {kC, at(130, 54, 240, 160)}}});
    /* A line no longer matching its sum: other hands changed the
     * arrangement since its setup line was written, and every line of it
     * is applied as written, then the reach rule. */
    c.push_back({"HandEditedArrangementAsWrittenThenReach",
                 {saved(0, 1, kTwo,
                        {hand_edited({kA, "1 1378 38 240 160"}, "1 1379 38 240 160"),
                         {kC, "1 1378 38 240 160"}})},
                 {{kA, at(1040, 38, 240, 160)}, {kC, at(1040, 38, 240, 160)}}});
    c.push_back({"SavedHereAsWrittenThenReach",
                 {saved(0, 1, kHere, {{kA, "1 1378 38 240 160"}, {kB, "1 300 400 240 160"}})},
                 {{kA, at(1040, 38, 240, 160)}, {kB, at(300, 400, 240, 160)}}});
    /* The variant saved here is chosen; the ordinary lines of windows it
     * lacks follow by their own setup's rules. */
    c.push_back({"VariantForToday",
                 {saved(0, 2, kTwo,
                        {{kA, "1 1378 38 240 160"},
                         {"/exdlg", "1 1378 61 600 600"},
                         {kC, "1 1378 76 240 160"},
                         unlisted({kB, "1 1379 38 240 160"})}),
                  saved(1, 1, kHere, {{kA, "1 200 300 240 160"}, {"/exdlg", "1 300 400"}})},
                 {{kA, at(200, 300, 240, 160)},
                  {"/exdlg", at(300, 400, 240, 280)},
                  {kC, at(130, 108, 240, 160)},
                  {kB, at(1040, 38, 240, 160)}}});
    c.push_back(keep_off(c.back(), "VariantForTodayKeepOff",
                         {{kA, at(200, 300, 240, 160)},
                          {"/exdlg", at(300, 400, 240, 280)},
                          {kC, at(1378, 76, 240, 160)},
                          {kB, at(1379, 38, 240, 160)}}));
    c.push_back({"OrdinaryBeforeAVariantOfTheSameSetup",
                 {saved(0, 1, kHere, {{kA, "1 200 300 240 160"}}),
                  saved(1, 2, kHere, {{kA, "1 600 600 240 160"}})},
                 {{kA, at(200, 300, 240, 160)}}});
    /* Ordinary lines without a setup line beside a variant were saved
     * by other hands after it (an earlier version): they are the latest,
     * applied as written, then the reach rule. */
    c.push_back({"OrdinaryOfNoSetupBeforeAVariant",
                 {no_setup({{kA, "1 1378 38 240 160"}, {kC, "1 1378 76 240 160"}}),
                  saved(2, 1, kHere, {{kA, "1 200 300 240 160"}})},
                 {{kA, at(1040, 38, 240, 160)}, {kC, at(1040, 76, 240, 160)}}});
    /* None saved here: most monitors by rectangle, then by size, then the
     * latest. A window on a monitor of today's work area's size moves by
     * the same offset. */
    c.push_back({"BestByRectangle",
                 {saved(0, 9, kWide, {{kA, "1 1680 920 240 160"}}),
                  saved(1, 1, kTwo, {{kA, "1 200 300 240 160"}})},
                 {{kA, at(200, 300, 240, 160)}}});
    c.push_back({"BestBySize",
                 {saved(0, 9, kWide, {{kA, "1 1680 920 240 160"}}),
                  saved(3, 1, kTodaysSizeBeside, {{kA, "1 2120 300 240 160"}})},
                 {{kA, at(200, 300, 240, 160)}}});
    c.push_back({"BestByLatest",
                 {saved(0, 3, kWide, {{kA, "1 1680 920 240 160"}}),
                  saved(1, 5, kSmaller, {{kA, "1 0 0 240 160"}})},
                 {{kA, at(0, 0, 240, 160)}}});
    c.push_back({"BestByLatestOrdinary",
                 {saved(0, 5, kWide, {{kA, "1 1680 920 240 160"}}),
                  saved(1, 3, kSmaller, {{kA, "1 0 0 240 160"}})},
                 {{kA, at(1040, 864, 240, 160)}}});
    /* Damaged setup lines are absent: the ordinary lines as written. */
    for (const char *bad : {"7 2 *0,0,1280,1024", "0 1 *0,0,1280,1024,0,0,1280,1024 -",
                            "1 1 0,0,1280,1024,0,0,1280,1024 -",
                            "1 1 *0,0,1280,1024,0,0,1280,1024 12345"})
        c.push_back({"DamagedSetupLines",
                     {damaged(saved(0, 1, kTwo, {{kA, "1 1378 38 240 160"}}), bad),
                      damaged(saved(1, 2, kHere, {{kA, "1 200 300 240 160"}}), bad)},
                     {{kA, at(1040, 38, 240, 160)}}});
    return c;
}

SimConfig host(bool keep_on_screen) {
    SimConfig config;
    config.filters = {wc::filter("A"), wc::filter("B", true, false), wc::filter("C"),
                      wc::filter("Big", true, false, {0, 0, 1290, 1030})};
    if (!keep_on_screen) config.settings["keep_on_screen"] = 0;
    return config;
}

class Arrangements
    : public SimTest,
      public ::testing::WithParamInterface<std::tuple<ArrangementCase, bool>> {
protected:
    const ArrangementCase &Case() { return std::get<0>(GetParam()); }

    SimConfig Config() override {
        return with_ini(section(Case().arrangements, std::get<1>(GetParam())),
                        host(Case().keep_on_screen));
    }
};

TEST_P(Arrangements, ChoosesAndCarriesTheWindows) {
    SKIP_UNLESS_ONE_MONITOR();
    std::string before = sim_ini_bytes();
    wc::load_first_workspace();
    for (const Expected &e : Case().expected) {
        SCOPED_TRACE(e.key);
        HWND window = target_of(e.key);
        EXPECT_RECT_EQ(e.normal, wc::normal_rect(window));
        EXPECT_EQ(e.maximized, IsZoomed(window) != FALSE);
    }
    EXPECT_EQ(sim_ini_bytes(), before) << "a load wrote the file";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Arrangements, ::testing::Combine(::testing::ValuesIn(cases()), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ArrangementCase, bool>> &info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               std::to_string(info.index) + (std::get<1>(info.param) ? "_KeyByKey" : "_Section");
    });

/* What a load did: every managed window's normal rectangle, whether it is
 * maximized and shown, the toggles posted and the batch's calls. */
struct Outcome {
    std::vector<std::string> windows;
    int begins, defers, ends;
    std::string file_before, file_after;
};

/* Saved on today's setup, a section restores exactly what the same lines
 * without the setup line (every file written before) restore: the same
 * windows, the same calls, no byte written. */
class SavedHere : public SimTest {
protected:
    Outcome LoadAndObserve(const std::string &ini);
};

Outcome SavedHere::LoadAndObserve(const std::string &ini) {
    Outcome o = {};
    if (!Restart(with_ini(ini, host(true)))) return o;
    EXPECT_TRUE(sim_watch_batches());
    o.file_before = sim_ini_bytes();
    wc::load_first_workspace();
    o.file_after = sim_ini_bytes();
    for (HWND w : {sim().main, sim().exdlg, filter_window("A"), filter_window("B"),
                   filter_window("C"), filter_window("Big")})
        o.windows.push_back(rect_text(wc::normal_rect(w)) + (IsZoomed(w) ? " max" : "") +
                            (IsWindowVisible(w) ? " shown" : " hidden"));
    o.windows.push_back("closes " + std::to_string(total_closes()));
    o.begins = sim().batches.begins;
    o.defers = sim().batches.defers;
    o.ends = sim().batches.ends;
    return o;
}

TEST_F(SavedHere, RestoresExactlyAsWithoutTheSetupLine) {
    SKIP_UNLESS_ONE_MONITOR();
    const std::vector<L> lines = {{"/main", "5 30 40 700 500"},
                                  {"/exdlg", "1 2000 100 10 10"},
                                  {kA, "0 1378 38 240 160"},
                                  {kB, "1 -500 300 240 160"},
                                  {kC, "3 500 600 300 200 128"},
                                  {kBig, "1 10 10 1290 1030"}};
    for (bool key_by_key : {false, true}) {
        SCOPED_TRACE(key_by_key ? "key by key" : "whole section");
        Outcome with_line = LoadAndObserve(section({saved(0, 1, kHere, lines)}, key_by_key));
        Outcome without = LoadAndObserve(section({no_setup(lines)}, key_by_key));
        EXPECT_EQ(with_line.windows, without.windows);
        EXPECT_EQ(with_line.begins, without.begins);
        EXPECT_EQ(with_line.defers, without.defers);
        EXPECT_EQ(with_line.ends, without.ends);
        EXPECT_EQ(with_line.file_after, with_line.file_before);
        EXPECT_EQ(without.file_after, without.file_before);
    }
}

/* Auto load goes through the same choice. */
class ArrangementAutoLoad : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config = with_ini(
            section({saved(0, 2, kTwo, {{kA, "1 1378 38 240 160"}}),
                     saved(1, 1, kHere, {{kA, "1 200 300 240 160"}})},
                    false),
            host(true));
        config.host_menu = {sim_item("W", true), sim_separator()};
        config.settings["auto_load"] = MF_CHECKED;
        return config;
    }
};

TEST_F(ArrangementAutoLoad, ChoosesTheVariantForToday) {
    SKIP_UNLESS_ONE_MONITOR();
    std::string before = sim_ini_bytes();
    sim_clear_debug_strings();
    sim_notify(0);
    sim_pump();
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    EXPECT_RECT_EQ(at(200, 300, 240, 160), wc::normal_rect(filter_window("A")));
    EXPECT_EQ(sim_ini_bytes(), before);
}

}  // namespace
