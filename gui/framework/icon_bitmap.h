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
    // background and cut at the rectangle.
    void Draw(CDC* target, const RECT& rect);
    void Release();

    bool empty() const { return width_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    CBitmap bitmap_;
    // The picture copied up by whole pixels for the last fractional enlargement (kept for the
    // next paint).
    std::unique_ptr<CDC> upscaled_;
    std::unique_ptr<CBitmap> upscaledBitmap_;
    int upscaledW_ = 0, upscaledH_ = 0;
    int width_ = 0;
    int height_ = 0;
};
