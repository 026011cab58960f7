// Drawing: GDI objects (pens, brushes, fonts, bitmaps, regions) and the device
// context CDC, drawn with Cairo and laid out with Pango at 96 dpi. Every DC
// draws on a Surface: the desktop for window DCs, the selected bitmap for
// memory DCs. Coordinates are pixels; rectangles exclude right and bottom.
//
// Fonts: negative heights are character heights, positive ones cell heights,
// at 96 dpi (GetDeviceCaps(LOGPIXELSY) is 96; CreatePointFontIndirect takes
// tenths of a point; MulDiv rounds as the platform's does). "Arial" is drawn
// with Liberation Sans, "Calibri" with Carlito and "Roboto Condensed" with
// itself (Debian's fonts-roboto-unhinted).
//
// R2_XORPEN (and R2_NOT) XOR the drawn colour into every pixel a shape covers,
// bit by bit: a shape drawn twice leaves the picture as it was, and its record
// goes too (Surface::record_xor), so a test sees an erased slice as gone; an
// XOR Polygon works on its own bounds instead of the whole clip. Styled
// (dotted, dashed) pens leave their gaps unpainted.
//
// The direct paths, which skip Cairo where it spent most of the time: a solid
// pen in copy mode on an untransformed DC writes its lines straight into the
// pixels Cairo's stroke covers (axis-aligned runs of a 1-pixel pen, the slanted
// ones as the pen's band; LineSegments also wider pens). The vertical runs of
// one call (a polyline, or a PolyPolyline of two-point lines) are joined per
// column, kept to the end of the call and written in bands of 32 rows, so
// neighbouring columns share cache lines. GradientFillInPolygon hands the
// polygon's rows to the fill as its clip when nothing is recorded. Solid and vertical-gradient fills in copy mode are written into the
// spans of the clip's rectangles (a gradient's row colours are Cairo's own,
// drawn into one scratch column per band). set_direct_lines(false) and
// set_direct_fills(false) send everything through Cairo; tests compare both.
//
// SetGraphicsMode(GM_ADVANCED) with SetWorldTransform applies a transform (a
// mirror, say) to everything drawn on the DC, copies included; the recorded
// rectangles stay untransformed. Selecting objects never dangles: the DC keeps
// what is selected alive, and the "old" objects it returns stay valid for
// selecting back. BitBlt carries the source surface's drawing records along
// where its copy lands within the clip, so a double-buffered window's texts
// show up at their place on the screen.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/cstring.h"
#include "host/ui/region.h"
#include "host/ui/surface.h"
#include "host/ui/wnd.h"

class CDC;

namespace host::ui {
class Image;
struct GdiData;
struct PenData;
struct BrushData;
struct FontData;
struct BitmapData;
struct RgnData;
}  // namespace host::ui

using HGDIOBJ = host::ui::GdiData*;
using HPEN = host::ui::GdiData*;
using HBRUSH = host::ui::GdiData*;
using HFONT = host::ui::GdiData*;
using HBITMAP = host::ui::GdiData*;
using HRGN = host::ui::GdiData*;
struct HDC__;
using HDC = HDC__*;

// --- pens, brushes, background, text alignment, raster operations
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_STYLE_MASK = 0x0F;
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = 1;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr int R2_COPYPEN = 13;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int BLACKONWHITE = 1;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;

// A world transform: x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct XFORM {
    float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

// --- gradient fills: vertices with 16-bit channels (8-bit value x 256), rectangles between two of them
using COLOR16 = WORD;
struct TRIVERTEX {
    LONG x = 0, y = 0;
    COLOR16 Red = 0, Green = 0, Blue = 0, Alpha = 0;
};
struct GRADIENT_RECT {
    ULONG UpperLeft = 0, LowerRight = 0;
};
constexpr ULONG GRADIENT_FILL_RECT_H = 0;
constexpr ULONG GRADIENT_FILL_RECT_V = 1;

// a * b / c rounded half away from zero in 64 bits; -1 when c is 0 or the result leaves 32 bits.
int MulDiv(int a, int b, int c);

// --- stock objects
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
HGDIOBJ GetStockObject(int which);

// --- DrawText
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
constexpr UINT DT_MODIFYSTRING = 0x10000;

// --- fonts
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;
constexpr BYTE FF_SWISS = 0x20;
constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};
using LOGFONT = LOGFONTW;

struct TEXTMETRICW {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
};
using TEXTMETRIC = TEXTMETRICW;

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth{};
    COLORREF lopnColor = 0;
};
struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    std::uintptr_t lbHatch = 0;
};
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
struct BLENDFUNCTION {
    BYTE BlendOp = AC_SRC_OVER;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;
};

namespace host::ui {

struct GdiData : std::enable_shared_from_this<GdiData> {
    enum Type { Pen, Brush, Font, Bitmap, Rgn };
    explicit GdiData(Type t) : type(t) {}
    virtual ~GdiData() = default;
    const Type type;
};
struct PenData : GdiData {
    PenData() : GdiData(Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};
struct BrushData : GdiData {
    BrushData() : GdiData(Brush) {}
    int style = BS_SOLID;
    COLORREF color = 0;
};
struct FontData : GdiData {
    FontData() : GdiData(Font) {}
    ~FontData() override;
    LOGFONTW lf;
    void* desc = nullptr;  // PangoFontDescription
    int ascent = 0, descent = 0, ave_width = 0, max_width = 0, internal_leading = 0;
    std::wstring face_used;
};
struct BitmapData : GdiData {
    BitmapData() : GdiData(Bitmap) {}
    SurfacePtr surface;  // null for an empty bitmap
};
struct RgnData : GdiData {
    RgnData() : GdiData(Rgn) {}
    Region region;
};

// Maps the faces the instrument asks for to installed metric-compatible ones.
std::wstring map_font_face(const std::wstring& face);

}  // namespace host::ui

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL DeleteObject();
    BOOL Attach(HGDIOBJ h);  // shares the object of a handle
    std::shared_ptr<host::ui::GdiData> data() const { return data_; }
    void set_data(std::shared_ptr<host::ui::GdiData> d);

protected:
    std::shared_ptr<host::ui::GdiData> data_;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* lp);
    int GetLogPen(LOGPEN* lp) const;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    BOOL CreateStockObject(int which);
    int GetLogBrush(LOGBRUSH* lb) const;
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strike, BYTE charset, BYTE out_precision, BYTE clip_precision, BYTE quality, BYTE pitch,
                    LPCTSTR face);
    // Height in tenths of a point at 96 dpi, as the framework's helper does.
    BOOL CreatePointFont(int tenths_of_point, LPCTSTR face, CDC* dc = nullptr);
    // lfHeight in tenths of a point, turned into a character height at the DC's LOGPIXELSY (96).
    BOOL CreatePointFontIndirect(const LOGFONTW* lf, CDC* dc = nullptr);
    int GetLogFont(LOGFONTW* lf) const;
    BOOL CreateStockObject(int which);
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(CDC* dc, int cx, int cy);
    // A bitmap of 32-bit pixels (alpha kept) or, with bits, initialised from top-down 0xAARRGGBB words.
    BOOL CreateBitmap(int cx, int cy, UINT planes, UINT bits_per_pixel, const void* bits);
    BOOL CreateFromImage(const host::ui::Image& img);
    BOOL ToImage(host::ui::Image& out) const;
    int GetBitmap(BITMAP* bm) const;
    CSize GetBitmapDimension() const;
    host::ui::SurfacePtr surface() const;
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b);
    BOOL CreateRectRgnIndirect(LPCRECT r);
    BOOL SetRectRgn(int l, int t, int r, int b);
    // The pixels inside a polygon by the fill mode (WINDING or ALTERNATE); fewer than three points
    // make an empty region.
    BOOL CreatePolygonRgn(const POINT* pts, int count, int mode);
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int OffsetRgn(int dx, int dy);
    BOOL PtInRegion(int x, int y) const;
    int GetRgnBox(LPRECT r) const;
    const host::ui::Region* region() const;
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    static CDC* FromHandle(HDC h) { return reinterpret_cast<CDC*>(h); }

    // A memory DC holding a 1 x 1 bitmap until a bitmap is selected.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    // --- objects
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bmp);
    int SelectObject(CRgn* rgn);
    HGDIOBJ SelectObject(HGDIOBJ h);
    CGdiObject* SelectStockObject(int which);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // --- state
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const { return st_.text_color; }
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const { return st_.bk_color; }
    int SetBkMode(int mode);
    int GetBkMode() const { return st_.bk_mode; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return st_.text_align; }
    int SetROP2(int mode);
    int GetROP2() const { return st_.rop2; }
    int SetStretchBltMode(int mode);
    int SetArcDirection(int dir);
    int SetPolyFillMode(int mode);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const { return CPoint(st_.org); }
    CPoint OffsetViewportOrg(int dx, int dy);
    int SaveDC();
    BOOL RestoreDC(int saved);
    // The world transform applies only in GM_ADVANCED; switching back to GM_COMPATIBLE needs an
    // identity transform, as on the platform.
    int SetGraphicsMode(int mode);
    int GetGraphicsMode() const { return st_.graphics_mode; }
    BOOL SetWorldTransform(const XFORM* xf);
    BOOL GetWorldTransform(XFORM* xf) const;
    int GetDeviceCaps(int index) const;

    // --- clipping (device coordinates)
    int SelectClipRgn(CRgn* rgn);
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b);
    int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    int GetClipBox(LPRECT r) const;
    BOOL PtVisible(int x, int y) const;

    // --- lines and shapes
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return CPoint(st_.pos); }
    BOOL Polyline(const POINT* pts, int count);
    BOOL PolyPolyline(const POINT* pts, const DWORD* counts, int lines);
    BOOL Polygon(const POINT* pts, int count);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h);
    BOOL RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT r, POINT s, POINT e) { return Arc(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }
    BOOL Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT r, POINT s, POINT e) { return Pie(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }
    BOOL Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    void FillRect(LPCRECT r, CBrush* brush);
    // Also sets the background colour to c, as callers of the framework expect.
    void FillSolidRect(LPCRECT r, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    void FrameRect(LPCRECT r, CBrush* brush);
    void Draw3dRect(LPCRECT r, COLORREF top_left, COLORREF bottom_right);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right);
    void InvertRect(LPCRECT r);
    BOOL FillRgn(CRgn* rgn, CBrush* brush);
    // Each GRADIENT_RECT of `mesh` fills the rectangle between its two vertices; with
    // GRADIENT_FILL_RECT_V every row is one colour, running from the upper vertex's colour in the
    // top row to the lower one's in the bottom row (alpha is ignored). Only the clip is painted.
    // FALSE for another mode or a vertex index out of range (nothing drawn).
    BOOL GradientFill(const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount, ULONG mode);
    // The GRADIENT_FILL_RECT_V bands inside a polygon: the pixels and records of selecting the
    // polygon's region (CreatePolygonRgn with `fillMode`) as the clip, filling and putting the
    // clip back. FALSE for fewer than three points or a vertex index out of range.
    BOOL GradientFillInPolygon(const POINT* pts, int count, int fillMode, const TRIVERTEX* vertices, ULONG vertexCount,
                               const GRADIENT_RECT* bands, ULONG bandCount);
    // A border inside the region's edges, `w` pixels wide at its sides and `h`
    // high at its top and bottom, in the brush; FALSE (nothing drawn) without a
    // region or brush or for a width or height below 1.
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h);
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c) { return SetPixel(x, y, c) != CLR_INVALID; }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

    // --- text
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }
    BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, const CString& text, const int* dx = nullptr);
    // Returns the height of the text drawn (DT_CALCRECT: measures and sets the rectangle, draws nothing).
    int DrawText(const CString& text, LPRECT r, UINT format) { return DrawText(text.GetString(), text.GetLength(), r, format); }
    int DrawText(LPCTSTR text, int count, LPRECT r, UINT format);
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(TEXTMETRICW* tm) const;

    // --- bitmaps
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop);
    // Copies with the key colour left out (those target pixels keep their colour).
    BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, UINT key);
    BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, BLENDFUNCTION blend);

    // --- anti-aliased drawing (the smooth drawing helpers): a Cairo context clipped to the DC and
    // in its logical coordinates, or null when nothing can be drawn; EndSmooth frees it and records
    // a shape of the given kind over `bounds` (logical coordinates).
    struct _cairo* BeginSmooth();
    void EndSmooth(struct _cairo* cr, const RECT& bounds, COLORREF colour, bool filled);

    // --- for the layer and tests
    host::ui::Surface* target() const;
    // Window DC: drawing on `surface` at `origin` (device (0, 0)), limited to `clip` (surface coordinates).
    void attach_surface(host::ui::SurfacePtr surface, POINT origin, const host::ui::Region& clip);
    host::ui::SurfacePtr surface_ptr() const { return surface_; }
    POINT surface_origin() const { return origin_; }
    const host::ui::Region& base_clip() const { return base_clip_; }
    CWnd* window() const { return wnd_; }
    void set_window(CWnd* w) { wnd_ = w; }

private:
    struct State {
        std::shared_ptr<host::ui::PenData> pen;
        std::shared_ptr<host::ui::BrushData> brush;
        std::shared_ptr<host::ui::FontData> font;
        COLORREF text_color = 0;
        COLORREF bk_color = RGB(255, 255, 255);
        int bk_mode = OPAQUE;
        UINT text_align = TA_LEFT | TA_TOP;
        int rop2 = R2_COPYPEN;
        int stretch_mode = BLACKONWHITE;
        int arc_dir = AD_COUNTERCLOCKWISE;
        int fill_mode = ALTERNATE;
        POINT org{};
        POINT pos{};
        int graphics_mode = GM_COMPATIBLE;
        XFORM xform{};
        bool has_user_clip = false;
        host::ui::Region user_clip;  // device coordinates
    };
    friend struct DcImpl;
    template <class T>
    T* wrapper_for(const std::shared_ptr<host::ui::GdiData>& d) const;
    // Puts a pen, brush or font into its slot; the previous one comes back.
    template <class T, class Data>
    T* select_into(T* object, std::shared_ptr<Data>& slot);
    host::ui::Region effective_clip() const;  // surface coordinates

    host::ui::SurfacePtr surface_;
    std::shared_ptr<host::ui::BitmapData> bitmap_;  // memory DCs: the selected bitmap
    bool memory_ = false;
    POINT origin_{};
    host::ui::Region base_clip_;
    State st_;
    std::vector<State> saved_;
    CWnd* wnd_ = nullptr;
    mutable std::vector<std::unique_ptr<CGdiObject>> wrappers_;
    // The wrapper of each object in wrappers_: a colour scale cycles through hundreds of pens.
    mutable std::unordered_map<const host::ui::GdiData*, CGdiObject*> wrapper_index_;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* w);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

private:
    CWnd* w_;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* w);
};
using CWindowDC = CClientDC;

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);

namespace host::ui {
// A picture of the window's client area and its children rendered on their own: windows that
// cover it on the screen do not show, and a hidden window renders too. The records of what was
// drawn (window coordinates) come along when asked.
Image render_window(CWnd* w, std::vector<DrawRecord>* records = nullptr);
// Solid 1-pixel lines in copy mode (axis-aligned and slanted ones) are written straight into
// the pixels; on by default. Off, Cairo strokes them: tests compare the two.
void set_direct_lines(bool on);
// Opaque solid and vertical-gradient fills in copy mode are written straight into the pixels
// of the clip's rectangles; on by default. Off, Cairo fills them: tests compare the two.
void set_direct_fills(bool on);
}  // namespace host::ui
inline BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int count, SIZE* size) { return GetTextExtentPoint32W(dc, text, count, size); }
int GetObject(HGDIOBJ h, int size, void* out);
BOOL DeleteObject(HGDIOBJ h);
