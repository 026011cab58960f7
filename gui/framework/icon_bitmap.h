// One icon of the soft keys, the key panel and the key buttons, rendered once
// into a memory bitmap of its own size so that buttons copy it on every paint.
#pragma once

#include <memory>

#include "host/ui/dc.h"
#include "services/ui/pictures.h"

class IconBitmap : public CDC {
public:
    // Renders the picture (its own size; a picture without one takes the default size) on the
    // background brush; mirror 1 flips it left to right. A picture that cannot be loaded leaves
    // the icon empty.
    void Load(const utils::ImageFile& source, int defaultWidth, int defaultHeight, CBrush* background, int mirror);
    // Its own size: copied as it is; on the small display scaled into the rectangle (by whole
    // pixels where it can, so its edges stay sharp); on a large one centred on the button
    // background, made smaller in proportion where it is larger than the rectangle.
    void Draw(CDC* target, const RECT& rect);
    // Made smaller, in proportion, where it is wider or higher than width x height: a large
    // display copies it at its own size, which would otherwise cut its face at the key's edges.
    void FitInto(int width, int height);
    // This icon as `source` with every pixel taken `keptPercent` of the way from the ground (the
    // colour at its top-left corner) to the source's own: a disabled key's face, its glyph dim.
    void CopyFaded(IconBitmap& source, int keptPercent);
    void Release();

    bool empty() const { return width_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    // This DC on a new bitmap of w x h, compatible with the screen.
    void MakeCanvas(int w, int h);
    CBitmap bitmap_;
    // The picture copied up by whole pixels for the last fractional enlargement (kept for the
    // next paint).
    std::unique_ptr<CDC> upscaled_;
    std::unique_ptr<CBitmap> upscaledBitmap_;
    int upscaledW_ = 0, upscaledH_ = 0;
    int width_ = 0;
    int height_ = 0;
};
