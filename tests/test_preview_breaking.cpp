/*
 * The picture of an arrangement given what a hand-edited file can hold:
 * a window line without a size (drawn as a point) or with a negative one,
 * away from every monitor. The picture takes such a window in like any
 * other, so it is seen where it would be, not cut off past the edge.
 */
#include <gtest/gtest.h>

#include "preview_pixels.h"
#include "quillorn.h"

namespace {

struct EmptyCase {
    const char *label;
    RECT rect;  /* the window's, as the line gives it */
};

void PrintTo(const EmptyCase &c, std::ostream *os) { *os << c.label; }

const EmptyCase kEmptyCases[] = {
    /* Left and top only: the line keeps the window's size. */
    {"NoSize", {3000, 2000, 3000, 2000}},
    {"NegativeSize", {3000, 2000, 2800, 1800}},
};

class PreviewEmptyWindow : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(PreviewEmptyWindow, IsSeenOffTheMonitor) {
    const int ids[] = {COLOR_WINDOWTEXT, COLOR_3DFACE};
    const COLORREF mine[] = {RGB(10, 10, 60), RGB(210, 200, 230)};
    COLORREF old[] = {GetSysColor(ids[0]), GetSysColor(ids[1])};
    SetSysColors(2, ids, mine);
    PreviewWindow window = {GetParam().rect, PREVIEW_SHOWN, {L'A'}, PREVIEW_FILTER};
    PreviewModel model = {};
    model.setup.count = 1;
    model.setup.monitors[0] = {{0, 0, 1600, 900}, {0, 0, 1600, 860}};
    model.windows = &window;
    model.count = model.capacity = 1;
    /* 240x160 inside the margin: the arrangement, (0,0)-(3000,2000), fits
     * it exactly, so the window's corner is drawn at the bottom right. */
    Canvas canvas(248, 168);
    ASSERT_TRUE(canvas.ready());
    RECT target = canvas.rect();
    draw_preview(canvas.dc(), &target, &model);
    COLORREF corner = canvas.at(245, 165);
    SetSysColors(2, ids, old);
    EXPECT_EQ(corner, mine[0]) << "the window's outline at the picture's bottom right";
}

INSTANTIATE_TEST_SUITE_P(Lines, PreviewEmptyWindow, ::testing::ValuesIn(kEmptyCases),
                         [](const ::testing::TestParamInfo<EmptyCase> &info) {
                             return std::string(info.param.label);
                         });

}  // namespace
