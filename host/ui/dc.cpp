#include "host/ui/dc.h"
#include "host/ui/dc_batch.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/codepage.h"
#include "host/ui/detail.h"
#include "host/ui/image.h"

using host::ui::BitmapData;
using host::ui::BrushData;
using host::ui::DrawRecord;
using host::ui::FontData;
using host::ui::GdiData;
using host::ui::PenData;
using host::ui::Region;
using host::ui::RgnData;
using host::ui::Surface;
using host::ui::SurfacePtr;

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    long long q = (std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(static_cast<long long>(c));
    if ((p < 0) != (c < 0)) q = -q;
    if (q > INT_MAX || q < INT_MIN) return -1;
    return static_cast<int>(q);
}

namespace host::ui {

FontData::~FontData() {
    if (desc) pango_font_description_free(static_cast<PangoFontDescription*>(desc));
}

std::wstring map_font_face(const std::wstring& face) {
    static const struct { const wchar_t* from; const wchar_t* to; } kMap[] = {
        {L"Arial", L"Liberation Sans"},        {L"Calibri", L"Carlito"},
        {L"Times New Roman", L"Liberation Serif"}, {L"Courier New", L"Liberation Mono"},
        {L"MS Shell Dlg", L"Liberation Sans"}, {L"MS Shell Dlg 2", L"Liberation Sans"},
        {L"MS Sans Serif", L"Liberation Sans"}, {L"Microsoft Sans Serif", L"Liberation Sans"},
        {L"Tahoma", L"DejaVu Sans"},           {L"Segoe UI", L"Carlito"},
        {L"Roboto Condensed", L"Roboto Condensed"},
        {L"", L"Liberation Sans"},
    };
    for (const auto& m : kMap) {
        std::wstring a = face, b = m.from;
        std::transform(a.begin(), a.end(), a.begin(), ::towlower);
        std::transform(b.begin(), b.end(), b.begin(), ::towlower);
        if (a == b) return m.to;
    }
    return face;
}

}  // namespace host::ui

namespace {

// The byte ranges of the UTF-8 text that hold phonetic modifier letters (U+1D2C to U+1D6A).
std::vector<std::pair<int, int>> modifier_letter_runs(const std::string& text) {
    std::vector<std::pair<int, int>> runs;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n;) {
        // U+1D2C..U+1D6A encode as E1 B4 AC .. E1 B5 AA.
        const bool modifier = i + 2 < n && p[i] == 0xE1 &&
                              ((p[i + 1] == 0xB4 && p[i + 2] >= 0xAC) || (p[i + 1] == 0xB5 && p[i + 2] <= 0xAA));
        if (modifier) {
            if (!runs.empty() && runs.back().second == i) runs.back().second = i + 3;
            else runs.emplace_back(i, i + 3);
            i += 3;
        } else {
            ++i;
        }
    }
    return runs;
}

// Pango takes no zero byte inside a text: a zero character is drawn as U+FFFD.
std::string utf8(const wchar_t* s, int n) {
    std::wstring text(s, static_cast<std::size_t>(n));
    std::replace(text.begin(), text.end(), L'\0', L'\uFFFD');
    return host::to_utf8(text);
}

void set_color(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

std::mutex& font_mutex() {
    static std::mutex m;
    return m;
}

// Builds the Pango description and the metrics of a font. The height follows the
// platform's rule: negative = character (em) height, positive = cell height.
void realize_font(FontData& f) {
    std::lock_guard<std::mutex> lk(font_mutex());
    const std::wstring asked(f.lf.lfFaceName, wcsnlen(f.lf.lfFaceName, LF_FACESIZE));
    f.face_used = host::ui::map_font_face(asked);
    PangoFontDescription* d = pango_font_description_new();
    const std::string family = utf8(f.face_used.c_str(), static_cast<int>(f.face_used.size()));
    pango_font_description_set_family(d, family.c_str());
    int w = f.lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(f.lf.lfWeight, 100, 1000);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(w));
    pango_font_description_set_style(d, f.lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* ctx = pango_font_map_create_context(map);
    // The ascent and descent in Pango units as well, for a cell height met exactly.
    int rawAsc = 0, rawDesc = 0;
    auto metrics_at = [&](double em, int& asc, int& desc, int& ave, int& maxw) {
        pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
        PangoFontMetrics* m = pango_context_get_metrics(ctx, d, nullptr);
        rawAsc = pango_font_metrics_get_ascent(m);
        rawDesc = pango_font_metrics_get_descent(m);
        asc = PANGO_PIXELS_CEIL(rawAsc);
        desc = PANGO_PIXELS_CEIL(rawDesc);
        ave = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
        maxw = PANGO_PIXELS(pango_font_metrics_get_approximate_digit_width(m)) * 2;
        pango_font_metrics_unref(m);
    };
    long h = f.lf.lfHeight;
    if (h == 0) h = -12;
    h = std::clamp<long>(h, -2000, 2000);
    double em = h < 0 ? static_cast<double>(-h) : static_cast<double>(h);
    int asc = 0, desc = 0, ave = 0, maxw = 0;
    if (h > 0) {
        metrics_at(100.0, asc, desc, ave, maxw);
        if (rawAsc + rawDesc > 0) em = static_cast<double>(h) * 100.0 * PANGO_SCALE / (rawAsc + rawDesc);
    }
    metrics_at(em, asc, desc, ave, maxw);
    if (h > 0 && rawAsc + rawDesc > 0) {
        // A cell height is the height asked for: the ascent rounded, the descent the rest
        // (each rounded up on its own would make the cell a pixel too tall).
        asc = std::clamp(static_cast<int>(std::lround(static_cast<double>(h) * rawAsc / (rawAsc + rawDesc))), 0,
                         static_cast<int>(h));
        desc = static_cast<int>(h) - asc;
    }
    f.ascent = asc;
    f.descent = desc;
    f.ave_width = ave;
    f.max_width = maxw;
    f.internal_leading = std::max(0, asc + desc - static_cast<int>(std::lround(em)));
    g_object_unref(ctx);
    f.desc = d;
}

std::shared_ptr<GdiData> make_stock(int which) {
    switch (which) {
        case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH: case NULL_BRUSH: {
            auto b = std::make_shared<BrushData>();
            static const COLORREF c[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                         RGB(64, 64, 64), RGB(0, 0, 0), 0};
            b->color = c[which];
            b->style = which == NULL_BRUSH ? BS_NULL : BS_SOLID;
            return b;
        }
        case WHITE_PEN: case BLACK_PEN: case NULL_PEN: {
            auto p = std::make_shared<PenData>();
            p->color = which == WHITE_PEN ? RGB(255, 255, 255) : 0;
            p->style = which == NULL_PEN ? PS_NULL : PS_SOLID;
            return p;
        }
        case SYSTEM_FONT: case DEFAULT_GUI_FONT: {
            auto f = std::make_shared<FontData>();
            f->lf.lfHeight = which == SYSTEM_FONT ? -16 : -11;
            wcscpy(f->lf.lfFaceName, L"Arial");
            realize_font(*f);
            return f;
        }
        default: return nullptr;
    }
}

std::shared_ptr<GdiData> stock(int which) {
    static std::mutex m;
    static std::shared_ptr<GdiData> table[32];
    if (which < 0 || which >= 32) return nullptr;
    std::lock_guard<std::mutex> lk(m);
    if (!table[which]) table[which] = make_stock(which);
    return table[which];
}

template <class T>
std::shared_ptr<T> as(const std::shared_ptr<GdiData>& d) {
    return std::dynamic_pointer_cast<T>(d);
}

std::shared_ptr<GdiData> from_handle(HGDIOBJ h) {
    if (!h) return nullptr;
    try {
        return h->shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        return nullptr;
    }
}

cairo_surface_t* key_out(const Surface& src, int sx, int sy, int w, int h, COLORREF key) {
    cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(t) != CAIRO_STATUS_SUCCESS) return t;
    src.flush();
    cairo_surface_flush(t);
    unsigned char* data = cairo_image_surface_get_data(t);
    const int stride = cairo_image_surface_get_stride(t);
    const std::uint32_t k = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const int yy = sy + y;
        for (int x = 0; x < w; ++x) {
            const int xx = sx + x;
            std::uint32_t p = 0;
            if (yy >= 0 && yy < src.height() && xx >= 0 && xx < src.width()) {
                p = src.row(yy)[xx];
                if (!src.has_alpha()) p |= 0xFF000000u;
                if ((p & 0xFFFFFFu) == k && (p >> 24) == 0xFF) p = 0;
            }
            out[x] = p;
        }
    }
    cairo_surface_mark_dirty(t);
    return t;
}

// A copy of a source area (for copies within one surface and alpha handling).
cairo_surface_t* copy_area(const Surface& src, int sx, int sy, int w, int h, bool keep_alpha) {
    cairo_surface_t* t = cairo_image_surface_create(keep_alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(t) != CAIRO_STATUS_SUCCESS) return t;
    cairo_t* cr = cairo_create(t);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, src.cairo(), -sx, -sy);
    cairo_paint(cr);
    cairo_destroy(cr);
    return t;
}

}  // namespace

HGDIOBJ GetStockObject(int which) { return stock(which).get(); }

// ---------------------------------------------------------------------------
// Objects

BOOL CGdiObject::DeleteObject() {
    if (!data_) return FALSE;
    data_.reset();
    m_hObject = nullptr;
    return TRUE;
}
BOOL CGdiObject::Attach(HGDIOBJ h) {
    auto d = from_handle(h);
    if (!d) return FALSE;
    set_data(d);
    return TRUE;
}
void CGdiObject::set_data(std::shared_ptr<GdiData> d) {
    data_ = std::move(d);
    m_hObject = data_.get();
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    if (data_) return FALSE;
    auto p = std::make_shared<PenData>();
    p->style = style & PS_STYLE_MASK;
    p->width = std::clamp(width, 0, 1000);
    p->color = color & 0xFFFFFF;
    set_data(p);
    return TRUE;
}
BOOL CPen::CreatePenIndirect(const LOGPEN* lp) {
    return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : FALSE;
}
int CPen::GetLogPen(LOGPEN* lp) const {
    auto p = as<PenData>(data_);
    if (!p || !lp) return 0;
    lp->lopnStyle = static_cast<UINT>(p->style);
    lp->lopnWidth = POINT{p->width, 0};
    lp->lopnColor = p->color;
    return sizeof(LOGPEN);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    if (data_) return FALSE;
    auto b = std::make_shared<BrushData>();
    b->color = color & 0xFFFFFF;
    set_data(b);
    return TRUE;
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb || data_) return FALSE;
    auto b = std::make_shared<BrushData>();
    b->style = lb->lbStyle == BS_NULL ? BS_NULL : BS_SOLID;
    b->color = lb->lbColor & 0xFFFFFF;
    set_data(b);
    return TRUE;
}
BOOL CBrush::CreateStockObject(int which) {
    auto d = as<BrushData>(stock(which));
    if (!d) return FALSE;
    set_data(d);
    return TRUE;
}
int CBrush::GetLogBrush(LOGBRUSH* lb) const {
    auto b = as<BrushData>(data_);
    if (!b || !lb) return 0;
    lb->lbStyle = static_cast<UINT>(b->style);
    lb->lbColor = b->color;
    return sizeof(LOGBRUSH);
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* lf) {
    if (!lf || data_) return FALSE;
    auto f = std::make_shared<FontData>();
    f->lf = *lf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    realize_font(*f);
    set_data(f);
    return TRUE;
}
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strike, BYTE charset, BYTE out_precision, BYTE clip_precision,
                       BYTE quality, BYTE pitch, LPCTSTR face) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strike;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = out_precision;
    lf.lfClipPrecision = clip_precision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitch;
    if (face) wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}
BOOL CFont::CreatePointFont(int tenths, LPCTSTR face, CDC*) {
    LOGFONTW lf;
    lf.lfHeight = -static_cast<LONG>(std::lround(tenths / 10.0 * 96.0 / 72.0));
    if (face) wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}
BOOL CFont::CreatePointFontIndirect(const LOGFONTW* lf, CDC* dc) {
    if (!lf) return FALSE;
    LOGFONTW l = *lf;
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    l.lfHeight = -std::abs(MulDiv(static_cast<int>(lf->lfHeight), dpi, 720));
    return CreateFontIndirect(&l);
}
int CFont::GetLogFont(LOGFONTW* lf) const {
    auto f = as<FontData>(data_);
    if (!f || !lf) return 0;
    *lf = f->lf;
    return sizeof(LOGFONTW);
}
BOOL CFont::CreateStockObject(int which) {
    auto d = as<FontData>(stock(which));
    if (!d) return FALSE;
    set_data(d);
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int cx, int cy) {
    if (data_) return FALSE;
    auto b = std::make_shared<BitmapData>();
    if (cx > 0 && cy > 0) {
        if (cx > Surface::kMaxSide || cy > Surface::kMaxSide) return FALSE;
        try {
            b->surface = std::make_shared<Surface>(cx, cy, false);
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
    }
    set_data(b);
    return TRUE;
}
BOOL CBitmap::CreateBitmap(int cx, int cy, UINT, UINT bpp, const void* bits) {
    if (data_ || cx <= 0 || cy <= 0 || cx > Surface::kMaxSide || cy > Surface::kMaxSide) return FALSE;
    auto b = std::make_shared<BitmapData>();
    try {
        b->surface = std::make_shared<Surface>(cx, cy, bpp == 32);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (bits) {
        const auto* src = static_cast<const std::uint32_t*>(bits);
        for (int y = 0; y < cy; ++y) {
            std::uint32_t* r = b->surface->row(y);
            for (int x = 0; x < cx; ++x) {
                std::uint32_t p = src[static_cast<std::size_t>(y) * static_cast<std::size_t>(cx) + static_cast<std::size_t>(x)];
                if (bpp != 32) p |= 0xFF000000u;
                const std::uint32_t a = p >> 24;
                auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                r[x] = (a << 24) | (pm((p >> 16) & 0xFF) << 16) | (pm((p >> 8) & 0xFF) << 8) | pm(p & 0xFF);
            }
        }
        b->surface->mark_dirty();
    }
    set_data(b);
    return TRUE;
}
BOOL CBitmap::CreateFromImage(const host::ui::Image& img) {
    if (img.empty()) return FALSE;
    return CreateBitmap(img.width(), img.height(), 1, img.has_alpha ? 32 : 24, img.pixels().data());
}
BOOL CBitmap::ToImage(host::ui::Image& out) const {
    auto s = surface();
    if (!s) return FALSE;
    out = host::ui::Image(s->width(), s->height());
    out.has_alpha = s->has_alpha();
    s->flush();
    for (int y = 0; y < s->height(); ++y) {
        const std::uint32_t* r = s->row(y);
        for (int x = 0; x < s->width(); ++x) {
            std::uint32_t p = r[x];
            std::uint32_t a = s->has_alpha() ? (p >> 24) : 255;
            if (a == 0) { out.at(x, y) = 0; continue; }
            auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            out.at(x, y) = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
    }
    return TRUE;
}
int CBitmap::GetBitmap(BITMAP* bm) const {
    auto s = surface();
    if (!bm || !as<BitmapData>(data_)) return 0;
    *bm = BITMAP{};
    if (s) {
        bm->bmWidth = s->width();
        bm->bmHeight = s->height();
        bm->bmWidthBytes = s->width() * 4;
    }
    return sizeof(BITMAP);
}
CSize CBitmap::GetBitmapDimension() const {
    auto s = surface();
    return s ? CSize(s->width(), s->height()) : CSize(0, 0);
}
SurfacePtr CBitmap::surface() const {
    auto b = as<BitmapData>(data_);
    return b ? b->surface : nullptr;
}

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) {
    if (data_) return FALSE;
    auto d = std::make_shared<RgnData>();
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    d->region.set(rc);
    set_data(d);
    return TRUE;
}
BOOL CRgn::CreatePolygonRgn(const POINT* pts, int count, int mode) {
    if (data_) return FALSE;
    auto d = std::make_shared<RgnData>();
    d->region = host::ui::Region::polygon(pts, count, mode == WINDING);
    set_data(d);
    return TRUE;
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : FALSE; }
BOOL CRgn::SetRectRgn(int l, int t, int r, int b) {
    auto d = as<RgnData>(data_);
    if (!d) return FALSE;
    d->region.set(CRect(l, t, r, b));
    return TRUE;
}
namespace {
int region_kind(const Region& r) {
    if (r.empty()) return NULLREGION;
    return r.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    if (!data_) CreateRectRgn(0, 0, 0, 0);
    auto d = as<RgnData>(data_);
    const Region* ra = a ? a->region() : nullptr;
    const Region* rb = b ? b->region() : nullptr;
    if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
    Region out = *ra;
    switch (mode) {
        case RGN_AND: out.intersect(*rb); break;
        case RGN_OR: out.unite(*rb); break;
        case RGN_XOR: out.exclusive_or(*rb); break;
        case RGN_DIFF: out.subtract(*rb); break;
        case RGN_COPY: break;
        default: return ERROR;
    }
    d->region = out;
    return region_kind(out);
}
int CRgn::OffsetRgn(int dx, int dy) {
    auto d = as<RgnData>(data_);
    if (!d) return ERROR;
    d->region.offset(dx, dy);
    return region_kind(d->region);
}
BOOL CRgn::PtInRegion(int x, int y) const {
    const Region* r = region();
    return r && r->contains(POINT{x, y});
}
int CRgn::GetRgnBox(LPRECT r) const {
    const Region* g = region();
    if (!g || !r) return ERROR;
    *r = g->extents();
    return region_kind(*g);
}
const Region* CRgn::region() const {
    auto d = as<RgnData>(data_);
    return d ? &d->region : nullptr;
}

// ---------------------------------------------------------------------------
// CDC

namespace {
std::atomic<bool> g_direct_lines{true};
std::atomic<bool> g_direct_fills{true};
}  // namespace
void host::ui::set_direct_lines(bool on) { g_direct_lines = on; }
void host::ui::set_direct_fills(bool on) { g_direct_fills = on; }

namespace {
// The direct path of 1-pixel lines: a solid opaque 1-pixel pen drawing in copy mode on an
// untransformed DC writes the pixels of horizontal and vertical segments straight into the
// surface, the same pixels Cairo's stroke of them covers (Cairo spends most of a long curve's
// time on its vertical lines). Spans are inclusive and in surface coordinates.
struct DirectLines {
    host::ui::Surface* surface;
    std::vector<CRect> clip;
    std::uint32_t word;
    POINT org;
    // The surface's first row and its pitch in words, looked up once (a row's address from the
    // surface asks Cairo twice).
    std::uint32_t* row0 = nullptr;
    std::ptrdiff_t pitch = 0;
    std::uint32_t* row(int y) const { return row0 + static_cast<std::ptrdiff_t>(y) * pitch; }
    // Columns (surface coordinates, clipped) kept until write_columns: written one after the
    // other, each pixel of a tall column is a cache line of its own, and these lines share
    // few cache sets (the row stride is a multiple of a large power of two), so a curve of
    // many tall columns spent most of its time on cache misses. Written in bands of rows,
    // neighbouring columns' pixels in a row land on the same line while it is still cached.
    struct ColumnSpan {
        int x, top, bottom;
    };
    std::vector<ColumnSpan> columns, inBand;
    void span(int x0, int y0, int x1, int y1) {  // one row or one column
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        x0 += org.x, x1 += org.x, y0 += org.y, y1 += org.y;
        for (const CRect& c : clip) {
            const int l = std::max<int>(x0, c.left), r = std::min<int>(x1, c.right - 1);
            const int t = std::max<int>(y0, c.top), b = std::min<int>(y1, c.bottom - 1);
            if (l > r || t > b) continue;
            if (t == b)
                std::fill(row(t) + l, row(t) + r + 1, word);
            else
                columns.push_back(ColumnSpan{l, t, b});
        }
    }
    // Every kept column in bands of 32 rows (all pixels have the same colour, so the order
    // of the writes does not change the picture). Many columns (a dense band's) are written
    // column after column: each row's lines then come one after the other, which the processor
    // fetches ahead. A few tall ones (a dense curve's piece of a polyline) give each row too
    // short a stretch for that, and are written row by row within the band instead; a row
    // checks every column of its band, which costs more than it saves once the columns are
    // many or short.
    void write_columns() {
        if (columns.empty()) return;
        int top = columns.front().top, bottom = columns.front().bottom;
        long long pixels = 0;
        for (const ColumnSpan& c : columns) {
            top = std::min(top, c.top);
            bottom = std::max(bottom, c.bottom);
            pixels += c.bottom - c.top + 1;
        }
        const std::uint32_t w = word;
        constexpr int kBand = 32;
        constexpr std::size_t kRowByRow = 256;
        const auto count = static_cast<long long>(columns.size());
        const bool rowByRow = columns.size() <= kRowByRow && pixels >= count * kBand;
        for (int band = top; band <= bottom; band += kBand) {
            const int bandEnd = std::min(bottom, band + kBand - 1);
            std::uint32_t* const rowStart = row(band);
            if (rowByRow) {
                inBand.clear();
                for (const ColumnSpan& c : columns)
                    if (c.top <= bandEnd && c.bottom >= band)
                        inBand.push_back(ColumnSpan{c.x, std::max(c.top, band), std::min(c.bottom, bandEnd)});
                for (int y = band; y <= bandEnd; ++y) {
                    std::uint32_t* const px = row(y);
                    for (const ColumnSpan& c : inBand)
                        if (c.top <= y && y <= c.bottom) px[c.x] = w;
                }
                continue;
            }
            for (const ColumnSpan& c : columns) {
                const int t = std::max(c.top, band), b = std::min(c.bottom, bandEnd);
                if (t > b) continue;
                std::uint32_t* px = rowStart + (t - band) * pitch + c.x;
                for (int y = t; y <= b; ++y, px += pitch) *px = w;
            }
        }
        columns.clear();
    }
    // Pixels of one column, gathered while they join: a dense curve passes each column up and
    // down several times, and each pixel is written once (same colour, so the same picture).
    bool pending = false;
    int px = 0, py0 = 0, py1 = 0;
    void column(int x, int y0, int y1) {
        if (y0 > y1) std::swap(y0, y1);
        if (pending && x == px && y0 <= py1 + 1 && y1 >= py0 - 1) {
            py0 = std::min(py0, y0);
            py1 = std::max(py1, y1);
            return;
        }
        // The column left behind joins the kept ones; they are written together at the flush.
        if (pending) span(px, py0, px, py1);
        pending = true;
        px = x, py0 = y0, py1 = y1;
    }
    void flush() {
        if (pending) span(px, py0, px, py1);
        pending = false;
        write_columns();
    }
    // A line from a to b as LineTo draws it: from the start up to, not including, the end.
    void line(POINT a, POINT b) {
        if (a.x == b.x && a.y != b.y) span(a.x, a.y, a.x, b.y > a.y ? b.y - 1 : b.y + 1);
        if (a.y == b.y && a.x != b.x) span(a.x, a.y, b.x > a.x ? b.x - 1 : b.x + 1, a.y);
    }
};
bool axis_aligned(POINT a, POINT b) { return a.x == b.x || a.y == b.y; }
}  // namespace

struct DcImpl {
    // A Cairo context on the DC's surface, clipped and translated to logical coordinates;
    // null when nothing can be drawn.
    // `reach` (logical coordinates), when given, bounds what the drawing can touch: an XOR
    // drawing then works on that part of the clip only instead of all of it.
    static cairo_t* begin(const CDC& dc, bool smooth = false, const CRect* reach = nullptr) {
        if (!dc.surface_) return nullptr;
        Region clip = dc.effective_clip();
        if (clip.empty()) return nullptr;
        cairo_t* cr = nullptr;
        const bool xor_mode = dc.st_.rop2 == R2_NOT || dc.st_.rop2 == R2_XORPEN;
        if (xor_mode) {
            CRect area = clip.extents();
            if (reach && untransformed(dc)) {
                CRect r = surface_rect(dc, *reach);
                const int margin = (dc.st_.pen ? std::max(1, dc.st_.pen->width) : 1) + 2;
                r.InflateRect(margin, margin);
                area &= r;
            }
            cr = begin_xor(dc, area);
            if (!cr) return nullptr;
        } else {
            cr = cairo_create(dc.surface_->cairo());
        }
        for (const CRect& r : clip.rects()) cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        cairo_clip(cr);
        cairo_translate(cr, dc.origin_.x + dc.st_.org.x, dc.origin_.y + dc.st_.org.y);
        if (dc.st_.graphics_mode == GM_ADVANCED) {
            const XFORM& x = dc.st_.xform;
            cairo_matrix_t m;
            cairo_matrix_init(&m, x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
            cairo_transform(cr, &m);
        }
        cairo_set_antialias(cr, (smooth && !xor_mode) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        return cr;
    }
    // The XOR and NOT raster operations: the shape is drawn into a scratch picture of the clip's
    // extent, and when the context is destroyed every pixel it covers is XORed into the target
    // with the drawn colour (white for NOT), so drawing the same shape twice restores the picture.
    struct XorPass {
        SurfacePtr target;
        cairo_surface_t* scratch = nullptr;
        CRect area;
    };
    static void finish_xor(void* data) {
        std::unique_ptr<XorPass> pass(static_cast<XorPass*>(data));
        cairo_surface_flush(pass->scratch);
        pass->target->flush();
        const unsigned char* base = cairo_image_surface_get_data(pass->scratch);
        const int stride = cairo_image_surface_get_stride(pass->scratch);
        for (int y = 0; y < pass->area.Height(); ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * stride);
            std::uint32_t* dst = pass->target->row(pass->area.top + y) + pass->area.left;
            for (int x = 0; x < pass->area.Width(); ++x) {
                const std::uint32_t p = src[x];
                const std::uint32_t a = p >> 24;
                if (a < 128) continue;
                std::uint32_t rgb = p & 0xFFFFFFu;
                if (a < 255) {  // premultiplied: back to the drawn colour
                    const std::uint32_t r = ((p >> 16) & 0xFF) * 255 / a, g = ((p >> 8) & 0xFF) * 255 / a,
                                        b = (p & 0xFF) * 255 / a;
                    rgb = (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
                }
                dst[x] ^= rgb;
            }
        }
        pass->target->mark_dirty();
        cairo_surface_destroy(pass->scratch);
    }
    static cairo_t* begin_xor(const CDC& dc, CRect area) {
        area &= CRect(0, 0, dc.surface_->width(), dc.surface_->height());
        if (area.IsRectEmpty()) return nullptr;
        auto pass = std::make_unique<XorPass>();
        pass->target = dc.surface_;
        pass->area = area;
        pass->scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.Width(), area.Height());
        if (cairo_surface_status(pass->scratch) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(pass->scratch);
            return nullptr;
        }
        cairo_t* cr = cairo_create(pass->scratch);
        cairo_translate(cr, -area.left, -area.top);
        static cairo_user_data_key_t key;
        cairo_set_user_data(cr, &key, pass.release(), &DcImpl::finish_xor);
        return cr;
    }
    static bool untransformed(const CDC& dc) {
        if (dc.st_.graphics_mode != GM_ADVANCED) return true;
        const XFORM& x = dc.st_.xform;
        return x.eM11 == 1 && x.eM12 == 0 && x.eM21 == 0 && x.eM22 == 1 && x.eDx == 0 && x.eDy == 0;
    }
    static POINT to_surface(const CDC& dc) {
        return POINT{dc.origin_.x + dc.st_.org.x, dc.origin_.y + dc.st_.org.y};
    }
    static CRect surface_rect(const CDC& dc, CRect r) {
        POINT o = to_surface(dc);
        r.NormalizeRect();
        r.OffsetRect(o.x, o.y);
        return r;
    }
    static bool set_pen(cairo_t* cr, const CDC& dc, double* offset) {
        const auto& p = dc.st_.pen;
        if (!p || p->style == PS_NULL) return false;
        const int w = std::max(1, p->width);
        cairo_set_line_width(cr, w);
        if (dc.st_.rop2 == R2_NOT)
            cairo_set_source_rgb(cr, 1, 1, 1);
        else
            set_color(cr, p->color);
        if (w <= 1) {
            static const double dash[] = {18, 6}, dot[] = {3, 3}, dashdot[] = {9, 6, 3, 6},
                                dashdotdot[] = {9, 3, 3, 3, 3, 3};
            switch (p->style) {
                case PS_DASH: cairo_set_dash(cr, dash, 2, 0); break;
                case PS_DOT: cairo_set_dash(cr, dot, 2, 0); break;
                case PS_DASHDOT: cairo_set_dash(cr, dashdot, 4, 0); break;
                case PS_DASHDOTDOT: cairo_set_dash(cr, dashdotdot, 6, 0); break;
                default: break;
            }
        }
        cairo_set_line_cap(cr, w <= 1 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, w <= 1 ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
        if (offset) *offset = (w % 2) ? 0.5 : 0.0;
        return true;
    }
    // The direct 1-pixel path applies (see DirectLines), with the clip and colour it needs.
    static bool begin_direct(const CDC& dc, DirectLines& out, bool widePens = false) {
        const auto& p = dc.st_.pen;
        if (!g_direct_lines || !dc.surface_ || !p || (p->style != PS_SOLID && p->style != PS_INSIDEFRAME) ||
            (p->width > 1 && !widePens) ||
            dc.st_.rop2 != R2_COPYPEN)
            return false;
        if (dc.st_.graphics_mode == GM_ADVANCED) {
            const XFORM& x = dc.st_.xform;
            if (x.eM11 != 1 || x.eM12 != 0 || x.eM21 != 0 || x.eM22 != 1 || x.eDx != 0 || x.eDy != 0) return false;
        }
        out.surface = dc.surface_.get();
        out.row0 = out.surface->row(0);
        out.pitch = out.surface->row(1) - out.row0;
        out.clip = dc.effective_clip().rects();
        out.org = to_surface(dc);
        out.word = 0xFF000000u | (GetRValue(p->color) << 16) | (GetGValue(p->color) << 8) | GetBValue(p->color);
        dc.surface_->flush();
        return true;
    }
    // The direct path of opaque fills (solid rectangles, vertical gradients): in copy mode on an
    // untransformed DC the pixels are written row by row inside the clip's rectangles, the same
    // words Cairo's fill writes; Cairo spends most of such a fill on building its clip.
    static bool begin_direct_fill(const CDC& dc, std::vector<CRect>& clip) {
        if (!g_direct_fills || !dc.surface_ || dc.st_.rop2 == R2_XORPEN || dc.st_.rop2 == R2_NOT || !untransformed(dc))
            return false;
        Region c = dc.effective_clip();
        c.intersect(CRect(0, 0, dc.surface_->width(), dc.surface_->height()));
        clip = c.rects();
        dc.surface_->flush();
        return true;
    }
    static BOOL gradient_fill_direct(CDC& dc, const TRIVERTEX* v, const GRADIENT_RECT* rects, ULONG nmesh,
                                     const std::vector<CRect>& clip);
    // The batches of host/ui/dc_batch.h.
    static BOOL line_segments(CDC& dc, const POINT* ends, int segments);
    static BOOL ellipses(CDC& dc, const RECT* boxes, int count);
    // Records a line or polyline through the points (logical coordinates) and marks the screen.
    static void record_lines(const CDC& dc, DrawRecord::Kind kind, const POINT* pts, int n);
    static bool brush_fills(const CDC& dc) { return dc.st_.brush && dc.st_.brush->style != BS_NULL; }
    static void set_brush(cairo_t* cr, const CDC& dc) {
        if (dc.st_.rop2 == R2_NOT)
            cairo_set_source_rgb(cr, 1, 1, 1);
        else
            set_color(cr, dc.st_.brush->color);
    }
    // The display shows what changed: a drawing on the desktop notes the bounds of its clip,
    // which hold all it can have touched.
    static void mark(const CDC& dc) {
        auto& s = host::ui::detail::sys();
        if (!s.surface || dc.surface_ != s.surface) return;
        CRect area = dc.base_clip_.extents();
        if (dc.st_.has_user_clip) {
            CRect user = dc.st_.user_clip.extents();
            user.OffsetRect(dc.origin_.x, dc.origin_.y);
            if (!::IntersectRect(&area, &area, &user)) return;
        }
        s.surface->note_changed(area);
        s.dirty = true;
    }
    // Records what was drawn within the clip: only what the clip lets through shows (a text only
    // partly inside it is not read as shown; Surface::record).
    static void record(const CDC& dc, DrawRecord r) {
        if (!dc.surface_ || !host::ui::draw_recording()) return;
        const Region clip = dc.effective_clip();
        if (!r.rect.IsRectEmpty() && !clip.overlaps(r.rect)) return;
        if (r.rect.IsRectEmpty() && !clip.contains(r.rect.TopLeft())) return;
        if (dc.st_.rop2 == R2_XORPEN || dc.st_.rop2 == R2_NOT) dc.surface_->record_xor(std::move(r));
        else dc.surface_->record(std::move(r), &clip);
    }
    // An opaque paint of the area: what of it the clip lets through covers the records under it.
    static void cover(const CDC& dc, const CRect& surface_area) {
        if (!dc.surface_ || !host::ui::draw_recording()) return;
        Region painted = dc.effective_clip();
        painted.intersect(surface_area);
        dc.surface_->cover(painted);
    }
    // A copy of `src_area` (source surface) to `dst_area` (destination surface, within the clip's
    // extents) moved by dx, dy: the copy covers what lay under it and brings the source's records
    // along, each as if drawn there within the destination's clip.
    static void transfer_records(const CDC& dst, const CDC& src, const CRect& src_area, int dx, int dy,
                                 const CRect& dst_area) {
        if (!host::ui::draw_recording() || !dst.target() || !src.target()) return;
        auto recs = src.target()->records_in(src_area);
        Region painted = dst.effective_clip();
        painted.intersect(dst_area);
        dst.target()->cover(painted);
        for (auto& r : recs) {
            r.rect.OffsetRect(dx, dy);
            for (auto& p : r.points) { p.x += dx; p.y += dy; }
            if (r.rect.IsRectEmpty() ? !painted.contains(r.rect.TopLeft()) : !painted.overlaps(r.rect)) continue;
            dst.target()->record(std::move(r), &painted);
        }
    }
    static DrawRecord shape(const CDC& dc, DrawRecord::Kind k, CRect logical) {
        DrawRecord r;
        r.kind = k;
        r.rect = surface_rect(dc, logical);
        r.color = dc.st_.pen && dc.st_.pen->style != PS_NULL ? dc.st_.pen->color : CLR_INVALID;
        r.filled = brush_fills(dc);
        r.fill = r.filled ? dc.st_.brush->color : 0;
        return r;
    }
    static const FontData& font(const CDC& dc) {
        if (dc.st_.font) return *dc.st_.font;
        static auto f = as<FontData>(stock(SYSTEM_FONT));
        return *f;
    }
    static PangoLayout* layout(cairo_t* cr, const FontData& f, const std::string& text) {
        PangoLayout* l = pango_cairo_create_layout(cr);
        PangoContext* ctx = pango_layout_get_context(l);
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(ctx, o);
        cairo_font_options_destroy(o);
        pango_layout_context_changed(l);
        pango_layout_set_font_description(l, static_cast<PangoFontDescription*>(f.desc));
        const std::vector<std::pair<int, int>> modifiers = modifier_letter_runs(text);
        if (f.lf.lfUnderline || f.lf.lfStrikeOut || !modifiers.empty()) {
            PangoAttrList* attrs = pango_attr_list_new();
            if (f.lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            if (f.lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
            // Superscript modifier letters (the angle units' "AR"/"WR") are a few pixels tall in
            // Carlito and Liberation and blur into other letters; DejaVu Sans draws them legibly.
            for (const auto& [begin, end] : modifiers) {
                PangoAttribute* a = pango_attr_family_new("DejaVu Sans");
                a->start_index = static_cast<guint>(begin);
                a->end_index = static_cast<guint>(end);
                pango_attr_list_insert(attrs, a);
            }
            pango_layout_set_attributes(l, attrs);
            pango_attr_list_unref(attrs);
        }
        pango_layout_set_text(l, text.c_str(), static_cast<int>(text.size()));
        return l;
    }
    // A scratch context for measuring.
    static cairo_t* measure_context() {
        static thread_local cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        return cairo_create(s);
    }
    static int line_height(const FontData& f) { return std::max(1, f.ascent + f.descent); }
};

CDC::CDC() { m_hDC = reinterpret_cast<HDC>(this); }

CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC*) {
    memory_ = true;
    bitmap_ = std::make_shared<BitmapData>();
    bitmap_->surface = std::make_shared<Surface>(1, 1, false);
    surface_ = bitmap_->surface;
    origin_ = POINT{};
    base_clip_.set(CRect(0, 0, 1, 1));
    st_ = State{};
    st_.pen = as<PenData>(stock(BLACK_PEN));
    st_.brush = as<BrushData>(stock(WHITE_BRUSH));
    st_.font = as<FontData>(stock(SYSTEM_FONT));
    return TRUE;
}

BOOL CDC::DeleteDC() {
    surface_.reset();
    bitmap_.reset();
    base_clip_.clear();
    saved_.clear();
    return TRUE;
}

void CDC::attach_surface(SurfacePtr surface, POINT origin, const Region& clip) {
    surface_ = std::move(surface);
    origin_ = origin;
    base_clip_ = clip;
    if (surface_) base_clip_.intersect(CRect(0, 0, surface_->width(), surface_->height()));
    st_ = State{};
    st_.pen = as<PenData>(stock(BLACK_PEN));
    st_.brush = as<BrushData>(stock(WHITE_BRUSH));
    st_.font = as<FontData>(stock(SYSTEM_FONT));
}

Surface* CDC::target() const { return surface_.get(); }

Region CDC::effective_clip() const {
    Region r = base_clip_;
    if (st_.has_user_clip) {
        Region u = st_.user_clip;
        u.offset(origin_.x, origin_.y);
        r.intersect(u);
    }
    return r;
}

template <class T>
T* CDC::wrapper_for(const std::shared_ptr<GdiData>& d) const {
    if (!d) return nullptr;
    if (const auto it = wrapper_index_.find(d.get()); it != wrapper_index_.end()) {
        if (it->second->data() == d) return static_cast<T*>(it->second);
        wrapper_index_.erase(it);  // the wrapper was given another object since
    }
    if (wrappers_.size() > 64) {
        // Forget wrappers of objects nobody else holds any more, except the latest ones.
        for (std::size_t i = 0; i + 16 < wrappers_.size();) {
            if (wrappers_[i]->data().use_count() == 1) {
                wrapper_index_.erase(wrappers_[i]->data().get());
                wrappers_.erase(wrappers_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    auto w = std::make_unique<T>();
    w->set_data(d);
    T* raw = w.get();
    wrapper_index_[d.get()] = raw;
    wrappers_.push_back(std::move(w));
    return raw;
}

template <class T, class Data>
T* CDC::select_into(T* object, std::shared_ptr<Data>& slot) {
    auto d = object ? as<Data>(object->data()) : nullptr;
    if (!d) return nullptr;
    T* old = wrapper_for<T>(slot);
    slot = d;
    return old;
}
CPen* CDC::SelectObject(CPen* pen) { return select_into(pen, st_.pen); }
CBrush* CDC::SelectObject(CBrush* brush) { return select_into(brush, st_.brush); }
CFont* CDC::SelectObject(CFont* font) { return select_into(font, st_.font); }
CBitmap* CDC::SelectObject(CBitmap* bmp) {
    auto d = bmp ? as<BitmapData>(bmp->data()) : nullptr;
    if (!d || !memory_) return nullptr;
    CBitmap* old = wrapper_for<CBitmap>(bitmap_);
    bitmap_ = d;
    surface_ = d->surface;
    base_clip_ = surface_ ? Region(CRect(0, 0, surface_->width(), surface_->height())) : Region();
    return old;
}
int CDC::SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }
HGDIOBJ CDC::SelectObject(HGDIOBJ h) {
    auto d = from_handle(h);
    if (!d) return nullptr;
    HGDIOBJ old = nullptr;
    switch (d->type) {
        case GdiData::Pen: old = st_.pen.get(); st_.pen = as<PenData>(d); break;
        case GdiData::Brush: old = st_.brush.get(); st_.brush = as<BrushData>(d); break;
        case GdiData::Font: old = st_.font.get(); st_.font = as<FontData>(d); break;
        case GdiData::Bitmap: {
            if (!memory_) return nullptr;
            CBitmap* prev = wrapper_for<CBitmap>(bitmap_);
            old = prev ? prev->m_hObject : nullptr;
            bitmap_ = as<BitmapData>(d);
            surface_ = bitmap_->surface;
            base_clip_ = surface_ ? Region(CRect(0, 0, surface_->width(), surface_->height())) : Region();
            break;
        }
        case GdiData::Rgn: {
            CRgn tmp;
            tmp.set_data(d);
            SelectClipRgn(&tmp);
            return nullptr;
        }
    }
    // Keep the previous object alive for the caller who selects it back.
    if (old) wrapper_for<CGdiObject>(from_handle(old));
    return old;
}
CGdiObject* CDC::SelectStockObject(int which) {
    auto d = stock(which);
    if (!d) return nullptr;
    switch (d->type) {
        case GdiData::Pen: { CPen p; p.set_data(d); return SelectObject(&p); }
        case GdiData::Brush: { CBrush b; b.set_data(d); return SelectObject(&b); }
        case GdiData::Font: { CFont f; f.set_data(d); return SelectObject(&f); }
        default: return nullptr;
    }
}
CPen* CDC::GetCurrentPen() const { return wrapper_for<CPen>(st_.pen); }
CBrush* CDC::GetCurrentBrush() const { return wrapper_for<CBrush>(st_.brush); }
CFont* CDC::GetCurrentFont() const { return wrapper_for<CFont>(st_.font); }
CBitmap* CDC::GetCurrentBitmap() const { return wrapper_for<CBitmap>(bitmap_); }

COLORREF CDC::SetTextColor(COLORREF c) { std::swap(c, st_.text_color); return c; }
COLORREF CDC::SetBkColor(COLORREF c) { std::swap(c, st_.bk_color); return c; }
int CDC::SetBkMode(int mode) {
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    std::swap(mode, st_.bk_mode);
    return mode;
}
UINT CDC::SetTextAlign(UINT a) { std::swap(a, st_.text_align); return a; }
int CDC::SetROP2(int m) { std::swap(m, st_.rop2); return m; }
int CDC::SetStretchBltMode(int m) { std::swap(m, st_.stretch_mode); return m; }
int CDC::SetArcDirection(int d) {
    if (d != AD_CLOCKWISE && d != AD_COUNTERCLOCKWISE) return 0;
    std::swap(d, st_.arc_dir);
    return d;
}
int CDC::SetPolyFillMode(int m) { std::swap(m, st_.fill_mode); return m; }
CPoint CDC::SetViewportOrg(int x, int y) {
    CPoint old(st_.org);
    st_.org = POINT{x, y};
    return old;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    CPoint old(st_.org);
    st_.org.x += dx;
    st_.org.y += dy;
    return old;
}
int CDC::SaveDC() {
    saved_.push_back(st_);
    return static_cast<int>(saved_.size());
}
BOOL CDC::RestoreDC(int level) {
    const int n = static_cast<int>(saved_.size());
    if (level < 0) level = n + 1 + level;
    if (level < 1 || level > n) return FALSE;
    st_ = saved_[static_cast<std::size_t>(level - 1)];
    saved_.resize(static_cast<std::size_t>(level - 1));
    return TRUE;
}
int CDC::SetGraphicsMode(int mode) {
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
    if (mode == GM_COMPATIBLE) {
        const XFORM& x = st_.xform;
        if (x.eM11 != 1 || x.eM12 != 0 || x.eM21 != 0 || x.eM22 != 1 || x.eDx != 0 || x.eDy != 0) return 0;
    }
    const int old = st_.graphics_mode;
    st_.graphics_mode = mode;
    return old;
}
BOOL CDC::SetWorldTransform(const XFORM* xf) {
    if (!xf || st_.graphics_mode != GM_ADVANCED) return FALSE;
    // A transform that cannot be inverted would make every later drawing vanish.
    if (static_cast<double>(xf->eM11) * xf->eM22 - static_cast<double>(xf->eM12) * xf->eM21 == 0) return FALSE;
    st_.xform = *xf;
    return TRUE;
}
BOOL CDC::GetWorldTransform(XFORM* xf) const {
    if (!xf) return FALSE;
    *xf = st_.xform;
    return TRUE;
}
int CDC::GetDeviceCaps(int index) const {
    switch (index) {
        case LOGPIXELSX: case LOGPIXELSY: return 96;
        case HORZRES: return surface_ ? surface_->width() : 0;
        case VERTRES: return surface_ ? surface_->height() : 0;
        case BITSPIXEL: return 32;
        default: return 0;
    }
}

int CDC::SelectClipRgn(CRgn* rgn) {
    if (!rgn || !rgn->region()) {
        st_.has_user_clip = false;
        st_.user_clip.clear();
    } else {
        st_.has_user_clip = true;
        st_.user_clip = *rgn->region();
    }
    return region_kind(effective_clip());
}
int CDC::IntersectClipRect(int l, int t, int r, int b) {
    CRect rc(l + st_.org.x, t + st_.org.y, r + st_.org.x, b + st_.org.y);
    if (!st_.has_user_clip) {
        st_.user_clip = base_clip_;
        st_.user_clip.offset(-origin_.x, -origin_.y);
        st_.has_user_clip = true;
    }
    st_.user_clip.intersect(rc);
    return region_kind(effective_clip());
}
int CDC::ExcludeClipRect(int l, int t, int r, int b) {
    CRect rc(l + st_.org.x, t + st_.org.y, r + st_.org.x, b + st_.org.y);
    if (!st_.has_user_clip) {
        st_.user_clip = base_clip_;
        st_.user_clip.offset(-origin_.x, -origin_.y);
        st_.has_user_clip = true;
    }
    st_.user_clip.subtract(rc);
    return region_kind(effective_clip());
}
int CDC::GetClipBox(LPRECT r) const {
    if (!r) return ERROR;
    Region c = effective_clip();
    CRect e = c.extents();
    POINT o = DcImpl::to_surface(*this);
    e.OffsetRect(-o.x, -o.y);
    *r = e;
    return region_kind(c);
}
BOOL CDC::PtVisible(int x, int y) const {
    POINT o = DcImpl::to_surface(*this);
    return effective_clip().contains(POINT{x + o.x, y + o.y});
}

CPoint CDC::MoveTo(int x, int y) {
    CPoint old(st_.pos);
    st_.pos = POINT{x, y};
    return old;
}

namespace {
// The platform's line covers the pixels from the start up to, not including, the end.
void line_path(cairo_t* cr, int x1, int y1, int x2, int y2, double o) {
    if (o == 0.5 && y1 == y2 && x1 != x2) {
        const double a = x2 > x1 ? x1 : x1 + 1, b = x2 > x1 ? x2 : x2 + 1;
        cairo_move_to(cr, a, y1 + 0.5);
        cairo_line_to(cr, b, y1 + 0.5);
    } else if (o == 0.5 && x1 == x2 && y1 != y2) {
        const double a = y2 > y1 ? y1 : y1 + 1, b = y2 > y1 ? y2 : y2 + 1;
        cairo_move_to(cr, x1 + 0.5, a);
        cairo_line_to(cr, x1 + 0.5, b);
    } else {
        cairo_move_to(cr, x1 + o, y1 + o);
        cairo_line_to(cr, x2 + o, y2 + o);
    }
}
CRect bounds_of(const POINT* pts, int n) {
    CRect r(pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1);
    for (int i = 1; i < n; ++i) {
        r.left = std::min<LONG>(r.left, pts[i].x);
        r.top = std::min<LONG>(r.top, pts[i].y);
        r.right = std::max<LONG>(r.right, pts[i].x + 1);
        r.bottom = std::max<LONG>(r.bottom, pts[i].y + 1);
    }
    return r;
}
}  // namespace

namespace {
// The vertex between two segments gets the square of a join when both are axis-aligned and
// turn by a right angle; a straight run covers it anyway and a reversal leaves it out.
bool right_angle(POINT a, POINT b, POINT c) {
    return (a.x == b.x && b.y == c.y && a.y != b.y && b.x != c.x) || (a.y == b.y && b.x == c.x && a.x != b.x && b.y != c.y);
}
}  // namespace

void DcImpl::record_lines(const CDC& dc, DrawRecord::Kind kind, const POINT* pts, int n) {
    if (!dc.surface_ || !host::ui::draw_recording()) {
        mark(dc);
        return;
    }
    DrawRecord r = shape(dc, kind, bounds_of(pts, n));
    r.filled = false;
    const POINT so = to_surface(dc);
    r.points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) r.points.push_back(POINT{pts[i].x + so.x, pts[i].y + so.y});
    record(dc, std::move(r));
    mark(dc);
}

namespace {
// One line of a solid pen written straight into the surface: the pixels whose centres lie
// inside the pen's band along the line, flat at its ends for a 1-pixel pen and round for a
// wider one, as Cairo's aliased stroke fills them. Rows outside [rowTop, rowBottom) (the
// clip's, logical) are never visited, so a far end point costs nothing.
void direct_stroke(DirectLines& d, POINT a, POINT b, double half, double o, bool round, int rowTop, int rowBottom) {
    const double ax = a.x + o, ay = a.y + o, bx = b.x + o, by = b.y + o;
    const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    // A line of no length leaves only its round end, as Cairo's dot.
    if (!(len > 0.0) && !round) return;
    const double nx = len > 0.0 ? -dy / len * half : 0.0, ny = len > 0.0 ? dx / len * half : 0.0;
    const double qx[4] = {ax + nx, bx + nx, bx - nx, ax - nx}, qy[4] = {ay + ny, by + ny, by - ny, ay - ny};
    double top = std::min({qy[0], qy[1], qy[2], qy[3]}), bottom = std::max({qy[0], qy[1], qy[2], qy[3]});
    if (round) {
        top = std::min({top, ay - half, by - half});
        bottom = std::max({bottom, ay + half, by + half});
    }
    const double first = std::max(std::ceil(top - 0.5), static_cast<double>(rowTop));
    const double last = std::min(std::ceil(bottom - 0.5), static_cast<double>(rowBottom));
    for (int r = static_cast<int>(first); r < static_cast<int>(last); ++r) {
        const double yc = r + 0.5;
        double xl = HUGE_VAL, xr = -HUGE_VAL;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const double y0 = qy[i], y1 = qy[j];
            if (y0 == y1 || yc < std::min(y0, y1) || yc > std::max(y0, y1)) continue;
            const double x = qx[i] + (yc - y0) * (qx[j] - qx[i]) / (y1 - y0);
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        // The band and its round ends make one convex shape: one run per row.
        if (round)
            for (int e = 0; e < 2; ++e) {
                const double cx = e ? bx : ax, cy = e ? by : ay, h = half * half - (yc - cy) * (yc - cy);
                if (h < 0.0) continue;
                xl = std::min(xl, cx - std::sqrt(h));
                xr = std::max(xr, cx + std::sqrt(h));
            }
        if (!(xl <= xr)) continue;
        const double c0 = std::max(std::ceil(xl - 0.5), -2.0e9), c1 = std::min(std::ceil(xr - 0.5) - 1.0, 2.0e9);
        if (c0 <= c1) d.span(static_cast<int>(c0), r, static_cast<int>(c1), r);
    }
}
}  // namespace

BOOL CDC::LineTo(int x, int y) {
    const POINT from = st_.pos;
    st_.pos = POINT{x, y};
    const POINT pts[2] = {from, POINT{x, y}};
    DirectLines direct;
    if (DcImpl::begin_direct(*this, direct)) {
        if (direct.clip.empty()) return TRUE;
        if (axis_aligned(from, pts[1])) {
            direct.line(from, pts[1]);
        } else {
            // A slanted line as the band of a 1-pixel pen, written straight into the clip's
            // rows: a Cairo context made, stroked and destroyed per line was most of the time
            // of a curve drawn a segment at a time.
            int rowTop = INT_MAX, rowBottom = INT_MIN;
            for (const CRect& c : direct.clip) {
                rowTop = std::min<int>(rowTop, c.top - direct.org.y);
                rowBottom = std::max<int>(rowBottom, c.bottom - direct.org.y);
            }
            direct_stroke(direct, from, pts[1], 0.5, 0.5, false, rowTop, rowBottom);
        }
        direct.flush();
        surface_->mark_dirty();
        DcImpl::record_lines(*this, DrawRecord::Line, pts, 2);
        return TRUE;
    }
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return TRUE;
    double o = 0.5;
    if (DcImpl::set_pen(cr, *this, &o)) {
        line_path(cr, from.x, from.y, x, y, o);
        cairo_stroke(cr);
        DcImpl::record_lines(*this, DrawRecord::Line, pts, 2);
    }
    cairo_destroy(cr);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int n) {
    if (!pts || n < 2) return FALSE;
    DirectLines direct;
    if (DcImpl::begin_direct(*this, direct)) {
        if (direct.clip.empty()) return TRUE;
        if (n == 2) {
            if (axis_aligned(pts[0], pts[1])) {
                direct.line(pts[0], pts[1]);
                direct.flush();
                surface_->mark_dirty();
                DcImpl::record_lines(*this, DrawRecord::Polyline, pts, 2);
                return TRUE;
            }
        } else {
            // Repeated points make no segment (Cairo drops them too).
            std::vector<POINT> p;
            p.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                if (p.empty() || p.back().x != pts[i].x || p.back().y != pts[i].y) p.push_back(pts[i]);
            // Axis-aligned segments cover the pixels from their upper or left end up to, not
            // including, the other, as Cairo's stroke through the pixel centres does; the other
            // segments are written as the band of a 1-pixel line, each vertex they touch set
            // here (Cairo's stroke of thousands of slanted segments took most of an orbit's
            // redraw). Only the clip's rows are visited.
            int rowTop = INT_MAX, rowBottom = INT_MIN;
            for (const CRect& c : direct.clip) {
                rowTop = std::min<int>(rowTop, c.top - direct.org.y);
                rowBottom = std::max<int>(rowBottom, c.bottom - direct.org.y);
            }
            for (std::size_t i = 1; i < p.size(); ++i) {
                const POINT a = p[i - 1], b = p[i];
                const bool last = i + 1 == p.size();
                if (axis_aligned(a, b)) {
                    if (a.x == b.x)
                        direct.column(a.x, std::min(a.y, b.y), std::max(a.y, b.y) - 1);
                    else
                        direct.span(std::min(a.x, b.x), a.y, std::max(a.x, b.x) - 1, a.y);
                    if (!last && right_angle(a, b, p[i + 1])) direct.column(b.x, b.y, b.y);
                    if (!last && !axis_aligned(b, p[i + 1])) direct.column(b.x, b.y, b.y);
                    continue;
                }
                if (!last) direct.column(b.x, b.y, b.y);
                direct_stroke(direct, a, b, 0.5, 0.5, false, rowTop, rowBottom);
            }
            direct.flush();
            surface_->mark_dirty();
            DcImpl::record_lines(*this, DrawRecord::Polyline, pts, n);
            return TRUE;
        }
    }
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return TRUE;
    double o = 0.5;
    if (DcImpl::set_pen(cr, *this, &o)) {
        if (n == 2) {
            line_path(cr, pts[0].x, pts[0].y, pts[1].x, pts[1].y, o);
        } else {
            cairo_move_to(cr, pts[0].x + o, pts[0].y + o);
            for (int i = 1; i < n; ++i) cairo_line_to(cr, pts[i].x + o, pts[i].y + o);
        }
        cairo_stroke(cr);
        DcImpl::record_lines(*this, DrawRecord::Polyline, pts, n);
    }
    cairo_destroy(cr);
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* pts, const DWORD* counts, int lines) {
    if (!pts || !counts || lines < 0) return FALSE;
    // The two-point axis-aligned lines (a dense band's columns) go through one direct pass, so
    // their columns are written together; the others as polylines of their own.
    DirectLines direct;
    const bool fast = DcImpl::begin_direct(*this, direct);
    if (fast && direct.clip.empty()) return TRUE;
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) {
        const POINT* p = pts + at;
        if (fast && counts[i] == 2 && axis_aligned(p[0], p[1])) {
            direct.line(p[0], p[1]);
            DcImpl::record_lines(*this, DrawRecord::Polyline, p, 2);
        } else {
            if (fast) {
                direct.flush();
                surface_->mark_dirty();
            }
            Polyline(p, static_cast<int>(counts[i]));
        }
        at += counts[i];
    }
    if (fast) {
        direct.flush();
        surface_->mark_dirty();
    }
    return TRUE;
}


BOOL DcImpl::line_segments(CDC& dc, const POINT* ends, int segments) {
    if (!ends || segments < 0) return FALSE;
    if (segments == 0) return TRUE;
    // An exclusive-or pen must see each line on its own.
    if (dc.st_.rop2 == R2_NOT || dc.st_.rop2 == R2_XORPEN) {
        const POINT pos = dc.st_.pos;
        for (int i = 0; i < segments; ++i) {
            dc.MoveTo(ends[2 * i]);
            dc.LineTo(ends[2 * i + 1]);
        }
        dc.st_.pos = pos;
        return TRUE;
    }
    DirectLines direct;
    if (begin_direct(dc, direct, true)) {
        if (direct.clip.empty()) return TRUE;
        const int w = std::max(1, dc.st_.pen->width);
        int top = INT_MAX, bottom = INT_MIN;
        for (const CRect& c : direct.clip) {
            top = std::min<int>(top, c.top - direct.org.y);
            bottom = std::max<int>(bottom, c.bottom - direct.org.y);
        }
        for (int i = 0; i < segments; ++i) {
            const POINT a = ends[2 * i], b = ends[2 * i + 1];
            if (w == 1 && axis_aligned(a, b))
                direct.line(a, b);
            else
                direct_stroke(direct, a, b, w / 2.0, (w % 2) ? 0.5 : 0.0, w > 1, top, bottom);
            record_lines(dc, DrawRecord::Line, ends + 2 * i, 2);
        }
        direct.flush();
        dc.surface_->mark_dirty();
        return TRUE;
    }
    cairo_t* cr = begin(dc);
    if (!cr) return TRUE;
    double o = 0.5;
    if (set_pen(cr, dc, &o)) {
        for (int i = 0; i < segments; ++i) {
            const POINT a = ends[2 * i], b = ends[2 * i + 1];
            line_path(cr, a.x, a.y, b.x, b.y, o);
        }
        cairo_stroke(cr);
        for (int i = 0; i < segments; ++i) record_lines(dc, DrawRecord::Line, ends + 2 * i, 2);
    }
    cairo_destroy(cr);
    return TRUE;
}

BOOL host::ui::LineSegments(CDC& dc, const POINT* ends, int segments) { return DcImpl::line_segments(dc, ends, segments); }

BOOL CDC::Polygon(const POINT* pts, int n) {
    if (!pts || n < 2) return FALSE;
    const CRect reach = bounds_of(pts, n);
    cairo_t* cr = DcImpl::begin(*this, false, &reach);
    if (!cr) return TRUE;
    cairo_set_fill_rule(cr, st_.fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    auto path = [&](double o) {
        cairo_new_path(cr);
        cairo_move_to(cr, pts[0].x + o, pts[0].y + o);
        for (int i = 1; i < n; ++i) cairo_line_to(cr, pts[i].x + o, pts[i].y + o);
        cairo_close_path(cr);
    };
    if (DcImpl::brush_fills(*this)) {
        path(0.0);
        DcImpl::set_brush(cr, *this);
        cairo_fill(cr);
    }
    double o = 0.5;
    if (DcImpl::set_pen(cr, *this, &o)) {
        path(o);
        cairo_stroke(cr);
    }
    DrawRecord r = DcImpl::shape(*this, DrawRecord::Polygon, bounds_of(pts, n));
    POINT so = DcImpl::to_surface(*this);
    for (int i = 0; i < n; ++i) r.points.push_back(POINT{pts[i].x + so.x, pts[i].y + so.y});
    DcImpl::record(*this, std::move(r));
    DcImpl::mark(*this);
    cairo_destroy(cr);
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return TRUE;
    const bool pen = st_.pen && st_.pen->style != PS_NULL;
    if (DcImpl::brush_fills(*this)) {
        // Without a pen the platform fills one pixel less on the right and bottom.
        const int shrink = pen ? 0 : 1;
        cairo_rectangle(cr, rc.left, rc.top, rc.Width() - shrink, rc.Height() - shrink);
        DcImpl::set_brush(cr, *this);
        cairo_fill(cr);
        if (pen || rc.Width() > 1) DcImpl::cover(*this, DcImpl::surface_rect(*this, rc));
    }
    double o = 0.5;
    if (DcImpl::set_pen(cr, *this, &o)) {
        const int w = std::max(1, st_.pen->width);
        if (st_.pen->style == PS_INSIDEFRAME && w > 1)
            cairo_rectangle(cr, rc.left + w / 2.0, rc.top + w / 2.0, rc.Width() - w, rc.Height() - w);
        else
            cairo_rectangle(cr, rc.left + 0.5, rc.top + 0.5, rc.Width() - 1, rc.Height() - 1);
        cairo_stroke(cr);
    }
    DcImpl::record(*this, DcImpl::shape(*this, DrawRecord::Rectangle, rc));
    DcImpl::mark(*this);
    cairo_destroy(cr);
    return TRUE;
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int ew, int eh) {
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return TRUE;
    auto path = [&](double x, double y, double w, double h) {
        const double rx = std::min(ew / 2.0, w / 2.0), ry = std::min(eh / 2.0, h / 2.0);
        cairo_new_path(cr);
        if (rx <= 0 || ry <= 0) { cairo_rectangle(cr, x, y, w, h); return; }
        auto corner = [&](double cx, double cy, double a1, double a2) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, rx, ry);
            cairo_arc(cr, 0, 0, 1, a1, a2);
            cairo_restore(cr);
        };
        corner(x + w - rx, y + ry, -M_PI / 2, 0);
        corner(x + w - rx, y + h - ry, 0, M_PI / 2);
        corner(x + rx, y + h - ry, M_PI / 2, M_PI);
        corner(x + rx, y + ry, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
    if (DcImpl::brush_fills(*this)) {
        path(rc.left, rc.top, rc.Width(), rc.Height());
        DcImpl::set_brush(cr, *this);
        cairo_fill(cr);
    }
    double o = 0.5;
    if (DcImpl::set_pen(cr, *this, &o)) {
        path(rc.left + 0.5, rc.top + 0.5, rc.Width() - 1, rc.Height() - 1);
        cairo_stroke(cr);
    }
    DcImpl::record(*this, DcImpl::shape(*this, DrawRecord::RoundRect, rc));
    DcImpl::mark(*this);
    cairo_destroy(cr);
    return TRUE;
}

namespace {
void ellipse_path(cairo_t* cr, double x, double y, double w, double h) {
    cairo_new_path(cr);
    if (w <= 0 || h <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
}
}  // namespace

BOOL CDC::Ellipse(int l, int t, int r, int b) {
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return TRUE;
    if (DcImpl::brush_fills(*this)) {
        ellipse_path(cr, rc.left, rc.top, rc.Width(), rc.Height());
        DcImpl::set_brush(cr, *this);
        cairo_fill(cr);
    }
    double o = 0.5;
    if (DcImpl::set_pen(cr, *this, &o)) {
        ellipse_path(cr, rc.left + 0.5, rc.top + 0.5, rc.Width() - 1, rc.Height() - 1);
        cairo_stroke(cr);
    }
    DcImpl::record(*this, DcImpl::shape(*this, DrawRecord::Ellipse, rc));
    DcImpl::mark(*this);
    cairo_destroy(cr);
    return TRUE;
}

BOOL DcImpl::ellipses(CDC& dc, const RECT* boxes, int count) {
    if (!boxes || count < 0) return FALSE;
    if (dc.st_.rop2 == R2_NOT || dc.st_.rop2 == R2_XORPEN) {
        for (int i = 0; i < count; ++i) dc.Ellipse(&boxes[i]);
        return TRUE;
    }
    if (count == 0) return TRUE;
    cairo_t* cr = begin(dc);
    if (!cr) return TRUE;
    // One path of separate closed arcs; ellipse_path would start a new path for each.
    auto path = [&](double inset) {
        cairo_new_path(cr);
        for (int i = 0; i < count; ++i) {
            CRect rc(boxes[i]);
            rc.NormalizeRect();
            const double w = rc.Width() - 2 * inset, h = rc.Height() - 2 * inset;
            if (w <= 0 || h <= 0) continue;
            cairo_new_sub_path(cr);
            cairo_save(cr);
            cairo_translate(cr, rc.left + inset + w / 2, rc.top + inset + h / 2);
            cairo_scale(cr, w / 2, h / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_close_path(cr);
        }
    };
    if (brush_fills(dc)) {
        path(0.0);
        set_brush(cr, dc);
        cairo_fill(cr);
    }
    double o = 0.5;
    if (set_pen(cr, dc, &o)) {
        path(0.5);
        cairo_stroke(cr);
    }
    for (int i = 0; i < count; ++i) {
        CRect rc(boxes[i]);
        rc.NormalizeRect();
        record(dc, shape(dc, DrawRecord::Ellipse, rc));
    }
    mark(dc);
    cairo_destroy(cr);
    return TRUE;
}

BOOL host::ui::Ellipses(CDC& dc, const RECT* boxes, int count) { return DcImpl::ellipses(dc, boxes, count); }

namespace {
// kind 0 arc, 1 pie, 2 chord
BOOL arc_like(CDC& dc, int kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4, int dir,
              cairo_t* cr, bool fill, bool pen, COLORREF brush) {
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    const double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
    const double rx = std::max(0.5, (rc.Width() - 1) / 2.0), ry = std::max(0.5, (rc.Height() - 1) / 2.0);
    const double a1 = std::atan2((y3 - cy) / ry, (x3 - cx) / rx);
    double a2 = std::atan2((y4 - cy) / ry, (x4 - cx) / rx);
    auto path = [&]() {
        cairo_new_path(cr);
        if (kind == 1) cairo_move_to(cr, cx, cy);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        double e = a2;
        // Counter-clockwise on the screen (y down) is decreasing angle in Cairo.
        if (dir == AD_COUNTERCLOCKWISE) {
            if (e >= a1) e -= 2 * M_PI;
            cairo_arc_negative(cr, 0, 0, 1, a1, e);
        } else {
            if (e <= a1) e += 2 * M_PI;
            cairo_arc(cr, 0, 0, 1, a1, e);
        }
        cairo_restore(cr);
        if (kind != 0) cairo_close_path(cr);
    };
    (void)dc;
    if (kind != 0 && fill) {
        path();
        set_color(cr, brush);
        cairo_fill(cr);
    }
    if (pen) {
        path();
        cairo_stroke(cr);
    }
    return TRUE;
}
}  // namespace

BOOL CDC::Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return TRUE;
    double o;
    const bool pen = DcImpl::set_pen(cr, *this, &o);
    if (pen) arc_like(*this, 0, l, t, r, b, x3, y3, x4, y4, st_.arc_dir, cr, false, true, 0);
    DrawRecord rec = DcImpl::shape(*this, DrawRecord::Arc, CRect(l, t, r, b));
    rec.filled = false;
    DcImpl::record(*this, std::move(rec));
    DcImpl::mark(*this);
    cairo_destroy(cr);
    return TRUE;
}

BOOL CDC::Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return TRUE;
    const bool fill = DcImpl::brush_fills(*this);
    const COLORREF bc = fill ? st_.brush->color : 0;
    if (fill) arc_like(*this, 1, l, t, r, b, x3, y3, x4, y4, st_.arc_dir, cr, true, false, bc);
    double o;
    if (DcImpl::set_pen(cr, *this, &o)) arc_like(*this, 1, l, t, r, b, x3, y3, x4, y4, st_.arc_dir, cr, false, true, 0);
    DcImpl::record(*this, DcImpl::shape(*this, DrawRecord::Pie, CRect(l, t, r, b)));
    DcImpl::mark(*this);
    cairo_destroy(cr);
    return TRUE;
}

BOOL CDC::Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return TRUE;
    const bool fill = DcImpl::brush_fills(*this);
    const COLORREF bc = fill ? st_.brush->color : 0;
    if (fill) arc_like(*this, 2, l, t, r, b, x3, y3, x4, y4, st_.arc_dir, cr, true, false, bc);
    double o;
    if (DcImpl::set_pen(cr, *this, &o)) arc_like(*this, 2, l, t, r, b, x3, y3, x4, y4, st_.arc_dir, cr, false, true, 0);
    DcImpl::record(*this, DcImpl::shape(*this, DrawRecord::Pie, CRect(l, t, r, b)));
    DcImpl::mark(*this);
    cairo_destroy(cr);
    return TRUE;
}

void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
    // As in the framework this stands in for, the fill leaves its colour as the background colour.
    st_.bk_color = c;
    if (!r) return;
    CRect rc(*r);
    rc.NormalizeRect();
    if (rc.IsRectEmpty()) return;
    const CRect sr = DcImpl::surface_rect(*this, rc);
    std::vector<CRect> clip;
    if (DcImpl::begin_direct_fill(*this, clip)) {
        if (clip.empty()) return;
        const std::uint32_t word = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        for (const CRect& k : clip) {
            const int l = std::max<int>(k.left, sr.left), r = std::min<int>(k.right, sr.right);
            const int t = std::max<int>(k.top, sr.top), b = std::min<int>(k.bottom, sr.bottom);
            if (l >= r) continue;
            for (int y = t; y < b; ++y) std::fill(surface_->row(y) + l, surface_->row(y) + r, word);
        }
        surface_->mark_dirty();
    } else {
        cairo_t* cr = DcImpl::begin(*this);
        if (!cr) return;
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, rc.left, rc.top, rc.Width(), rc.Height());
        set_color(cr, c);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    DcImpl::cover(*this, sr);
    DrawRecord rec;
    rec.kind = DrawRecord::Fill;
    rec.rect = sr;
    rec.fill = c & 0xFFFFFF;
    rec.filled = true;
    rec.color = CLR_INVALID;
    DcImpl::record(*this, std::move(rec));
    DcImpl::mark(*this);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, c);
}
void CDC::FillRect(LPCRECT r, CBrush* brush) {
    auto b = brush ? as<BrushData>(brush->data()) : nullptr;
    if (!b || b->style == BS_NULL) return;
    const COLORREF bk = st_.bk_color;  // a brush fill leaves the background colour alone
    FillSolidRect(r, b->color);
    st_.bk_color = bk;
}
void CDC::FrameRect(LPCRECT r, CBrush* brush) {
    auto b = brush ? as<BrushData>(brush->data()) : nullptr;
    if (!r || !b || b->style == BS_NULL) return;
    CRect rc(*r);
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return;
    set_color(cr, b->color);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, rc.left + 0.5, rc.top + 0.5, rc.Width() - 1, rc.Height() - 1);
    cairo_stroke(cr);
    cairo_destroy(cr);
    DrawRecord rec;
    rec.kind = DrawRecord::Rectangle;
    rec.rect = DcImpl::surface_rect(*this, rc);
    rec.color = b->color;
    DcImpl::record(*this, std::move(rec));
    DcImpl::mark(*this);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
    if (!r) return;
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    FillSolidRect(x + cx, y, -1, cy, br);
    FillSolidRect(x, y + cy, cx, -1, br);
}
void CDC::InvertRect(LPCRECT r) {
    if (!r) return;
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return;
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, r->left, r->top, r->right - r->left, r->bottom - r->top);
    cairo_fill(cr);
    cairo_destroy(cr);
    DcImpl::mark(*this);
}
BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
    auto b = brush ? as<BrushData>(brush->data()) : nullptr;
    if (!rgn || !rgn->region() || !b) return FALSE;
    for (const CRect& r : rgn->region()->rects()) FillRect(&r, brush);
    return TRUE;
}
namespace gradient_bands {
COLORREF colour(const TRIVERTEX& t) { return RGB(t.Red >> 8, t.Green >> 8, t.Blue >> 8); }
// One band of a vertical gradient mesh, normalised: the colour belongs to its vertex's edge,
// whichever corner is given first. `dy` moves the band down (the direct path's surface rows).
struct Band {
    CRect rc;
    COLORREF top, bottom;
};
Band band(const TRIVERTEX* v, const GRADIENT_RECT& r, int dy = 0) {
    const TRIVERTEX& a = v[r.UpperLeft];
    const TRIVERTEX& b = v[r.LowerRight];
    Band out{CRect(a.x, a.y + dy, b.x, b.y + dy), 0, 0};
    const bool flipped = out.rc.top > out.rc.bottom;
    out.top = colour(flipped ? b : a);
    out.bottom = colour(flipped ? a : b);
    out.rc.NormalizeRect();
    return out;
}
// Stops at the centres of the first and the last row: those rows get the vertex colours.
cairo_pattern_t* gradient(COLORREF top, COLORREF bottom, int y0, int y1) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0 + 0.5, 0, y1 - 0.5);
    cairo_pattern_add_color_stop_rgb(pattern, 0, GetRValue(top) / 255.0, GetGValue(top) / 255.0, GetBValue(top) / 255.0);
    cairo_pattern_add_color_stop_rgb(pattern, 1, GetRValue(bottom) / 255.0, GetGValue(bottom) / 255.0,
                                     GetBValue(bottom) / 255.0);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    return pattern;
}
}  // namespace gradient_bands

// The direct path of GradientFill: each band's row colours come from Cairo drawing the same
// gradient into one column of a scratch picture of the target's format (a vertical gradient is
// one colour per row), and are then written into the clip's rectangles (surface coordinates,
// disjoint) within the band.
BOOL DcImpl::gradient_fill_direct(CDC& dc, const TRIVERTEX* v, const GRADIENT_RECT* rects, ULONG nmesh,
                                  const std::vector<CRect>& clip) {
    using namespace gradient_bands;
    if (clip.empty()) return TRUE;
    Surface* const surface_ = dc.surface_.get();
    std::uint32_t* const row0 = surface_->row(0);
    const std::ptrdiff_t pitch = surface_->row(1) - row0;
    const POINT o = DcImpl::to_surface(dc);
    int ymin = INT32_MAX, ymax = INT32_MIN;
    for (ULONG i = 0; i < nmesh; ++i) {
        const int a = v[rects[i].UpperLeft].y + o.y, b = v[rects[i].LowerRight].y + o.y;
        if (a == b) continue;
        ymin = std::min({ymin, a, b});
        ymax = std::max({ymax, a, b});
    }
    const CRect cext = [&] {
        CRect e = clip.front();
        for (const CRect& k : clip) e.UnionRect(&e, &k);
        return e;
    }();
    ymin = std::max<int>(ymin, cext.top);
    ymax = std::min<int>(ymax, cext.bottom);
    cairo_surface_t* column = nullptr;
    if (ymax > ymin) {
        column = cairo_image_surface_create(cairo_image_surface_get_format(surface_->cairo()), static_cast<int>(nmesh),
                                            ymax - ymin);
        if (cairo_surface_status(column) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(column);
            return FALSE;
        }
        cairo_t* cr = cairo_create(column);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_translate(cr, 0, -ymin);
        for (ULONG i = 0; i < nmesh; ++i) {
            const auto [rc, top, bottom] = band(v, rects[i], o.y);
            if (rc.Height() == 0) continue;
            cairo_pattern_t* pattern = nullptr;
            if (rc.Height() == 1) {
                set_color(cr, top);
            } else {
                pattern = gradient(top, bottom, rc.top, rc.bottom);
                cairo_set_source(cr, pattern);
            }
            cairo_rectangle(cr, static_cast<double>(i), rc.top, 1, rc.Height());
            cairo_fill(cr);
            if (pattern) cairo_pattern_destroy(pattern);
        }
        cairo_destroy(cr);
        cairo_surface_flush(column);
    }
    const unsigned char* base = column ? cairo_image_surface_get_data(column) : nullptr;
    const int stride = column ? cairo_image_surface_get_stride(column) : 0;
    for (ULONG i = 0; i < nmesh; ++i) {
        const auto [rc, top, bottom] = band(v, rects[i]);
        if (rc.IsRectEmpty()) continue;
        const CRect sr = DcImpl::surface_rect(dc, rc);
        for (const CRect& k : clip) {
            const int l = std::max<int>(k.left, sr.left), r = std::min<int>(k.right, sr.right);
            const int t = std::max<int>(k.top, sr.top), btm = std::min<int>(k.bottom, sr.bottom);
            if (l >= r || !base) continue;
            for (int y = t; y < btm; ++y) {
                const std::uint32_t word =
                    reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y - ymin) * stride)[i];
                std::uint32_t* const px = row0 + static_cast<std::ptrdiff_t>(y) * pitch;
                std::fill(px + l, px + r, word);
            }
        }
        surface_->mark_dirty();
        DcImpl::cover(dc, sr);
        DrawRecord rec;
        rec.kind = DrawRecord::Gradient;
        rec.rect = sr;
        rec.color = top;
        rec.fill = bottom;
        rec.filled = true;
        DcImpl::record(dc, std::move(rec));
        DcImpl::mark(dc);
    }
    if (column) cairo_surface_destroy(column);
    return TRUE;
}

BOOL CDC::GradientFill(const TRIVERTEX* v, ULONG nv, const void* mesh, ULONG nmesh, ULONG mode) {
    if (!v || !mesh || mode != GRADIENT_FILL_RECT_V) return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < nmesh; ++i)
        if (rects[i].UpperLeft >= nv || rects[i].LowerRight >= nv) return FALSE;
    using namespace gradient_bands;
    // The direct path: see gradient_fill_direct.
    std::vector<CRect> clip;
    if (DcImpl::begin_direct_fill(*this, clip)) return DcImpl::gradient_fill_direct(*this, v, rects, nmesh, clip);
    for (ULONG i = 0; i < nmesh; ++i) {
        const auto [rc, top, bottom] = band(v, rects[i]);
        if (rc.IsRectEmpty()) continue;
        cairo_t* cr = DcImpl::begin(*this);
        if (!cr) return TRUE;
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        // Stops at the centres of the first and the last row: those rows get the vertex colours.
        cairo_pattern_t* pattern = nullptr;
        if (rc.Height() == 1) {
            set_color(cr, top);
        } else {
            pattern = gradient(top, bottom, rc.top, rc.bottom);
            cairo_set_source(cr, pattern);
        }
        cairo_rectangle(cr, rc.left, rc.top, rc.Width(), rc.Height());
        cairo_fill(cr);
        if (pattern) cairo_pattern_destroy(pattern);
        cairo_destroy(cr);
        const CRect sr = DcImpl::surface_rect(*this, rc);
        DcImpl::cover(*this, sr);
        DrawRecord rec;
        rec.kind = DrawRecord::Gradient;
        rec.rect = sr;
        rec.color = top;
        rec.fill = bottom;
        rec.filled = true;
        DcImpl::record(*this, std::move(rec));
        DcImpl::mark(*this);
    }
    return TRUE;
}
BOOL CDC::GradientFillInPolygon(const POINT* pts, int count, int fillMode, const TRIVERTEX* v, ULONG nv,
                                const GRADIENT_RECT* bands, ULONG nbands) {
    if (!pts || count < 3 || !v || !bands) return FALSE;
    for (ULONG i = 0; i < nbands; ++i)
        if (bands[i].UpperLeft >= nv || bands[i].LowerRight >= nv) return FALSE;
    // Without records to keep, the polygon's rows go straight to the fill as its clip: building
    // the region, selecting it and reading it back took most of a cascade's redraw.
    if (!host::ui::draw_recording() && g_direct_fills && surface_ && st_.rop2 != R2_XORPEN && st_.rop2 != R2_NOT &&
        DcImpl::untransformed(*this)) {
        // A selected region replaces the DC's own clip and keeps only the base clip's pixels.
        Region base = base_clip_;
        base.intersect(CRect(0, 0, surface_->width(), surface_->height()));
        const std::vector<CRect> baseRects = base.rects();
        std::vector<CRect> rows, clip;
        Region::polygon_rects(pts, count, fillMode == WINDING, rows);
        clip.reserve(rows.size());
        for (CRect r : rows) {
            r.OffsetRect(origin_.x, origin_.y);
            for (const CRect& b : baseRects) {
                CRect k;
                if (k.IntersectRect(&r, &b)) clip.push_back(k);
            }
        }
        surface_->flush();
        return DcImpl::gradient_fill_direct(*this, v, bands, nbands, clip);
    }
    CRgn polygon;
    if (!polygon.CreatePolygonRgn(pts, count, fillMode)) return FALSE;
    const int saved = SaveDC();
    SelectClipRgn(&polygon);
    const BOOL done = GradientFill(v, nv, bands, nbands, GRADIENT_FILL_RECT_V);
    RestoreDC(saved);
    return done;
}
BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) {
    auto b = brush ? as<BrushData>(brush->data()) : nullptr;
    if (!rgn || !rgn->region() || !b || w < 1 || h < 1) return FALSE;
    // The frame is what the region loses when it shrinks by w sideways and by h up and down.
    const host::ui::Region& whole = *rgn->region();
    host::ui::Region inner = whole;
    const POINT shifts[4] = {{w, 0}, {-w, 0}, {0, h}, {0, -h}};
    for (const POINT& d : shifts) {
        host::ui::Region moved = whole;
        moved.offset(d.x, d.y);
        inner.intersect(moved);
    }
    host::ui::Region frame = whole;
    frame.subtract(inner);
    for (const CRect& r : frame.rects()) FillRect(&r, brush);
    return TRUE;
}
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    CRect r(x, y, x + w, y + h);
    r.NormalizeRect();
    struct KeepBk {
        COLORREF& c;
        COLORREF saved;
        ~KeepBk() { c = saved; }
    } keep{st_.bk_color, st_.bk_color};
    switch (rop) {
        case PATCOPY:
            if (DcImpl::brush_fills(*this)) FillSolidRect(&r, st_.brush->color);
            return TRUE;
        case BLACKNESS: FillSolidRect(&r, RGB(0, 0, 0)); return TRUE;
        case WHITENESS: FillSolidRect(&r, RGB(255, 255, 255)); return TRUE;
        case DSTINVERT: InvertRect(&r); return TRUE;
        default: return FALSE;
    }
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    if (!surface_) return CLR_INVALID;
    POINT o = DcImpl::to_surface(*this);
    const POINT p{x + o.x, y + o.y};
    if (!effective_clip().contains(p)) return CLR_INVALID;
    surface_->flush();
    surface_->row(p.y)[p.x] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    surface_->mark_dirty();
    DrawRecord rec;
    rec.kind = DrawRecord::Pixel;
    rec.rect = CRect(p.x, p.y, p.x + 1, p.y + 1);
    rec.color = c & 0xFFFFFF;
    DcImpl::record(*this, std::move(rec));
    DcImpl::mark(*this);
    return c & 0xFFFFFF;
}
COLORREF CDC::GetPixel(int x, int y) const {
    if (!surface_) return CLR_INVALID;
    POINT o = DcImpl::to_surface(*this);
    const POINT p{x + o.x, y + o.y};
    if (p.x < 0 || p.y < 0 || p.x >= surface_->width() || p.y >= surface_->height()) return CLR_INVALID;
    if (!base_clip_.contains(p)) return CLR_INVALID;
    surface_->flush();
    std::uint32_t v = surface_->row(p.y)[p.x];
    const std::uint32_t a = surface_->has_alpha() ? (v >> 24) : 255;
    auto un = [a](std::uint32_t c) { return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
    return RGB(un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF));
}

// --- text

namespace {
std::wstring strip_prefix(const std::wstring& s) {
    std::wstring out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'&' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] != L'&') {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
    if (!text) return FALSE;
    if (count < 0) count = static_cast<int>(wcslen(text));
    const FontData& f = DcImpl::font(*this);
    const std::string u = utf8(text, count);
    cairo_t* mc = DcImpl::measure_context();
    PangoLayout* ml = DcImpl::layout(mc, f, u);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(ml, nullptr, &logical);
    const int baseline = PANGO_PIXELS(pango_layout_get_baseline(ml));
    g_object_unref(ml);
    cairo_destroy(mc);
    const int w = logical.width, h = DcImpl::line_height(f);
    if (st_.text_align & TA_UPDATECP) {
        x = st_.pos.x;
        y = st_.pos.y;
    }
    int left = x;
    const UINT halign = st_.text_align & TA_CENTER;
    if (halign == TA_CENTER) left = x - w / 2;
    else if (halign == TA_RIGHT) left = x - w;
    int top = y;
    const UINT valign = st_.text_align & TA_BASELINE;
    if (valign == TA_BASELINE) top = y - f.ascent;
    else if (valign == TA_BOTTOM) top = y - h;
    if (st_.text_align & TA_UPDATECP) st_.pos.x = halign == TA_RIGHT ? x - w : x + w;

    cairo_t* cr = DcImpl::begin(*this);
    if (cr) {
        if (st_.bk_mode == OPAQUE) {
            cairo_rectangle(cr, left, top, w, h);
            set_color(cr, st_.bk_color);
            cairo_fill(cr);
        }
        PangoLayout* l = DcImpl::layout(cr, f, u);
        set_color(cr, st_.text_color);
        cairo_move_to(cr, left, top + f.ascent - baseline);
        pango_cairo_show_layout(cr, l);
        g_object_unref(l);
        cairo_destroy(cr);
        DrawRecord rec;
        rec.kind = DrawRecord::Text;
        rec.rect = DcImpl::surface_rect(*this, CRect(left, top, left + w, top + h));
        rec.text.assign(text, static_cast<std::size_t>(count));
        rec.font_face.assign(f.lf.lfFaceName, wcsnlen(f.lf.lfFaceName, LF_FACESIZE));
        rec.font_height = h;
        rec.font_weight = f.lf.lfWeight;
        rec.color = st_.text_color & 0xFFFFFF;
        rec.filled = st_.bk_mode == OPAQUE;
        rec.fill = st_.bk_color & 0xFFFFFF;
        DcImpl::record(*this, std::move(rec));
        DcImpl::mark(*this);
    }
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT r, const CString& text, const int*) {
    constexpr UINT ETO_OPAQUE = 2, ETO_CLIPPED = 4;
    if (r && (options & ETO_OPAQUE)) FillSolidRect(r, st_.bk_color);
    int saved = 0;
    if (r && (options & ETO_CLIPPED)) {
        saved = SaveDC();
        IntersectClipRect(r);
    }
    TextOut(x, y, text);
    if (saved) RestoreDC(saved);
    return TRUE;
}

namespace {
// The extents of texts laid out without a width (labels, cells, captions), by font and text:
// a picture of hundreds of labels measures the same ones again on every frame, and laying a
// text out costs more than drawing it.
struct TextMeasure {
    int width = 0, lines = 1, baseline = 0;
};
struct TextMeasureKey {
    LONG height, width, weight, escapement;
    BYTE italic;
    std::wstring face;
    std::string text;
    bool operator==(const TextMeasureKey&) const = default;
};
struct TextMeasureHash {
    std::size_t operator()(const TextMeasureKey& k) const {
        std::size_t h = std::hash<std::string>()(k.text) ^ (std::hash<std::wstring>()(k.face) * 31u);
        for (LONG v : {k.height, k.width, k.weight, k.escapement})
            h = h * 1000003u ^ static_cast<std::size_t>(v);
        return h * 1000003u ^ k.italic;
    }
};
}  // namespace

static TextMeasure measure_unwrapped(const FontData& f, const std::string& u) {
    thread_local std::unordered_map<TextMeasureKey, TextMeasure, TextMeasureHash> cache;
    TextMeasureKey key{f.lf.lfHeight, f.lf.lfWidth, f.lf.lfWeight, f.lf.lfEscapement, f.lf.lfItalic,
                       std::wstring(f.lf.lfFaceName, wcsnlen(f.lf.lfFaceName, LF_FACESIZE)), u};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    cairo_t* mc = DcImpl::measure_context();
    PangoLayout* l = DcImpl::layout(mc, f, u);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(l, nullptr, &logical);
    TextMeasure m{logical.width, std::max(1, pango_layout_get_line_count(l)), PANGO_PIXELS(pango_layout_get_baseline(l))};
    g_object_unref(l);
    cairo_destroy(mc);
    if (cache.size() >= 8192) cache.clear();  // a bound for programs that show ever new texts
    cache.emplace(std::move(key), m);
    return m;
}

int CDC::DrawText(LPCTSTR text, int count, LPRECT r, UINT fmt) {
    if (!text || !r) return 0;
    if (count < 0) count = static_cast<int>(wcslen(text));
    std::wstring s(text, static_cast<std::size_t>(count));
    if (!(fmt & DT_NOPREFIX)) s = strip_prefix(s);
    std::erase(s, L'\r');
    if (fmt & DT_SINGLELINE) std::replace(s.begin(), s.end(), L'\n', L' ');
    if (fmt & DT_EXPANDTABS) {
        std::wstring t;
        for (wchar_t c : s) t += c == L'\t' ? std::wstring(8, L' ') : std::wstring(1, c);
        s = t;
    }
    const FontData& f = DcImpl::font(*this);
    const std::string u = utf8(s.c_str(), static_cast<int>(s.size()));
    CRect rc(*r);
    const int lh = DcImpl::line_height(f);

    auto configure = [&](PangoLayout* l) {
        if ((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE) && rc.Width() > 0) {
            pango_layout_set_width(l, rc.Width() * PANGO_SCALE);
            pango_layout_set_wrap(l, PANGO_WRAP_WORD);
        }
        if ((fmt & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && rc.Width() > 0) {
            pango_layout_set_width(l, rc.Width() * PANGO_SCALE);
            pango_layout_set_ellipsize(l, (fmt & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
        }
        if (pango_layout_get_width(l) > 0) {
            pango_layout_set_alignment(l, (fmt & DT_CENTER) ? PANGO_ALIGN_CENTER
                                          : (fmt & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_LEFT);
        }
    };
    // Only a wrapped or ellipsised text's layout depends on the rectangle.
    const bool wraps = rc.Width() > 0 && (((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE)) ||
                                          (fmt & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)));
    TextMeasure measured;
    bool boxed = false;
    if (!wraps) {
        measured = measure_unwrapped(f, u);
    } else {
        cairo_t* mc = DcImpl::measure_context();
        PangoLayout* ml = DcImpl::layout(mc, f, u);
        configure(ml);
        PangoRectangle logical;
        pango_layout_get_pixel_extents(ml, nullptr, &logical);
        measured = {logical.width, std::max(1, pango_layout_get_line_count(ml)), PANGO_PIXELS(pango_layout_get_baseline(ml))};
        boxed = pango_layout_get_width(ml) > 0;
        g_object_unref(ml);
        cairo_destroy(mc);
    }
    const int lines = measured.lines;
    const int baseline = measured.baseline;
    const int w = s.empty() ? 0 : measured.width;
    const int h = lines * lh;

    if (fmt & DT_CALCRECT) {
        if (!(fmt & DT_WORDBREAK) || (fmt & DT_SINGLELINE)) r->right = r->left + w;
        else r->right = r->left + std::min(std::max(w, 0), std::max<int>(rc.Width(), w));
        r->bottom = r->top + h;
        return h;
    }

    int x = rc.left;
    if (!boxed) {
        if (fmt & DT_CENTER) x = rc.left + (rc.Width() - w) / 2;
        else if (fmt & DT_RIGHT) x = rc.right - w;
    }
    int y = rc.top;
    if (fmt & DT_SINGLELINE) {
        if (fmt & DT_VCENTER) y = rc.top + (rc.Height() - h) / 2;
        else if (fmt & DT_BOTTOM) y = rc.bottom - h;
    }
    int saved = 0;
    if (!(fmt & DT_NOCLIP)) {
        saved = SaveDC();
        IntersectClipRect(&rc);
    }
    cairo_t* cr = DcImpl::begin(*this);
    if (cr) {
        PangoLayout* l = DcImpl::layout(cr, f, u);
        configure(l);
        if (!boxed && lines > 1 && (fmt & (DT_CENTER | DT_RIGHT))) {
            // Each line is aligned on its own within the block as wide as the widest line.
            pango_layout_set_width(l, (w + 1) * PANGO_SCALE);
            pango_layout_set_alignment(l, (fmt & DT_CENTER) ? PANGO_ALIGN_CENTER : PANGO_ALIGN_RIGHT);
        }
        const int draw_x = boxed ? rc.left : x;
        int ink_left = x;
        if (boxed) {
            PangoRectangle lr;
            pango_layout_get_pixel_extents(l, nullptr, &lr);
            ink_left = rc.left + lr.x;
        }
        if (st_.bk_mode == OPAQUE && w > 0) {
            cairo_rectangle(cr, ink_left, y, w, h);
            set_color(cr, st_.bk_color);
            cairo_fill(cr);
        }
        set_color(cr, st_.text_color);
        cairo_move_to(cr, draw_x, y + f.ascent - baseline);
        pango_cairo_show_layout(cr, l);
        g_object_unref(l);
        cairo_destroy(cr);
        if (!s.empty()) {
            DrawRecord rec;
            rec.kind = DrawRecord::Text;
            rec.rect = DcImpl::surface_rect(*this, CRect(ink_left, y, ink_left + w, y + h));
            rec.text = s;
            rec.font_face.assign(f.lf.lfFaceName, wcsnlen(f.lf.lfFaceName, LF_FACESIZE));
            rec.font_height = lh;
            rec.font_weight = f.lf.lfWeight;
            rec.color = st_.text_color & 0xFFFFFF;
            rec.filled = st_.bk_mode == OPAQUE;
            rec.fill = st_.bk_color & 0xFFFFFF;
            DcImpl::record(*this, std::move(rec));
        }
        DcImpl::mark(*this);
    }
    if (saved) RestoreDC(saved);
    return (fmt & DT_SINGLELINE) && (fmt & (DT_VCENTER | DT_BOTTOM)) ? y - rc.top + h : h;
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    const FontData& f = DcImpl::font(*this);
    if (!text || count <= 0) return CSize(0, DcImpl::line_height(f));
    const TextMeasure m = measure_unwrapped(f, utf8(text, count));
    return CSize(m.width, m.lines * DcImpl::line_height(f));
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* tm) const {
    if (!tm) return FALSE;
    const FontData& f = DcImpl::font(*this);
    tm->tmAscent = f.ascent;
    tm->tmDescent = f.descent;
    tm->tmHeight = f.ascent + f.descent;
    tm->tmInternalLeading = f.internal_leading;
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = f.ave_width;
    tm->tmMaxCharWidth = f.max_width;
    tm->tmWeight = f.lf.lfWeight;
    return TRUE;
}

// --- bitmaps

namespace {
struct BlitSetup {
    SurfacePtr src;
    int sx, sy;  // source origin in source surface coordinates
};

}  // namespace

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
    if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT) return PatBlt(x, y, w, h, rop);
    if (rop != SRCCOPY) return FALSE;
    if (!src || !src->surface_ || !surface_) return FALSE;
    if (w <= 0 || h <= 0) return TRUE;
    return StretchBlt(x, y, w, h, src, xs, ys, w, h, SRCCOPY);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
    if (rop != SRCCOPY) return FALSE;
    if (!src || !src->surface_ || !surface_) return FALSE;
    if (w == 0 || h == 0 || ws <= 0 || hs <= 0) return TRUE;
    const POINT so = DcImpl::to_surface(*src);
    const int sxs = xs + so.x, sys = ys + so.y;
    cairo_t* cr = DcImpl::begin(*this);
    if (!cr) return TRUE;
    // A copy within one surface reads from a snapshot of the source area.
    cairo_surface_t* tmp = nullptr;
    cairo_surface_t* source = src->surface_->cairo();
    int ox = sxs, oy = sys;
    if (src->surface_ == surface_) {
        tmp = copy_area(*src->surface_, sxs, sys, ws, hs, src->surface_->has_alpha());
        source = tmp;
        ox = oy = 0;
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(w) / ws, static_cast<double>(h) / hs);
    cairo_set_source_surface(cr, source, -ox, -oy);
    cairo_pattern_set_filter(cairo_get_source(cr), (w == ws && h == hs) || st_.stretch_mode != HALFTONE
                                                       ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, ws, hs);
    cairo_fill(cr);
    cairo_destroy(cr);
    if (tmp) cairo_surface_destroy(tmp);
    CRect dst_area = DcImpl::surface_rect(*this, CRect(x, y, x + w, y + h));
    dst_area &= effective_clip().extents();
    if (w == ws && h == hs) {
        const POINT d = DcImpl::to_surface(*this);
        DcImpl::transfer_records(*this, *src, CRect(sxs, sys, sxs + ws, sys + hs), x + d.x - sxs, y + d.y - sys, dst_area);
    } else {
        DcImpl::cover(*this, dst_area);
        DrawRecord rec;
        rec.kind = DrawRecord::Blit;
        rec.rect = dst_area;
        DcImpl::record(*this, std::move(rec));
    }
    DcImpl::mark(*this);
    return TRUE;
}

BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, UINT key) {
    if (!src || !src->surface_ || !surface_) return FALSE;
    if (w <= 0 || h <= 0 || ws <= 0 || hs <= 0) return FALSE;
    const POINT so = DcImpl::to_surface(*src);
    cairo_surface_t* keyed = key_out(*src->surface_, xs + so.x, ys + so.y, ws, hs, key);
    if (cairo_surface_status(keyed) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(keyed);
        return FALSE;
    }
    cairo_t* cr = DcImpl::begin(*this);
    if (cr) {
        cairo_translate(cr, x, y);
        cairo_scale(cr, static_cast<double>(w) / ws, static_cast<double>(h) / hs);
        cairo_set_source_surface(cr, keyed, 0, 0);
        // A picture shown larger or smaller than drawn is filtered: pixel copies look jagged.
        // The keyed-out pixels are fully transparent, so the edges blend into what is behind.
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 (w == ws && h == hs) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, ws, hs);
        cairo_fill(cr);
        cairo_destroy(cr);
        DrawRecord rec;
        rec.kind = DrawRecord::Blit;
        rec.rect = DcImpl::surface_rect(*this, CRect(x, y, x + w, y + h));
        DcImpl::record(*this, std::move(rec));
        DcImpl::mark(*this);
    }
    cairo_surface_destroy(keyed);
    return TRUE;
}

BOOL CDC::AlphaBlend(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, BLENDFUNCTION bf) {
    if (!src || !src->surface_ || !surface_) return FALSE;
    if (w <= 0 || h <= 0 || ws <= 0 || hs <= 0) return FALSE;
    const POINT so = DcImpl::to_surface(*src);
    const bool use_alpha = (bf.AlphaFormat & AC_SRC_ALPHA) && src->surface_->has_alpha();
    cairo_surface_t* part = copy_area(*src->surface_, xs + so.x, ys + so.y, ws, hs, use_alpha);
    cairo_t* cr = DcImpl::begin(*this);
    if (cr) {
        cairo_translate(cr, x, y);
        cairo_scale(cr, static_cast<double>(w) / ws, static_cast<double>(h) / hs);
        cairo_set_source_surface(cr, part, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), (w == ws && h == hs) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, ws, hs);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, bf.SourceConstantAlpha / 255.0);
        cairo_destroy(cr);
        DrawRecord rec;
        rec.kind = DrawRecord::Blit;
        rec.rect = DcImpl::surface_rect(*this, CRect(x, y, x + w, y + h));
        DcImpl::record(*this, std::move(rec));
        DcImpl::mark(*this);
    }
    cairo_surface_destroy(part);
    return TRUE;
}

cairo_t* CDC::BeginSmooth() { return DcImpl::begin(*this, true); }

void CDC::EndSmooth(cairo_t* cr, const RECT& bounds, COLORREF colour, bool filled) {
    if (!cr) return;
    cairo_destroy(cr);
    DrawRecord rec;
    rec.kind = DrawRecord::Polyline;
    rec.rect = DcImpl::surface_rect(*this, CRect(bounds));
    rec.color = colour & 0xFFFFFF;
    rec.filled = filled;
    rec.fill = filled ? colour & 0xFFFFFF : 0;
    DcImpl::record(*this, std::move(rec));
    DcImpl::mark(*this);
}

// ---------------------------------------------------------------------------
// Window DCs

namespace host::ui::detail {
namespace {
// While a window is rendered on its own, the DCs of it and its descendants draw on its picture.
struct RenderTarget {
    SurfacePtr surface;
    CWnd* root;
    POINT origin;  // the root's client origin on the screen
};
thread_local RenderTarget* g_render = nullptr;

bool in_render(const CWnd* w) { return g_render && (w == g_render->root || g_render->root->IsChild(w)); }

// What of w shows inside the rendered window (its ancestors and siblings outside it do not count).
Region render_region(const CWnd* w) {
    for (const CWnd* n = w; n && n != g_render->root; n = n->GetParent())
        if (!(n->GetStyle() & WS_VISIBLE)) return Region();
    Region r(screen_client_rect(w));
    for (const CWnd* node = w; node != g_render->root;) {
        const CWnd* parent = node->GetParent();
        if (!parent) break;
        r.intersect(screen_client_rect(parent));
        for (const CWnd* sib : parent->children()) {
            if (sib == node) break;
            if (sib->GetStyle() & WS_VISIBLE) r.subtract(screen_client_rect(sib));
        }
        node = parent;
    }
    if (w->GetStyle() & WS_CLIPCHILDREN)
        for (const CWnd* c : w->children())
            if (c->GetStyle() & WS_VISIBLE) r.subtract(screen_client_rect(c));
    return r;
}
}  // namespace

std::unique_ptr<CDC> make_window_dc(CWnd* w, const Region* clip_screen) {
    auto dc = std::make_unique<CDC>();
    auto& s = sys();
    ensure_started();
    if (in_render(w)) {
        Region clip = render_region(w);
        if (clip_screen) clip.intersect(*clip_screen);
        clip.offset(-g_render->origin.x, -g_render->origin.y);
        CRect sr = screen_client_rect(w);
        sr.OffsetRect(-g_render->origin.x, -g_render->origin.y);
        dc->attach_surface(g_render->surface, sr.TopLeft(), clip);
        dc->set_window(w);
        if (w->GetFont()) dc->SelectObject(w->GetFont());
        return dc;
    }
    Region clip = visible_region(w);
    if (clip_screen) clip.intersect(*clip_screen);
    CRect sr = screen_client_rect(w);
    dc->attach_surface(s.surface, sr.TopLeft(), clip);
    dc->set_window(w);
    if (w->GetFont()) dc->SelectObject(w->GetFont());
    return dc;
}
}  // namespace host::ui::detail

namespace host::ui {

Image render_window(CWnd* w, std::vector<DrawRecord>* records) {
    using namespace detail;
    if (!w || !w->m_hWnd || g_render) return Image();
    CRect client;
    w->GetClientRect(&client);
    if (client.IsRectEmpty()) return Image();
    RenderTarget target{std::make_shared<Surface>(client.Width(), client.Height(), false), w,
                        screen_client_rect(w).TopLeft()};
    g_render = &target;
    std::vector<CWnd*> order;
    paint_order(w, order);
    std::vector<HWND> handles;
    for (CWnd* c : order) handles.push_back(c->m_hWnd);
    for (HWND h : handles) {
        CWnd* c = CWnd::FromHandle(h);
        if (!c || render_region(c).empty()) continue;
        // Paint the whole window now; what was waiting to be painted on the screen stays waiting.
        CRect all;
        c->GetClientRect(&all);
        const auto pending = take_update(c);
        put_update(c, Region(all), true);
        c->SendMessage(WM_PAINT);
        if ((c = CWnd::FromHandle(h))) put_update(c, pending.first, pending.second);
    }
    g_render = nullptr;
    if (records) *records = target.surface->records_in(CRect(0, 0, client.Width(), client.Height()));
    Image img(client.Width(), client.Height());
    const Surface& sf = *target.surface;
    sf.flush();
    for (int y = 0; y < sf.height(); ++y)
        for (int x = 0; x < sf.width(); ++x) img.at(x, y) = 0xFF000000u | (sf.row(y)[x] & 0xFFFFFFu);
    return img;
}

}  // namespace host::ui

CPaintDC::CPaintDC(CWnd* w) : w_(w) {
    if (!w) return;
    w->BeginPaint(&m_ps);
    if (m_ps.dc) {
        attach_surface(m_ps.dc->surface_ptr(), m_ps.dc->surface_origin(), m_ps.dc->base_clip());
        set_window(w);
        if (w->GetFont()) SelectObject(w->GetFont());
    }
}
CPaintDC::~CPaintDC() {
    if (w_) w_->EndPaint(&m_ps);
}

CClientDC::CClientDC(CWnd* w) {
    if (!w || !w->m_hWnd) return;
    auto dc = host::ui::detail::make_window_dc(w, nullptr);
    attach_surface(dc->surface_ptr(), dc->surface_origin(), dc->base_clip());
    set_window(w);
    if (w->GetFont()) SelectObject(w->GetFont());
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    if (!dc || !size) return FALSE;
    *size = CDC::FromHandle(dc)->GetTextExtent(text, count);
    return TRUE;
}

int GetObject(HGDIOBJ h, int size, void* out) {
    auto d = from_handle(h);
    if (!d || !out) return 0;
    switch (d->type) {
        case GdiData::Font: {
            if (size < static_cast<int>(sizeof(LOGFONTW))) return 0;
            *static_cast<LOGFONTW*>(out) = as<FontData>(d)->lf;
            return sizeof(LOGFONTW);
        }
        case GdiData::Pen: {
            if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
            auto p = as<PenData>(d);
            *static_cast<LOGPEN*>(out) = LOGPEN{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
            return sizeof(LOGPEN);
        }
        case GdiData::Brush: {
            if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
            auto b = as<BrushData>(d);
            *static_cast<LOGBRUSH*>(out) = LOGBRUSH{static_cast<UINT>(b->style), b->color, 0};
            return sizeof(LOGBRUSH);
        }
        case GdiData::Bitmap: {
            if (size < static_cast<int>(sizeof(BITMAP))) return 0;
            CBitmap b;
            b.set_data(d);
            return b.GetBitmap(static_cast<BITMAP*>(out));
        }
        default: return 0;
    }
}

BOOL DeleteObject(HGDIOBJ) { return TRUE; }  // objects free themselves with their last owner

// Fontconfig and Pango keep their font caches for the life of the process; the leak checker
// of sanitizer builds is told so. Weak, so that a program may give its own list.
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
           "leak:libcairo.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libSDL2\n";
}

// Fontconfig loads its caches on Pango's helper threads with its own synchronisation, which the
// thread checker cannot see into. Cairo takes its font map's and a scaled font's mutexes in
// either order inside one call on the one drawing thread (its own rule, not ours).
extern "C" __attribute__((weak, used)) const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\nrace:libpangoft2-1.0.so\nrace:libglib-2.0.so\ncalled_from_lib:libfontconfig.so\n"
           "deadlock:libcairo.so\n";
}
