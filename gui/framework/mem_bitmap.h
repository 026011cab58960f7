// A picture held in a memory device context, safe to use from several
// threads: loaded once (24-bit BMP files), drawn many times, edited pixel by
// pixel. BmpWnd shows one stretched over its client area.
#pragma once

#include "host/sync.h"
#include "host/ui/dc.h"
#include "host/ui/wnd.h"

class MemBitmap {
public:
    MemBitmap();
    ~MemBitmap();
    MemBitmap(const MemBitmap&) = delete;
    MemBitmap& operator=(const MemBitmap&) = delete;

    void Clear();
    bool Create(int cx, int cy);
    // Uncompressed 24-bit, one-plane BMP files only (top-down ones too). Anything else, a header
    // that does not match the file, or pixel data cut short, leaves the bitmap empty and returns false.
    bool LoadBmp(const wchar_t* path);
    // A 24-bit BMP with the pixels at offset 54, replacing the file safely: it
    // holds the old or the new picture whole at every moment. False, with the
    // file untouched, when empty or when the picture cannot be written.
    bool Save(const wchar_t* path);

    void Draw(CDC& dc, POINT at);
    void Draw(HDC dc, int x, int y);
    void DrawStretched(CDC& dc, const RECT& target);
    void DrawTransparent(CDC& dc, const RECT& target, COLORREF key);
    void DrawTransparent(CDC& dc, int x, int y, COLORREF key);
    // The part `source` of the bitmap to (0, 0) of the target.
    void BlitPart(CDC& dc, const RECT& source);

    // The picture's own DC, to draw into it from the thread that owns it (no lock is taken);
    // null while it is empty.
    CDC* DrawingDC() { return empty() ? nullptr : &m_dc; }

    COLORREF GetPixel(int x, int y);
    void SetPixel(int x, int y, COLORREF colour);
    // Every pixel that is neither `keep` nor `colour` becomes `colour`.
    void Recolour(COLORREF keep, COLORREF colour);
    SIZE GetSize();

private:
    bool empty() const { return m_bitmap.GetSafeHandle() == nullptr; }
    void clear_locked();
    bool adopt(CBitmap& bmp);

    CBitmap m_bitmap;
    int m_width = 0;
    int m_height = 0;
    CCriticalSection m_lock;
    CDC m_dc;
    bool m_dcMade = false;
};

class BmpWnd : public CWnd {
public:
    MemBitmap& Picture() { return m_picture; }
    static constexpr COLORREF kTransparent = RGB(150, 123, 21);  // the skin's transparent colour

protected:
    void OnPaint() override;

private:
    MemBitmap m_picture;
};
