/*
 * Everything a load could change about one window (rectangle, visibility,
 * styles, layered alpha), read in one go and compared whole, so that a test
 * shows a load left a window exactly as it was, and a failure prints both.
 */
#ifndef QUILLORN_TEST_WINDOW_LOOK_H
#define QUILLORN_TEST_WINDOW_LOOK_H

#include <ostream>
#include <string>

#include "test_helpers.h"

/* Everything a load could change about a window. */
struct WindowLook {
    RECT rect;
    bool visible;
    LONG style, ex_style;
    bool layered_alpha;
    BYTE alpha;

    static WindowLook of(HWND window) {
        WindowLook look = {};
        GetWindowRect(window, &look.rect);
        look.visible = IsWindowVisible(window) != FALSE;
        look.style = GetWindowLongA(window, GWL_STYLE);
        look.ex_style = GetWindowLongA(window, GWL_EXSTYLE);
        DWORD flags = 0;
        look.layered_alpha =
            GetLayeredWindowAttributes(window, nullptr, &look.alpha, &flags) &&
            (flags & LWA_ALPHA);
        if (!look.layered_alpha) look.alpha = 0;
        return look;
    }

    bool operator==(const WindowLook &o) const {
        return same_rect(rect, o.rect) && visible == o.visible &&
               style == o.style && ex_style == o.ex_style &&
               layered_alpha == o.layered_alpha && alpha == o.alpha;
    }
};

inline std::ostream &operator<<(std::ostream &out, const WindowLook &look) {
    return out << rect_text(look.rect) << (look.visible ? " visible" : " hidden")
               << " style " << std::hex << look.style << " ex " << look.ex_style
               << std::dec << " alpha "
               << (look.layered_alpha ? std::to_string(look.alpha) : "none");
}

#endif
