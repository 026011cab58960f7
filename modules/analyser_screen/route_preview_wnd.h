// RoutePreviewWnd: the latest values of the single-value measurements under
// the selected node of a route list, over the area beside the list: per
// measurement its name, then its current value with the deviations from the
// last and the reference value (and the reading's status), or, without a
// current value, the last and the reference value. Two text tables that
// share the window's top-left corner carry the two kinds of rows, each
// leaving room where the other draws. It follows any list panel like the
// gallery; the font only ever shrinks, so a later node does not jump back to
// large digits. The summaries are read once per cell and kept for the
// window's life: values measured later show in a new preview only.
#pragma once

#include <memory>
#include <vector>

#include "core/buffers/cell_summary.h"
#include "gui/framework/text_table.h"
#include "host/ui/wnd.h"

class MyCellBox;
class MyListBox;

class RoutePreviewWnd : public CWnd {
public:
    static constexpr int kStartFontSize = 6;
    static constexpr COLORREF kTextColour = RGB(27, 16, 19);

    RoutePreviewWnd(MyListBox& list, k2210::BufferProject& project);
    ~RoutePreviewWnd() override;
    RoutePreviewWnd(const RoutePreviewWnd&) = delete;
    RoutePreviewWnd& operator=(const RoutePreviewWnd&) = delete;

    void OnListSelection(MyCellBox& list);
    void OnListLayout(MyCellBox& list);
    // The rows of these summaries (what a selection shows), laid out and repainted.
    void ShowSummaries(const std::vector<k2210::CellSummary>& summaries);

    int FontSize() const { return fontSize_; }
    Tools::Table& LeftTable() { return left_; }
    Tools::Table& RightTable() { return right_; }
    k2210::CellSummaryCache& Summaries() { return summaries_; }

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;

private:
    void AddRows(const k2210::CellSummary& summary);
    void TakeFonts();
    bool Fits();

    k2210::CellSummaryCache summaries_;
    Tools::Table left_, right_;
    CBrush* background_;
    COLORREF textColour_ = kTextColour;
    // Held with the text colour; the preview itself does not draw with them.
    COLORREF mutedColour_ = RGB(163, 157, 158), alarmColour_ = RGB(196, 17, 17);
    int fontSize_ = kStartFontSize;
    CFont* normalFont_ = nullptr;
    CFont* boldFont_ = nullptr;
    MyListBox* list_;
    std::shared_ptr<RoutePreviewWnd*> self_;
};
