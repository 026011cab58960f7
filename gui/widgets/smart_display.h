// The framed child windows the calculator pages and the advanced balancer
// window place on their surfaces: a text display (`smart::Display`), the
// entries that open an editor when tapped or clicked (`smart::Entry` and its
// kinds: text, custom editor, button) and a picture box (`smart::ImageBox`).
// They are mouse and touch driven: a press and a release inside the window
// activate it; they have no keys of their own. The value entries (numbers,
// selections, units) build on these: num_entry.h, select_entry.h, value_entry.h.
#pragma once

#include <functional>
#include <vector>

#include "gui/framework/ftion.h"
#include "gui/framework/text_fitting.h"
#include "host/cstring.h"
#include "host/ui/dc.h"
#include "host/ui/wnd.h"

namespace utils {
class Picture;
}

namespace smart {

class Display : public CWnd {
public:
    // How a display looks; the display keeps a copy, which its owner may change afterwards
    // (the font in particular) and repaint.
    struct Style {
        bool bold = false;                  // the bold font table when owners fit a common font
        bool wrap = false;                  // broken into lines at the text rectangle's width
        UINT format = DT_LEFT | DT_VCENTER;  // DrawText alignment flags
        COLORREF textColor = RGB(0, 0, 0);
        CFont* font = nullptr;  // not owned
        float innerMargin = 0;  // percent of the smaller side, inside the frame
        float frameWidth = 0;   // percent of the smaller side; 0 or less: no frame
        COLORREF frameColor = RGB(0, 0, 0);
        COLORREF backColor = RGB(255, 255, 255);
        bool pressable = false;  // the face shows pressedColor while held down
        COLORREF pressedColor = RGB(192, 192, 192);
        bool fixedFont = false;  // kept when the owner fits a common font over its displays
    };

    // The click target of a display.
    class Entry {
    public:
        virtual bool OnClick(Display* display) = 0;

    protected:
        ~Entry() = default;
    };

    Display() = default;
    ~Display() override;

    // A visible child with control id 1 (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), the style and the
    // text copied first.
    BOOL Create(CWnd* parent, const RECT& rect, const Style& style, const CString& text);
    using CWnd::Create;

    CString& TextRef() { return text; }
    const CString& TextRef() const { return text; }
    Style& StyleRef() { return style; }
    const Style& StyleRef() const { return style; }
    void SetClickHandler(Entry* handler) { clickHandler = handler; }
    Entry* GetClickHandler() const { return clickHandler; }
    // What a completed click does: the handler's OnClick, then a repaint; nothing without one.
    void Click();

    // Lowers `size` (an index into the table) until the text fits the text rectangle; nothing
    // for an empty text or a fixed font. Owners pass one size through all displays of a window.
    void ShrinkFontToFit(CDC& dc, const FontTable& table, int& size);
    // The style's font becomes the largest of the table that fits the text into the text
    // rectangle (the smallest when none does).
    void SetFittedFont(const FontTable& table, const CString& fitText);

    // The rectangle the text is drawn in: the client shrunk by frame and inner margin.
    virtual CRect GetInnerRect() const;
    // Drawn after the text with the paint DC; nothing here.
    virtual void DrawContent(CDC& dc);

    CString text;
    Style style;
    Entry* clickHandler = nullptr;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonUp(UINT flags, CPoint p) override;
    // The second press of a quick double tap comes as a double click: it presses like the first.
    void OnLButtonDblClk(UINT flags, CPoint p) override { OnLButtonDown(flags, p); }
    void OnCaptureChanged(CWnd* w) override;

    void Repaint();

private:
    bool pressed_ = false;  // a press inside that has not been released yet
};

// One font size for all the displays of a window: the size goes down from `start` until every
// display's text fits, then each display without a fixed font gets the font of that size from
// the bold table (bold flag set) or the normal one. Returns the size.
int fit_common_font(CDC& dc, const std::vector<Display*>& displays, const FontTable& normal, const FontTable& bold,
                    int start = FontTable::kSize - 1);

// A display that opens an editor when clicked. A click runs beforeEdit (false cancels), Edit,
// then onChanged and afterEdit; a refused or cancelled edit runs none of the callbacks after it.
class Entry : public Display, public Display::Entry {
public:
    Entry();

    void SetText(const CString& t, bool redraw);
    void SetEditText(const CString& t) { editText = t; }
    const CString& GetEditText() const { return editText; }
    // On: clicks open the editor; off: clicks (and Click) do nothing.
    void EnableEntry(bool on);
    void SetOnChanged(Ftion* callback) { onChanged = callback; }
    void SetAfterEdit(std::function<bool()> callback) { afterEdit = std::move(callback); }
    void SetBeforeEdit(std::function<bool()> callback) { beforeEdit = std::move(callback); }

    // The edit alone, without the callbacks.
    virtual bool Activate();
    // True when the edit was accepted.
    virtual bool Edit() = 0;

    bool OnClick(Display* display) override;

    Ftion* onChanged = nullptr;        // after every accepted edit; not owned
    std::function<bool()> afterEdit;   // last; its result is the click's
    std::function<bool()> beforeEdit;  // first; false cancels the edit
    CString editText;                  // the editor's title and the subject of refusals
};

// Opens the text dialog empty (32 characters, numeric keys) and takes what was confirmed.
class TextEntry : public Entry {
public:
    bool Edit() override;
};

// The edit is the editor's call; none: nothing is edited.
class CustomEntry : public Entry {
public:
    void SetEditor(Ftion* e) { editor = e; }
    bool Edit() override;

    Ftion* editor = nullptr;  // not owned
};

// A push button on the same frame: every click runs the callbacks.
class Button : public Entry {
public:
    bool Edit() override { return true; }
};

// A picture fitted into the box, centred; enlarged to fill it only when asked.
class ImageBox : public CWnd {
public:
    ~ImageBox() override;
    BOOL Create(CWnd* parent, const RECT& rect, utils::Picture* picture, bool enlargeIt);
    using CWnd::Create;
    void SetImage(utils::Picture* picture);

    utils::Picture* image = nullptr;  // not owned
    bool enlarge = false;
    // What the box shows round the picture: its page's background; null, the screen's.
    CBrush* background = nullptr;  // not owned

protected:
    void OnPaint() override;
};

}  // namespace smart
