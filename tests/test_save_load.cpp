/*
 * Saving and loading whole arrangements: the keys a save writes and their
 * order, which window each key of a load reaches and how, the one filter
 * that is always made fully transparent, names the profile functions cannot
 * carry, names in code page 932, and that saving or deleting one workspace
 * leaves every other workspace's lines as they were.
 */
#include <tuple>

#include "setups.h"
#include "workspace_ui.h"

namespace {

/* Everything a load could change about a window. */
struct WindowLook {
    RECT rect;
    bool visible;
    LONG style, ex_style;
    bool layered_alpha;
    BYTE alpha;

    static WindowLook of(HWND window) {
        WindowLook look = {};
        GetWindowRect(window, &look.rect);
        look.visible = IsWindowVisible(window) != FALSE;
        look.style = GetWindowLongA(window, GWL_STYLE);
        look.ex_style = GetWindowLongA(window, GWL_EXSTYLE);
        DWORD flags = 0;
        look.layered_alpha =
            GetLayeredWindowAttributes(window, nullptr, &look.alpha, &flags) &&
            (flags & LWA_ALPHA);
        if (!look.layered_alpha) look.alpha = 0;
        return look;
    }

    bool operator==(const WindowLook &o) const {
        return same_rect(rect, o.rect) && visible == o.visible &&
               style == o.style && ex_style == o.ex_style &&
               layered_alpha == o.layered_alpha && alpha == o.alpha;
    }
};

std::ostream &operator<<(std::ostream &out, const WindowLook &look) {
    return out << rect_text(look.rect) << (look.visible ? " visible" : " hidden")
               << " style " << std::hex << look.style << " ex " << look.ex_style
               << std::dec << " alpha "
               << (look.layered_alpha ? std::to_string(look.alpha) : "none");
}

/* The look of every host window, to show that a load changed none. */
std::vector<WindowLook> all_looks() {
    std::vector<WindowLook> looks = {WindowLook::of(sim().main)};
    if (sim().exdlg) looks.push_back(WindowLook::of(sim().exdlg));
    for (const SimFilter &filter : sim().filters)
        if (filter.window) looks.push_back(WindowLook::of(filter.window));
    return looks;
}

/* The host filter whose window is always made fully transparent, by its
 * name in code page 932: the bytes are the same under every code page. */
const std::string kTransparentName =
    "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B" "24fps";

bool fully_transparent(HWND window) {
    BYTE alpha = 255;
    DWORD flags = 0;
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED) &&
           GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) &&
           (flags & LWA_ALPHA) && alpha == 0;
}

}  // namespace

/* ---- What a save writes ---- */

struct SaveCase {
    const char *label;
    bool exdlg;           /* an extended-filter dialog exists at discovery */
    bool exdlg_destroyed; /* ...and is gone by the time of the save */
    bool main_shown;
    std::string expected;   /* the lines, the setup line after them left out */
};

class SaveKeys : public SimTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.exdlg = GetParam().exdlg;
        config.main_shown = GetParam().main_shown;
        /* Entries without a window or a name are no list entries. */
        SimFilterConfig ghost = filter_config("Ghost", sized(1, 2, 100, 100));
        ghost.has_window = false;
        SimFilterConfig unnamed = filter_config("", sized(3, 4, 100, 100));
        config.filters.insert(config.filters.begin() + 1, ghost);
        config.filters.insert(config.filters.begin() + 3, unnamed);
        return config;
    }
};

TEST_P(SaveKeys, MainThenExdlgThenFiltersInListOrder) {
    if (GetParam().exdlg_destroyed) DestroyWindow(sim().exdlg);
    ASSERT_EQ(save_as("Layout").error, "");
    EXPECT_EQ(sim_ini_bytes(), "[Layout]\r\n" + setups::saved(GetParam().expected));
}

const char kFilterLines[] =
    "\"Levels\"=1 60 80 240 200\r\n"
    "\"Sharpen\"=0 320 90 200 160\r\n"
    "\"Noise Reduction\"=1 540 100 260 230\r\n";

INSTANTIATE_TEST_SUITE_P(
    Hosts, SaveKeys,
    ::testing::Values(
        SaveCase{"WithExdlg", true, false, true,
                 std::string("/main=1 20 20 800 600\r\n"
                             "/exdlg=1 400 120 240 280\r\n") + kFilterLines},
        SaveCase{"WithoutExdlg", false, false, true,
                 std::string("/main=1 20 20 800 600\r\n") +
                     kFilterLines},
        /* A window that is gone has no rectangle to write. */
        SaveCase{"ExdlgClosedAfterDiscovery", true, true, true,
                 std::string("/main=1 20 20 800 600\r\n") +
                     kFilterLines},
        SaveCase{"MainHidden", true, false, false,
                 std::string("/main=0 20 20 800 600\r\n"
                             "/exdlg=1 400 120 240 280\r\n") + kFilterLines}),
    [](const ::testing::TestParamInfo<SaveCase> &info) {
        return std::string(info.param.label);
    });

/* ---- What a load applies ---- */

/* The keys that must apply come first and every decoy after them, each
 * with a placement of its own: a decoy that wrongly applied would leave its
 * window where the decoy says. */
const char kMixedKeys[] =
    "[W]\r\n"
    "/main=1 30 40 500 400\r\n"
    "/exdlg=1 410 130 100 100\r\n"
    "\"Sharpen\"=1 200 210 300 200\r\n"
    "/mainx=1 1 1 50 50\r\n"
    "/exdlgx=1 2 2 50 50\r\n"
    "/other=1 3 3 50 50\r\n"
    "/=1 4 4 50 50\r\n"
    "main=1 5 5 50 50\r\n"
    "Levels=0 6 6 50 50\r\n"
    "'Levels'=0 7 7 50 50\r\n"
    "\"Levels=0 8 8 50 50\r\n"
    "\"Levels \"=0 9 9 50 50\r\n"
    "\"Noise\"=0 10 10 50 50\r\n"
    "[Case]\r\n"
    "/MAIN=1 11 11 50 50\r\n"
    "/Exdlg=1 12 12 50 50\r\n"
    "\"levels\"=0 13 13 50 50\r\n"
    "\"NOISE REDUCTION\"=0 14 14 50 50\r\n";

class LoadKeys : public SimTest {
protected:
    SimConfig Config() override { return with_ini(kMixedKeys); }
};

TEST_F(LoadKeys, AppliesMainExdlgAndQuotedFilterKeysOnly) {
    /* A sizable dialog shows that "/exdlg" never resizes. */
    SetWindowLongA(sim().exdlg, GWL_STYLE,
                   GetWindowLongA(sim().exdlg, GWL_STYLE) | WS_THICKFRAME);
    RECT exdlg_before = window_rect(sim().exdlg);
    WindowLook levels = WindowLook::of(filter_window("Levels"));
    WindowLook noise = WindowLook::of(filter_window("Noise Reduction"));
    sim_clear_debug_strings();

    open_workspace(0);

    EXPECT_TRUE(same_rect(window_rect(sim().main), sized(30, 40, 500, 400)))
        << rect_text(window_rect(sim().main));
    EXPECT_TRUE(same_rect(window_rect(sim().exdlg),
                          sized(410, 130, exdlg_before.right - exdlg_before.left,
                                exdlg_before.bottom - exdlg_before.top)))
        << rect_text(window_rect(sim().exdlg));
    HWND sharpen = filter_window("Sharpen");
    EXPECT_TRUE(IsWindowVisible(sharpen));
    EXPECT_TRUE(same_rect(window_rect(sharpen), sized(200, 210, 200, 160)))
        << "moved, and not resized for it has no sizing frame: "
        << rect_text(window_rect(sharpen));
    EXPECT_EQ(WindowLook::of(filter_window("Levels")), levels);
    EXPECT_EQ(WindowLook::of(filter_window("Noise Reduction")), noise);
    EXPECT_EQ(total_closes(), 1);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
}

TEST_F(LoadKeys, KeysAreMatchedByteForByte) {
    std::vector<WindowLook> before = all_looks();
    open_workspace(1);
    EXPECT_EQ(all_looks(), before);
    EXPECT_EQ(total_closes(), 0);
}

namespace {

int close_count;
WNDPROC main_proc, exdlg_proc;

LRESULT CALLBACK counting_proc(HWND window, UINT message, WPARAM wparam,
                               LPARAM lparam) {
    if (message == WM_CLOSE) ++close_count;
    return CallWindowProcA(window == sim().main ? main_proc : exdlg_proc, window,
                           message, wparam, lparam);
}

WNDPROC count_closes_of(HWND window) {
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting_proc)));
}

}  // namespace

/* A workspace places the main window and the extended-filter dialog but
 * never shows or hides them, whatever the first field says. */
class MainAndExdlgShownState : public SimTest,
                               public ::testing::WithParamInterface<bool> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.main_shown = GetParam();
        config.exdlg_shown = GetParam();
        const std::string shown = GetParam() ? "0" : "3";
        return with_ini("[W]\r\n/main=" + shown + " 30 40 500 400\r\n/exdlg=" +
                            shown + " 410 130 240 280\r\n",
                        config);
    }
};

TEST_P(MainAndExdlgShownState, IsLeftAlone) {
    /* The host ignores WM_CLOSE on its main window, so the toggles a load
     * might post are counted on the way in. */
    close_count = 0;
    main_proc = count_closes_of(sim().main);
    exdlg_proc = count_closes_of(sim().exdlg);

    open_workspace(0);
    EXPECT_EQ(close_count, 0);
    EXPECT_EQ(IsWindowVisible(sim().main) != FALSE, GetParam());
    EXPECT_EQ(IsWindowVisible(sim().exdlg) != FALSE, GetParam());
    EXPECT_TRUE(same_rect(window_rect(sim().main), sized(30, 40, 500, 400)));
    EXPECT_TRUE(same_rect(window_rect(sim().exdlg), sized(410, 130, 240, 280)));
}

INSTANTIATE_TEST_SUITE_P(Initially, MainAndExdlgShownState,
                         ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Shown" : "Hidden");
                         });

class LoadUnlistedFilters : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        SimFilterConfig ghost = filter_config("Ghost", sized(1, 2, 100, 100));
        ghost.has_window = false;
        config.filters.push_back(ghost);
        config.filters.push_back(filter_config("", sized(3, 4, 120, 110)));
        return with_ini("[W]\r\n"
                        "\"Ghost\"=0 5 5 100 100\r\n"
                        "\"\"=0 6 6 100 100\r\n"
                        "\"Blur\"=0 7 7 100 100\r\n",
                        config);
    }
};

TEST_F(LoadUnlistedFilters, TheirKeysAreIgnored) {
    std::vector<WindowLook> before = all_looks();
    sim_clear_debug_strings();
    open_workspace(0);
    EXPECT_EQ(all_looks(), before);
    EXPECT_EQ(total_closes(), 0);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
}

/* ---- Debugger output ---- */

class LoadDebugOutput : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[Present]\r\n/main=1 30 40 500 400\r\n"
                        "[Gone]\r\n/main=1 50 60 520 420\r\n");
    }
};

TEST_F(LoadDebugOutput, IsTheWorkspaceNameAlone) {
    sim_clear_debug_strings();
    open_workspace(0);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"Present"});
}

TEST_F(LoadDebugOutput, AMissingSectionChangesNothingAndStillNamesIt) {
    /* Removed from the file while the host runs. */
    sim_write_ini("[Present]\r\n/main=1 30 40 500 400\r\n");
    std::vector<WindowLook> before = all_looks();
    sim_clear_debug_strings();
    open_workspace(1);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"Gone"});
    EXPECT_EQ(all_looks(), before);
    EXPECT_EQ(total_closes(), 0);
}

/* ---- Saving over an earlier save ---- */

class SaveTwice : public SimTest {
protected:
    void rename_filter(int index, const std::string &name) {
        SimFilter &filter = sim().filters[index];
        filter.name = name;
        filter.record.name = &filter.name[0];
    }
};

TEST_F(SaveTwice, KeepsTheKeysTheSecondSaveDidNotWrite) {
    ASSERT_EQ(save_as("W").error, "");
    const std::string first = sim_ini_bytes();

    /* Sharpen is renamed and Noise Reduction's window is gone, so the
     * second save writes neither of their first keys. */
    move_window(sim().main, sized(30, 40, 500, 400));
    move_window(filter_window("Levels"), sized(10, 20, 300, 200));
    rename_filter(1, "Sharpen 2");
    DestroyWindow(sim().filters[2].window);
    ASSERT_EQ(save_as("W").error, "");

    /* The setup line stays where the first save put it. The lines of the
     * two windows the save could not read stay today's arrangement's, and
     * it vouches for them too. */
    EXPECT_EQ(sim_ini_bytes(),
              "[W]\r\n"
              "/main=1 30 40 500 400\r\n"
              "/exdlg=1 400 120 240 280\r\n"
              "\"Levels\"=1 10 20 300 200\r\n"
              "\"Sharpen\"=0 320 90 200 160\r\n"
              "\"Noise Reduction\"=1 540 100 260 230\r\n" +
                  setups::line("/main=1 30 40 500 400\r\n"
                               "/exdlg=1 400 120 240 280\r\n"
                               "\"Levels\"=1 10 20 300 200\r\n"
                               "\"Sharpen 2\"=0 320 90 200 160\r\n"
                               "\"Sharpen\"=0 320 90 200 160\r\n"
                               "\"Noise Reduction\"=1 540 100 260 230\r\n",
                               2) +
                  "\"Sharpen 2\"=0 320 90 200 160\r\n")
        << "first save:\n" << first;
    EXPECT_EQ(workspace_captions(), std::vector<std::string>{"W"});
}

TEST_F(SaveTwice, AKeptKeyAppliesOnceItsWindowIsFoundAgain) {
    ASSERT_EQ(save_as("W").error, "");
    rename_filter(1, "Sharpen 2");
    move_window(filter_window("Sharpen 2"), sized(50, 60, 210, 170));
    ASSERT_EQ(save_as("W").error, "");

    rename_filter(1, "Sharpen");
    move_window(filter_window("Sharpen"), sized(5, 5, 200, 160));
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(filter_window("Sharpen")),
                          sized(320, 90, 200, 160)))
        << "the first save's line, not the renamed one's: "
        << rect_text(window_rect(filter_window("Sharpen")));
}

/* ---- The always-transparent filter ---- */

struct TransparentCase {
    const char *label;
    std::string name;
    std::string value;
    bool forced;        /* ends fully transparent */
    RECT rect;          /* where the window ends */
    int alpha;          /* when not forced: the alpha it keeps, -1 none */
};

const RECT kTransparentStart = {100, 100, 340, 260};

class TransparentFilter : public SimTest,
                          public ::testing::WithParamInterface<TransparentCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {filter_config(GetParam().name, kTransparentStart)};
        return with_ini("[W]\r\n\"" + GetParam().name + "\"=" +
                            GetParam().value + "\r\n",
                        config);
    }
};

TEST_P(TransparentFilter, EndsAsTheKeyAndValueSay) {
    const TransparentCase &c = GetParam();
    HWND window = sim().filters[0].window;
    WindowLook before = WindowLook::of(window);
    open_workspace(0);
    WindowLook after = WindowLook::of(window);

    EXPECT_TRUE(same_rect(after.rect, c.rect)) << rect_text(after.rect);
    EXPECT_EQ(after.visible, before.visible);
    EXPECT_EQ(sim().filters[0].close_count, 0);
    EXPECT_EQ(after.style, before.style);
    if (c.forced) {
        EXPECT_TRUE(fully_transparent(window)) << after;
        EXPECT_EQ(after.ex_style, before.ex_style | WS_EX_LAYERED);
    } else if (c.alpha < 0) {
        EXPECT_FALSE(after.ex_style & WS_EX_LAYERED) << after;
    } else {
        EXPECT_TRUE(after.layered_alpha) << after;
        EXPECT_EQ(after.alpha, c.alpha);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TransparentFilter,
    ::testing::Values(
        TransparentCase{"SixthField255", kTransparentName, "1 10 20 300 200 255",
                        true, sized(10, 20, 300, 200), 0},
        TransparentCase{"NoSixthField", kTransparentName, "1 10 20 300 200",
                        true, sized(10, 20, 300, 200), 0},
        /* Nothing to place: only the transparency. */
        TransparentCase{"EmptyValue", kTransparentName, "", true,
                        kTransparentStart, 0},
        TransparentCase{"OtherFilter", "Levels", "1 10 20 300 200 255", false,
                        sized(10, 20, 300, 200), 255},
        TransparentCase{"OtherFilterEmptyValue", "Levels", "", false,
                        kTransparentStart, -1},
        TransparentCase{"OneByteShort",
                        "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B" "24fp",
                        "1 10 20 300 200", false, sized(10, 20, 300, 200), -1},
        TransparentCase{"OtherFrameRate",
                        "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B" "30fps",
                        "1 10 20 300 200", false, sized(10, 20, 300, 200), -1}),
    [](const ::testing::TestParamInfo<TransparentCase> &info) {
        return std::string(info.param.label);
    });

class TransparentFilterSave : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {filter_config(kTransparentName, sized(10, 20, 300, 200))};
        return config;
    }
};

TEST_F(TransparentFilterSave, WritesItsPlacementLikeAnyOther) {
    ASSERT_EQ(save_as("W").error, "");
    EXPECT_EQ(section_bytes(sim_ini_bytes(), "W"),
              "[W]\r\n" + setups::saved("/main=1 20 20 800 600\r\n/exdlg=1 400 120 240 280\r\n\"" +
                                         kTransparentName + "\"=1 10 20 300 200\r\n"));
}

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

/* ---- Saving or deleting one workspace leaves the others alone ---- */

class WorkspaceNeighbours : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (HasFatalFailure()) return;
        const char *names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            move_window(sim().main, sized(30 + i, 40 + i, 500, 400));
            move_window(filter_window("Levels"), sized(10 + i, 20, 300, 200));
            ASSERT_EQ(save_as(names[i]).error, "");
        }
        before = sim_ini_bytes();
        ASSERT_EQ(ini_sections(), (std::vector<std::string>{"A", "B", "C"}));
    }
    std::string before;
};

TEST_F(WorkspaceNeighbours, SavingOneKeepsTheOthersBytes) {
    move_window(sim().main, sized(70, 80, 520, 420));
    ShowWindow(filter_window("Sharpen"), SW_SHOWNA);
    ASSERT_EQ(save_as("B").error, "");
    const std::string after = sim_ini_bytes();
    EXPECT_EQ(section_bytes(after, "A"), section_bytes(before, "A"));
    EXPECT_EQ(section_bytes(after, "C"), section_bytes(before, "C"));
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(section_bytes(after, "B"),
              "[B]\r\n" + setups::saved("/main=1 70 80 520 420\r\n/exdlg=1 400 120 240 280\r\n"
                                         "\"Levels\"=1 12 20 300 200\r\n\"Sharpen\"=1 320 90 200 160\r\n"
                                         "\"Noise Reduction\"=1 540 100 260 230\r\n",
                                         2));
}

TEST_F(WorkspaceNeighbours, DeletingOneKeepsTheOthersBytes) {
    right_click_workspace(1);
    EXPECT_EQ(sim_ini_bytes(),
              section_bytes(before, "A") + section_bytes(before, "C"));
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(WorkspaceNeighbours, SavingANewOneAppendsAfterThem) {
    ASSERT_EQ(save_as("D").error, "");
    const std::string after = sim_ini_bytes();
    ASSERT_GE(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.substr(before.size(), 5), "[D]\r\n");
}

/* ---- Names in code page 932 ---- */

/* Names whose second bytes are also '\\', '[' or ']' in code page 932:
 * 表 (95 5C), ソ (83 5C), ー (81 5B), ゼ (83 5B), ゾ (83 5D). */
class JapaneseNames : public SimTest {
protected:
    std::string workspace, filter_a, filter_b;

    SimConfig Config() override {
        workspace = sim_ansi(L"表示ソース配置ー");
        filter_a = sim_ansi(L"色調補正ゼロ");
        filter_b = sim_ansi(L"ゾーン表示");
        SimConfig config;
        config.filters = {filter_config(filter_a, sized(60, 80, 240, 200)),
                          filter_config(filter_b, sized(320, 90, 200, 160), false)};
        return config;
    }
};

#define REQUIRE_CODE_PAGE_932() \
    if (GetACP() != 932) GTEST_SKIP() << "needs code page 932"

TEST_F(JapaneseNames, SaveAndLoadExactly) {
    REQUIRE_CODE_PAGE_932();
    ASSERT_EQ(hex_bytes(workspace),
              "95 5C 8E A6 83 5C 81 5B 83 58 94 7A 92 75 81 5B");
    ASSERT_EQ(save_as(workspace).error, "");
    const std::string saved = sim_ini_bytes();
    EXPECT_EQ(saved, "[" + workspace + "]\r\n" +
                         setups::saved("/main=1 20 20 800 600\r\n"
                                       "/exdlg=1 400 120 240 280\r\n\"" + filter_a +
                                       "\"=1 60 80 240 200\r\n\"" + filter_b +
                                       "\"=0 320 90 200 160\r\n"))
        << hex_bytes(saved);
    EXPECT_EQ(workspace_captions(), std::vector<std::string>{workspace});

    /* The next session lists it and restores it. */
    ASSERT_TRUE(Restart(with_ini(saved, Config())));
    ASSERT_EQ(workspace_captions(), std::vector<std::string>{workspace});
    move_window(sim().main, sized(5, 5, 500, 400));
    move_window(sim().filters[0].window, sized(6, 6, 100, 100));
    ShowWindow(sim().filters[1].window, SW_SHOWNA);
    move_window(sim().filters[1].window, sized(7, 7, 200, 160));
    sim_clear_debug_strings();
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), sized(20, 20, 800, 600)));
    EXPECT_TRUE(same_rect(window_rect(sim().filters[0].window),
                          sized(60, 80, 240, 200)));
    EXPECT_TRUE(same_rect(window_rect(sim().filters[1].window),
                          sized(320, 90, 200, 160)));
    EXPECT_FALSE(IsWindowVisible(sim().filters[1].window));
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{workspace});
}

TEST_F(JapaneseNames, DeletingOneKeepsItsNeighbours) {
    REQUIRE_CODE_PAGE_932();
    const std::string other = sim_ansi(L"ソース");
    ASSERT_TRUE(Restart(
        with_ini("[" + other + "]\r\n/main=1 30 40 500 400\r\n", Config())));
    ASSERT_EQ(save_as(workspace).error, "");
    const std::string other_section = section_bytes(sim_ini_bytes(), other);
    ASSERT_EQ(other_section, "[" + other + "]\r\n/main=1 30 40 500 400\r\n");
    right_click_workspace(1);
    EXPECT_EQ(sim_ini_bytes(), other_section) << hex_bytes(sim_ini_bytes());
    EXPECT_EQ(workspace_captions(), std::vector<std::string>{other});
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

/* ---- Sections edited by hand ---- */

/* A key that stands twice (also in another case) is read through its
 * first line each time: the later line never wins. */
struct RepeatedKeyCase {
    const char *label;
    std::string lines;
};

class RepeatedKeys : public SimTest,
                     public ::testing::WithParamInterface<RepeatedKeyCase> {
protected:
    SimConfig Config() override { return with_ini("[W]\r\n" + GetParam().lines); }
};

TEST_P(RepeatedKeys, TheFirstLineWins) {
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), sized(30, 40, 500, 400)))
        << rect_text(window_rect(sim().main));
    EXPECT_TRUE(same_rect(window_rect(filter_window("Levels")),
                          sized(10, 20, 300, 200)))
        << rect_text(window_rect(filter_window("Levels")));
}

INSTANTIATE_TEST_SUITE_P(
    Sections, RepeatedKeys,
    ::testing::Values(
        RepeatedKeyCase{"SameKeyTwice",
                        "/main=1 30 40 500 400\r\n\"Levels\"=1 10 20 300 200\r\n"
                        "/main=1 50 60 520 420\r\n\"Levels\"=1 15 25 310 210\r\n"},
        RepeatedKeyCase{"OtherCaseFirst",
                        "/MAIN=1 30 40 500 400\r\n\"LEVELS\"=1 10 20 300 200\r\n"
                        "/main=1 50 60 520 420\r\n\"Levels\"=1 15 25 310 210\r\n"}),
    [](const ::testing::TestParamInfo<RepeatedKeyCase> &info) {
        return std::string(info.param.label);
    });

namespace {

/* ---- A save keeps what the user put into the line by hand ---- */

/* The writer writes field 0 as shown and maximized, and five fields; a
 * topmost bit or a sixth field in the line a save replaces stays. Filter A
 * is shown at (100, 100), 240 x 160, unless `hidden` or `maximized` says
 * otherwise. */
struct HandEditCase {
    const char *name;
    const char *old_value;   /* null: the section has no line for A */
    bool hidden;
    bool maximized;
    const char *expected;
};

void PrintTo(const HandEditCase &c, std::ostream *out) { *out << c.name; }

const HandEditCase kHandEditCases[] = {
    {"PlainLineStaysPlain", "1 1 2 3 4", false, false, "1 100 100 240 160"},
    {"NoLineBefore", nullptr, false, false, "1 100 100 240 160"},
    {"TopmostBitKept", "3 1 2 3 4", false, false, "3 100 100 240 160"},
    {"TopmostBitKeptOfAHiddenWindow", "2 1 2 3 4", true, false, "2 100 100 240 160"},
    {"ShownBitFollowsTheWindow", "3 1 2 3 4", true, false, "2 100 100 240 160"},
    {"SixthFieldKept", "1 1 2 3 4 128", false, false, "1 100 100 240 160 128"},
    {"ZeroSixthFieldKept", "1 1 2 3 4 0", false, false, "1 100 100 240 160 0"},
    {"BothKept", "3 1 2 3 4 77", false, false, "3 100 100 240 160 77"},
    {"FieldsPastTheSixthDropped", "1 1 2 3 4 90 5 6", false, false, "1 100 100 240 160 90"},
    {"MaximizedBitFollowsTheWindow", "7 1 2 3 4", false, false, "3 100 100 240 160"},
    {"MaximizedWindowKeepsTopmost", "3 1 2 3 4 50", false, true, "7 100 100 240 160 50"},
    {"MinusOneHoldsTheTopmostBit", "-1", false, false, "3 100 100 240 160"},
    {"QuotedValue", "\"3 1 2 3 4 90\"", false, false, "3 100 100 240 160 90"},
    /* The profile functions drop blanks at a line's end. */
    {"TrailingSpaceIsNoSixthField", "1 1 2 3 4 ", false, false, "1 100 100 240 160"},
};

/* A plain section is saved whole; a comment line in it sends the save to
 * one rewrite of the file. Both must keep the same. */
class HandEditsSurviveASave
    : public SimTest,
      public ::testing::WithParamInterface<std::tuple<HandEditCase, bool>> {
protected:
    SimConfig Config() override {
        const HandEditCase &c = std::get<0>(GetParam());
        std::string section = "[W]\r\n";
        if (std::get<1>(GetParam())) section += "; arranged by hand\r\n";
        section += "/main=1 30 40 500 400\r\n";
        if (c.old_value) section += "\"A\"=" + std::string(c.old_value) + "\r\n";
        SimConfig config = with_ini(section + "[Other]\r\n\"A\"=3 1 1 1 1 9\r\n");
        config.filters = {filter_config("A", RECT{100, 100, 340, 260}, !c.hidden)};
        return config;
    }
};

TEST_P(HandEditsSurviveASave, KeepsTheTopmostBitAndTheSixthField) {
    const HandEditCase &c = std::get<0>(GetParam());
    if (c.maximized) ShowWindow(filter_window("A"), SW_MAXIMIZE);
    RECT main = window_rect(sim().main);
    SimDialogResult saved = save_as("W");
    ASSERT_TRUE(saved.error.empty()) << saved.error;

    std::string bytes = sim_ini_bytes();
    std::string section = section_bytes(bytes, "W");
    EXPECT_NE(std::string::npos, section.find("\r\n\"A\"=" + std::string(c.expected) + "\r\n"))
        << section;
    /* The main window's line had nothing to keep. */
    EXPECT_NE(std::string::npos,
              section.find("/main=1 " + std::to_string(main.left) + " " +
                           std::to_string(main.top) + " " +
                           std::to_string(main.right - main.left) + " " +
                           std::to_string(main.bottom - main.top) + "\r\n"))
        << section;
    EXPECT_EQ("[Other]\r\n\"A\"=3 1 1 1 1 9\r\n", section_bytes(bytes, "Other"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandEditsSurviveASave,
    ::testing::Combine(::testing::ValuesIn(kHandEditCases), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<HandEditCase, bool>> &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "WithAComment" : "WholeSection");
    });

}  // namespace
