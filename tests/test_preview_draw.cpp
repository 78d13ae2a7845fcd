/*
 * The picture of an arrangement drawn into a memory bitmap of a known
 * size, for a table of arrangements, in two sets of system colours (one
 * with every colour its own, one high-contrast): each window's rectangle
 * where the scale puts it (its inside, its outline, the ground outside
 * it), the primary monitor's outline, hidden windows outlined only,
 * maximized ones filling their monitor's work area, the topmost mark,
 * faint windows, labels inside their window and moved clear of each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview_pixels.h"
#include "quillorn.h"

namespace {

struct Monitor {
    RECT monitor, work;
};

struct Win {
    RECT rect;
    int flags;
    std::wstring label = L"A";
};

struct DrawCase {
    const char *label;
    std::vector<Monitor> monitors;
    int primary;
    std::vector<Win> windows;
};

void PrintTo(const DrawCase &c, std::ostream *os) { *os << c.label; }

/* A monitor with a taskbar 40 pixels high along its bottom. */
Monitor screen(int left, int top, int width = 1600, int height = 900) {
    return {{left, top, left + width, top + height}, {left, top, left + width, top + height - 40}};
}

const int kShown = PREVIEW_SHOWN;

std::vector<DrawCase> draw_cases() {
    return {
        {"OneMonitor", {screen(0, 0)}, 0, {{{100, 100, 900, 600}, kShown}}},
        {"TwoSideBySide", {screen(0, 0), screen(1600, 0)}, 0,
         {{{200, 100, 1000, 700}, kShown}, {{1800, 100, 2600, 700}, kShown}}},
        {"OneAbove", {screen(0, -900), screen(0, 0)}, 1,
         {{{200, -800, 1000, -200}, kShown}, {{200, 100, 1000, 700}, kShown}}},
        {"PrimaryNotAtTheLeft", {screen(-1600, 0), screen(0, 0)}, 1,
         {{{-1400, 100, -600, 700}, kShown}, {{300, 100, 1100, 700}, kShown}}},
        {"WindowOnAMonitorThatIsGone", {screen(0, 0)}, 0, {{{2000, 100, 2600, 600}, kShown}}},
        {"HiddenAndShown", {screen(0, 0)}, 0,
         {{{100, 100, 700, 500}, kShown}, {{900, 100, 1500, 500}, 0}}},
        {"Maximized", {screen(0, 0), screen(1600, 0)}, 0,
         {{{1700, 100, 1900, 300}, kShown | PREVIEW_MAXIMIZED}}},
        {"Topmost", {screen(0, 0)}, 0,
         {{{100, 100, 700, 500}, kShown | PREVIEW_TOPMOST, L"T"}, {{900, 100, 1500, 500}, kShown, L"P"}}},
        {"Faint", {screen(0, 0)}, 0,
         {{{100, 100, 700, 500}, kShown | PREVIEW_FAINT}, {{900, 100, 1500, 500}, PREVIEW_FAINT}}},
        {"JapaneseName", {screen(0, 0)}, 0,
         {{{100, 100, 900, 600}, kShown, L"\u30EC\u30D9\u30EB\u88DC\u6B63"}}},
        {"NameTooLong", {screen(0, 0)}, 0,
         {{{100, 100, 500, 600}, kShown, std::wstring(120, L'W')}, {{900, 100, 1500, 500}, kShown}}},
        /* The hidden window's label would fall on the shown one's. */
        {"LabelsClearOfEachOther", {screen(0, 0)}, 0,
         {{{100, 100, 900, 600}, kShown, L"Under"}, {{600, 100, 1300, 700}, 0, L"Over"}}},
    };
}

PreviewModel model_of(const DrawCase &c, std::vector<PreviewWindow> &windows) {
    PreviewModel m = {};
    m.setup.count = static_cast<int>(c.monitors.size());
    m.setup.primary = c.primary;
    for (int i = 0; i < m.setup.count; ++i)
        m.setup.monitors[i] = {c.monitors[i].monitor, c.monitors[i].work};
    for (const Win &w : c.windows) {
        PreviewWindow p = {w.rect, w.flags, {}, PREVIEW_FILTER};
        lstrcpynW(p.label, w.label.c_str(), PREVIEW_LABEL_ROOM);
        windows.push_back(p);
    }
    m.windows = windows.data();
    m.count = m.capacity = static_cast<int>(windows.size());
    return m;
}

RECT bounds_of(const DrawCase &c) {
    RECT b = c.monitors[0].monitor;
    for (const Monitor &m : c.monitors) UnionRect(&b, &b, &m.monitor);
    for (const Win &w : c.windows)
        if (!(w.flags & PREVIEW_MAXIMIZED)) UnionRect(&b, &b, &w.rect);
    return b;
}

/* The colour the picture has at a screen point outside window `k`: the
 * last shown window's there, else its monitor's. */
COLORREF ground(const DrawCase &c, size_t k, int x, int y) {
    POINT p = {x, y};
    for (size_t j = c.windows.size(); j-- > 0;)
        if (j != k && (c.windows[j].flags & PREVIEW_SHOWN) && PtInRect(&c.windows[j].rect, p))
            return GetSysColor(c.windows[j].flags & PREVIEW_FAINT ? COLOR_3DFACE : COLOR_HIGHLIGHT);
    for (const Monitor &m : c.monitors) {
        if (PtInRect(&m.work, p)) return GetSysColor(COLOR_WINDOW);
        if (PtInRect(&m.monitor, p)) return GetSysColor(COLOR_3DSHADOW);
    }
    return GetSysColor(COLOR_3DFACE);
}

struct Colours {
    const char *label;
    std::vector<std::pair<int, COLORREF>> set;  /* empty: as they are */
};

/* The colours the drawing uses, each its own; and a high-contrast set. */
const std::vector<Colours> &colour_sets() {
    static const std::vector<Colours> sets = {
        {"Distinct",
         {{COLOR_WINDOW, RGB(250, 250, 240)}, {COLOR_WINDOWTEXT, RGB(10, 10, 60)},
          {COLOR_HIGHLIGHT, RGB(40, 90, 200)}, {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 0)},
          {COLOR_GRAYTEXT, RGB(150, 120, 90)}, {COLOR_3DFACE, RGB(210, 200, 230)},
          {COLOR_3DSHADOW, RGB(100, 140, 100)}}},
        {"HighContrast",
         {{COLOR_WINDOW, RGB(0, 0, 0)}, {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
          {COLOR_HIGHLIGHT, RGB(26, 235, 255)}, {COLOR_HIGHLIGHTTEXT, RGB(0, 0, 0)},
          {COLOR_GRAYTEXT, RGB(63, 242, 0)}, {COLOR_3DFACE, RGB(30, 30, 30)},
          {COLOR_3DSHADOW, RGB(128, 128, 128)}}},
    };
    return sets;
}

/* System colours set for a test and given back after it. */
class WithColours {
public:
    explicit WithColours(const Colours &colours) {
        for (const auto &c : colours.set) {
            ids_.push_back(c.first);
            old_.push_back(GetSysColor(c.first));
            new_.push_back(c.second);
        }
        if (!ids_.empty()) SetSysColors(static_cast<int>(ids_.size()), ids_.data(), new_.data());
    }
    ~WithColours() {
        if (!ids_.empty()) SetSysColors(static_cast<int>(ids_.size()), ids_.data(), old_.data());
    }

private:
    std::vector<int> ids_;
    std::vector<COLORREF> old_, new_;
};

class PreviewDraw : public ::testing::TestWithParam<std::tuple<DrawCase, int>> {};

const int kWidth = 248, kHeight = 168;

TEST_P(PreviewDraw, PutsEachWindowWhereTheScaleDoes) {
    const DrawCase &c = std::get<0>(GetParam());
    WithColours colours(colour_sets()[std::get<1>(GetParam())]);
    Canvas canvas(kWidth, kHeight);
    ASSERT_TRUE(canvas.ready());
    std::vector<PreviewWindow> windows;
    PreviewModel model = model_of(c, windows);
    RECT target = canvas.rect();
    draw_preview(canvas.dc(), &target, &model);
    TEXTMETRICW metrics;
    ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &metrics));
    const int line = metrics.tmHeight;
    PictureScale scale(target, bounds_of(c));

    /* The primary outlined twice as thick as the others. */
    for (size_t m = 0; m < c.monitors.size(); ++m) {
        RECT r = scale.of(c.monitors[m].monitor);
        int mid = (r.top + r.bottom) / 2;
        SCOPED_TRACE("monitor " + std::to_string(m));
        bool primary = static_cast<int>(m) == c.primary;
        EXPECT_EQ(canvas.at(r.left, mid), GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(canvas.at(r.left + 1, mid) == GetSysColor(COLOR_WINDOWTEXT), primary);
    }

    for (size_t k = 0; k < c.windows.size(); ++k) {
        const Win &w = c.windows[k];
        SCOPED_TRACE("window " + std::to_string(k));
        bool shown = w.flags & PREVIEW_SHOWN, faint = w.flags & PREVIEW_FAINT;
        COLORREF fill = GetSysColor(faint ? COLOR_3DFACE : COLOR_HIGHLIGHT);
        COLORREF text = GetSysColor(faint ? COLOR_GRAYTEXT : shown ? COLOR_HIGHLIGHTTEXT
                                                                   : COLOR_WINDOWTEXT);
        if (w.flags & PREVIEW_MAXIMIZED) {
            /* Its monitor's work area, whatever its own rectangle. */
            for (const Monitor &m : c.monitors) {
                RECT common;
                if (!IntersectRect(&common, &m.monitor, &w.rect)) continue;
                RECT r = scale.of(m.work);
                EXPECT_EQ(canvas.at((r.left + r.right) / 2, r.bottom - 3), fill);
                EXPECT_EQ(canvas.at(r.left + 3, r.bottom - 3), fill);
            }
            continue;
        }
        RECT r = scale.of(w.rect);
        int mid = (r.top + r.bottom) / 2, low = r.top + 3 * (r.bottom - r.top) / 4;
        int sx = (w.rect.left + w.rect.right) / 2, sy = w.rect.top + 3 * (w.rect.bottom - w.rect.top) / 4;
        /* Inside: filled when shown; the ground showing through when
         * hidden. Its outline; the ground just outside it. */
        EXPECT_EQ(canvas.at((r.left + r.right) / 2, low), shown ? fill : ground(c, k, sx, sy));
        EXPECT_EQ(canvas.at(r.left, mid), GetSysColor(faint ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        EXPECT_EQ(canvas.at(r.left - 3, low), ground(c, k, w.rect.left - 3 * scale.den / scale.num, sy));
        /* The topmost mark in the top right corner, in the label's colour. */
        COLORREF corner = (w.flags & PREVIEW_TOPMOST) ? text
                          : shown                      ? fill
                                                       : GetSysColor(COLOR_WINDOW);
        EXPECT_EQ(canvas.at(r.right - 3, r.top + 3), corner);
        /* The label inside the window, in its first line or, where an
         * earlier label has it, the next. */
        RECT first = {r.left + 2, r.top + 2, r.right - 2, r.top + 2 + line};
        RECT second = {r.left + 2, first.bottom, r.right - 2, first.bottom + line};
        RECT beyond = {r.right + 1, r.top + 2, std::min<LONG>(r.right + 5, kWidth), r.top + 2 + line};
        bool moved = std::string(c.label) == "LabelsClearOfEachOther" && k == 1;
        EXPECT_GT(canvas.count(moved ? second : first, text), 0);
        if (moved) {
            RECT under = {r.left + 2, first.top, scale.of(c.windows[0].rect).right - 2, first.bottom};
            EXPECT_EQ(canvas.count(under, text), 0);
        }
        /* Nothing of it past the window's edge. */
        COLORREF past = ground(c, k, w.rect.right + 3 * scale.den / scale.num,
                               w.rect.top + line * scale.den / scale.num);
        EXPECT_EQ(canvas.count(beyond, past), (beyond.right - beyond.left) * line);
    }
}

/* A hidden window and a shown one at the same place draw apart. */
TEST(PreviewDrawHidden, DiffersFromShown) {
    DrawCase shown = {"Shown", {screen(0, 0)}, 0, {{{100, 100, 900, 600}, kShown}}};
    DrawCase hidden = {"Hidden", {screen(0, 0)}, 0, {{{100, 100, 900, 600}, 0}}};
    Canvas a(kWidth, kHeight), b(kWidth, kHeight);
    std::vector<PreviewWindow> wa, wb;
    PreviewModel ma = model_of(shown, wa), mb = model_of(hidden, wb);
    RECT target = a.rect();
    draw_preview(a.dc(), &target, &ma);
    draw_preview(b.dc(), &target, &mb);
    EXPECT_FALSE(a.same_pixels(b));
}

INSTANTIATE_TEST_SUITE_P(Arrangements, PreviewDraw,
                         ::testing::Combine(::testing::ValuesIn(draw_cases()),
                                            ::testing::Values(0, 1)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).label) +
                                    colour_sets()[std::get<1>(info.param)].label;
                         });

}  // namespace
