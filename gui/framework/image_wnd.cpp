#include "gui/framework/image_wnd.h"

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "services/ui/rect_layout.h"

namespace {
constexpr int kSwipe = 10;

// What went wrong, naming the file: a user who sees the gap knows which picture to put back.
CString picture_error(const wchar_t* what, const std::wstring& file) {
    CString text;
    text.Format(what, k2210::file_name_of(file).c_str());
    return text;
}
}  // namespace

ImageWnd::ImageWnd()
    : font_(key_theme::status_row_font()),
      background_(&graph_colors().backgroundBrush),
      textColor_(graph_colors().textNotSelected) {}

void ImageWnd::Load(const CString& path) { Load(path, CString(k2210::file_name_of(path.GetString()).c_str())); }

void ImageWnd::Load(const CString& path, const CString& caption) {
    path_ = path;
    caption_ = caption;
    image_.Clear();
    const std::wstring file(path.GetString());
    if (file.empty()) {
        errorText_ = L"No picture file given";
    } else if (!k2210::file_exists(file)) {
        errorText_ = picture_error(L"The picture file %s is missing", file);
    } else if (!utils::load_picture(image_, utils::ImageFile{2, file})) {
        errorText_ = picture_error(L"The file %s is no picture that can be shown", file);
    } else {
        errorText_.Empty();
        FitIntoBounds();
    }
    Redraw();
}

void ImageWnd::SetBounds(const RECT& r) {
    bounds_ = r;
    FitIntoBounds();
}

CRect ImageWnd::Fit(const RECT& area) const {
    if (image_.empty()) return CRect(0, 0, 0, 0);
    return utils::fit_box(utils::picture_width(image_), utils::picture_height(image_), area, enlarge,
                          alignBottomRight);
}

void ImageWnd::FitIntoBounds() {
    if (image_.empty() || bounds_.IsRectEmpty() || !GetSafeHwnd()) return;
    const CRect r = Fit(bounds_);
    MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
}

CRect ImageWnd::PictureRect() const { return Fit(imageRect_); }

void ImageWnd::OnSize(UINT type, int cx, int cy) {
    CWndDoubleBuffer::OnSize(type, cx, cy);
    Redraw();
}

void ImageWnd::Draw(CDC& dc) {
    const CRect client(0, 0, m_width, m_height);
    if (background_) dc.FillRect(&client, background_);
    DrawCaption(dc);
    if (imageRect_.Width() <= 0 || imageRect_.Height() <= 0) return;
    if (!errorText_.IsEmpty())
        DrawError(dc);
    else
        DrawImage(dc);
}

void ImageWnd::DrawCaption(CDC& dc) {
    dc.SetTextColor(textColor_);
    dc.SetBkMode(TRANSPARENT);
    if (font_) dc.SelectObject(font_);
    dc.SetTextAlign(TA_LEFT);
    imageRect_ = CRect(0, 0, m_width, m_height);
    if (caption_.IsEmpty()) return;
    const int band = font_height(font_);
    CRect line(0, 0, m_width, band);
    dc.DrawText(caption_, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    imageRect_.top = band;
}

void ImageWnd::DrawError(CDC& dc) {
    CString text = errorText_;
    wrap_text(dc, text, imageRect_.Width(), false);
    CRect r = imageRect_;
    dc.DrawText(text, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

void ImageWnd::DrawImage(CDC& dc) {
    if (image_.empty()) return;
    image_.DrawPlain(dc, Fit(imageRect_));
}

void ImageWnd::OnLButtonDown(UINT flags, CPoint p) {
    downX_ = p.x;
    downY_ = p.y;
    CWndDoubleBuffer::OnLButtonDown(flags, p);
}

void ImageWnd::OnLButtonDblClk(UINT flags, CPoint p) {
    downX_ = p.x;
    downY_ = p.y;
    CWndDoubleBuffer::OnLButtonDblClk(flags, p);
}

void ImageWnd::OnLButtonUp(UINT flags, CPoint p) {
    CWndDoubleBuffer::OnLButtonUp(flags, p);
    if (!galery_) return;
    const int dx = p.x - downX_;
    if (dx < -kSwipe)
        galery_->Next();
    else if (dx > kSwipe)
        galery_->Previous();
}
