// CalculatorLayer: the base window of every calculator page. A page builds its
// children in its create handler on a percent grid of its client area and
// registers each in `layout`; the base keeps them there on every size change,
// gives all its displays one common font size, paints the page background and
// routes the key panel's Escape to the page (OnEscape), which by default runs
// the command Escape had before, so the dialog closes. Also the look all pages
// share: the page background and the display style.
#pragma once

#include "gui/framework/ftion.h"
#include "gui/framework/layout_grid.h"
#include "gui/framework/percent_layout.h"
#include "gui/widgets/smart_display.h"
#include "host/ui/wnd.h"

class KeyboardPanelKeys;

// The anchored layout of a page's children (percent rectangles and anchor flags).
using AnchorLayout = PercentLayout;

class CalculatorLayer : public CWnd {
public:
    // The key panel's Escape key (index) and the anchor flags of every page child.
    static constexpr int kEscapeKey = 10;
    static constexpr std::int32_t kAnchorAll = PercentAnchors::kAll;

    CalculatorLayer();
    ~CalculatorLayer() override;

    // Called by the dialog when the key panel is shown: keeps the panel's Escape command and
    // binds Escape to the page.
    virtual void BindKeys(KeyboardPanelKeys& keys);
    // Escape on the page: the kept command (the dialog closes); nothing without one.
    virtual void OnEscape();
    // A character typed on a PC keyboard; true when the page took it (the base takes none).
    virtual bool OnTypedChar(wchar_t /*c*/) { return false; }

    // The displays' common font: the largest size not above 29 at which every non-empty
    // display's text fits in the bold family; every display not opting out gets that size in
    // its own family.
    void FitDisplayFonts();
    // Registers `child` at `cell` with every edge anchored.
    void Place(CWnd* child, const GridRect& cell);

    // The page's look: its background, and the displays' style (right-aligned, vertically
    // centred, no frame, black while pressed).
    static CBrush* PageBrush();
    static smart::Display::Style DisplayStyle();

    Ftion* savedEscape = nullptr;  // not owned
    AnchorLayout layout;
    FtionVoid<CalculatorLayer> ftEscape;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
};
