#include "gui/framework/icon_bitmap.h"

#include <algorithm>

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

    MakeCanvas(w, h);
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
        const CPoint c = r.CenterPoint();
        if (width_ > r.Width() || height_ > r.Height()) {
            // Larger than its key: made smaller in proportion, so the face keeps its rounded
            // corners (cut at the key's edges they showed square).
            const double k = std::min(static_cast<double>(r.Width()) / width_, static_cast<double>(r.Height()) / height_);
            const int w = std::max(1, static_cast<int>(width_ * k + 0.5)), h = std::max(1, static_cast<int>(height_ * k + 0.5));
            const int oldMode = target->SetStretchBltMode(HALFTONE);
            target->StretchBlt(c.x - w / 2, c.y - h / 2, w, h, this, 0, 0, width_, height_, SRCCOPY);
            target->SetStretchBltMode(oldMode);
            return;
        }
        target->BitBlt(c.x - width_ / 2, c.y - height_ / 2, width_, height_, this, 0, 0, SRCCOPY);
    }
}

void IconBitmap::FitInto(int width, int height) {
    if (empty() || width <= 0 || height <= 0 || (width_ <= width && height_ <= height)) return;
    const double k = std::min(static_cast<double>(width) / width_, static_cast<double>(height) / height_);
    const int w = std::max(1, static_cast<int>(width_ * k + 0.5)), h = std::max(1, static_cast<int>(height_ * k + 0.5));
    CDC smaller;
    smaller.CreateCompatibleDC(this);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(this, w, h);
    smaller.SelectObject(&bitmap);
    smaller.SetStretchBltMode(HALFTONE);
    smaller.StretchBlt(0, 0, w, h, this, 0, 0, width_, height_, SRCCOPY);
    Release();
    MakeCanvas(w, h);
    BitBlt(0, 0, w, h, &smaller, 0, 0, SRCCOPY);
}

void IconBitmap::MakeCanvas(int w, int h) {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CreateCompatibleDC(&screen);
    bitmap_.CreateCompatibleBitmap(&screen, w, h);
    SelectObject(&bitmap_);
    width_ = w;
    height_ = h;
}

void IconBitmap::CopyFaded(IconBitmap& source, int keptPercent) {
    Release();
    if (source.empty()) return;
    const int w = source.width(), h = source.height();
    MakeCanvas(w, h);
    const COLORREF ground = source.GetPixel(0, 0);
    const int k = std::clamp(keptPercent, 0, 100);
    auto mix = [k](int g, int c) { return g + (c - g) * k / 100; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = source.GetPixel(x, y);
            SetPixel(x, y, RGB(mix(GetRValue(ground), GetRValue(c)), mix(GetGValue(ground), GetGValue(c)),
                               mix(GetBValue(ground), GetBValue(c))));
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
