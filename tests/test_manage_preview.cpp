/*
 * The picture in the Manage workspaces dialog, driven as a user drives it:
 * rows selected, the setup choice changed by the keyboard, the view "Where
 * it will go" switched on. The picture is read back by having the dialog
 * draw it into a memory bitmap (its WM_DRAWITEM), and told from the
 * arrangement through the scale: the workspace's own setup, the setup
 * chosen, and today's monitors with each window where a restore then puts
 * it, nothing moved meanwhile. Also its name for screen readers, its
 * place in the tab order, high-contrast colours, and a display change
 * through the plug-in window.
 */
#include "preview_pixels.h"
#include "quillorn.h"
#include "undo_ui.h"
#include "monitors.h"

namespace {

const RECT kToday = mon::kPrimary;
const RECT kDeskSecond = {1280, 0, 2560, 1024};

::Setup setup_of(std::vector<RECT> monitors) {
    ::Setup s = {};
    s.count = static_cast<int>(monitors.size());
    for (int i = 0; i < s.count; ++i) s.monitors[i] = {monitors[i], monitors[i]};
    return s;
}

struct Line {
    std::string key, value;
};

std::string lines_of(const std::vector<Line> &lines) {
    std::string text;
    for (const Line &l : lines) text += l.key + "=" + l.value + "\r\n";
    return text;
}

/* The setup line `key` vouching for `lines`. */
std::string setup_line(const std::string &key, DWORD sequence, const ::Setup &setup,
                       const std::vector<Line> &lines) {
    std::vector<DWORD> sums;
    for (const Line &l : lines) {
        const char *ordinary = l.key.c_str();
        int length = static_cast<int>(l.key.size());
        if (key_variant(ordinary, length, &ordinary)) length -= 2;
        sums.push_back(line_sum(ordinary, length, l.value.data(), static_cast<int>(l.value.size())));
    }
    std::string text(setup_line_room(static_cast<int>(sums.size())), '\0');
    text.resize(format_setup_line(&text[0], sequence, &setup, sums.data(),
                                  static_cast<int>(sums.size())));
    return key + "=" + text + "\r\n";
}

/* "Two": saved on today's monitor, and as variant 1 on a desk with a
 * second monitor on the right. "Away": saved only on that desk, its main
 * window on the second monitor, which is gone today. "Desk first": saved
 * on the desk last, and before that on today's monitor, as variant 1. */
const std::vector<Line> kTodayLines = {{"/main", "1 100 100 600 400"}};
const std::vector<Line> kDeskLines = {{"/1/main", "1 1400 100 600 400"}};
const std::vector<Line> kAwayLines = {{"/main", "1 1500 300 500 300"}};
const std::vector<Line> kLaptopLines = {{"/1/main", "1 50 60 700 500"}};

std::string preview_file() {
    ::Setup today = setup_of({kToday}), desk = setup_of({kToday, kDeskSecond});
    return "[Two]\r\n" + lines_of(kTodayLines) + setup_line("/setup", 5, today, kTodayLines) +
           lines_of(kDeskLines) + setup_line("/1/setup", 3, desk, kDeskLines) + "[" +
           japanese_name() + "]\r\n" + lines_of(kAwayLines) +
           setup_line("/setup", 7, desk, kAwayLines) + "[Desk first]\r\n" +
           lines_of(kAwayLines) + setup_line("/setup", 9, desk, kAwayLines) +
           lines_of(kLaptopLines) + setup_line("/1/setup", 4, today, kLaptopLines);
}

class ManagePreview : public SimTest {
protected:
    SimConfig Config() override { return with_ini(preview_file()); }
    void TearDown() override {
        SimTest::TearDown();
        std::string error;
        if (work_changed_) {
            EXPECT_TRUE(sim_set_work_area(RECT{}, error)) << error;
        }
    }
    bool work_changed_ = false;
};

HWND picture(HWND dialog) { return GetDlgItem(dialog, IDC_MANAGE_PREVIEW); }
HWND choice(HWND dialog) { return GetDlgItem(dialog, IDC_MANAGE_SETUP_CHOICE); }

/* The picture as the dialog draws it, at the control's size. */
void draw(HWND dialog, Canvas &canvas) {
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_STATIC;
    item.CtlID = IDC_MANAGE_PREVIEW;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = picture(dialog);
    item.hDC = canvas.dc();
    item.rcItem = canvas.rect();
    SendMessageW(dialog, WM_DRAWITEM, IDC_MANAGE_PREVIEW, reinterpret_cast<LPARAM>(&item));
}

RECT picture_rect(HWND dialog) {
    RECT r = {};
    GetClientRect(picture(dialog), &r);
    return r;
}

/* Whether the picture, drawn now, fills the middle of `window` (screen
 * coordinates) as a shown window, with the arrangement's bounds. */
bool fills(HWND dialog, const RECT &bounds, const RECT &window) {
    RECT r = picture_rect(dialog);
    Canvas canvas(r.right, r.bottom);
    draw(dialog, canvas);
    POINT p = PictureScale(r, bounds).at((window.left + window.right) / 2,
                                         window.top + 3 * (window.bottom - window.top) / 4);
    return canvas.at(p.x, p.y) == GetSysColor(COLOR_HIGHLIGHT);
}

RECT rect_of(const Line &line) {
    int shown, x, y, w, h;
    sscanf(line.value.c_str(), "%d %d %d %d %d", &shown, &x, &y, &w, &h);
    return {x, y, x + w, y + h};
}

std::vector<std::wstring> choice_items(HWND dialog) {
    std::vector<std::wstring> items;
    int count = static_cast<int>(SendMessageW(choice(dialog), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring text(SendMessageW(choice(dialog), CB_GETLBTEXTLEN, i, 0) + 1, L'\0');
        text.resize(SendMessageW(choice(dialog), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&text[0])));
        items.push_back(text);
    }
    return items;
}

/* The picture's window text names it for screen readers; it takes no
 * focus, the setup choice and the view's check box do, in that order. */
TEST_F(ManagePreview, IsNamedAndNoFocusStop) {
    in_manage_dialog([](HWND dialog) {
        /* "「NAME」のプレビュー" in Japanese. */
        auto preview_of = [](const std::wstring &name) {
            return ui_wide(L"Preview of " + name,
                           L"\u300C" + name + L"\u300D\u306E\u30D7\u30EC\u30D3\u30E5\u30FC");
        };
        select_row(dialog, 0);
        EXPECT_EQ(window_wtext(picture(dialog)), preview_of(L"Two"));
        select_row(dialog, 1);
        EXPECT_EQ(window_wtext(picture(dialog)), preview_of(sim_wide(japanese_name())));
        EXPECT_FALSE(GetWindowLongW(picture(dialog), GWL_STYLE) & WS_TABSTOP);
        HWND locked = GetDlgItem(dialog, IDC_MANAGE_LOCKED);
        HWND where = GetDlgItem(dialog, IDC_MANAGE_WHERE);
        select_row(dialog, 0);
        EXPECT_EQ(GetNextDlgTabItem(dialog, locked, FALSE), choice(dialog));
        EXPECT_EQ(GetNextDlgTabItem(dialog, choice(dialog), FALSE), where);
    });
}

/* The setups as the dialog names them, the one a restore uses today
 * first; another chosen by the arrow key draws its own arrangement on
 * its own monitors. */
TEST_F(ManagePreview, ShowsTheSetupChosen) {
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 0);
        std::vector<std::wstring> items = choice_items(dialog);
        ASSERT_EQ(items.size(), 2u);
        std::wstring listed = window_wtext(GetDlgItem(dialog, IDC_MANAGE_SETUPS));
        for (const std::wstring &item : items) EXPECT_NE(listed.find(item), std::wstring::npos);
        EXPECT_NE(items[0], items[1]);
        EXPECT_TRUE(IsWindowEnabled(choice(dialog)));
        EXPECT_EQ(items[SendMessageW(choice(dialog), CB_GETCURSEL, 0, 0)], L"1280x1024");
        EXPECT_TRUE(fills(dialog, kToday, rect_of(kTodayLines[0])));
        EXPECT_FALSE(fills(dialog, kToday, rect_of(kDeskLines[0])));

        SetFocus(choice(dialog));
        int other = SendMessageW(choice(dialog), CB_GETCURSEL, 0, 0) == 0 ? VK_DOWN : VK_UP;
        SendMessageW(choice(dialog), WM_KEYDOWN, other, 0);
        SendMessageW(choice(dialog), WM_KEYUP, other, 0);
        EXPECT_NE(items[SendMessageW(choice(dialog), CB_GETCURSEL, 0, 0)], L"1280x1024");
        RECT desk = {0, 0, 2560, 1024};
        EXPECT_TRUE(fills(dialog, desk, rect_of(kDeskLines[0])));
        EXPECT_FALSE(fills(dialog, desk, rect_of(kTodayLines[0])));
        /* Another row and back: the choice starts again from today's. */
        select_row(dialog, 1);
        select_row(dialog, 0);
        EXPECT_EQ(items[SendMessageW(choice(dialog), CB_GETCURSEL, 0, 0)], L"1280x1024");
        /* Today's setup listed after the latest save's, and chosen. */
        select_row(dialog, 2);
        items = choice_items(dialog);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(SendMessageW(choice(dialog), CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(items[1], L"1280x1024");
        EXPECT_TRUE(fills(dialog, kToday, rect_of(kLaptopLines[0])));
    });
}

/* "Where it will go" draws today's monitor with the window where the
 * restore then puts it, and moves nothing; the saved view draws it on the
 * monitor it was saved on. */
TEST_F(ManagePreview, WhereItWillGoIsWhereTheRestorePutsIt) {
    SKIP_UNLESS_ONE_MONITOR();
    HWND main = sim().main;
    RECT before = window_rect(main);
    Canvas where(1, 1);
    RECT drawn = {};
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 1);
        EXPECT_FALSE(IsWindowEnabled(choice(dialog)));
        RECT desk = {0, 0, 2560, 1024};
        EXPECT_TRUE(fills(dialog, desk, rect_of(kAwayLines[0])));
        click(dialog, IDC_MANAGE_WHERE);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MANAGE_WHERE), BST_CHECKED);
        drawn = picture_rect(dialog);
        where.~Canvas();
        new (&where) Canvas(drawn.right, drawn.bottom);
        draw(dialog, where);
        EXPECT_TRUE(same_rect(window_rect(main), before));
    });
    EXPECT_TRUE(same_rect(window_rect(main), before));
    open_workspace(1);
    RECT after = window_rect(main);
    ASSERT_FALSE(same_rect(after, before));
    POINT p = PictureScale(drawn, kToday).at((after.left + after.right) / 2,
                                             after.top + 3 * (after.bottom - after.top) / 4);
    EXPECT_EQ(where.at(p.x, p.y), GetSysColor(COLOR_HIGHLIGHT));
    POINT saved = PictureScale(drawn, kToday).at(1750, 550);
    EXPECT_NE(where.at(saved.x, saved.y), GetSysColor(COLOR_HIGHLIGHT));
}

/* Colours a high-contrast theme sets are the picture's. */
TEST_F(ManagePreview, TakesTheSystemsColours) {
    int ids[] = {COLOR_WINDOW, COLOR_HIGHLIGHT};
    COLORREF old[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_HIGHLIGHT)};
    COLORREF high[] = {RGB(0, 0, 0), RGB(26, 235, 255)};
    ASSERT_TRUE(SetSysColors(2, ids, high));
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 0);
        EXPECT_TRUE(fills(dialog, kToday, rect_of(kTodayLines[0])));
        RECT r = picture_rect(dialog);
        Canvas canvas(r.right, r.bottom);
        draw(dialog, canvas);
        POINT p = PictureScale(r, kToday).at(1000, 800);
        EXPECT_EQ(canvas.at(p.x, p.y), RGB(0, 0, 0));
    });
    SetSysColors(2, ids, old);
}

/* Today's monitors drawn anew when the plug-in window hears of a display
 * change, and not before. */
TEST_F(ManagePreview, RedrawsOnADisplayChange) {
    SKIP_UNLESS_ONE_MONITOR();
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_WHERE);
        RECT r = picture_rect(dialog);
        POINT low = PictureScale(r, kToday).at(640, 1000);
        auto at_low = [&] {
            Canvas canvas(r.right, r.bottom);
            draw(dialog, canvas);
            return canvas.at(low.x, low.y);
        };
        EXPECT_EQ(at_low(), GetSysColor(COLOR_WINDOW));
        std::string error;
        work_changed_ = true;
        ASSERT_TRUE(sim_set_work_area(RECT{0, 0, 1280, 900}, error)) << error;
        sim_display_change();
        EXPECT_EQ(at_low(), GetSysColor(COLOR_3DSHADOW));
    });
}

/* At 144 DPI, in a Wine prefix of its own (scripts/test.sh): the labels
 * in the dialog's font, which scales with the system's, each inside its
 * window's first line. Skips at any other DPI. */
TEST_F(ManagePreview, Dpi144LabelsScaleWithTheDialogsFont) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (dpi != 144) GTEST_SKIP() << "the display has " << dpi << " DPI, not 144";
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 0);
        HDC dc = GetDC(dialog);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics;
        ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        /* 9 points at 144 DPI: 18 pixels from the top of one line to the
         * next, where 96 DPI gives 12. */
        EXPECT_GE(metrics.tmHeight, 16);
        RECT r = picture_rect(dialog);
        Canvas canvas(r.right, r.bottom);
        draw(dialog, canvas);
        RECT window = PictureScale(r, kToday).of(rect_of(kTodayLines[0]));
        COLORREF text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        int first = -1, last = -1;
        for (int y = window.top; y < window.bottom; ++y) {
            RECT row = {window.left + 1, y, window.right - 1, y + 1};
            if (canvas.count(row, text) == 0) continue;
            if (first < 0) first = y;
            last = y;
        }
        ASSERT_GE(first, 0);
        EXPECT_GE(first, window.top + 2);
        EXPECT_LT(last, window.top + 2 + metrics.tmHeight);
        /* Taller than the whole line of a 96-DPI label could be. */
        EXPECT_GE(last - first + 1, metrics.tmAscent / 2);
    });
}

}  // namespace
