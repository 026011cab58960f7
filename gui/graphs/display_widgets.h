// The value display widgets: drawing objects, not windows, that a graph holds
// as members and paints into its own off-screen DC. `Display` is an optionally
// framed area; `DisplayText`, `DisplayValue`, the icon widgets (level bars,
// ISO zone disc) and the three-phase phasor diagram draw on it. `LevelBars`
// and `PieDiagram` are the plain helpers of the family (`DisplayGrid` comes
// from gui/framework/display_grid.h).
// Every font and brush comes ready from the theme: a draw selects, never creates.
//
// DisplayValue ("I₁ = 12.3 A") fits its font by shrinking from the last fit; once
// even the smallest failed (-1), the next draw starts over; DisplayIconBars shows "undef" for level 0; texts of
// phasors in phase are placed apart. Their picture: app/shots/value_widget_shots.cpp.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "host/cstring.h"
#include "gui/framework/display_grid.h"
#include "host/ui/dc.h"

class MemBitmap;

class Display {
public:
    Display() = default;
    virtual ~Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Outer rectangle; the inner one is 3 pixels smaller on every side when framed.
    void SetRect(const RECT& rect);
    void SetFramed(bool framed);
    bool IsFramed() const { return framed_; }
    const CRect& OuterRect() const { return outer_; }
    const CRect& InnerRect() const { return inner_; }

    void DrawFrame(CDC* dc);
    void SelectClip(CDC* dc);
    void ClearClip(CDC* dc);

protected:
    virtual void OnRectChanged() {}

    CRect outer_;
    CRect inner_;
    CRgn outerRgn_;
    CRgn innerRgn_;
    bool framed_ = false;
};

// One text: single-line, fitted down the font table when it is too large, or word-wrapped.
class DisplayText : public Display {
public:
    DisplayText();
    void SetFont(CFont* font) { font_ = font; }
    void SetTextColor(COLORREF colour) { colour_ = colour; }
    int HeightForLines(int lines) const;
    void Draw(CDC* dc, const CString& text, bool singleLine);

private:
    CFont* font_ = nullptr;
    COLORREF colour_ = 0;
};

struct DisplayValuePart {
    CString text;
    CString probe;  // a width the part keeps even when its text is narrower
    int fontOffset = 0;
    CFont* font = nullptr;
    int width = 0;
    int height = 0;
    CRect rect;
    bool baseline = false;  // centred on the previous part's baseline (the subscript)
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
};

// "I₁ = 12.3 A": symbol, subscript index, " = ", value, " ", unit, fitted as large as the area allows.
class DisplayValue : public Display {
public:
    enum { kSymbol, kIndex, kEquals, kValue, kSpace, kUnit, kParts };
    void SetLabel(const CString& symbol, const CString& index);
    void SetUnit(const CString& unit);
    void SetTextColor(COLORREF colour) { colour_ = colour; }
    void Draw(CDC* dc, double value);

    int BaseFontIndex() const { return baseIndex_; }
    const DisplayValuePart& Part(int i) const { return parts_[static_cast<std::size_t>(i)]; }

private:
    void Fit(CDC* dc);

    std::array<DisplayValuePart, kParts> parts_{};
    COLORREF colour_ = 0;
    int baseIndex_ = -1;  // not fitted yet
};

// An area with a square icon in the top-left corner of its inner rectangle.
class DisplayIcon : public Display {
public:
    void SetIcon(MemBitmap* icon) { icon_ = icon; }
    MemBitmap* Icon() const { return icon_; }
    virtual void Place(const RECT& rect);
    void DrawIcon(CDC* dc);
    const CRect& IconRect() const { return iconRect_; }

protected:
    CRect iconRect_;
    MemBitmap* icon_ = nullptr;
};

// Twenty bars rising in steps from left to right, all standing on the bottom edge.
struct LevelBars {
    static constexpr int kBars = 20;
    CRect rect;
    int barWidth = 0;
    int widthRemainder = 0;
    int heightStep = 0;
    int heightRemainder = 0;

    void SetRect(const RECT& r);
    void Draw(CDC* dc, int lit) const;
    // The bars a level byte lights: 0 for 0, else min(20, 1 + level * 20 / 255).
    static int LitCount(int level);
};

class DisplayIconBars : public DisplayIcon {
public:
    // Icon, label beside it and bars: below the label when `labelAbove`, else over the whole inner area.
    virtual void PlaceWithLabel(const RECT& rect, bool labelAbove);
    void Draw(CDC* dc, const CString& label, int lit);
    // Level 0: the undefined text in place of the bars.
    void DrawLevelOrUndefined(CDC* dc, const CString& label, BYTE level);
    const CRect& LabelRect() const { return labelRect_; }
    const CRect& BarArea() const { return barArea_; }
    const LevelBars& Bars() const { return bars_; }

private:
    CRect labelRect_;
    CRect barArea_;
    LevelBars bars_;
};

// Icon, "ISO 20816", label, value text and a disc with the zone letter A to D.
class DisplayIconIso : public DisplayIcon {
public:
    void Place(const RECT& rect) override;
    void Draw(CDC* dc, const CString& label, const CString& valueText, int zone);
    const CRect& DiscRect() const { return disc_; }
    // The letter and whether the disc is green (A, B), yellow (C) or red (D) for a non-zero zone.
    static const wchar_t* ZoneLetter(int zone);
    static CBrush* ZoneBrush(int zone);

private:
    CRect disc_;
};

// The three current phasors of a three-phase motor and the angles between them.
class DisplayPhasorDiagram : public Display {
public:
    DisplayPhasorDiagram();
    void SetPhaseColor(int phase, COLORREF colour);
    // Angles in degrees, counter-clockwise; FLT_MAX (or more) is no value.
    void Draw(CDC* dc, float angle12, float angle23, float angle31, bool againstRotation);
    POINT LabelPosition(int phase) const { return labels_[static_cast<std::size_t>(phase)]; }
    // A new position within 5 pixels of the stored one in x and y keeps the stored one.
    static POINT Steady(POINT& stored, POINT fresh);

private:
    void DrawPhasor(CDC* dc, int i, float a, float v, bool againstRotation);
    // Draws a text at its anchor, moved line by line off the texts drawn before it: phasors
    // in phase (one motor line fed three times) would pile their labels on one spot.
    void DrawApart(CDC* dc, const CString& text, POINT anchor);

    CFont* angleFont_ = nullptr;
    CFont* labelFont_ = nullptr;
    std::array<COLORREF, 3> colours_{};
    std::array<POINT, 3> labels_{};
    std::array<POINT, 3> angleTexts_{};
    std::vector<CRect> placed_;
    CPoint centre_;
    int radius_ = 0;
    int margin_ = 0;
};

// A pie of slices from 12 o'clock, counter-clockwise.
class PieDiagram {
public:
    void SetRect(const RECT& r);
    void SetValues(const std::vector<double>& values);
    void SetBrushes(const std::vector<CBrush*>& brushes) { brushes_ = brushes; }
    void Draw(CDC* dc) const;
    const CRect& Square() const { return square_; }
    const std::vector<double>& Angles() const { return angles_; }

private:
    CRect square_;
    CPoint centre_;
    std::vector<double> angles_;
    std::vector<CBrush*> brushes_;
};
