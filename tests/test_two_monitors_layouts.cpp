/*
 * The test display's outputs laid out anew while the host runs
 * (scripts/two-monitors.sh layout, through sim_set_layout): Windows reports
 * the monitors each layout makes, with the primary where the layout puts
 * it, and the default layout comes back. Without that display these tests
 * skip.
 */
#include "monitors.h"

#include <algorithm>
#include <ostream>
#include <tuple>

namespace {

struct Monitor {
    RECT rect;
    bool primary;
};

struct LayoutCase {
    const char *name;
    const char *words;
    std::vector<Monitor> monitors;
};

void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }

const LayoutCase kLayouts[] = {
    {"SecondLeftOfThePrimary", "DUMMY0=1280x1024@0,0* DUMMY1=1024x768@-1024,0",
     {{{0, 0, 1280, 1024}, true}, {{-1024, 0, 0, 768}, false}}},
    {"SecondOff", "DUMMY0=1280x1024@0,0* DUMMY1=off", {{{0, 0, 1280, 1024}, true}}},
    {"SecondAtAnotherMode", "DUMMY0=1280x1024@0,0* DUMMY1=1600x900@1280,0",
     {{{0, 0, 1280, 1024}, true}, {{1280, 0, 2880, 900}, false}}},
    {"SmallerPrimary", "DUMMY0=800x600@0,0* DUMMY1=1024x768@800,0",
     {{{0, 0, 800, 600}, true}, {{800, 0, 1824, 768}, false}}},
    {"SecondMadePrimary", "DUMMY1=1024x768@0,0* DUMMY0=1280x1024@1024,0",
     {{{0, 0, 1024, 768}, true}, {{1024, 0, 2304, 1024}, false}}},
    {"ThirdOn",
     "DUMMY0=1280x1024@0,0* DUMMY1=1024x768@1280,0 DUMMY2=800x600@2304,0",
     {{{0, 0, 1280, 1024}, true},
      {{1280, 0, 2304, 768}, false},
      {{2304, 0, 3104, 600}, false}}},
    {"AboveAndBelow",
     "DUMMY0=1280x1024@0,0* DUMMY1=1024x768@0,-768 DUMMY2=800x600@128,1024",
     {{{0, 0, 1280, 1024}, true},
      {{0, -768, 1024, 0}, false},
      {{128, 1024, 928, 1624}, false}}},
    /* The largest layout the display holds. */
    {"ThreeWidestSideBySide",
     "DUMMY2=1600x900@-1600,0 DUMMY0=1600x900@0,0* DUMMY1=1600x900@1600,0",
     {{{-1600, 0, 0, 900}, false},
      {{0, 0, 1600, 900}, true},
      {{1600, 0, 3200, 900}, false}}},
};

/* The monitors as text, in one order whatever the order Windows enumerates
 * them in, the primary marked with a '*'. */
std::string monitors_str(std::vector<Monitor> monitors) {
    std::sort(monitors.begin(), monitors.end(), [](const Monitor &a, const Monitor &b) {
        return std::make_tuple(a.rect.left, a.rect.top, a.rect.right, a.rect.bottom) <
               std::make_tuple(b.rect.left, b.rect.top, b.rect.right, b.rect.bottom);
    });
    std::string text;
    for (const Monitor &m : monitors) text += " " + rect_text(m.rect) + (m.primary ? "*" : "");
    return text;
}

std::string reported() {
    std::vector<Monitor> monitors;
    for (const SimMonitor &m : sim_monitors()) monitors.push_back({m.monitor, m.primary});
    return monitors_str(monitors);
}

class TwoMonitorsLayout : public TwoMonitorsTest,
                          public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TwoMonitorsLayout, IsWhatWindowsReportsAndTheDefaultComesBack) {
    const LayoutCase &c = GetParam();
    std::vector<RECT> rects;
    for (const Monitor &m : c.monitors) rects.push_back(m.rect);
    ASSERT_TRUE(Layout(c.words, rects));
    EXPECT_EQ(monitors_str(c.monitors), reported());

    ASSERT_TRUE(Default());
    EXPECT_EQ(monitors_str({{mon::kPrimary, true}, {mon::kSecond, false}}), reported());
    std::string differs = mon::differs_from({mon::kPrimary, mon::kSecond});
    EXPECT_TRUE(differs.empty()) << differs;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoMonitorsLayout, ::testing::ValuesIn(kLayouts),
    [](const ::testing::TestParamInfo<LayoutCase> &info) {
        return std::string(info.param.name);
    });

}  // namespace
