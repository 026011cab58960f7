// Window bases of the self-drawn windows. CWndDoubleBuffer draws its whole
// picture into an off-screen bitmap and only copies it to the screen, so
// graphs and bars never flicker. CWndBitmap shows a memory bitmap its owner
// draws into. CWndFramed paints a coloured frame around its first child.
#pragma once

#include "host/ui/dc.h"
#include "host/ui/wnd.h"

class CWndDoubleBuffer : public CWnd {
public:
    CWndDoubleBuffer();
    ~CWndDoubleBuffer() override;

    // Draws the picture into the back buffer and invalidates the window (no erase).
    BOOL Redraw();
    // Copies the back buffer to the window at once.
    void PaintNow();

    // Called after a new back buffer was made for a size of at least 1 x 1.
    virtual void OnSizeChanged(int cx, int cy);
    // Draws the whole picture.
    virtual void Draw(CDC& dc);

    int buffer_width() const { return m_width; }
    int buffer_height() const { return m_height; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

    CBitmap m_bitmap;
    CDC m_memDC;
    int m_width = 0;
    int m_height = 0;
    RECT m_rect{};
    CRgn m_clipRgn;

private:
    void make_dc();
};

class CWndBitmap : public CWnd {
public:
    CWndBitmap();
    ~CWndBitmap() override;
    // The memory context the owner draws into (valid after the first non-empty size).
    CDC& MemDC() { return m_memDC; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;

    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC m_memDC;
};

class CWndFramed : public CWnd {
public:
    // Creates the window at once: a visible child of `parent` on `rect`, control id 0.
    CWndFramed(CWnd* parent, const RECT& rect);
    ~CWndFramed() override;

    RECT& GetInnerRect(RECT& rect) const;
    void SetFrameColor(COLORREF colour);
    void SetFrameWidth(int width);
    COLORREF frame_color() const { return m_frameColor; }
    int frame_width() const { return m_frameWidth; }

protected:
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    COLORREF m_frameColor = 0;
    int m_frameWidth = 0;
};

// Creates `window` as a visible child (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS).
BOOL create_child_window(CWnd& window, CWnd* parent, const RECT& rect, UINT id);
BOOL create_window_styled(CWnd& window, CWnd* parent, DWORD style, const RECT& rect, UINT id);
