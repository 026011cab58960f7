#include "gui/framework/mem_bitmap.h"

#include <fstream>
#include <string>
#include <vector>

#include "core/files/safe_file.h"
#include "gui/framework/theme_basics.h"
#include "host/file_io.h"
#include "host/ui/image.h"

namespace {
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
}  // namespace

MemBitmap::MemBitmap() = default;

MemBitmap::~MemBitmap() { Clear(); }

void MemBitmap::clear_locked() {
    if (m_dcMade) m_dc.DeleteDC();
    m_dcMade = false;
    m_bitmap.DeleteObject();
    m_width = m_height = 0;
}

void MemBitmap::Clear() {
    CSingleLock lk(&m_lock, true);
    clear_locked();
}

bool MemBitmap::adopt(CBitmap& bmp) {
    const CSize s = bmp.GetBitmapDimension();
    if (s.cx <= 0 || s.cy <= 0) return false;
    m_bitmap.set_data(bmp.data());
    m_width = s.cx;
    m_height = s.cy;
    m_dc.CreateCompatibleDC(nullptr);
    m_dc.SelectObject(&m_bitmap);
    m_dcMade = true;
    return true;
}

bool MemBitmap::Create(int cx, int cy) {
    CSingleLock lk(&m_lock, true);
    clear_locked();
    if (cx <= 0 || cy <= 0) return false;
    CBitmap bmp;
    if (!bmp.CreateCompatibleBitmap(nullptr, cx, cy)) return false;
    return adopt(bmp);
}

bool MemBitmap::LoadBmp(const wchar_t* path) {
    CSingleLock lk(&m_lock, true);
    clear_locked();
    if (!path) return false;
    std::ifstream f(host::native_path(path), std::ios::binary);
    if (!f) return false;
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Only the plain kind: 24 bits, no compression, one plane.
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
    if (le32(&data[14]) < 40) return false;
    const std::uint32_t planes = data[26] | (data[27] << 8), bits = data[28] | (data[29] << 8);
    if (bits != 24 || le32(&data[30]) != 0 || planes != 1) return false;
    host::ui::Image img;
    if (!host::ui::decode_bmp(data.data(), data.size(), img)) return false;
    CBitmap bmp;
    if (!bmp.CreateFromImage(img)) return false;
    return adopt(bmp);
}

bool MemBitmap::Save(const wchar_t* path) {
    CSingleLock lk(&m_lock, true);
    if (empty() || !path) return false;
    host::ui::Image img;
    if (!m_bitmap.ToImage(img)) return false;
    img.has_alpha = false;
    const auto bytes = host::ui::encode_bmp(img);
    // Put in place by the safe replace (a synced temporary beside the target,
    // renamed over it): a save that fails or is killed leaves the old picture,
    // never a cut one, and no file of a shared folder is written on the way.
    return k2210::replace_file_content_safe(path, bytes.data(), bytes.size()) == k2210::NoError;
}

void MemBitmap::Draw(CDC& dc, POINT at) {
    CSingleLock lk(&m_lock, true);
    if (empty()) return;
    dc.BitBlt(at.x, at.y, m_width, m_height, &m_dc, 0, 0, SRCCOPY);
}

void MemBitmap::Draw(HDC dc, int x, int y) {
    if (dc) Draw(*CDC::FromHandle(dc), POINT{x, y});
}

void MemBitmap::DrawStretched(CDC& dc, const RECT& r) {
    CSingleLock lk(&m_lock, true);
    if (empty()) return;
    dc.StretchBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &m_dc, 0, 0, m_width, m_height, SRCCOPY);
}

void MemBitmap::DrawTransparent(CDC& dc, const RECT& r, COLORREF key) {
    CSingleLock lk(&m_lock, true);
    if (empty()) return;
    dc.TransparentBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &m_dc, 0, 0, m_width, m_height, key);
}

void MemBitmap::DrawTransparent(CDC& dc, int x, int y, COLORREF key) {
    CSingleLock lk(&m_lock, true);
    if (empty()) return;
    dc.TransparentBlt(x, y, m_width, m_height, &m_dc, 0, 0, m_width, m_height, key);
}

void MemBitmap::BlitPart(CDC& dc, const RECT& s) {
    if (empty()) return;
    dc.BitBlt(0, 0, s.right - s.left, s.bottom - s.top, &m_dc, s.left, s.top, SRCCOPY);
}

COLORREF MemBitmap::GetPixel(int x, int y) {
    CSingleLock lk(&m_lock, true);
    if (empty() || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_dc.GetPixel(x, y);
}

void MemBitmap::SetPixel(int x, int y, COLORREF colour) {
    CSingleLock lk(&m_lock, true);
    if (empty() || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_dc.SetPixel(x, y, colour);
}

void MemBitmap::Recolour(COLORREF keep, COLORREF colour) {
    CSingleLock lk(&m_lock, true);
    if (empty()) return;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const COLORREF c = m_dc.GetPixel(x, y);
            if (c != keep && c != colour) m_dc.SetPixel(x, y, colour);
        }
}

SIZE MemBitmap::GetSize() {
    CSingleLock lk(&m_lock, true);
    return SIZE{m_width, m_height};
}

void BmpWnd::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillRect(&r, theme_basics::window_brush());
    m_picture.DrawTransparent(dc, r, kTransparent);
}
