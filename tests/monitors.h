/*
 * The displays the tests of reachable windows run on: Xvfb's one monitor,
 * (0,0)-(1280,1024), and the two-monitor display of scripts/two-monitors.sh,
 * that monitor with a smaller one to its right. Tests that need two
 * monitors skip without them, unless QUILLORN_REQUIRE_MONITORS is set (as
 * scripts/test.sh sets it for the run on that display): then they fail.
 */
#ifndef QUILLORN_TEST_MONITORS_H
#define QUILLORN_TEST_MONITORS_H

#include <cstdlib>
#include <string>

#include "window_control.h"

namespace mon {

inline const RECT kPrimary = {0, 0, 1280, 1024};
inline const RECT kSecond = {1280, 0, 2304, 768};

inline bool required() {
    const char *value = std::getenv("QUILLORN_REQUIRE_MONITORS");
    return value && *value;
}

/* "" when Windows reports exactly these monitors, with work areas as large
 * as the monitors (no taskbar on the test displays), else what it reports. */
inline std::string differs_from(const std::vector<RECT> &expected) {
    std::vector<SimMonitor> monitors = sim_monitors();
    std::string seen;
    for (const SimMonitor &m : monitors) seen += " " + wc::rect_str(m.work);
    bool same = monitors.size() == expected.size();
    for (size_t i = 0; same && i < monitors.size(); ++i)
        same = wc::rect_str(monitors[i].work) == wc::rect_str(expected[i]) &&
               wc::rect_str(monitors[i].monitor) == wc::rect_str(expected[i]);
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

#endif
