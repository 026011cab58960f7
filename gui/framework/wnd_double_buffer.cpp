#include "gui/framework/wnd_double_buffer.h"

#include "gui/framework/theme_basics.h"

// --- CWndDoubleBuffer

CWndDoubleBuffer::CWndDoubleBuffer() { make_dc(); }

CWndDoubleBuffer::~CWndDoubleBuffer() {
    DestroyWindow();
    m_memDC.DeleteDC();
    m_bitmap.DeleteObject();
    m_clipRgn.DeleteObject();
}

void CWndDoubleBuffer::make_dc() {
    m_memDC.CreateCompatibleDC(nullptr);
    m_memDC.SetBkMode(OPAQUE);
    m_memDC.SetBkColor(theme_basics::graph_background());
}

BOOL CWndDoubleBuffer::Redraw() {
    Draw(m_memDC);
    return InvalidateRect(nullptr, FALSE);
}

void CWndDoubleBuffer::PaintNow() {
    CClientDC dc(this);
    dc.BitBlt(0, 0, m_width, m_height, &m_memDC, 0, 0, SRCCOPY);
}

void CWndDoubleBuffer::OnSizeChanged(int, int) {}
void CWndDoubleBuffer::Draw(CDC&) {}

void CWndDoubleBuffer::OnSize(UINT, int cx, int cy) {
    // A new, uninitialised back buffer for every size; the base's handling is not wanted.
    m_memDC.DeleteDC();
    m_bitmap.DeleteObject();
    make_dc();
    if (m_bitmap.CreateCompatibleBitmap(&m_memDC, cx, cy)) m_memDC.SelectObject(&m_bitmap);
    m_width = cx;
    m_height = cy;
    m_rect = RECT{0, 0, cx, cy};
    m_clipRgn.DeleteObject();
    m_clipRgn.CreateRectRgn(0, 0, cx, cy);
    if (cx >= 1 && cy >= 1) OnSizeChanged(cx, cy);
}

void CWndDoubleBuffer::OnPaint() {
    CPaintDC dc(this);
    dc.BitBlt(0, 0, m_width, m_height, &m_memDC, 0, 0, SRCCOPY);
}

BOOL CWndDoubleBuffer::OnEraseBkgnd(CDC*) { return TRUE; }

// --- CWndBitmap

CWndBitmap::CWndBitmap() = default;

CWndBitmap::~CWndBitmap() {
    DestroyWindow();
    m_memDC.DeleteDC();
    m_bitmap.DeleteObject();
}

void CWndBitmap::OnSize(UINT, int cx, int cy) {
    if (cx <= 0 || cy <= 0) return;  // keeps the previous bitmap
    CDC* wdc = GetDC();
    if (!m_oldBitmap) {
        m_memDC.CreateCompatibleDC(wdc);
        m_bitmap.CreateCompatibleBitmap(wdc, cx, cy);
        m_oldBitmap = m_memDC.SelectObject(&m_bitmap);
    } else {
        m_memDC.SelectObject(m_oldBitmap);
        m_bitmap.DeleteObject();
        m_bitmap.CreateCompatibleBitmap(wdc, cx, cy);
        m_oldBitmap = m_memDC.SelectObject(&m_bitmap);
    }
    m_memDC.SetBkMode(TRANSPARENT);
    m_memDC.SetBkColor(theme_basics::black());
    m_memDC.SelectObject(theme_basics::black_brush());
    m_memDC.SelectObject(theme_basics::text_font());
    ReleaseDC(wdc);
}

void CWndBitmap::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.BitBlt(0, 0, r.Width(), r.Height(), &m_memDC, 0, 0, SRCCOPY);
}

// --- CWndFramed

CWndFramed::CWndFramed(CWnd* parent, const RECT& rect) {
    Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, 0);
}

CWndFramed::~CWndFramed() { DestroyWindow(); }

RECT& CWndFramed::GetInnerRect(RECT& rect) const {
    GetClientRect(&rect);
    ::InflateRect(&rect, -m_frameWidth, -m_frameWidth);
    return rect;
}

void CWndFramed::SetFrameColor(COLORREF colour) {
    m_frameColor = colour;
    InvalidateRect(nullptr, TRUE);
}

void CWndFramed::SetFrameWidth(int width) {
    m_frameWidth = width;
    InvalidateRect(nullptr, TRUE);
}

void CWndFramed::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CBrush brush(m_frameColor);
    dc.FillRect(&r, &brush);
    dc.SelectStockObject(NULL_BRUSH);
}

void CWndFramed::OnSize(UINT, int, int) {
    if (CWnd* child = GetWindow(GW_CHILD)) {
        RECT inner;
        child->MoveWindow(&GetInnerRect(inner), TRUE);
    }
}

BOOL create_child_window(CWnd& window, CWnd* parent, const RECT& rect, UINT id) {
    return window.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

BOOL create_window_styled(CWnd& window, CWnd* parent, DWORD style, const RECT& rect, UINT id) {
    return window.Create(nullptr, nullptr, style, rect, parent, id);
}
