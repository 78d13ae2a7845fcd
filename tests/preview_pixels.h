/*
 * A picture of an arrangement as pixels: a memory bitmap of a known size
 * that the drawing function (or the Manage dialog, through WM_DRAWITEM)
 * draws into, read back pixel by pixel, and where the picture's scale puts
 * a point of the screen. The drawing tests and the dialog's share it.
 */
#ifndef QUILLORN_TEST_PREVIEW_PIXELS_H
#define QUILLORN_TEST_PREVIEW_PIXELS_H

#include <windows.h>

#include <algorithm>
#include <cstdint>

/* A 32-bit top-down bitmap in a memory DC, with a font without
 * antialiasing selected, so that text pixels have the text colour. */
class Canvas {
public:
    Canvas(int width, int height, int font_height = 12) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits_),
                                   nullptr, 0);
        old_bitmap_ = SelectObject(dc_, bitmap_);
        font_ = CreateFontW(-font_height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                            NONANTIALIASED_QUALITY, 0, L"MS Shell Dlg");
        old_font_ = SelectObject(dc_, font_);
    }
    ~Canvas() {
        SelectObject(dc_, old_font_);
        SelectObject(dc_, old_bitmap_);
        DeleteObject(font_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    HDC dc() const { return dc_; }
    RECT rect() const { return {0, 0, width_, height_}; }
    bool ready() const { return dc_ && bits_; }
    /* As a COLORREF; CLR_INVALID outside. */
    COLORREF at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
        GdiFlush();
        uint32_t p = bits_[y * width_ + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    /* Pixels of `colour` in the rectangle. */
    int count(const RECT &r, COLORREF colour) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += at(x, y) == colour;
        return n;
    }
    bool same_pixels(const Canvas &other) const {
        GdiFlush();
        return width_ == other.width_ && height_ == other.height_ &&
               std::equal(bits_, bits_ + width_ * height_, other.bits_);
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_bitmap_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ old_font_ = nullptr;
    uint32_t *bits_ = nullptr;
};

/* Where the picture puts the screen's points: the arrangement's bounds
 * scaled to fit the target less a margin of 4 pixels, centred. */
struct PictureScale {
    RECT bounds;
    int num, den, x, y;
    PictureScale(const RECT &target, const RECT &b) : bounds(b) {
        int w = target.right - target.left - 8, h = target.bottom - target.top - 8;
        int bw = b.right - b.left, bh = b.bottom - b.top;
        bool by_width = static_cast<long long>(w) * bh <= static_cast<long long>(h) * bw;
        num = by_width ? w : h;
        den = by_width ? bw : bh;
        x = target.left + 4 + (w - MulDiv(bw, num, den)) / 2;
        y = target.top + 4 + (h - MulDiv(bh, num, den)) / 2;
    }
    POINT at(int sx, int sy) const {
        return {x + MulDiv(sx - bounds.left, num, den), y + MulDiv(sy - bounds.top, num, den)};
    }
    RECT of(const RECT &r) const {
        POINT a = at(r.left, r.top), b = at(r.right, r.bottom);
        return {a.x, a.y, b.x, b.y};
    }
};

#endif
