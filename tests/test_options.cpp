/*
 * The Options checks the host stores for the plug-in, Keep windows on
 * screen (on until turned off) and Follow monitor changes (off until
 * turned on): each read at start from what the host stored, toggled by its
 * command without moving the other checks, and stored at exit.
 */
#include "fixture.h"

#include <ostream>

namespace {

// Ties a menu command to the settings key its state is stored under. The last field serves two
// checks: as a number it is what exit should store, and as nonzero or zero it is whether the item
// is checked.
struct Option {
    UINT id;
    const char *key;
    int stored_by_default;   /* what exit stores when it was never touched */
};

const Option kKeepOnScreen = {IDM_KEEP_ON_SCREEN, "keep_on_screen", 8};
const Option kFollowMonitors = {IDM_FOLLOW_MONITORS, "follow_monitors", 0};
const Option kAutoLoad = {IDM_AUTO_LOAD, "auto_load", 0};

struct SettingCase {
    const char *name;
    Option option;
    bool stored;
    // Used only when stored is true. Otherwise the key is left out of the settings, which is a
    // different case from storing 0.
    int value;
    int toggles;
    bool checked_at_start;
    int stored_at_exit;
};

// GoogleTest finds this by argument-dependent lookup, so a failure prints the row's name instead
// of its raw bytes.
void PrintTo(const SettingCase &c, std::ostream *os) { *os << c.name; }

class OptionSetting : public SimTest, public ::testing::WithParamInterface<SettingCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        // Only the option under test is seeded, so the other two start from their defaults and can
        // be checked against them.
        if (GetParam().stored) config.settings[GetParam().option.key] = GetParam().value;
        return config;
    }
};

TEST_P(OptionSetting, ReadAtStartToggledAndStoredAtExit) {
    const SettingCase &c = GetParam();
    HMENU menu = sim_plugin_menu();
    EXPECT_EQ(menu_checked(menu, c.option.id), c.checked_at_start);
    for (int i = 0; i < c.toggles; ++i) sim_command(c.option.id);
    for (const Option &other : {kKeepOnScreen, kFollowMonitors, kAutoLoad}) {
        if (other.id == c.option.id) continue;
        EXPECT_EQ(menu_checked(menu, other.id), other.stored_by_default != 0)
            << other.key << ": another check moved";
    }
    // Must come before the settings are compared, since the plug-in stores its checks at exit.
    sim_exit();
    for (const Option &option : {kKeepOnScreen, kFollowMonitors, kAutoLoad}) {
        EXPECT_EQ(sim().settings[option.key],
                  option.id == c.option.id ? c.stored_at_exit : option.stored_by_default)
            << option.key;
    }
}

// KeepAnyOtherValueIsOn shows that a nonzero value counts as on and is rewritten: 1 is read, the
// item is checked, and exit stores 8. The rows with two toggles show that the second undoes the
// first.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionSetting,
    ::testing::Values(
        SettingCase{"KeepNothingStoredIsOn", kKeepOnScreen, false, 0, 0, true, 8},
        SettingCase{"KeepStoredOn", kKeepOnScreen, true, 8, 0, true, 8},
        SettingCase{"KeepStoredOff", kKeepOnScreen, true, 0, 0, false, 0},
        SettingCase{"KeepAnyOtherValueIsOn", kKeepOnScreen, true, 1, 0, true, 8},
        SettingCase{"KeepTurnedOff", kKeepOnScreen, false, 0, 1, true, 0},
        SettingCase{"KeepTurnedOn", kKeepOnScreen, true, 0, 1, false, 8},
        SettingCase{"KeepTurnedOffAndOn", kKeepOnScreen, true, 8, 2, true, 8},
        SettingCase{"FollowNothingStoredIsOff", kFollowMonitors, false, 0, 0, false, 0},
        SettingCase{"FollowStoredOn", kFollowMonitors, true, 8, 0, true, 8},
        SettingCase{"FollowStoredOff", kFollowMonitors, true, 0, 0, false, 0},
        SettingCase{"FollowAnyOtherValueIsOn", kFollowMonitors, true, 1, 0, true, 8},
        SettingCase{"FollowTurnedOn", kFollowMonitors, false, 0, 1, false, 8},
        SettingCase{"FollowTurnedOff", kFollowMonitors, true, 8, 1, true, 0},
        SettingCase{"FollowTurnedOnAndOff", kFollowMonitors, false, 0, 2, false, 0}),
    [](const ::testing::TestParamInfo<SettingCase> &info) {
        return std::string(info.param.name);
    });

}  // namespace
