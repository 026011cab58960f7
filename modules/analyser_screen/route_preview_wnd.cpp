#include "modules/analyser_screen/route_preview_wnd.h"

#include "core/text/encoding.h"
#include "gui/framework/list_box.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_trend_wideband.h"
#include "platform/format/enum_text.h"
#include "platform/format/numeric_text.h"
#include "platform/format/unit_symbols.h"
#include "services/ui/angle_draw.h"

namespace {

constexpr UINT kLeftText = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr UINT kRightText = DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

CString value_text(double value) { return format_graph_value(value, false); }

}  // namespace

RoutePreviewWnd::RoutePreviewWnd(MyListBox& list, k2210::BufferProject& project)
    : summaries_(project), background_(list.GetBackgroundBrush()), list_(&list),
      self_(std::make_shared<RoutePreviewWnd*>(this)) {
    TakeFonts();
    Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, list.GetAreaRight(), list.GetParent(), 1);
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const std::weak_ptr<RoutePreviewWnd*> self = self_;
    list.AddSelectionListener([self](MyCellBox& box) {
        if (auto p = self.lock()) (*p)->OnListSelection(box);
    });
    list.AddPositionListener([self](MyCellBox& box) {
        if (auto p = self.lock()) (*p)->OnListLayout(box);
    });
    list.AddDestroyListener([self](MyCellBox&) {
        if (auto p = self.lock()) (*p)->list_ = nullptr;
    });
    OnListSelection(list);
}

RoutePreviewWnd::~RoutePreviewWnd() {
    self_.reset();
    left_.Clear();
    right_.Clear();
    if (GetSafeHwnd()) DestroyWindow();
}

void RoutePreviewWnd::TakeFonts() {
    normalFont_ = theme::fontTable.fonts[static_cast<std::size_t>(fontSize_)];
    boldFont_ = theme::fontTableBold.fonts[static_cast<std::size_t>(fontSize_)];
}

void RoutePreviewWnd::OnListSelection(MyCellBox& list) {
    const int selected = list.GetSelectedIndex();
    if (selected < 0) {
        ShowSummaries({});
        return;
    }
    ShowSummaries(summaries_.Collect(list.GetSelectedId()));
}

void RoutePreviewWnd::OnListLayout(MyCellBox&) {
    if (list_ == nullptr || !list_->GetSafeHwnd() || !GetSafeHwnd()) return;
    const CRect r = list_->GetAreaRight();
    MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
}

bool RoutePreviewWnd::Fits() {
    WINDOWPLACEMENT wp{};
    if (GetSafeHwnd()) GetWindowPlacement(&wp);
    const CRect area(wp.rcNormalPosition);
    const CSize l = left_.Measure(), r = right_.Measure();
    return l.cx <= area.Width() && l.cy <= area.Height() && r.cx <= area.Width() && r.cy <= area.Height();
}

void RoutePreviewWnd::ShowSummaries(const std::vector<k2210::CellSummary>& summaries) {
    // The cells keep the fonts they were made with: a smaller font makes the rows anew.
    for (;;) {
        left_.Clear();
        right_.Clear();
        for (const k2210::CellSummary& s : summaries) AddRows(s);
        left_.Layout();
        right_.Layout();
        if (fontSize_ <= 0 || Fits()) break;
        --fontSize_;
        TakeFonts();
    }
    if (GetSafeHwnd()) Invalidate(TRUE);
}

void RoutePreviewWnd::AddRows(const k2210::CellSummary& s) {
    using Tools::TableSpaceCell;
    using Tools::TableStrCell;
    const auto text = [this](const CString& t, UINT format = kLeftText) {
        return std::make_shared<TableStrCell>(t, normalFont_, format, textColour_);
    };
    const auto space = [this](const wchar_t* t, int percent) {
        return std::make_shared<TableSpaceCell>(t, normalFont_, percent);
    };
    // Separator: a little room above every measurement but the first.
    const int gap = left_.GetColumnCount() == 0 ? 0 : 20;
    left_.Add(space(L"888", gap));
    left_.NewRow();
    right_.Add(space(L"888", gap));
    right_.NewRow();

    // Name, in the code page the project stored it in.
    const CString name = k2210::from_codepage(s.name.c_str(), static_cast<UINT>(s.nameCodePage));
    left_.Add(nullptr);
    left_.AddSpan(std::make_shared<TableStrCell>(name, boldFont_, kLeftText, textColour_), 20, 1);
    left_.NewRow();
    right_.Add(space(L" ", 100));
    right_.NewRow();

    // Values.
    if (s.current.IsPresent()) {
        left_.Add(nullptr);
        left_.Add(text(value_text(s.current.value) + L" " + format_unit_name(s.unit), kRightText));
        const double last = s.last.IsPresent() ? s.last.value : DBL_MAX;
        CString detail = format_deviation_text(s.current.value, s.referenceValue, last);
        const CString status = format_speed_status(static_cast<int>(s.status));
        if (!status.IsEmpty()) {
            if (!detail.IsEmpty()) detail += L" ";
            detail += status;
        }
        left_.Add(text(detail));
        right_.Add(space(L" ", 100));
    } else {
        right_.Add(nullptr);
        right_.Add(text(L"L: "));
        right_.Add(text(value_text(s.last.IsPresent() ? s.last.value : DBL_MAX)));
        if (s.referenceValue < DBL_MAX) {
            right_.Add(text(L" "));
            right_.Add(text(L"R: "));
            right_.Add(text(value_text(s.referenceValue)));
        }
        left_.Add(space(L" ", 100));
    }
    left_.NewRow();
    right_.NewRow();
}

BOOL RoutePreviewWnd::OnEraseBkgnd(CDC* dc) {
    utils::fill_clip_box(*dc, background_);
    return TRUE;
}

void RoutePreviewWnd::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = BeginPaint(&ps);
    CRect r;
    GetClientRect(&r);
    left_.Draw(*dc, r.left, r.top, r.right, r.bottom);
    right_.Draw(*dc, r.left, r.top, r.right, r.bottom);
    EndPaint(&ps);
}
