// CGraphOil: the greasing module's result display, a picture of the
// greasing state on the left and a rising wedge of twenty level segments on
// the right. CGraphPlainCanvas: an empty framed canvas the service test
// screens draw their own traces on (CGraphPlain is the plain graph kind).
//
// The state picture is green, one of five yellow or one of five red (raster files
// in "mavel" beside the ".emf" names, drawn by scripts/make_oiler_pictures.py); the
// wedge is lit by the level.
#pragma once

#include <string>
#include <vector>

#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/picture_helpers.h"

class CGraphOil : public CWndDoubleBuffer {
public:
    static constexpr int kSegments = 20;

    // The eleven pictures of the program's paths (green, five yellow, five red).
    void LoadPictures();
    // The same from eleven paths in that order (fewer fill the lists in order).
    void LoadPictures(const std::vector<std::wstring>& paths);
    void SelectGreen() { current_ = &green_; }
    void SelectYellow() { current_ = &yellow_; }
    void SelectRed() { current_ = &red_; }
    void SelectNone() { current_ = nullptr; }
    void SetSingleColour(bool single) { singleColour_ = single; }
    void SetLevel(double percent) { level_ = percent; }
    void DrawMeter();
    void DrawPicture(int index);

    // 0 at or below 0 (and for a level that is not a number), else 1 to 20.
    static int LitSegments(double percent);
    const RECT& MeterRect() const { return meterRect_; }
    const RECT& PictureRect() const { return pictureRect_; }
    const EmfPictureList* CurrentPictures() const { return current_; }
    const EmfPictureList& GreenPictures() const { return green_; }
    const EmfPictureList& YellowPictures() const { return yellow_; }
    const EmfPictureList& RedPictures() const { return red_; }
    CDC& BackBuffer() { return m_memDC; }

protected:
    void OnSizeChanged(int cx, int cy) override;
    void Draw(CDC& dc) override;

private:
    void PaintMeter(CDC& dc);
    void PaintPicture(CDC& dc, int index);

    EmfPictureList green_, yellow_, red_;
    EmfPictureList* current_ = nullptr;
    RECT meterRect_{}, pictureRect_{};
    bool singleColour_ = false;
    double level_ = 0.0;
};

class CGraphPlainCanvas : public CWndDoubleBuffer {
public:
    // The back buffer cleared (and framed); the caller draws into it.
    CDC* BeginDraw();
    RECT GetInnerRect() const;
    void Invalidate() { InvalidateRect(nullptr, FALSE); }
    CDC& BackBuffer() { return m_memDC; }

    bool framed = true;

protected:
    void OnSizeChanged(int, int) override {}
    // A redraw keeps what the caller drew.
    void Draw(CDC&) override {}
};
