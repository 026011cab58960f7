#include "gui/graphs/captioned_value.h"

#include <algorithm>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"

CaptionedValue::CaptionedValue() : captionFont_(&theme::fontLarge), valueFont_(&theme::fontLarge) {}

void CaptionedValue::SetCaption(const CString& text) {
    if (text == caption_) return;
    caption_ = text;
    captionWidth_ = measure_text_with_font(captionFont_, caption_).cx;
    ++measurements_;
}

void CaptionedValue::SetValueWidthProbe(const CString& probe) {
    valueWidth_ = measure_text_with_font(valueFont_, probe).cx;
}

void CaptionedValue::Draw(CDC* dc, int x, int y, const CString& valueText) const {
    const UINT oldAlign = dc->SetTextAlign(TA_BOTTOM);
    dc->SelectObject(captionFont_);
    dc->TextOut(x, y, caption_);
    const int w = measure_text_with_font(valueFont_, valueText).cx;
    dc->SelectObject(valueFont_);
    dc->SetTextAlign(TA_BOTTOM | TA_RIGHT);
    const int right = x + captionWidth_ + std::max(valueWidth_, w);
    dc->TextOut(right, y, valueText);
    dc->SetTextAlign(TA_BOTTOM);
    dc->TextOut(right, y, unit_);
    dc->SetTextAlign(oldAlign);
}
