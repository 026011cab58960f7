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
        const int kx = (r.Width() + width_ - 1) / width_, ky = (r.Height() + height_ - 1) / height_;
        const bool whole = r.Width() == kx * width_ && r.Height() == ky * height_;
        if (whole) {
            // A whole multiple: each pixel copied into a block, edges as crisp as the picture's own.
            const int oldMode = target->SetStretchBltMode(COLORONCOLOR);
            target->StretchBlt(r.left, r.top, r.Width(), r.Height(), this, 0, 0, width_, height_, SRCCOPY);
            target->SetStretchBltMode(oldMode);
        } else if (kx >= 2 && ky >= 2) {
            // Enlarged by a fraction: filtering the small picture up blurs every edge over the
            // whole factor, so it is first copied up by whole pixels to the next multiple and only
            // that filtered down; an edge then blurs by at most a pixel.
            if (!upscaled_ || upscaledW_ != width_ * kx || upscaledH_ != height_ * ky) {
                upscaled_ = std::make_unique<CDC>();
                upscaledBitmap_ = std::make_unique<CBitmap>();
                upscaledW_ = width_ * kx;
                upscaledH_ = height_ * ky;
                upscaled_->CreateCompatibleDC(this);
                upscaledBitmap_->CreateCompatibleBitmap(this, upscaledW_, upscaledH_);
                upscaled_->SelectObject(upscaledBitmap_.get());
                upscaled_->SetStretchBltMode(COLORONCOLOR);
                upscaled_->StretchBlt(0, 0, upscaledW_, upscaledH_, this, 0, 0, width_, height_, SRCCOPY);
            }
            const int oldMode = target->SetStretchBltMode(HALFTONE);
            target->StretchBlt(r.left, r.top, r.Width(), r.Height(), upscaled_.get(), 0, 0, upscaledW_, upscaledH_, SRCCOPY);
            target->SetStretchBltMode(oldMode);
        } else {
            // Made smaller (or barely larger): filtered, as pixels dropped or doubled here and
            // there would show stairs along its edges.
            const int oldMode = target->SetStretchBltMode(HALFTONE);
            target->StretchBlt(r.left, r.top, r.Width(), r.Height(), this, 0, 0, width_, height_, SRCCOPY);
            target->SetStretchBltMode(oldMode);
        }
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
    upscaled_.reset();
    upscaledBitmap_.reset();
    upscaledW_ = upscaledH_ = 0;
    bitmap_.DeleteObject();
    DeleteDC();
    width_ = height_ = 0;
}
