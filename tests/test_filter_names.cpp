/*
 * Filter names the profile functions cannot carry apart or whole: twins
 * that share one key, names lstrcmpA calls equal (each key goes to the
 * first such filter), a name holding '=', and names that differ only in
 * punctuation or in the case of letters beyond ASCII.
 */
#include <cstdio>

#include "setups.h"
#include "window_look.h"
#include "workspace_ui.h"

/* ---- Names the profile functions cannot tell apart ---- */

class DuplicateFilterNames : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {filter_config("Twin", sized(60, 80, 240, 200), true),
                          filter_config("Other", sized(320, 90, 200, 160)),
                          filter_config("Twin", sized(540, 100, 260, 230), false)};
        return config;
    }
};

TEST_F(DuplicateFilterNames, ShareOneKeyThatTheFirstWindowTakes) {
    ASSERT_EQ(save_as("W").error, "");
    /* The setup line sums each line once, in the order first written,
     * with the value the later window left in it. */
    const std::string lines = "/main=1 20 20 800 600\r\n/exdlg=1 400 120 240 280\r\n"
                              "\"Twin\"=0 540 100 260 230\r\n\"Other\"=1 320 90 200 160\r\n";
    EXPECT_EQ(section_bytes(sim_ini_bytes(), "W"), "[W]\r\n" + setups::saved(lines));

    HWND first = sim().filters[0].window, later = sim().filters[2].window;
    move_window(first, sized(5, 5, 100, 100));
    move_window(later, sized(7, 7, 110, 110));
    WindowLook later_before = WindowLook::of(later);
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(first), sized(540, 100, 260, 230)))
        << rect_text(window_rect(first));
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_EQ(WindowLook::of(later), later_before);
    EXPECT_EQ(sim().filters[2].close_count, 0);
}

/* Each key of a load goes to the first filter whose name lstrcmpA calls
 * equal, among names that differ in case, width, kana, ignorable or
 * control characters, or not at all; whatever the plug-in does to find it
 * faster, the result must be the walk's. */
class FilterLookup : public SimTest {
protected:
    void SetUp() override {
        names_ = {"Blur", "blur", "BLUR", "Blur ", "Levels", "Alpha", "Levels",
                  "A\xAD" "B", "AB", "co-op", "coop", "\x01" "Blur", "Blur\x01",
                  "alpha", "Zeta", "Gain"};
        if (GetACP() == 932)
            for (const wchar_t *name : {L"ぼかし", L"ボカシ", L"Ｂｌｕｒ", L"ｂｌｕｒ", L"ﾎﾞｶｼ",
                                        L"\u2160", L"表示"})
                names_.push_back(sim_ansi(name));
        /* Code page 932 has a second code for some characters: NEC's
         * U+2160 and IBM's. */
        if (GetACP() == 932) names_.push_back("\xFA\x4A");
        queries_ = names_;
        for (const char *extra : {"BLUR", "ab", "COOP", "AB\xAD", "zeta", "Gain ", "Missing"})
            queries_.push_back(extra);
        SimTest::SetUp();
    }

    SimConfig Config() override {
        SimConfig config;
        config.filters.clear();
        for (size_t i = 0; i < names_.size(); ++i)
            config.filters.push_back(filter_config(
                names_[i], sized(400 + int(i), 300 + int(i), 150, 100)));
        /* One workspace a name: names that differ only in ASCII case
         * would be one key to the profile functions. */
        std::string ini;
        for (size_t q = 0; q < queries_.size(); ++q)
            ini += "[Q" + std::to_string(q) + "]\r\n\"" + queries_[q] + "\"=1 " +
                   std::to_string(10 + 7 * q) + " " + std::to_string(20 + 5 * q) + " " +
                   std::to_string(200 + q) + " 120\r\n";
        return with_ini(ini, config);
    }

    std::vector<std::string> names_, queries_;
};

TEST_F(FilterLookup, EachKeyTakesTheFirstFilterOfAnEqualName) {
    std::vector<RECT> expected;
    for (const SimFilter &f : sim().filters) expected.push_back(window_rect(f.window));
    for (size_t q = 0; q < queries_.size(); ++q) {
        for (size_t i = 0; i < names_.size(); ++i)
            if (lstrcmpA(names_[i].c_str(), queries_[q].c_str()) == 0) {
                expected[i] = sized(10 + 7 * int(q), 20 + 5 * int(q), 200 + int(q), 120);
                break;
            }
        open_workspace(int(q));
        for (size_t i = 0; i < names_.size(); ++i)
            EXPECT_TRUE(same_rect(window_rect(sim().filters[i].window), expected[i]))
                << "after workspace Q" << q << ", filter " << i << " is at "
                << rect_text(window_rect(sim().filters[i].window)) << ", not "
                << rect_text(expected[i]);
    }
}

/* The key of a filter whose name holds '=' is read back cut at the '=':
 * the name is saved but its window is never restored, and since no save
 * finds the line again, each save adds one more. */
class EqualsInFilterName : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.exdlg = false;
        config.filters = {filter_config("Gain=2", sized(60, 80, 240, 200)),
                          filter_config("Levels", sized(320, 90, 200, 160))};
        return config;
    }
};

TEST_F(EqualsInFilterName, IsSavedButNotRestored) {
    ASSERT_EQ(save_as("W").error, "");
    const std::string saved = sim_ini_bytes();
    EXPECT_EQ(saved, "[W]\r\n" + setups::saved("/main=1 20 20 800 600\r\n"
                                                "\"Gain=2\"=1 60 80 240 200\r\n"
                                                "\"Levels\"=1 320 90 200 160\r\n"));

    /* The next session reads the file afresh. */
    ASSERT_TRUE(Restart(with_ini(saved, Config())));
    move_window(sim().filters[0].window, sized(5, 5, 200, 150));
    move_window(sim().filters[1].window, sized(7, 7, 210, 160));
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().filters[0].window),
                          sized(5, 5, 200, 150)))
        << rect_text(window_rect(sim().filters[0].window));
    EXPECT_TRUE(same_rect(window_rect(sim().filters[1].window),
                          sized(320, 90, 200, 160)));
    EXPECT_EQ(total_closes(), 0);
}

TEST_F(EqualsInFilterName, EverySaveAddsAnotherLine) {
    ASSERT_EQ(save_as("W").error, "");
    move_window(sim().filters[0].window, sized(10, 20, 300, 200));
    ASSERT_EQ(save_as("W").error, "");
    /* The first line, which the profile functions read as the key "Gain
     * with the value 2"=1 60 80 240 200, stays vouched for: its first
     * field, 2"=1, is no number, so it is summed whole, as the first save
     * summed the line it wrote. */
    std::string setup = setups::line("/main=1 20 20 800 600\r\n"
                                     "\"Gain=2\"=1 10 20 300 200\r\n"
                                     "\"Levels\"=1 320 90 200 160\r\n",
                                     2);
    char first[9];
    std::snprintf(first, sizeof first, "%08lx",
                  static_cast<unsigned long>(line_sum("\"Gain", 5, "2\"=1 60 80 240 200", 18)));
    setup.insert(setup.size() - 2, first);
    EXPECT_EQ(sim_ini_bytes(), "[W]\r\n/main=1 20 20 800 600\r\n"
                               "\"Gain=2\"=1 60 80 240 200\r\n"
                               "\"Levels\"=1 320 90 200 160\r\n" +
                                   setup + "\"Gain=2\"=1 10 20 300 200\r\n");
}


/* Two filters whose names differ only in punctuation or in the case of
 * letters beyond ASCII. Whether the profile functions take their two keys
 * for one is theirs to decide; a save must leave what writing each key in
 * turn leaves, and when the keys stay apart each window keeps its own. */
struct NamePair {
    const wchar_t *first, *second;
};

std::string pair_label(const ::testing::TestParamInfo<NamePair> &info) {
    static const char *const labels[] = {"Punctuation", "LatinAccent",
                                         "LatinCaron", "Cyrillic", "FullWidth"};
    return labels[info.index];
}

class NamesThatDifferSlightly : public SimTest,
                                public ::testing::WithParamInterface<NamePair> {
protected:
    std::string first = sim_ansi(GetParam().first);
    std::string second = sim_ansi(GetParam().second);

    static bool representable(const wchar_t *text) {
        return sim_wide(sim_ansi(text)) == text;
    }

    SimConfig Config() override {
        SimConfig config;
        config.exdlg = false;
        config.filters = {filter_config(first, sized(60, 80, 240, 200)),
                          filter_config(second, sized(320, 90, 200, 160))};
        return config;
    }

    /* The file that writing the save's keys one by one gives, then its
     * setup line. */
    std::string per_key_file() {
        const std::string path = sim().folder + "\\per-key.ini";
        const std::string keys[] = {"/main", key_of(first), key_of(second)};
        const char *values[] = {"1 20 20 800 600", "1 60 80 240 200",
                                "1 320 90 200 160"};
        std::string written;
        for (int i = 0; i < 3; ++i) {
            WritePrivateProfileStringA("W", keys[i].c_str(), values[i],
                                       path.c_str());
            written += keys[i] + "=" + values[i] + "\r\n";
        }
        WritePrivateProfileStringA("W", "/setup",
                                   setups::value(written, 1, setups::today()).c_str(),
                                   path.c_str());
        std::string bytes;
        sim_read_file(path, bytes);
        DeleteFileA(path.c_str());
        return bytes;
    }
};

TEST_P(NamesThatDifferSlightly, SaveWritesWhatPerKeyWritesWrite) {
    if (!representable(GetParam().first) || !representable(GetParam().second))
        GTEST_SKIP() << "not in this code page";
    ASSERT_EQ(save_as("W").error, "");
    const std::string expected = per_key_file();
    EXPECT_EQ(sim_ini_bytes(), expected) << hex_bytes(sim_ini_bytes());
    if (expected.find("\"" + second + "\"=") == std::string::npos) return;

    move_window(sim().filters[0].window, sized(5, 5, 200, 150));
    move_window(sim().filters[1].window, sized(7, 7, 210, 160));
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().filters[0].window),
                          sized(60, 80, 240, 200)))
        << rect_text(window_rect(sim().filters[0].window));
    EXPECT_TRUE(same_rect(window_rect(sim().filters[1].window),
                          sized(320, 90, 200, 160)))
        << rect_text(window_rect(sim().filters[1].window));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, NamesThatDifferSlightly,
    ::testing::Values(NamePair{L"Rock-n-Roll", L"Rock'n'Roll"},
                      NamePair{L"Caf\u00E9", L"CAF\u00C9"},
                      NamePair{L"\u0160um", L"\u0161um"},
                      NamePair{L"\u0414\u043E\u043C", L"\u0414\u041E\u041C"},
                      NamePair{L"\uFF26\uFF38", L"\uFF46\uFF58"}),
    pair_label);
