#include "gui/framework/icon_bitmap.h"

#include "gui/framework/ui_theme.h"

void IconBitmap::Load(const utils::ImageFile& source, int defaultWidth, int defaultHeight, CBrush* background,
                      int mirror) {
    Release();
    utils::Picture picture;
    if (!utils::load_picture(picture, source)) return;
    // Raster pictures bring their size; a metafile would take the default one.
    const bool raster = picture.bitmap() != nullptr;
    const int w = raster ? utils::picture_width(picture) : defaultWidth;
    const int h = raster ? utils::picture_height(picture) : defaultHeight;
    if (w <= 0 || h <= 0) return;

    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CreateCompatibleDC(&screen);
    bitmap_.CreateCompatibleBitmap(&screen, w, h);
    SelectObject(&bitmap_);
    width_ = w;
    height_ = h;
    const CRect r(0, 0, w, h);
    if (background) {
        FillRect(&r, background);
        FrameRect(&r, background);
    }
    if (mirror == 1) {
        const int oldMode = SetGraphicsMode(GM_ADVANCED);
        XFORM old;
        GetWorldTransform(&old);
        XFORM flip;
        flip.eM11 = -1;
        flip.eDx = static_cast<float>(w);
        SetWorldTransform(&flip);
        picture.Draw(*this, r, theme::transparentColorKey);
        SetWorldTransform(&old);
        SetGraphicsMode(oldMode);
    } else {
        picture.Draw(*this, r, theme::transparentColorKey);
    }
}

void IconBitmap::Draw(CDC* target, const RECT& rect) {
    if (!target || empty()) return;
    const CRect r(rect);
    if (r.Width() == width_ && r.Height() == height_) {
        target->BitBlt(r.left, r.top, width_, height_, this, 0, 0, SRCCOPY);
    } else if (theme::displayType < 2) {
        // Filtered: an icon stretched pixel by pixel shows stairs along its edges.
        const int oldMode = target->SetStretchBltMode(HALFTONE);
        target->StretchBlt(r.left, r.top, r.Width(), r.Height(), this, 0, 0, width_, height_, SRCCOPY);
        target->SetStretchBltMode(oldMode);
    } else {
        target->FillRect(&r, theme::buttonBackgroundBrush);
        const int saved = target->SaveDC();
        target->IntersectClipRect(&r);
        const CPoint c = r.CenterPoint();
        target->BitBlt(c.x - width_ / 2, c.y - height_ / 2, width_, height_, this, 0, 0, SRCCOPY);
        target->RestoreDC(saved);
    }
}

void IconBitmap::Release() {
    bitmap_.DeleteObject();
    DeleteDC();
    width_ = height_ = 0;
}
