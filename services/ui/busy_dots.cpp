#include "services/ui/busy_dots.h"

#include "host/time.h"
#include "host/ui/dc.h"
#include "platform/localisation/text_sections.h"
#include "services/ui/angle_draw.h"

void BusyDots::Start() { start_ = GetTickCount(); }

CString BusyDots::Text() const { return TextAt(GetTickCount() - start_); }

CString BusyDots::TextAt(DWORD elapsed_ms) {
    static const wchar_t* const kDots[] = {L"", L".", L"..", L"..."};
    return kDots[(elapsed_ms / 500) % 4];
}

void paint_busy_dots(CDC& dc, const RECT& rect, const BusyDotsStyle& style, const CString& dots) {
    CBrush background(style.background);
    dc.FillRect(&rect, &background);
    const COLORREF old_color = dc.SetTextColor(style.text);
    const int old_mode = dc.SetBkMode(TRANSPARENT);
    CFont* old_font = style.font != nullptr ? dc.SelectObject(style.font) : nullptr;

    // The dots grow to the right of the centred text, which stays where it is.
    utils::draw_text_with_suffix(dc, rect, k2210::ir_camera_texts().Loading, dots);

    if (old_font != nullptr) dc.SelectObject(old_font);
    dc.SetBkMode(old_mode);
    dc.SetTextColor(old_color);
}
