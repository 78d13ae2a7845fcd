/*
 * The setup line and variants a save writes, on the one-monitor test
 * display: the file's bytes after a save over lines of each kind (of
 * today's setup, of another, of none known, of a damaged or stale setup
 * line, beside variants of today's and of other setups, five setups, taken
 * numbers, a section only a rewrite of the file carries), what Undo and Redo
 * give back, what the ordinary keys read one by one give (what an earlier
 * version restores), and variants carried by a rename, a move and a
 * deletion. Other setups are made-up monitors written into the file with
 * the sums the tests build.
 */
#include "monitors.h"
#include "setups.h"
#include "undo_ui.h"

namespace {

void choose_redo() {
    sim_command(IDM_REDO);
    sim_pump();
}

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

const ::Setup kWide = setups::made_up({{0, 0, 1920, 1080}});
const ::Setup kTwo = setups::made_up({{0, 0, 1280, 1024}, {-1024, 0, 0, 768}});
const ::Setup kSmall = setups::made_up({{0, 0, 1024, 768}});
const ::Setup kLaptop = setups::made_up({{0, 0, 1600, 900}});

/* `lines` under keys of variant n (0: the ordinary keys). */
std::string in_variant(const std::string &lines, int n) {
    std::string out;
    for (const auto &[key, value] : setups::split(lines))
        out += (n ? "/" + std::to_string(n) : std::string()) + key + "=" + value + "\r\n";
    return out;
}

/* An arrangement saved on `setup`: its lines and the setup line vouching
 * for them, under the keys of variant n. */
std::string arrangement(const std::string &lines, DWORD sequence, const ::Setup &setup,
                        int n = 0) {
    return in_variant(lines + "/setup=" + setups::value(lines, sequence, setup) + "\r\n", n);
}

std::string today_arrangement(const std::string &lines, DWORD sequence, int n = 0) {
    return arrangement(lines, sequence, setups::today(), n);
}

const std::string kOther = "[X]\r\n/main=1 1 1 500 400\r\n";

struct SaveCase {
    const char *label;
    std::function<std::string()> before;   /* W's lines; none: no such section */
    std::function<std::string()> after;
};

void PrintTo(const SaveCase &c, std::ostream *out) { *out << c.label; }

class SaveOverSetups : public SimTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.exdlg = false;
        config.filters = {filter_config("Levels", sized(60, 80, 240, 200)),
                          filter_config("Sharpen", sized(320, 90, 200, 160), false)};
        config.has_ini = true;
        std::string before = GetParam().before();
        config.ini = kOther + (before.empty() ? "" : "[W]\r\n" + before);
        return config;
    }
};

/* The ordinary keys as a key-by-key read gives them. */
std::string read_one_by_one(const std::string &lines) {
    std::string read;
    for (const auto &[key, value] : setups::split(lines)) {
        char text[256] = "";
        GetPrivateProfileStringA("W", key.c_str(), "", text, sizeof text, sim_ini_path().c_str());
        read += key + "=" + text + "\r\n";
    }
    return read;
}

TEST_P(SaveOverSetups, WritesTheSetupLineAndVariantsAndUndoRedoGiveBackTheBytes) {
    SKIP_UNLESS_ONE_MONITOR();
    const std::string before = sim_ini_bytes();
    const std::string after = kOther + "[W]\r\n" + GetParam().after();
    ASSERT_EQ(save_as("W").error, "");
    EXPECT_EQ(sim_ini_bytes(), after);
    EXPECT_EQ(read_one_by_one(kSaved), kSaved);
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), before);
    choose_redo();
    EXPECT_EQ(sim_ini_bytes(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SaveOverSetups,
    ::testing::Values(
        SaveCase{"NewWorkspace", [] { return std::string(); },
                 [] { return setups::saved(kSaved); }},
        SaveCase{"SameSetupMakesNoVariant", [] { return today_arrangement(earlier(0), 3); },
                 [] { return setups::saved(kSaved, 4); }},
        /* A section write would rewrite the whole file for nothing. */
        SaveCase{"UnchangedSaveWritesNothing", [] { return today_arrangement(kSaved, 3); },
                 [] { return today_arrangement(kSaved, 3); }},
        SaveCase{"UnchangedSaveBesideAVariantWritesNothing",
                 [] { return today_arrangement(kSaved, 3) + arrangement(earlier(1), 2, kWide, 1); },
                 [] { return today_arrangement(kSaved, 3) + arrangement(earlier(1), 2, kWide, 1); }},
        /* A line the setup line does not vouch for stays, and is not copied. */
        SaveCase{"OtherSetupBecomesAVariant",
                 [] { return arrangement(earlier(0), 2, kWide) + "\"Gone\"=1 5 5 100 100\r\n"; },
                 [] {
                     return setups::saved(kSaved, 3) + "\"Gone\"=1 5 5 100 100\r\n" +
                            arrangement(earlier(0), 2, kWide, 1);
                 }},
        SaveCase{"VariantOfTodaysSetupIsDropped",
                 [] {
                     return arrangement(earlier(0), 5, kWide) + today_arrangement(earlier(1), 4, 1);
                 },
                 [] { return setups::saved(kSaved, 6) + arrangement(earlier(0), 5, kWide, 1); }},
        /* Read as a load reads it, which would choose it over the save. */
        SaveCase{"QuotedVariantOfTodaysSetupIsDropped",
                 [] {
                     std::string variant = today_arrangement(earlier(1), 4, 1);
                     size_t at = variant.find("/1/setup=") + 9;
                     variant.insert(variant.find("\r\n", at), "\"");
                     variant.insert(at, "\"");
                     return arrangement(earlier(0), 5, kWide) + variant;
                 },
                 [] { return setups::saved(kSaved, 6) + arrangement(earlier(0), 5, kWide, 1); }},
        /* Only hands could have left one: the ordinary lines are later. */
        SaveCase{"OlderVariantOfTheOrdinarySetupGoes",
                 [] {
                     return arrangement(earlier(0), 5, kWide) + arrangement(earlier(1), 3, kWide, 1);
                 },
                 [] { return setups::saved(kSaved, 6) + arrangement(earlier(0), 5, kWide, 1); }},
        SaveCase{"NoSetupLineIsReplaced", [] { return earlier(0); },
                 [] { return setups::saved(kSaved); }},
        /* No primary monitor. */
        SaveCase{"DamagedSetupLineIsReplaced",
                 [] { return earlier(0) + "/setup=2 1 0,0,1920,1080,0,0,1920,1080 -\r\n"; },
                 [] { return setups::saved(kSaved); }},
        /* The lines were changed by hand after the save that wrote the sums. */
        SaveCase{"StaleSumsAreReplaced",
                 [] { return earlier(1) + "/setup=" + setups::value(earlier(0), 2, kWide) + "\r\n"; },
                 [] { return setups::saved(kSaved, 3); }},
        SaveCase{"FifthSetupDropsTheOldest",
                 [] {
                     return arrangement(earlier(0), 10, kWide) +
                            arrangement(earlier(1), 7, kTwo, 1) +
                            arrangement(earlier(2), 4, kSmall, 2) +
                            arrangement(earlier(3), 8, kLaptop, 3);
                 },
                 [] {
                     return setups::saved(kSaved, 11) + arrangement(earlier(1), 7, kTwo, 1) +
                            arrangement(earlier(3), 8, kLaptop, 3) +
                            arrangement(earlier(0), 10, kWide, 2);
                 }},
        /* Variant 1 has no setup line: damaged, left alone, its number taken. */
        SaveCase{"NumberingSkipsTakenNumbers",
                 [] {
                     return arrangement(earlier(0), 3, kWide) + in_variant(earlier(1), 1) +
                            arrangement(earlier(2), 2, kTwo, 2);
                 },
                 [] {
                     return setups::saved(kSaved, 4) + in_variant(earlier(1), 1) +
                            arrangement(earlier(2), 2, kTwo, 2) +
                            arrangement(earlier(0), 3, kWide, 3);
                 }},
        /* A line without '=' leaves the section to one rewrite of the
         * file, which keeps the line and makes the variant as a section
         * write does, today's dropped. */
        SaveCase{"LineWithoutEqualsKeepsTheVariant",
                 [] {
                     return "kept by hand\r\n" + arrangement(earlier(0), 3, kWide) +
                            today_arrangement(earlier(1), 2, 1);
                 },
                 [] {
                     return "kept by hand\r\n" + setups::saved(kSaved, 4) +
                            arrangement(earlier(0), 3, kWide, 1);
                 }},
        SaveCase{"LineWithoutEqualsUnchangedSaveWritesNothing",
                 [] { return "kept by hand\r\n" + today_arrangement(kSaved, 3); },
                 [] { return "kept by hand\r\n" + today_arrangement(kSaved, 3); }},
        SaveCase{"LineWithoutEqualsAppendsTheSetupLine",
                 [] { return "kept by hand\r\n" + earlier(0); },
                 [] { return "kept by hand\r\n" + setups::saved(kSaved); }}),
    [](const ::testing::TestParamInfo<SaveCase> &info) { return info.param.label; });

/* ---- Variants go wherever their workspace goes ---- */

std::string with_variants() {
    return "[W]\r\n" + today_arrangement(earlier(0), 3) + arrangement(earlier(1), 2, kWide, 1) +
           arrangement(earlier(2), 1, kTwo, 2);
}

struct CarryCase {
    const char *label;
    std::function<void()> change;
    std::function<std::string()> after;
};

void PrintTo(const CarryCase &c, std::ostream *out) { *out << c.label; }

class VariantsCarried : public SimTest, public ::testing::WithParamInterface<CarryCase> {
protected:
    SimConfig Config() override { return with_ini(with_variants() + kOther); }
};

TEST_P(VariantsCarried, ByTheChangeAndBackByUndo) {
    const std::string before = sim_ini_bytes();
    GetParam().change();
    EXPECT_EQ(sim_ini_bytes(), GetParam().after());
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VariantsCarried,
    ::testing::Values(
        CarryCase{"Rename", [] { rename_in_manage(0, "W", "V"); },
                  [] { return "[V]" + with_variants().substr(3) + kOther; }},
        CarryCase{"Move", [] { press_in_manage(0, IDC_MANAGE_DOWN); },
                  [] { return kOther + with_variants(); }},
        CarryCase{"Delete", [] { right_click_workspace(0); }, [] { return kOther; }}),
    [](const ::testing::TestParamInfo<CarryCase> &info) { return info.param.label; });

}  // namespace
