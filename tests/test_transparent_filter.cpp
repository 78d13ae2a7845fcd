/*
 * The one host filter whose window a load always makes fully transparent,
 * whatever its line says, and only that one (a name one byte short or of
 * another frame rate is any other filter); a save writes its placement as
 * any other's.
 */
#include "setups.h"
#include "window_look.h"
#include "workspace_ui.h"

namespace {

/* The host filter whose window is always made fully transparent, by its
 * name in code page 932: the bytes are the same under every code page. */
const std::string kTransparentName =
    "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B" "24fps";

bool fully_transparent(HWND window) {
    BYTE alpha = 255;
    DWORD flags = 0;
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED) &&
           GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) &&
           (flags & LWA_ALPHA) && alpha == 0;
}

}  // namespace

/* ---- The always-transparent filter ---- */

struct TransparentCase {
    const char *label;
    std::string name;
    std::string value;
    bool forced;        /* ends fully transparent */
    RECT rect;          /* where the window ends */
    int alpha;          /* when not forced: the alpha it keeps, -1 none */
};

const RECT kTransparentStart = {100, 100, 340, 260};

class TransparentFilter : public SimTest,
                          public ::testing::WithParamInterface<TransparentCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {filter_config(GetParam().name, kTransparentStart)};
        return with_ini("[W]\r\n\"" + GetParam().name + "\"=" +
                            GetParam().value + "\r\n",
                        config);
    }
};

TEST_P(TransparentFilter, EndsAsTheKeyAndValueSay) {
    const TransparentCase &c = GetParam();
    HWND window = sim().filters[0].window;
    WindowLook before = WindowLook::of(window);
    open_workspace(0);
    WindowLook after = WindowLook::of(window);

    EXPECT_TRUE(same_rect(after.rect, c.rect)) << rect_text(after.rect);
    EXPECT_EQ(after.visible, before.visible);
    EXPECT_EQ(sim().filters[0].close_count, 0);
    EXPECT_EQ(after.style, before.style);
    if (c.forced) {
        EXPECT_TRUE(fully_transparent(window)) << after;
        EXPECT_EQ(after.ex_style, before.ex_style | WS_EX_LAYERED);
    } else if (c.alpha < 0) {
        EXPECT_FALSE(after.ex_style & WS_EX_LAYERED) << after;
    } else {
        EXPECT_TRUE(after.layered_alpha) << after;
        EXPECT_EQ(after.alpha, c.alpha);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TransparentFilter,
    ::testing::Values(
        TransparentCase{"SixthField255", kTransparentName, "1 10 20 300 200 255",
                        true, sized(10, 20, 300, 200), 0},
        TransparentCase{"NoSixthField", kTransparentName, "1 10 20 300 200",
                        true, sized(10, 20, 300, 200), 0},
        /* Nothing to place: only the transparency. */
        TransparentCase{"EmptyValue", kTransparentName, "", true,
                        kTransparentStart, 0},
        TransparentCase{"OtherFilter", "Levels", "1 10 20 300 200 255", false,
                        sized(10, 20, 300, 200), 255},
        TransparentCase{"OtherFilterEmptyValue", "Levels", "", false,
                        kTransparentStart, -1},
        TransparentCase{"OneByteShort",
                        "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B" "24fp",
                        "1 10 20 300 200", false, sized(10, 20, 300, 200), -1},
        TransparentCase{"OtherFrameRate",
                        "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B" "30fps",
                        "1 10 20 300 200", false, sized(10, 20, 300, 200), -1}),
    [](const ::testing::TestParamInfo<TransparentCase> &info) {
        return std::string(info.param.label);
    });

class TransparentFilterSave : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {filter_config(kTransparentName, sized(10, 20, 300, 200))};
        return config;
    }
};

TEST_F(TransparentFilterSave, WritesItsPlacementLikeAnyOther) {
    ASSERT_EQ(save_as("W").error, "");
    EXPECT_EQ(section_bytes(sim_ini_bytes(), "W"),
              "[W]\r\n" + setups::saved("/main=1 20 20 800 600\r\n/exdlg=1 400 120 240 280\r\n\"" +
                                         kTransparentName + "\"=1 10 20 300 200\r\n"));
}
