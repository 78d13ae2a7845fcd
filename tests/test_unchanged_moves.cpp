/*
 * A load, Gather windows and the rescue after a display change give a
 * window only what changes: a window that keeps its size is moved with
 * SWP_NOSIZE, and so is never asked for its size limits
 * (WM_GETMINMAXINFO); one that keeps its place is resized with SWP_NOMOVE;
 * one that keeps both is left alone. What each window is told is read from
 * the host's own windows (sim().position_messages), in the batch and in
 * the moves one by one that follow a batch that fails; where each window
 * ends up, and in which state, is read from Windows.
 */
#include "monitors.h"

#include <ostream>
#include <tuple>

namespace {

using wc::Start;

RECT at(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

const RECT kStart = wc::kStartRect;   /* A: 240 x 160 at 100, 100 */
const RECT kMain = {20, 20, 820, 620};
const RECT kExdlg = {400, 120, 640, 400};

enum class Action { Load, Gather, DisplayChange };
enum Limits { kNotAsked, kAsked, kEither };

struct UnchangedCase {
    const char *name;
    const char *key;      /* "/main", "/exdlg" or "A", a sizable filter */
    RECT start;           /* its rectangle before, its normal one when maximized */
    Start state;
    Action action;
    const char *line;     /* the workspace's line for it, for a load */
    RECT placed;          /* its normal rectangle after */
    bool maximized;       /* after */
    /* What each WM_WINDOWPOSCHANGING the action brings keeps, in order:
     * "size" (SWP_NOSIZE alone), "place" (SWP_NOMOVE alone), "both" or
     * "neither"; "" for none at all; null where Windows' own handling of a
     * state decides. */
    const char *told;
    Limits limits;        /* whether the window was asked for its limits */
};

void PrintTo(const UnchangedCase &c, std::ostream *os) { *os << c.name; }

const UnchangedCase kCases[] = {
    {"SizeStays", "A", kStart, Start::Normal, Action::Load, "1 300 200 240 160",
     at(300, 200, 240, 160), false, "size", kNotAsked},
    {"PositionStays", "A", kStart, Start::Normal, Action::Load, "1 100 100 300 200",
     at(100, 100, 300, 200), false, "place", kAsked},
    {"BothStay", "A", kStart, Start::Normal, Action::Load, "1 100 100 240 160", kStart, false,
     "", kNotAsked},
    {"BothChange", "A", kStart, Start::Normal, Action::Load, "1 300 200 300 200",
     at(300, 200, 300, 200), false, "neither", kAsked},
    {"MainSizeStays", "/main", kMain, Start::Normal, Action::Load, "1 60 40 800 600",
     at(60, 40, 800, 600), false, "size", kNotAsked},
    {"MainPositionStays", "/main", kMain, Start::Normal, Action::Load, "1 20 20 700 500",
     at(20, 20, 700, 500), false, "place", kAsked},
    /* The dialog is never resized, whatever its line says. */
    {"ExdlgMoved", "/exdlg", kExdlg, Start::Normal, Action::Load, "1 500 200 50 50",
     at(500, 200, 240, 280), false, "size", kNotAsked},
    {"ExdlgInPlace", "/exdlg", kExdlg, Start::Normal, Action::Load, "1 400 120 50 50", kExdlg,
     false, "", kNotAsked},
    /* Brought back within reach by the load, at the size the line gives. */
    {"BroughtBackKeepingTheSize", "A", kStart, Start::Normal, Action::Load,
     "1 5000 100 240 160", at(1040, 100, 240, 160), false, "size", kNotAsked},
    /* Maximized windows take their normal rectangles through the placement
     * record, restored first where they are maximized anew; one that stays
     * maximized where it is keeps its size. */
    {"MaximizedWhereItWas", "A", kStart, Start::Maximized, Action::Load, "5 100 100 240 160",
     kStart, true, "", kNotAsked},
    {"MaximizedNormalRectMoved", "A", kStart, Start::Maximized, Action::Load,
     "5 300 200 240 160", at(300, 200, 240, 160), true, nullptr, kNotAsked},
    {"MaximizedRestored", "A", kStart, Start::Maximized, Action::Load, "1 300 200 240 160",
     at(300, 200, 240, 160), false, nullptr, kEither},
    {"Maximizes", "A", kStart, Start::Normal, Action::Load, "5 100 100 240 160", kStart, true,
     nullptr, kEither},
    {"GatherKeepsTheSize", "A", at(3000, 100, 240, 160), Start::Normal, Action::Gather, nullptr,
     at(1040, 100, 240, 160), false, "size", kNotAsked},
    {"GatherShrinksALargerWindow", "A", at(2000, 0, 1290, 1030), Start::Normal,
     Action::Gather, nullptr, at(0, 0, 1280, 1024), false, "neither", kAsked},
    {"GatherMovesTheDialog", "/exdlg", at(3000, 50, 240, 280), Start::Normal, Action::Gather,
     nullptr, at(1040, 50, 240, 280), false, "size", kNotAsked},
    {"RescueKeepsTheSize", "A", at(3000, 100, 240, 160), Start::Normal, Action::DisplayChange,
     nullptr, at(1040, 100, 240, 160), false, "size", kNotAsked},
    {"RescueOfTheMainWindow", "/main", at(-1000, -1000, 800, 600), Start::Normal,
     Action::DisplayChange, nullptr, at(0, 0, 800, 600), false, "size", kNotAsked},
};

/* The batch made, or failing as a whole and its moves made one by one. */
enum class Batch { Made, EndFails };

void PrintTo(Batch batch, std::ostream *os) {
    *os << (batch == Batch::Made ? "in the batch" : "one by one");
}

class UnchangedMoves
    : public SimTest,
      public ::testing::WithParamInterface<std::tuple<UnchangedCase, Batch>> {
protected:
    const UnchangedCase &Case() { return std::get<0>(GetParam()); }

    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A")};
        const UnchangedCase &c = Case();
        if (!c.line) return config;
        return wc::with_workspace(config, {{c.key[0] == '/' ? c.key : key_of(c.key), c.line}});
    }

    HWND Window() {
        const std::string key = Case().key;
        if (key == "/main") return sim().main;
        if (key == "/exdlg") return sim().exdlg;
        return wc::filter_window(0);
    }
};

/* The kept parts of each WM_WINDOWPOSCHANGING, as the case spells them. */
std::string told(HWND window) {
    std::string text;
    for (UINT flags : sim().position_messages[window].changing_flags) {
        UINT kept = flags & (SWP_NOMOVE | SWP_NOSIZE);
        text += text.empty() ? "" : " ";
        text += kept == SWP_NOSIZE ? "size"
                : kept == SWP_NOMOVE ? "place"
                : kept ? "both"
                       : "neither";
    }
    return text;
}

TEST_P(UnchangedMoves, TellTheWindowOnlyWhatChanges) {
    SKIP_UNLESS_ONE_MONITOR();
    const UnchangedCase &c = Case();
    HWND window = Window();
    SetWindowPos(window, nullptr, c.start.left, c.start.top, c.start.right - c.start.left,
                 c.start.bottom - c.start.top, SWP_NOZORDER | SWP_NOACTIVATE);
    wc::bring_to(window, c.state);
    sim_pump();
    ASSERT_EQ(rect_text(c.start), rect_text(wc::normal_rect(window)));
    ASSERT_TRUE(sim_watch_batches());
    if (std::get<1>(GetParam()) == Batch::EndFails) sim().batches.failing_end = 1;
    sim().position_messages.clear();

    switch (c.action) {
    case Action::Load: sim_command(IDM_WORKSPACE_FIRST); break;
    case Action::Gather: sim_command(IDM_GATHER_WINDOWS); break;
    case Action::DisplayChange: sim_display_change(); break;
    }
    const SimPositionMessages seen = sim().position_messages[window];
    if (c.told) {
        EXPECT_EQ(c.told, told(window));
    }
    if (c.limits != kEither) {
        EXPECT_EQ(c.limits == kAsked, seen.min_max_queries > 0);
    }
    sim_pump();

    EXPECT_EQ(c.maximized, IsZoomed(window) != FALSE);
    EXPECT_RECT_EQ(c.placed, wc::normal_rect(window));
    if (!c.maximized) {
        EXPECT_RECT_EQ(c.placed, window_rect(window));
    }
    EXPECT_EQ(0, total_closes());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnchangedMoves,
    ::testing::Combine(::testing::ValuesIn(kCases),
                       ::testing::Values(Batch::Made, Batch::EndFails)),
    [](const ::testing::TestParamInfo<std::tuple<UnchangedCase, Batch>> &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Batch::Made ? "InTheBatch" : "OneByOne");
    });

}  // namespace
