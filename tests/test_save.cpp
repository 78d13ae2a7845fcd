/*
 * What a save writes: the keys and their order (the main window, the
 * extended-filter dialog, then the filters in list order), what a second
 * save under the same name keeps of the first, and that a save keeps what
 * the user put into a line by hand (a topmost bit, a sixth field).
 */
#include <tuple>

#include "setups.h"
#include "workspace_ui.h"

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
