/*
 * Arrangements of monitor setups that other hands, other versions and odd
 * sections put in a save's and a load's way, on the one-monitor test
 * display: an earlier version's save over a file with variants, topmost
 * marks and opacities added by hand, sections only a rewrite of the file
 * can carry, windows absent at a save, setup lines whose numbers run out,
 * every variant number taken, and Delete setup beside lines of no setup.
 * None of them may cost a user an arrangement. Other setups are made-up
 * monitors written into the file with the sums the tests build; the
 * earlier version is its own built DLL (QUILLORN_EARLIER_DLL, which
 * scripts/test.sh builds), run on the same file in the same folder.
 */
#include "earlier_version.h"
#include "monitors.h"
#include "section_compare.h"
#include "setup_menu.h"
#include "setups.h"

#include <cstdio>
#include <set>

namespace {

const ::Setup kWide = setups::made_up({{0, 0, 1920, 1080}});
/* Today's monitor with a 1024x768 one to its right. */
const ::Setup kDesk = setups::made_up({{0, 0, 1280, 1024}, {1280, 0, 2304, 768}});

/* What the test host's windows save. */
const std::string kSaved =
    "/main=1 20 20 800 600\r\n"
    "\"Levels\"=1 60 80 240 200\r\n"
    "\"Sharpen\"=0 320 90 200 160\r\n";

/* The same keys as an earlier save i left them. */
std::string earlier(int i) {
    const std::string n = std::to_string(i);
    return "/main=1 10" + n + " 100 900 700\r\n"
           "\"Levels\"=1 100" + n + " 80 240 200\r\n"
           "\"Sharpen\"=1 30" + n + " 90 200 160\r\n";
}

/* `lines` under keys of variant n (0: the ordinary keys). */
std::string in_variant(const std::string &lines, int n) {
    std::string out;
    for (const auto &[key, value] : setups::split(lines))
        out += (n ? "/" + std::to_string(n) : std::string()) + key + "=" + value + "\r\n";
    return out;
}

/* An arrangement saved on `setup`, under the keys of variant n: its lines
 * and the setup line vouching for them, as 1.2.0 summed them (whole
 * values), or, with `parts`, as saves sum them now. */
std::string arrangement(const std::string &lines, DWORD sequence, const ::Setup &setup, int n = 0,
                        bool parts = false) {
    std::string value = parts ? setups::part_value(lines, sequence, setup)
                              : setups::value(lines, sequence, setup);
    return in_variant(lines + "/setup=" + value + "\r\n", n);
}

/* The line of `key` with `edit` put into its value by hand: a value of its
 * own, a setup line still vouching for the one before. */
std::string edited(const std::string &lines, const std::string &key, const std::string &value) {
    std::string out;
    for (const auto &[k, v] : setups::split(lines)) out += k + "=" + (k == key ? value : v) + "\r\n";
    return out;
}

const std::string kOther = "[X]\r\n/main=1 1 1 500 400\r\n";

SimConfig host_of(const std::string &ini) {
    SimConfig config;
    config.exdlg = false;
    config.filters = {filter_config("Levels", sized(60, 80, 240, 200)),
                      filter_config("Sharpen", sized(320, 90, 200, 160), false)};
    return with_ini(ini, config);
}

/* Every window of the host elsewhere, restored, its size kept: a load
 * must move each one to show where it goes. */
void scramble() {
    std::vector<HWND> windows = {sim().main, sim().exdlg};
    for (const SimFilter &f : sim().filters) windows.push_back(f.window);
    int i = 0;
    for (HWND window : windows) {
        if (!window) continue;
        SetWindowPos(window, nullptr, 33 + 17 * i, 27 + 13 * i, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ++i;
    }
}

/* Each window of `lines` ("key=1 left top width height") where its line
 * puts it. */
void expect_places(const std::string &lines) {
    for (const auto &[key, value] : setups::split(lines)) {
        SCOPED_TRACE(key);
        wc::Fields f = wc::parse_fields(value);
        EXPECT_RECT_EQ(sized(f.field[1], f.field[2], f.field[3], f.field[4]),
                       wc::normal_rect(target_of(key)));
    }
}

/* The value of key `key` of section W as a read of it alone gives it. */
std::string read_value(const std::string &key) {
    char text[1024] = "";
    GetPrivateProfileStringA("W", key.c_str(), "", text, sizeof text, sim_ini_path().c_str());
    return text;
}

/* The setup line's reading, or an empty setup (count 0) when it has none
 * the reader takes. */
SetupLine parsed(const std::string &value) {
    SetupLine line = {};
    if (!parse_setup_line(value.data(), static_cast<int>(value.size()), &line)) line = {};
    return line;
}

bool same_setup_as(const SetupLine &line, const ::Setup &setup) {
    if (line.setup.count != setup.count || line.setup.primary != setup.primary) return false;
    for (int i = 0; i < setup.count; ++i)
        if (!EqualRect(&line.setup.monitors[i].monitor, &setup.monitors[i].monitor)) return false;
    return true;
}

/* The sums a setup line lists, in any order. */
std::multiset<std::string> sums_of(const SetupLine &line) {
    std::multiset<std::string> sums;
    for (int k = 0; k < line.sum_count; ++k) sums.insert(std::string(line.sums + 8 * k, 8));
    return sums;
}

/* The sums of `lines`' monitor parts, as a save now lists them. */
std::multiset<std::string> part_sums(const std::string &lines) {
    std::multiset<std::string> sums;
    for (const auto &[key, value] : setups::split(lines)) {
        std::string part = setups::monitor_part(value);
        char text[16];
        std::snprintf(text, sizeof text, "%08lx",
                      static_cast<unsigned long>(line_sum(key.data(), static_cast<int>(key.size()),
                                                          part.data(),
                                                          static_cast<int>(part.size()))));
        sums.insert(text);
    }
    return sums;
}

/* Section W's lines, each "key=value", its setup lines left out. */
std::string lines_but_setup(const std::string &section = "W") {
    std::string lines;
    for (const std::string &line : wc::section_lines(section)) {
        std::string key = line.substr(0, line.find('='));
        const char *ordinary;
        key_variant(key.data(), static_cast<int>(key.size()), &ordinary);
        if (!is_setup_key(ordinary, static_cast<int>(key.size() - (ordinary - key.data()))))
            lines += line + "\r\n";
    }
    return lines;
}

std::wstring unknown_setup() {
    return ui_wide(L"not from a known setup", L"\u4E0D\u660E\u306A\u30E2\u30CB\u30BF\u30FC\u69CB\u6210");
}

/* ---- 1. An earlier version's save ---- */

/* W was saved on a wide monitor last, after a save on today's, which is
 * its variant 1. The earlier version (1.0.0) then saves W on today's
 * monitor: it writes the ordinary lines and keeps the setup lines and
 * variant lines as they are, so the ordinary setup line no longer vouches
 * for the lines beside it. Those are the latest save all the same. */
std::string shared_file() {
    return "[W]\r\n" + arrangement(earlier(0), 5, kWide) +
           arrangement(earlier(1), 3, setups::today(), 1) + kOther;
}

/* Where the earlier version's save puts the windows, and the lines it
 * writes for them. */
const RECT kEarlierMain = sized(30, 40, 800, 600), kEarlierLevels = sized(70, 90, 240, 200);
const std::string kEarlierLines =
    "/main=1 30 40 800 600\r\n"
    "\"Levels\"=1 70 90 240 200\r\n"
    "\"Sharpen\"=0 320 90 200 160\r\n";

class EarlierVersion : public EarlierVersionHost {
protected:
    SimConfig Config() override { return EarlierFirst(host_of(shared_file())); }

    /* This version in the folder the earlier one ran in, under its name,
     * so that it reads the same file. */
    bool StartThisVersion() { return StartIn(ThisDll(), host_of("")); }
};

TEST_F(EarlierVersion, ItsSaveIsRestoredShownAsOfNoKnownSetupAndKept) {
    SKIP_UNLESS_ONE_MONITOR();
    if (EarlierDll().empty())
        GTEST_SKIP() << "no earlier version's DLL: QUILLORN_EARLIER_DLL is not set (scripts/test.sh "
                        "builds commit fef9b64 into build/earlier/ where the clone holds it)";
    move_window(sim().main, kEarlierMain);
    move_window(filter_window("Levels"), kEarlierLevels);
    ASSERT_EQ(save_as("W").error, "");
    /* What the earlier version does: only the ordinary window lines change. */
    const std::string shared = sim_ini_bytes();
    ASSERT_EQ(shared, "[W]\r\n" + kEarlierLines + "/setup=" + setups::value(earlier(0), 5, kWide) +
                          "\r\n" + arrangement(earlier(1), 3, setups::today(), 1) + kOther);

    ASSERT_TRUE(StartThisVersion());
    ASSERT_EQ(sim_ini_bytes(), shared);
    scramble();
    wc::load_first_workspace();
    {
        SCOPED_TRACE("the earlier version's places, not the older variant of today's setup");
        expect_places(kEarlierLines);
    }

    /* Deleting any setup the dialog names leaves the earlier version's
     * lines, whichever setup line stands beside them. */
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 0);
        EXPECT_EQ(shown_setups(dialog), setups_shown({sim_ansi(unknown_setup()), "1280x1024"}));
        select_row(dialog, 0);
        std::vector<std::wstring> items;
        EXPECT_TRUE(with_setup_menu(dialog, [&](HWND popup, HMENU menu) {
            items = menu_items(menu);
            PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
        }));
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].find(unknown_setup()) != std::wstring::npos) continue;
            SCOPED_TRACE(sim_ansi(items[k]));
            delete_setup(dialog, 0, static_cast<int>(k));
            std::string kept = lines_but_setup();
            for (const auto &[key, value] : setups::split(kEarlierLines))
                EXPECT_NE(kept.find(key + "=" + value + "\r\n"), std::string::npos)
                    << key << " gone:\n" << kept;
            click(dialog, IDC_MANAGE_UNDO);
            EXPECT_EQ(sim_ini_bytes(), shared);
        }
    });

    /* This version's save on today's setup: the earlier version's lines,
     * which the load restored, saved as today's; the older variant of
     * today's setup gone. */
    ASSERT_EQ(save_as("W").error, "");
    EXPECT_EQ(sim_ini_bytes(), "[W]\r\n" + setups::saved(kEarlierLines, 6) + kOther);
    scramble();
    wc::load_first_workspace();
    expect_places(kEarlierLines);
}

/* ---- 2. Topmost and opacity added by hand, at a load ---- */

struct LoadCase {
    const char *label;
    std::function<std::string()> section;
    std::vector<std::string> keys;
    std::vector<RECT> places;
    std::vector<int> alphas;        /* -1: none */
    std::vector<bool> topmost;
};
void PrintTo(const LoadCase &c, std::ostream *out) { *out << c.label; }

class HandEditsAtALoad : public SimTest, public ::testing::WithParamInterface<LoadCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.exdlg = false;
        config.filters = {wc::filter("A"), wc::filter("B"), wc::filter("C")};
        return with_ini("[W]\r\n" + GetParam().section(), config);
    }
};

TEST_P(HandEditsAtALoad, ApplyWithTheArrangementAndCostNoMapping) {
    SKIP_UNLESS_ONE_MONITOR();
    const LoadCase &c = GetParam();
    const std::string before = sim_ini_bytes();
    wc::load_first_workspace();
    for (size_t i = 0; i < c.keys.size(); ++i) {
        SCOPED_TRACE(c.keys[i]);
        HWND window = target_of(c.keys[i]);
        EXPECT_RECT_EQ(c.places[i], wc::normal_rect(window));
        EXPECT_EQ(wc::alpha(window), c.alphas[i]);
        EXPECT_EQ(wc::topmost(window), c.topmost[i]);
    }
    EXPECT_EQ(sim_ini_bytes(), before) << "a load wrote the file";
}

/* From the second monitor of the desk, 1024x768, to today's 1280x1024, a
 * 240x160 window's free travel grows from 784x608 to 1040x864:
 * x' = (x - 1280) * 65 / 49, y' = y * 27 / 19. */
INSTANTIATE_TEST_SUITE_P(
    Lines, HandEditsAtALoad,
    ::testing::Values(
        /* Saved now: the sums of the monitor parts, the marks added later;
         * saved by 1.2.0 with an opacity in the line: its whole value. */
        LoadCase{"CarriedToOtherMonitors",
                 [] {
                     const std::string saved = "\"A\"=1 1378 38 240 160\r\n\"B\"=1 1378 300 240 160\r\n";
                     const std::string c = "\"C\"=1 1672 304 240 160 200\r\n";
                     return edited(edited(saved, "\"A\"", "1 1378 38 240 160 128"), "\"B\"",
                                   "3 1378 300 240 160") +
                            c + "/setup=" + setups::value(saved + c, 1, kDesk) + "\r\n";
                 },
                 {"\"A\"", "\"B\"", "\"C\""},
                 {sized(130, 54, 240, 160), sized(130, 426, 240, 160), sized(520, 432, 240, 160)},
                 {128, -1, 200},
                 {false, true, false}},
        /* The variant of today's setup is restored; the marks the ordinary
         * lines carry go with it, unless its own line carries one. */
        LoadCase{"AppliedWithTheVariantRestored",
                 [] {
                     const std::string wide = "\"A\"=1 1500 80 240 160\r\n\"B\"=1 1600 90 240 160\r\n"
                                              "\"C\"=1 1700 70 240 160\r\n";
                     const std::string here = "\"A\"=1 30 40 240 160\r\n\"B\"=1 300 50 240 160\r\n"
                                              "\"C\"=1 500 60 240 160\r\n";
                     return edited(edited(edited(wide, "\"A\"", "1 1500 80 240 160 128"), "\"B\"",
                                          "3 1600 90 240 160"),
                                   "\"C\"", "1 1700 70 240 160 30") +
                            "/setup=" + setups::value(wide, 5, kWide) + "\r\n" +
                            in_variant(edited(here, "\"C\"", "1 500 60 240 160 90") + "/setup=" +
                                           setups::value(here, 3, setups::today()) + "\r\n",
                                       1);
                 },
                 {"\"A\"", "\"B\"", "\"C\""},
                 {sized(30, 40, 240, 160), sized(300, 50, 240, 160), sized(500, 60, 240, 160)},
                 {128, -1, 90},
                 {false, true, false}}),
    [](const ::testing::TestParamInfo<LoadCase> &info) { return info.param.label; });

/* ---- Saves over arrangements: the bytes a whole-section save writes ---- */

struct SaveCase {
    const char *label;
    std::function<std::string()> before;   /* W's lines */
    std::function<std::string()> after;
};
void PrintTo(const SaveCase &c, std::ostream *out) { *out << c.label; }

class SaveKeepsArrangements : public SimTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    SimConfig Config() override { return host_of(kOther + "[W]\r\n" + GetParam().before()); }
};

TEST_P(SaveKeepsArrangements, ExactBytesAndOneWrite) {
    SKIP_UNLESS_ONE_MONITOR();
    ASSERT_TRUE(sim_watch_writes());
    ASSERT_EQ(save_as("W").error, "");
    EXPECT_EQ(readable(sim_ini_bytes()), readable(kOther + "[W]\r\n" + GetParam().after()));
    EXPECT_EQ(sim().writes.total(), 1);
}

/* The wide arrangement with a hand-added opacity on Levels and a topmost
 * mark on Sharpen, its setup line summing what the save wrote. */
std::string wide_with_marks() {
    return edited(edited(earlier(0), "\"Levels\"", "1 1000 80 240 200 128"), "\"Sharpen\"",
                  "3 300 90 200 160") +
           "/setup=" + setups::value(earlier(0), 5, kWide) + "\r\n";
}
std::string saved_with_marks() {
    return edited(edited(kSaved, "\"Levels\"", "1 60 80 240 200 128"), "\"Sharpen\"",
                  "2 320 90 200 160");
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SaveKeepsArrangements,
    ::testing::Values(
        /* 2. The marks stay in the ordinary lines, the lines that carry
         * them go into the variant with the rest, and the new setup line
         * sums the monitor parts. */
        SaveCase{"HandMarksCopiedIntoTheVariant", [] { return wide_with_marks(); },
                 [] {
                     return saved_with_marks() + "/setup=" +
                            setups::part_value(saved_with_marks(), 6, setups::today()) + "\r\n" +
                            in_variant(wide_with_marks(), 1);
                 }},
        /* 2. An opacity added to the variant of today's setup survives the
         * save that takes the variant's place. */
        SaveCase{"OpacityOfTodaysVariantSurvives",
                 [] {
                     return arrangement(earlier(0), 5, kWide) +
                            in_variant(edited(earlier(1), "\"Levels\"", "1 1001 80 240 200 77") +
                                           "/setup=" +
                                           setups::value(earlier(1), 3, setups::today()) + "\r\n",
                                       1);
                 },
                 [] {
                     std::string saved = edited(kSaved, "\"Levels\"", "1 60 80 240 200 77");
                     return saved + "/setup=" + setups::part_value(saved, 6, setups::today()) +
                            "\r\n" + arrangement(earlier(0), 5, kWide, 1);
                 }},
        /* 6. Variants 1 to 9 without setup lines: the lowest makes room
         * for the wide arrangement, the rest stay. */
        SaveCase{"EveryVariantNumberTaken",
                 [] {
                     std::string lines = arrangement(earlier(0), 5, kWide);
                     for (int n = 1; n <= 9; ++n) lines += in_variant(earlier(n), n);
                     return lines;
                 },
                 [] {
                     std::string lines = setups::saved(kSaved, 6);
                     for (int n = 2; n <= 9; ++n) lines += in_variant(earlier(n), n);
                     return lines + arrangement(earlier(0), 5, kWide, 1);
                 }}),
    [](const ::testing::TestParamInfo<SaveCase> &info) { return info.param.label; });

/* ---- 3. Sections only a rewrite of the file carries ---- */

/* The wide arrangement with something a whole-section write cannot put
 * back: inserted after its first line (`middle`) or after its last
 * (`end`, which becomes `end_after`), and blank lines that end the
 * section; W is the file's last section. */
struct OddCase {
    const char *label;
    std::string middle;
    std::string end;
    std::string end_after;
    std::string blank = "";
};
void PrintTo(const OddCase &c, std::ostream *out) { *out << c.label; }

std::string padding(size_t bytes) {
    std::string lines;
    for (int i = 0; lines.size() < bytes; ++i)
        lines += "/pad" + std::to_string(i) + "=0 1 2 3 4 " + std::string(900, '7') + "\r\n";
    return lines;
}

/* `lines` from their second line on. */
std::string past_first(const std::string &lines) { return lines.substr(lines.find("\r\n") + 2); }

class OddSections : public SimTest, public ::testing::WithParamInterface<OddCase> {
protected:
    SimConfig Config() override {
        const OddCase &c = GetParam();
        return host_of(kOther + "[W]\r\n/main=1 100 100 900 700\r\n" + c.middle +
                       past_first(arrangement(earlier(0), 5, kWide)) + c.end + c.blank);
    }
};

/* Every line keeps its bytes but for the values the save changes; the
 * variant's lines follow the section's last line that is not blank; one
 * write of the file. */
TEST_P(OddSections, KeepTheVariantInOneRewrite) {
    SKIP_UNLESS_ONE_MONITOR();
    const OddCase &c = GetParam();
    ASSERT_TRUE(sim_watch_writes());
    ASSERT_EQ(save_as("W").error, "");
    std::string expected = kOther + "[W]\r\n/main=1 20 20 800 600\r\n" + c.middle +
                           past_first(setups::saved(kSaved, 6)) + c.end_after +
                           in_variant(arrangement(earlier(0), 5, kWide), 1) + c.blank;
    EXPECT_EQ(readable(sim_ini_bytes()), readable(expected));
    EXPECT_EQ(sim().writes.total(), 1);
    EXPECT_EQ(read_value("/1/main"), "1 100 100 900 700");
}

INSTANTIATE_TEST_SUITE_P(
    Sections, OddSections,
    ::testing::Values(OddCase{"CommentLine", ";kept by hand\r\n", "", ""},
                      OddCase{"LineWithoutEquals", "kept by hand\r\n", "", ""},
                      OddCase{"KeyTwice", "", "\"Levels\"=1 5 5 100 100\r\n",
                              "\"Levels\"=1 5 5 100 100\r\n"},
                      OddCase{"PastTheLongestRead", padding(33000), "", ""},
                      OddCase{"BlankLinesAtTheEnd", ";kept by hand\r\n", "", "", "\r\n\r\n"},
                      OddCase{"NoLineEndAtTheEnd", "", ";last", ";last\r\n"}),
    [](const ::testing::TestParamInfo<OddCase> &info) { return info.param.label; });

/* A changed line keeps its bytes up to where its value starts. */
class OddSpacing : public SimTest {
protected:
    SimConfig Config() override {
        return host_of(kOther + "[W]\r\n/main =  1 100 100 900 700\r\n;kept\r\n" +
                       past_first(arrangement(earlier(0), 5, kWide)));
    }
};

TEST_F(OddSpacing, ChangedValueAfterTheKeysOwnBytes) {
    SKIP_UNLESS_ONE_MONITOR();
    ASSERT_EQ(save_as("W").error, "");
    EXPECT_EQ(readable(sim_ini_bytes()),
              readable(kOther + "[W]\r\n/main =  1 20 20 800 600\r\n;kept\r\n" +
                       past_first(setups::saved(kSaved, 6)) +
                       in_variant(arrangement(earlier(0), 5, kWide), 1)));
}

/* ---- 4. A window absent at a save ---- */

/* Gone is loaded without a window and the extended-filter dialog is
 * absent: their lines in today's arrangement come from its variant, their
 * lines of the wide one go into the new variant. */
const std::string kWideAll =
    "/main=1 100 100 900 700\r\n\"Levels\"=1 1000 80 240 200\r\n"
    "\"Gone\"=1 1100 90 200 160\r\n/exdlg=1 1200 100 240 280\r\n";
const std::string kHereAll =
    "/main=1 10 10 800 600\r\n\"Levels\"=1 30 40 240 200\r\n"
    "\"Gone\"=1 50 60 200 160\r\n/exdlg=1 70 80 240 280\r\n";

SimConfig absent_host(bool gone_has_window) {
    SimConfig config = host_of("[W]\r\n" + arrangement(kWideAll, 5, kWide) +
                               arrangement(kHereAll, 3, setups::today(), 1));
    config.filters = {filter_config("Levels", sized(60, 80, 240, 200)),
                      filter_config("Gone", sized(400, 300, 200, 160))};
    config.filters[1].has_window = gone_has_window;
    return config;
}

class AbsentWindows : public SimTest {
protected:
    SimConfig Config() override { return absent_host(false); }
};

TEST_F(AbsentWindows, KeepTheirLinesInTheirArrangements) {
    SKIP_UNLESS_ONE_MONITOR();
    ASSERT_EQ(save_as("W").error, "");
    const std::string today_lines =
        "/main=1 20 20 800 600\r\n\"Levels\"=1 60 80 240 200\r\n"
        "\"Gone\"=1 50 60 200 160\r\n/exdlg=1 70 80 240 280\r\n";
    EXPECT_EQ(lines_but_setup(), today_lines + in_variant(kWideAll, 1));
    SetupLine setup = parsed(read_value("/setup"));
    EXPECT_EQ(setup.sequence, 6u);
    EXPECT_TRUE(same_setup_as(setup, setups::today()));
    EXPECT_EQ(sums_of(setup), part_sums(today_lines));
    EXPECT_EQ(read_value("/1/setup"), setups::value(kWideAll, 5, kWide));

    /* Gone back with its window: today's place. */
    ASSERT_TRUE(Restart(with_ini(sim_ini_bytes(), absent_host(true))));
    scramble();
    wc::load_first_workspace();
    EXPECT_RECT_EQ(sized(50, 60, 200, 160), wc::normal_rect(filter_window("Gone")));
}

/* ---- 5. Setup lines whose numbers run out ---- */

class LastSequence : public SimTest {
protected:
    SimConfig Config() override {
        return host_of("[W]\r\n" + arrangement(earlier(0), 4294967295u, setups::today()) +
                       arrangement(earlier(1), 7, kWide, 1));
    }
};

TEST_F(LastSequence, RenumbersRestoresAndDeletes) {
    SKIP_UNLESS_ONE_MONITOR();
    ASSERT_EQ(save_as("W").error, "");
    SetupLine ordinary = parsed(read_value("/setup")), variant = parsed(read_value("/1/setup"));
    EXPECT_TRUE(same_setup_as(ordinary, setups::today())) << read_value("/setup");
    EXPECT_TRUE(same_setup_as(variant, kWide)) << read_value("/1/setup");
    EXPECT_GT(ordinary.sequence, variant.sequence);
    EXPECT_EQ(lines_but_setup(), kSaved + in_variant(earlier(1), 1));

    scramble();
    wc::load_first_workspace();
    expect_places(kSaved);

    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 0);
        EXPECT_EQ(shown_setups(dialog), setups_shown({"1280x1024", "1920x1080"}));
        EXPECT_EQ(delete_setup(dialog, 0, 0),
                  (std::vector<std::wstring>{latest("1280x1024"), L"1920x1080"}));
    });
    EXPECT_EQ(lines_but_setup(), earlier(1));
    EXPECT_TRUE(same_setup_as(parsed(read_value("/setup")), kWide)) << read_value("/setup");
}

/* ---- 7. Delete setup beside lines of no setup ---- */

class DeleteBesideLinesOfNoSetup : public SimTest {
protected:
    static std::string Lines() {
        const std::string here = "/main=1 20 20 800 600\r\n\"Levels\"=1 60 80 240 200\r\n";
        return "/main=1 20 20 800 600\r\n\"Gone\"=1 5 5 100 100\r\n\"Levels\"=1 60 80 240 200\r\n"
               "/setup=" + setups::value(here, 9, setups::today()) + "\r\n" +
               arrangement("/main=1 100 100 900 700\r\n", 3, kWide, 1);
    }
    SimConfig Config() override { return host_of("[W]\r\n" + Lines() + kOther); }
};

/* The latest setup goes with the lines it vouches for; Gone's line, of a
 * filter not loaded now, stays; the wide variant becomes the ordinary
 * lines. */
TEST_F(DeleteBesideLinesOfNoSetup, KeepsThem) {
    in_manage_dialog([&](HWND dialog) { delete_setup(dialog, 0, 0); });
    EXPECT_EQ(readable(sim_ini_bytes()),
              readable("[W]\r\n\"Gone\"=1 5 5 100 100\r\n" +
                       arrangement("/main=1 100 100 900 700\r\n", 3, kWide) + kOther));
}

}  // namespace
