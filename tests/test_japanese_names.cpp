/*
 * Workspace and filter names in code page 932 whose second bytes are
 * '\\', '[' or ']': saved and loaded exactly, and deleting one keeps its
 * neighbour's bytes. Skipped under other code pages.
 */
#include "setups.h"
#include "workspace_ui.h"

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
