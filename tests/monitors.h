/*
 * The displays the tests of reachable windows run on: Xvfb's one monitor,
 * (0,0)-(1280,1024), and the display of scripts/two-monitors.sh, whose
 * default layout is that monitor with a smaller one to its right, and whose
 * three outputs the tests can lay out anew while the host runs. Tests that
 * need that display skip without it, unless QUILLORN_REQUIRE_MONITORS is
 * set (as scripts/test.sh sets it for the run on that display): then they
 * fail.
 */
#ifndef QUILLORN_TEST_MONITORS_H
#define QUILLORN_TEST_MONITORS_H

#include <cstdlib>
#include <string>

#include "window_control.h"

namespace mon {

inline const RECT kPrimary = {0, 0, 1280, 1024};
inline const RECT kSecond = {1280, 0, 2304, 768};
/* The default layout, in the words of `scripts/two-monitors.sh layout`. */
inline const char kDefaultLayout[] = "DUMMY0=1280x1024@0,0* DUMMY1=1024x768@1280,0";

inline bool required() {
    const char *value = std::getenv("QUILLORN_REQUIRE_MONITORS");
    return value && *value;
}

/* "" when Windows reports exactly these monitors, with work areas as large
 * as the monitors (no taskbar on the test displays), else what it reports. */
inline std::string differs_from(const std::vector<RECT> &expected) {
    std::vector<SimMonitor> monitors = sim_monitors();
    std::string seen;
    for (const SimMonitor &m : monitors) seen += " " + rect_text(m.work);
    bool same = monitors.size() == expected.size();
    for (size_t i = 0; same && i < monitors.size(); ++i)
        same = rect_text(monitors[i].work) == rect_text(expected[i]) &&
               rect_text(monitors[i].monitor) == rect_text(expected[i]);
    return same ? std::string() : "monitors with work areas" + seen;
}

/* The one-monitor tests' display. */
#define SKIP_UNLESS_ONE_MONITOR()                                              \
    do {                                                                       \
        std::string differs = mon::differs_from({mon::kPrimary});              \
        if (!differs.empty())                                                  \
            GTEST_SKIP() << "needs one 1280x1024 monitor, as Xvfb in "         \
                            "scripts/test.sh has; Windows reports " << differs; \
    } while (0)

}  // namespace mon

/* The base of the tests on the display of scripts/two-monitors.sh. Each
 * starts on the default layout, and the display is given it back, settled,
 * after the host has stopped, whatever the test changed: Wine takes a change
 * in asynchronously, and a host started while it still does can hang. */
class TwoMonitorsTest : public SimTest {
protected:
    void SetUp() override {
        if (!sim_can_switch_monitors()) {
            if (mon::required())
                FAIL() << "QUILLORN_MONITORS names no helper to switch monitors with";
            GTEST_SKIP() << "needs the display of scripts/two-monitors.sh "
                            "and QUILLORN_MONITORS naming it, as scripts/test.sh sets";
        }
        ASSERT_TRUE(Default());
        std::string differs = mon::differs_from({mon::kPrimary, mon::kSecond});
        ASSERT_TRUE(differs.empty()) << differs;
        SimTest::SetUp();
    }

    void TearDown() override {
        if (!sim_can_switch_monitors()) return;
        SimTest::TearDown();
        Default();
    }

    static bool Switch(int count) {
        std::string error;
        bool switched = sim_switch_monitors(count, error);
        EXPECT_TRUE(switched) << error;
        return switched;
    }

    static bool Layout(const std::string &words, const std::vector<RECT> &monitors) {
        std::string error;
        bool laid_out = sim_set_layout(words, monitors, error);
        EXPECT_TRUE(laid_out) << error;
        return laid_out;
    }

    static bool Default() { return Layout(mon::kDefaultLayout, {mon::kPrimary, mon::kSecond}); }
};

#endif
