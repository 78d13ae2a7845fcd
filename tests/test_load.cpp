/*
 * What a load applies: which keys reach which window (byte for byte, and
 * the first of two equal keys), that the main window and the
 * extended-filter dialog are placed but never shown or hidden, that keys of
 * filters the host does not list change nothing, and the debugger output a
 * load leaves.
 */
#include "window_look.h"
#include "workspace_ui.h"

namespace {

/* The look of every host window, to show that a load changed none. */
std::vector<WindowLook> all_looks() {
    std::vector<WindowLook> looks = {WindowLook::of(sim().main)};
    if (sim().exdlg) looks.push_back(WindowLook::of(sim().exdlg));
    for (const SimFilter &filter : sim().filters)
        if (filter.window) looks.push_back(WindowLook::of(filter.window));
    return looks;
}

}  // namespace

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
