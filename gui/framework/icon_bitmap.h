// One icon of the soft keys, the key panel and the key buttons, rendered once
// into a memory bitmap of its own size so that buttons copy it on every paint.
#pragma once

#include "host/ui/dc.h"
#include "services/ui/pictures.h"

class IconBitmap : public CDC {
public:
    // Renders the picture (its own size; a picture without one takes the default size) on the
    // background brush; mirror 1 flips it left to right. A picture that cannot be loaded leaves
    // the icon empty.
    void Load(const utils::ImageFile& source, int defaultWidth, int defaultHeight, CBrush* background, int mirror);
    // Its own size: copied as it is; on the small display scaled into the rectangle; on a large one
    // centred on the button background and cut at the rectangle.
    void Draw(CDC* target, const RECT& rect);
    void Release();

    bool empty() const { return width_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    CBitmap bitmap_;
    int width_ = 0;
    int height_ = 0;
};
