// The text label of the screens and dialogs: a static control that keeps its
// own text, draws it in its own colour on a transparent or solid background,
// and can be switched off (showing nothing) without losing the text. Setting
// the same text again does nothing, so labels refreshed from timers do not
// flicker.
#pragma once

#include "host/cstring.h"
#include "host/ui/controls.h"

class MyStaticDisplay : public CStatic {
public:
    MyStaticDisplay() = default;
    ~MyStaticDisplay() override;

    BOOL CreateLabel(const CString& text, CWnd* parent, CFont* font, COLORREF textColour, CBrush* background, int x,
                     int y, int width, int height, DWORD staticStyles, bool visible);
    void SetText(const wchar_t* text);
    // Returns the previous state.
    bool Show(bool on);
    // What the label paints with (the static control's colour message): the text colour set, a
    // transparent background; the brush to fill with, null when transparent.
    CBrush* CtlColor(CDC* dc);

    // New colours for the next repaint; nothing is invalidated. A null background is transparent.
    void SetColours(COLORREF textColour, CBrush* background);
    COLORREF text_colour() const { return textColour_; }
    CBrush* background() const { return background_; }

    const CString& text() const { return text_; }
    bool shown() const { return shown_; }
    bool transparent() const { return transparent_; }

protected:
    void OnPaint() override;

private:
    void InvalidateUnder();

    bool transparent_ = true;
    COLORREF textColour_ = RGB(0, 0, 0);
    CBrush* background_ = nullptr;
    bool shown_ = true;
    CString text_;
};

// Stacking labels: the top and bottom of a window's normal placement, and moving it above a bottom
// edge or below a top edge (returning the new top, or the new bottom).
int GetTop(const CWnd* window);
int GetBottom(const CWnd* window);
int PlaceAbove(CWnd* window, int left, int right, int bottom, int height);
int PlaceBelow(CWnd* window, int left, int right, int top, int height);
