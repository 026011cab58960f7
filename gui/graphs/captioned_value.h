// A caption, a value and a unit on one text line, the value right-aligned in
// a column of reserved width so that several lines keep one value edge.
#pragma once

#include "host/cstring.h"
#include "host/ui/dc.h"

class CaptionedValue {
public:
    CaptionedValue();
    // Measures the caption only when it changes.
    void SetCaption(const CString& text);
    void SetUnit(const CString& text) { unit_ = text; }
    // The value column is at least as wide as the probe in the value font.
    void SetValueWidthProbe(const CString& probe);
    void SetFonts(CFont* caption, CFont* value) { captionFont_ = caption; valueFont_ = value; }
    // The line whose text bottoms are at y; the value font stays selected.
    void Draw(CDC* dc, int x, int y, const CString& valueText) const;

    const CString& Caption() const { return caption_; }
    int CaptionWidth() const { return captionWidth_; }
    int ValueWidth() const { return valueWidth_; }
    int Measurements() const { return measurements_; }

private:
    CString caption_;
    CString unit_;
    int captionWidth_ = 0;
    int valueWidth_ = 0;
    int measurements_ = 0;
    CFont* captionFont_ = nullptr;
    CFont* valueFont_ = nullptr;
};
