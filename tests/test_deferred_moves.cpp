/*
 * A load moves its windows together, in one deferred batch, after every
 * line has settled what must come first: styles and layered attributes
 * reach every window before any window moves. A batch that fails as a
 * whole (a DeferWindowPos that gives NULL or an EndDeferWindowPos that
 * fails, both made so by the simulated host) or one of whose windows is
 * destroyed while the load runs still leaves every surviving window where
 * its line puts it, topmost lines included. What a window is sent,
 * and when, is read from the host's filter windows themselves; the batch
 * calls are counted, and made to fail, by the simulated host.
 */
#include <ostream>
#include <string>
#include <vector>

#include "window_control.h"

namespace {

RECT at(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

/* Filters A to E start at kStartRect; each line moves its window away. */
const char *const kNames[] = {"A", "B", "C", "D", "E"};

SimConfig five_filters(const std::vector<wc::Line> &lines) {
    SimConfig config;
    config.filters.clear();
    for (const char *name : kNames) config.filters.push_back(wc::filter(name));
    return wc::with_workspace(config, lines);
}

/* ---- Every style settled before any move ---- */

class DeferredMoves : public SimTest {
protected:
    SimConfig Config() override {
        return five_filters({{"\"A\"", "1 50 60 240 160"},
                             {"\"B\"", "1 300 70 250 170"},
                             {"\"C\"", "3 560 80 240 160 128"},
                             {"\"D\"", "3 70 400 240 160"},
                             {"\"E\"", "1 400 420 260 180 200"}});
    }
};

TEST_F(DeferredMoves, EveryStyleReachesItsWindowBeforeAnyWindowMoves) {
    std::string seen;
    sim().on_filter_message = [&seen](HWND window, UINT message) {
        int i = 0;
        while (i < 4 && wc::filter_window(i) != window) ++i;
        if (message == WM_STYLECHANGING) seen += std::string(" style ") + kNames[i];
        if (message == WM_WINDOWPOSCHANGING) seen += std::string(" move ") + kNames[i];
    };
    sim_command(IDM_WORKSPACE_FIRST);
    sim().on_filter_message = nullptr;
    size_t first_move = seen.find(" move ");
    ASSERT_NE(std::string::npos, first_move) << seen;
    EXPECT_EQ(std::string::npos, seen.find(" style ", first_move)) << seen;
    EXPECT_RECT_EQ(at(560, 80, 240, 160), window_rect(wc::filter_window(2)));
    EXPECT_EQ(128, wc::alpha(wc::filter_window(2)));
    EXPECT_TRUE(wc::topmost(wc::filter_window(3)));
}

/* ---- A state change after a reorder ---- */

/* A maximize through the placement record brings the window to the top; a
 * reorder that an earlier line asked for is made before it, as when each
 * line made its own calls. A starts topmost and its line drops that; B's
 * line maximizes it. The z-order is read as the command returns, before
 * anything looks for messages. */
class DeferredMovesBeforeAMaximize : public SimTest {
protected:
    SimConfig Config() override {
        return five_filters({{"\"A\"", "1 50 60 240 160"}, {"\"B\"", "5 300 70 250 170"}});
    }
};

TEST_F(DeferredMovesBeforeAMaximize, LeavesTheMaximizedWindowAboveTheOneDroppedFromTopmost) {
    HWND a = wc::filter_window(0), b = wc::filter_window(1);
    wc::make_topmost(a);
    sim_command(IDM_WORKSPACE_FIRST);
    EXPECT_FALSE(wc::topmost(a));
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_TRUE(wc::above(b, a));
}

/* ---- A batch that fails ---- */

struct FailureCase {
    const char *name;
    int failing_defer;   /* the DeferWindowPos that gives NULL; 0: none */
    int failing_end;     /* the EndDeferWindowPos that moves nothing; 0: none */
    int destroyed;       /* the filter whose window goes as E's style
                            changes, while its move waits in the batch; -1:
                            none */
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

/* The lines in order: A to D move (C and D topmost, D last, so on top),
 * then E moves and takes an opacity. */
const std::vector<wc::Line> kLines = {
    {"\"A\"", "1 50 60 240 160"},
    {"\"B\"", "1 300 70 250 170"},
    {"\"C\"", "3 560 80 240 160"},
    {"\"D\"", "3 70 400 240 160"},
    {"\"E\"", "1 400 420 260 180 200"},
};
const RECT kPlaced[] = {at(50, 60, 240, 160), at(300, 70, 250, 170), at(560, 80, 240, 160),
                        at(70, 400, 240, 160), at(400, 420, 260, 180)};

class DeferredMovesFailure : public SimTest,
                             public ::testing::WithParamInterface<FailureCase> {
protected:
    SimConfig Config() override { return five_filters(kLines); }
};

TEST_P(DeferredMovesFailure, StillPlacesEverySurvivingWindow) {
    const FailureCase &c = GetParam();
    ASSERT_TRUE(sim_watch_batches());
    sim().batches.failing_defer = c.failing_defer;
    sim().batches.failing_end = c.failing_end;
    bool done = c.destroyed < 0;
    sim().on_filter_message = [&done, &c](HWND window, UINT message) {
        if (done || message != WM_STYLECHANGING || window != wc::filter_window(4)) return;
        done = true;
        sim_destroy_filter(c.destroyed);
    };
    wc::load_first_workspace();
    sim().on_filter_message = nullptr;
    ASSERT_TRUE(done);
    EXPECT_LE(1, sim().batches.begins);
    for (int i = 0; i < 5; ++i) {
        if (i == c.destroyed) continue;
        SCOPED_TRACE(kNames[i]);
        EXPECT_RECT_EQ(kPlaced[i], window_rect(wc::filter_window(i)));
        EXPECT_EQ(i == 2 || i == 3, wc::topmost(wc::filter_window(i)));
    }
    EXPECT_EQ(200, wc::alpha(wc::filter_window(4)));
    if (c.destroyed != 2 && c.destroyed != 3) {
        EXPECT_TRUE(wc::above(wc::filter_window(3), wc::filter_window(2)));
    }
    EXPECT_EQ(0, total_closes());
}

const FailureCase kFailureCases[] = {
    {"FirstDeferFails", 1, 0, -1},
    {"ATopmostOnesDeferFails", 3, 0, -1},
    {"LastDeferFails", 5, 0, -1},
    {"EndFails", 0, 1, -1},
    {"FirstWindowDestroyed", 0, 0, 0},
    {"ATopmostWindowDestroyed", 0, 0, 2},
    {"WindowDestroyedAndEndFails", 0, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(
    Table, DeferredMovesFailure, ::testing::ValuesIn(kFailureCases),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

/* ---- One batch ---- */

/* Every window of the load moves in one batch: one BeginDeferWindowPos,
 * one DeferWindowPos a window, one EndDeferWindowPos. */
TEST_F(DeferredMoves, MovesEveryWindowInOneBatch) {
    ASSERT_TRUE(sim_watch_batches());
    wc::load_first_workspace();
    EXPECT_EQ(1, sim().batches.begins);
    EXPECT_EQ(5, sim().batches.defers);
    EXPECT_EQ(1, sim().batches.ends);
    for (int i = 0; i < 5; ++i) EXPECT_RECT_EQ(kPlaced[i], window_rect(wc::filter_window(i)));
}

/* Windows does not document the order of a batch's entries, nor whether
 * a window put right after one the batch makes topmost becomes topmost:
 * with C and D both to be made topmost, the batch only moves, and the two
 * reorders follow it in their lines' order, D last and so on top. */
class DeferredMovesTwoTopmost : public SimTest {
protected:
    SimConfig Config() override { return five_filters(kLines); }
};

TEST_F(DeferredMovesTwoTopmost, AskForNoReorderInTheBatch) {
    ASSERT_TRUE(sim_watch_batches());
    wc::load_first_workspace();
    EXPECT_EQ(1, sim().batches.begins);
    EXPECT_EQ(0, sim().batches.most_reorders);
    EXPECT_TRUE(wc::topmost(wc::filter_window(2)));
    EXPECT_TRUE(wc::topmost(wc::filter_window(3)));
    EXPECT_TRUE(wc::above(wc::filter_window(3), wc::filter_window(2)));
    for (int i = 0; i < 5; ++i) EXPECT_RECT_EQ(kPlaced[i], window_rect(wc::filter_window(i)));
}

}  // namespace
