/*
 * The matching of saved monitors to today's and the mapping of windows
 * between them (windows/monitor_match.cpp), compiled in and asked about
 * desks the test display cannot be made into: identical monitors, a new
 * primary, monitors above and below, coordinates far out in the int range.
 * Also the reading of today's setup (windows/monitors.cpp) against what
 * Windows reports.
 */
#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "monitors.h"
#include "quillorn.h"

namespace {

// Takes a size rather than a second corner and gives a RECT whose right and bottom edges lie just
// outside it: at(1920, 0, 1280, 1024) is {1920, 0, 3200, 1024}. The cases at the ends of the int
// range spell their RECTs out instead, since a width like INT_MAX - INT_MIN does not fit the int
// parameter.
RECT at(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

struct Monitor {
    RECT monitor;
    RECT work;           /* empty: the whole monitor */
    bool primary;
};

Monitor primary(RECT monitor, RECT work = {}) { return {monitor, work, true}; }
Monitor other(RECT monitor, RECT work = {}) { return {monitor, work, false}; }

/* The monitors as listed, then in the setup's own order. */
::Setup setup_of(const std::vector<Monitor> &monitors) {
    ::Setup setup = {};
    for (const Monitor &m : monitors) {
        // The index is taken before count goes up, so it names the slot filled just below. A list
        // without a primary leaves the index at its zeroed value, the first monitor.
        if (m.primary) setup.primary = setup.count;
        setup.monitors[setup.count].monitor = m.monitor;
        // A work area left at its default {} is empty to IsRectEmpty and becomes the whole
        // monitor, so a case spells out a work area just where a taskbar matters.
        setup.monitors[setup.count].work = IsRectEmpty(&m.work) ? m.monitor : m.work;
        setup.count++;
    }
    // The loop set the primary's index for the order of the list. Sorting moves the monitors, so
    // sort_setup has to move that index along with its monitor; the first test below checks that
    // it does.
    sort_setup(&setup);
    return setup;
}

/* "*" marks the primary. */
std::string describe(const ::Setup &setup) {
    std::string text;
    for (int i = 0; i < setup.count; i++)
        text += (i ? " " : "") + std::string(i == setup.primary ? "*" : "") +
                rect_text(setup.monitors[i].monitor);
    return text;
}

/* ---- The setup's order and its comparison ---- */

TEST(MonitorMatch, SortedByLeftTopRightBottomThePrimaryFollowing) {
    // In the second case the primary is listed at index 0 and must end at index 2, its star moving
    // with it. In the last case three monitors share the corner (1920,0): the right edge 3200 goes
    // before 3840, and of the two ending at 3200 the bottom 800 goes before 1024.
    const struct {
        const char *name;
        std::vector<Monitor> monitors;
        const char *sorted;
    } cases[] = {
        {"already in order",
         {primary(at(0, 0, 1920, 1080)), other(at(1920, 0, 1280, 1024))},
         "*(0,0)-(1920,1080) (1920,0)-(3200,1024)"},
        {"the primary listed first moves to the end",
         {primary(at(0, 0, 1920, 1080)), other(at(-1280, 0, 1280, 1024)),
          other(at(-2560, 0, 1280, 1024))},
         "(-2560,0)-(-1280,1024) (-1280,0)-(0,1024) *(0,0)-(1920,1080)"},
        {"one left edge: by top",
         {other(at(0, 1080, 1920, 1080)), primary(at(0, 0, 1920, 1080)),
          other(at(0, -1080, 1920, 1080))},
         "(0,-1080)-(1920,0) *(0,0)-(1920,1080) (0,1080)-(1920,2160)"},
        {"one top left corner: by right, then bottom",
         {other(at(1920, 0, 1920, 1200)), other(at(1920, 0, 1280, 1024)),
          other(at(1920, 0, 1280, 800)), primary(at(0, 0, 1920, 1080))},
         "*(0,0)-(1920,1080) (1920,0)-(3200,800) (1920,0)-(3200,1024) (1920,0)-(3840,1200)"},
    };
    for (const auto &c : cases) EXPECT_EQ(describe(setup_of(c.monitors)), c.sorted) << c.name;
}

TEST(MonitorMatch, SameSetupByRectanglesAndPrimaryNotWorkAreas) {
    // The primary has a work area 40 pixels shorter than its monitor. The taskbar case below keeps
    // both monitor rectangles and moves that strip to the top, which must still count as the same
    // setup.
    const std::vector<Monitor> desk = {primary(at(0, 0, 1920, 1080), at(0, 0, 1920, 1040)),
                                       other(at(1920, 0, 1280, 1024))};
    const struct {
        const char *name;
        std::vector<Monitor> other;
        bool same;
    } cases[] = {
        {"listed in another order", {desk[1], desk[0]}, true},
        {"the taskbar moved", {primary(at(0, 0, 1920, 1080), at(0, 40, 1920, 1080)), desk[1]},
         true},
        {"the other monitor primary",
         {other(at(0, 0, 1920, 1080)), primary(at(1920, 0, 1280, 1024))}, false},
        {"one monitor fewer", {desk[0]}, false},
        {"one more", {desk[0], desk[1], other(at(3200, 0, 1280, 1024))}, false},
        {"the second moved down", {desk[0], other(at(1920, 56, 1280, 1024))}, false},
        {"the second with another mode", {desk[0], other(at(1920, 0, 1280, 800))}, false},
    };
    ::Setup saved = setup_of(desk);
    for (const auto &c : cases) {
        ::Setup now = setup_of(c.other);
        // Asked in both directions, because the answer must not depend on which setup is passed
        // first: a comparison that walked just the first setup's monitors would find one monitor
        // fewer to be the same desk. The bool() lets any nonzero answer equal true.
        EXPECT_EQ(bool(same_setup(&saved, &now)), c.same) << c.name;
        EXPECT_EQ(bool(same_setup(&now, &saved)), c.same) << c.name;
    }
}

/* ---- Matching ---- */

struct MatchCase {
    const char *name;
    std::vector<Monitor> saved, now;
    /* Today's monitor for each saved one, in the saved setup's order. */
    std::vector<RECT> to;
    // How many saved monitors were matched by an identical rectangle and how many by their size.
    // Those placed by direction, primary to primary or for want of anything better are in neither
    // count, so the two may add up to less than the number saved.
    int by_rect, by_size;
};

TEST(MonitorMatch, EachSavedMonitorGetsTheOneItsRulesGive) {
    const MatchCase cases[] = {
        {"the same desk, listed in another order",
         {primary(at(0, 0, 1920, 1080)), other(at(1920, 0, 1280, 1024))},
         {other(at(1920, 0, 1280, 1024)), primary(at(0, 0, 1920, 1080))},
         {at(0, 0, 1920, 1080), at(1920, 0, 1280, 1024)}, 2, 0},
        {"a monitor moved from the right to the left: its size",
         {primary(at(0, 0, 1280, 1024)), other(at(1280, 0, 1920, 1080))},
         {primary(at(0, 0, 1280, 1024)), other(at(-1920, 0, 1920, 1080))},
         {at(0, 0, 1280, 1024), at(-1920, 0, 1920, 1080)}, 1, 1},
        {"moved to the left in another mode: nothing to the right, the primary",
         {primary(at(0, 0, 1280, 1024)), other(at(1280, 0, 1920, 1080))},
         {primary(at(0, 0, 1280, 1024)), other(at(-1600, 0, 1600, 900))},
         {at(0, 0, 1280, 1024), at(0, 0, 1280, 1024)}, 1, 0},
        {"a new primary: each keeps its size",
         {primary(at(0, 0, 1920, 1080)), other(at(1920, 0, 2560, 1440))},
         {primary(at(0, 0, 2560, 1440)), other(at(-1920, 0, 1920, 1080))},
         {at(-1920, 0, 1920, 1080), at(0, 0, 2560, 1440)}, 0, 2},
        {"a new primary of the same size: the rectangle first",
         {primary(at(0, 0, 1920, 1080)), other(at(1920, 0, 1920, 1080))},
         {primary(at(0, 0, 1920, 1080)), other(at(-1920, 0, 1920, 1080))},
         {at(0, 0, 1920, 1080), at(-1920, 0, 1920, 1080)}, 1, 1},
        {"above and below, of one size: by direction",
         {primary(at(0, 0, 1920, 1080)), other(at(0, -1080, 1920, 1080)),
          other(at(0, 1080, 1920, 1080))},
         {primary(at(0, 0, 1920, 1080)), other(at(0, -1200, 1920, 1200)),
          other(at(0, 1080, 1600, 900))},
         {at(0, -1200, 1920, 1200), at(0, 0, 1920, 1080), at(0, 1080, 1600, 900)}, 1, 0},
        {"above and below swapped: each keeps its size",
         {primary(at(0, 0, 1920, 1080)), other(at(0, -1080, 1920, 1080)),
          other(at(0, 1080, 1280, 1024))},
         {primary(at(0, 0, 1920, 1080)), other(at(0, -1024, 1280, 1024)),
          other(at(0, 1080, 1920, 1080))},
         {at(0, 1080, 1920, 1080), at(0, 0, 1920, 1080), at(0, -1024, 1280, 1024)}, 1, 2},
        {"three saved, two now: the last to the primary",
         {primary(at(0, 0, 1280, 800)), other(at(1280, 0, 1920, 1080)),
          other(at(3200, 0, 2560, 1440))},
         {primary(at(0, 0, 1280, 800)), other(at(1280, 0, 1920, 1080))},
         {at(0, 0, 1280, 800), at(1280, 0, 1920, 1080), at(0, 0, 1280, 800)}, 2, 0},
        {"three saved, the middle one gone: the last by its size",
         {primary(at(0, 0, 1280, 800)), other(at(1280, 0, 1920, 1080)),
          other(at(3200, 0, 2560, 1440))},
         {primary(at(0, 0, 1280, 800)), other(at(1280, 0, 2560, 1440))},
         {at(0, 0, 1280, 800), at(0, 0, 1280, 800), at(1280, 0, 2560, 1440)}, 1, 1},
        {"unplugged: to the primary",
         {primary(at(0, 0, 1280, 800)), other(at(1280, 0, 1920, 1080))},
         {primary(at(0, 0, 1280, 800))},
         {at(0, 0, 1280, 800), at(0, 0, 1280, 800)}, 1, 0},
        {"the laptop closed: the external monitor now primary",
         {primary(at(0, 0, 1280, 800)), other(at(1280, 0, 1920, 1080))},
         {primary(at(0, 0, 1920, 1080))},
         {at(0, 0, 1920, 1080), at(0, 0, 1920, 1080)}, 0, 1},
        {"a smaller primary: primary to primary",
         {primary(at(0, 0, 1920, 1080)), other(at(1920, 0, 1280, 1024))},
         {primary(at(0, 0, 1600, 900)), other(at(1600, 0, 1280, 1024))},
         {at(0, 0, 1600, 900), at(1600, 0, 1280, 1024)}, 0, 1},
        {"two of one size each side: not by size, the nearer to the right",
         {primary(at(0, 0, 2560, 1440)), other(at(2560, 0, 1920, 1080)),
          other(at(4480, 0, 1920, 1080))},
         {primary(at(0, 0, 1366, 768)), other(at(-1920, -200, 1920, 1080)),
          other(at(1366, 0, 1920, 1080))},
         {at(0, 0, 1366, 768), at(1366, 0, 1920, 1080), at(0, 0, 1366, 768)}, 0, 0},
        {"as near as each other: the first in order",
         {primary(at(0, 0, 2560, 1440)), other(at(2560, 0, 1920, 1080)),
          other(at(2560, 1080, 1920, 1080))},
         {primary(at(0, 0, 1366, 768)), other(at(1366, 0, 1600, 900))},
         {at(0, 0, 1366, 768), at(1366, 0, 1600, 900), at(0, 0, 1366, 768)}, 0, 0},
        {"nearest first, the farthest left being first in order",
         {primary(at(0, 0, 1920, 1080)), other(at(-1280, 0, 1280, 1024)),
          other(at(-2560, 0, 1280, 1024))},
         {primary(at(0, 0, 1920, 1080)), other(at(-1600, 0, 1600, 900)),
          other(at(-3200, 0, 1600, 900))},
         {at(-3200, 0, 1600, 900), at(-1600, 0, 1600, 900), at(0, 0, 1920, 1080)}, 1, 0},
        {"to the right and lower: the larger offset decides",
         {primary(at(0, 0, 1920, 1080)), other(at(1920, 700, 1280, 1024))},
         {primary(at(0, 0, 1600, 900)), other(at(0, -768, 1024, 768)),
          other(at(1600, 500, 1280, 800))},
         {at(0, 0, 1600, 900), at(1600, 500, 1280, 800)}, 0, 0},
        /* One to one while both sides have monitors left: the saved primary,
         * today's primary taken by size, takes the one nothing took. */
        {"today's primary taken by size: the saved primary takes the one left",
         {primary(at(0, 0, 1280, 1024)), other(at(1280, 0, 1024, 768))},
         {primary(at(0, 0, 1024, 768)), other(at(1024, 0, 1600, 900))},
         {at(1024, 0, 1600, 900), at(0, 0, 1024, 768)}, 0, 1},
        {"the saved primary takes what the directions left, not the nearest",
         {primary(at(0, 0, 1280, 1024)), other(at(1280, 0, 1024, 768)),
          other(at(-1920, 0, 1920, 1080))},
         {primary(at(0, 0, 1024, 768)), other(at(1024, 0, 1600, 900)),
          other(at(-1366, 0, 1366, 768))},
         {at(-1366, 0, 1366, 768), at(1024, 0, 1600, 900), at(0, 0, 1024, 768)}, 0, 1},
    };
    for (const MatchCase &c : cases) {
        ::Setup saved = setup_of(c.saved), now = setup_of(c.now);
        MonitorMatch match;
        match_monitors(&saved, &now, &match);
        std::string expected, matched;
        for (int i = 0; i < saved.count; i++) {
            expected += rect_text(saved.monitors[i].monitor) + " -> " + rect_text(c.to[i]) + "; ";
            matched += rect_text(saved.monitors[i].monitor) + " -> " +
                       (match.to[i] >= 0 && match.to[i] < now.count
                            ? rect_text(now.monitors[match.to[i]].monitor)
                            : "index " + std::to_string(match.to[i])) +
                       "; ";
        }
        EXPECT_EQ(matched, expected) << c.name;
        EXPECT_EQ(match.by_rect, c.by_rect) << c.name;
        EXPECT_EQ(match.by_size, c.by_size) << c.name;
    }
}

/* ---- Mapping one rectangle between work areas ---- */

TEST(MonitorMap, RectKeepsItsPlaceWithinTheWorkArea) {
    const RECT wide = at(0, 0, 1920, 1040), small = at(0, 0, 1280, 984);
    const struct {
        const char *name;
        RECT from, to;
        bool sizable;
        RECT rect, mapped;
    } cases[] = {
        {"same work-area size: the same offset, hanging off too", wide, at(1920, 0, 1920, 1040),
         true, at(-50, 100, 800, 600), at(1870, 100, 800, 600)},
        {"same work-area size: the same offset, larger and not sizable", wide,
         at(1920, 0, 1920, 1040), false, at(-100, -20, 2100, 1100), at(1820, -20, 2100, 1100)},
        {"at the right and bottom edges", wide, small, true, at(1120, 440, 800, 600),
         at(480, 384, 800, 600)},
        {"at the left and top edges", wide, at(100, 50, 1280, 984), true, at(0, 0, 800, 600),
         at(100, 50, 800, 600)},
        {"centred", wide, small, true, at(560, 220, 800, 600), at(240, 192, 800, 600)},
        {"centred, onto a larger work area", small, wide, true, at(240, 192, 800, 600),
         at(560, 220, 800, 600)},
        {"as large as the work area", wide, at(1920, 0, 2560, 1400), true, wide,
         at(1920, 0, 1920, 1040)},
        {"wider than the target, sizable: shrinks with the work areas", wide, small, true,
         at(100, 40, 1600, 960), at(66, 12, 1066, 960)},
        {"wider than the target, not sizable: keeps its size from the left", wide, small, false,
         at(100, 40, 1600, 960), at(0, 12, 1600, 960)},
        {"wider than both, sizable: at most the target's width", wide, small, true,
         at(0, 0, 2000, 600), at(0, 0, 1280, 600)},
        {"a work area wider than the int range", {-2000000000, 0, 2000000000, 1000},
         at(0, 0, 2000, 1000), true, {1999999000, 0, 2000000000, 100}, at(1000, 0, 1000, 100)},
        {"products past 63 bits", {INT_MIN, 0, INT_MAX, 100}, {INT_MIN, 0, INT_MAX - 2, 200},
         true, {INT_MAX - 1, 0, INT_MAX, 10}, {INT_MAX - 3, 0, INT_MAX - 2, 10}},
        {"past the int range: back whole, its size kept", {INT_MIN, 0, INT_MIN + 100, 100},
         {INT_MAX - 100, 0, INT_MAX, 100}, true, {INT_MIN, 0, INT_MIN + 200, 50},
         {INT_MAX - 200, 0, INT_MAX, 50}},
        /* Work areas of a setup line near the ends of the int range carry a
         * window past them: it comes back whole, keeping its size. */
        {"same work-area size, carried past INT_MAX: back whole", at(INT_MIN, 0, 1280, 1024),
         at(0, 0, 1280, 1024), true, at(100, 100, 240, 160), {INT_MAX - 240, 100, INT_MAX, 260}},
        {"same work-area size, carried past INT_MIN: back whole", at(0, 0, 1280, 1024),
         at(-1280, 0, 1280, 1024), false, {INT_MIN, 0, INT_MIN + 240, 160},
         {INT_MIN, 0, INT_MIN + 240, 160}},
        {"fits, its share of the travel past INT_MAX: back whole", at(INT_MIN, 0, 1024, 768),
         at(0, 0, 1280, 1024), false, at(100, 100, 240, 160), {INT_MAX - 240, 142, INT_MAX, 302}},
        {"fits, its share of the travel past INT_MIN: back whole",
         {INT_MAX - 1024, 0, INT_MAX, 768}, at(0, 0, 1280, 1024), true, at(100, 100, 240, 160),
         {INT_MIN, 142, INT_MIN + 240, 302}},
        {"same work-area size, larger, not sizable, past INT_MIN: its size kept",
         at(0, 0, 1280, 1024), {INT_MIN, 0, INT_MIN + 1280, 1024}, false,
         at(-100, -20, 1600, 900), {INT_MIN, -20, INT_MIN + 1600, 880}},
        {"larger, sizable, past INT_MAX: shrinks, then back whole",
         {INT_MIN, 0, INT_MIN + 1920, 1200}, {INT_MAX - 1280, 0, INT_MAX, 1024}, true,
         at(0, 0, 1920, 1200),
         {INT_MAX - 1280, 0, INT_MAX, 1024}},
    };
    for (const auto &c : cases) {
        RECT rect = c.rect;
        map_rect(&c.from, &c.to, c.sizable, &rect);
        EXPECT_EQ(rect_text(rect), rect_text(c.mapped)) << c.name;
    }
}

/* ---- The monitor a window belongs to ---- */

TEST(MonitorMap, HomeByTitleBarThenOverlapThenDistance) {
    const ::Setup saved = setup_of({primary(at(0, 0, 1920, 1080)), other(at(1920, 0, 1280, 1024)),
                                  other(at(0, 1080, 1920, 1080))});
    const struct {
        const char *name;
        RECT window;
        RECT home;
    } cases[] = {
        {"its title bar on one, most of it on another", at(100, 1000, 800, 900),
         at(0, 0, 1920, 1080)},
        {"its title bar's middle on the edge: the monitor right of it", at(1420, 100, 1000, 600),
         at(1920, 0, 1280, 1024)},
        {"its title bar above every monitor: the most overlapped", at(1700, -100, 1000, 1000),
         at(1920, 0, 1280, 1024)},
        {"off every monitor, beside one: the nearest", at(3500, 1100, 400, 300),
         at(1920, 0, 1280, 1024)},
        {"off every monitor, below one: the nearest", at(100, 2300, 400, 200),
         at(0, 1080, 1920, 1080)},
        {"far out in the int range", {INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10},
         at(0, 0, 1920, 1080)},
    };
    for (const auto &c : cases) {
        int home = home_monitor(&saved, &c.window, 23);
        ASSERT_TRUE(home >= 0 && home < saved.count) << c.name;
        EXPECT_EQ(rect_text(saved.monitors[home].monitor), rect_text(c.home)) << c.name;
    }
}

/* ---- A window carried to today's monitors ---- */

const std::vector<Monitor> kLaptopAndExternal = {
    primary(at(0, 0, 1280, 800), at(0, 0, 1280, 770)), other(at(1280, 0, 1920, 1080))};

// The whole way of a window when a workspace is loaded onto another desk: both setups are built
// and sorted, the monitors matched, and the window moved by that match. The rectangle is a copy,
// so the caller's window stays as it was.
RECT mapped(const std::vector<Monitor> &saved_monitors, const std::vector<Monitor> &now_monitors,
            RECT rect, bool sizable = true) {
    ::Setup saved = setup_of(saved_monitors), now = setup_of(now_monitors);
    MonitorMatch match;
    match_monitors(&saved, &now, &match);
    map_window(&saved, &now, &match, 23, sizable, &rect);
    return rect;
}

TEST(MonitorMap, WindowGoesToTheWorkAreaOfItsMatchedMonitor) {
    const struct {
        const char *name;
        std::vector<Monitor> now;
        RECT window, mapped;
    } cases[] = {
        {"on the same desk: where it was", kLaptopAndExternal, at(1400, 100, 800, 600),
         at(1400, 100, 800, 600)},
        {"the external monitor unplugged: its share of the laptop's free room",
         {kLaptopAndExternal[0]}, at(1400, 100, 800, 600), at(51, 35, 800, 600)},
        {"the external monitor moved to the left: the same offset",
         {kLaptopAndExternal[0], other(at(-1920, 0, 1920, 1080))}, at(1400, 100, 800, 600),
         at(-1800, 100, 800, 600)},
        {"a window of the laptop, the laptop closed: onto the external monitor",
         {primary(at(0, 0, 1920, 1080), at(0, 0, 1920, 1040))}, at(100, 100, 400, 300),
         at(172, 157, 400, 300)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rect_text(mapped(kLaptopAndExternal, c.now, c.window)), rect_text(c.mapped)) << c.name;
}

/* Editor layouts on a 2560x1440 monitor that is then unplugged, leaving
 * the 1920x1040 work area of the primary: windows that did not overlap and
 * had room between them still do not, and keep their order. (Windows
 * touching edge to edge come closer, and overlap: each keeps its size while
 * the free room shrinks.) */
TEST(MonitorMap, WindowsApartOnAGoneMonitorStayApartInOrder) {
    const std::vector<Monitor> desk = {primary(at(0, 0, 1920, 1080), at(0, 0, 1920, 1040)),
                                       other(at(1920, 0, 2560, 1440))};
    const std::vector<Monitor> laptop = {desk[0]};
    const struct {
        const char *name;
        std::vector<RECT> windows;     /* left to right */
    } layouts[] = {
        {"panels at both edges, the preview centred",
         {at(1920, 0, 400, 1000), at(2720, 360, 960, 540), at(4080, 0, 400, 1000)}},
        {"four tool windows spread along the top",
         {at(1920, 0, 300, 500), at(2673, 0, 300, 500), at(3426, 0, 300, 500),
          at(4180, 0, 300, 500)}},
        {"a tall bin at the left edge, the timeline at the bottom right",
         {at(1920, 0, 400, 1440), at(3080, 900, 1400, 540)}},
    };
    for (const auto &layout : layouts) {
        std::vector<RECT> after;
        for (const RECT &window : layout.windows) after.push_back(mapped(desk, laptop, window));
        for (size_t a = 0; a < after.size(); a++)
            for (size_t b = a + 1; b < after.size(); b++) {
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &after[a], &after[b]))
                    << layout.name << ": " << rect_text(after[a]) << " and " << rect_text(after[b]);
                EXPECT_LT(after[a].left, after[b].left) << layout.name;
            }
    }
}

/* ---- Today's setup ---- */

void expect_setup_as_reported() {
    std::vector<SimMonitor> reported = sim_monitors();
    ASSERT_FALSE(reported.empty());
    auto key = [](const SimMonitor &m) {
        return std::make_tuple(m.monitor.left, m.monitor.top, m.monitor.right, m.monitor.bottom);
    };
    std::sort(reported.begin(), reported.end(),
              [&](const SimMonitor &a, const SimMonitor &b) { return key(a) < key(b); });
    std::string expected;
    for (const SimMonitor &m : reported)
        expected += std::string(m.primary ? "*" : "") + rect_text(m.monitor) + " work " + rect_text(m.work) + "; ";

    ::Setup setup;
    ASSERT_TRUE(read_setup(&setup));
    std::string read;
    for (int i = 0; i < setup.count; i++)
        read += std::string(i == setup.primary ? "*" : "") + rect_text(setup.monitors[i].monitor) +
                " work " + rect_text(setup.monitors[i].work) + "; ";
    EXPECT_EQ(read, expected);
}

TEST(ReadSetup, WhatWindowsReportsInTheSetupsOrder) { expect_setup_as_reported(); }

/* Again in the run on the two-monitor display of scripts/test.sh, where
 * there is an order to keep and a primary to follow. */
TEST(ReadSetupTwoMonitors, WhatWindowsReportsInTheSetupsOrder) {
    // With one monitor any order is right and the primary can be nowhere but first, so the check
    // would prove little. The run that is meant to have two monitors fails here, so that a display
    // set up wrongly does not pass as a skipped test.
    if (sim_monitors().size() < 2) {
        if (mon::required()) FAIL() << "Windows reports one monitor";
        GTEST_SKIP() << "needs the two-monitor display of scripts/two-monitors.sh";
    }
    expect_setup_as_reported();
}

}  // namespace
