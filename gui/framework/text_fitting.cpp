#include "gui/framework/text_fitting.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "gui/framework/ui_theme.h"

namespace {

// A DC for measuring outside a paint: a memory DC over its own small bitmap.
struct ScreenDC : CDC {
    ScreenDC() { CreateCompatibleDC(nullptr); }
};

LOGFONTW make_logfont(const wchar_t* face, int height, int weight) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face) wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

bool fits(CSize s, int width, int height) { return s.cx <= width && s.cy <= height; }

int line_width(CDC& dc, const std::wstring& t, std::size_t from, std::size_t to) {
    return measure_text(dc, CString(t.substr(from, to - from).c_str())).cx;
}

// The greedy wrap; `hard` also breaks a line without a break character before the character
// that overflows.
CSize wrap(CDC& dc, CString& text, int width, bool clamp, bool hard) {
    CSize size = measure_text(dc, text);
    if (size.cx <= width) return size;
    std::wstring t = text.GetString();
    std::size_t start = 0;
    std::ptrdiff_t cand = -1;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const wchar_t c = t[i];
        if (c == L' ' || c == L'_' || c == L'\n') {
            if (line_width(dc, t, start, i) <= width) {
                if (c == L'\n') {
                    start = i + 1;
                    cand = -1;
                } else {
                    cand = static_cast<std::ptrdiff_t>(i);
                }
            } else if (cand >= 0) {
                t[static_cast<std::size_t>(cand)] = L'\n';
                if (c == L'\n') t[i] = L' ';
                i = static_cast<std::size_t>(cand);
                start = i + 1;
                cand = -1;
            } else {
                t[i] = L'\n';
                start = i + 1;
            }
        } else if (hard && line_width(dc, t, start, i + 1) > width) {
            if (cand >= 0) {
                // The line overflows after a break character: it ends there (as it would at the
                // next break character), and the rest is measured as a line of its own.
                t[static_cast<std::size_t>(cand)] = L'\n';
                i = static_cast<std::size_t>(cand);
                start = i + 1;
                cand = -1;
            } else if (i > start) {
                t.insert(i, 1, L'\n');
                start = i + 1;
            }
        }
    }
    if (cand >= 0 && line_width(dc, t, start, t.size()) > width) t[static_cast<std::size_t>(cand)] = L'\n';
    text = CString(t.c_str());
    size = measure_text(dc, text);
    if (clamp) size.cx = std::min<LONG>(size.cx, width);
    return size;
}

}  // namespace

FontTable::~FontTable() { destroy_font_table(*this); }

int font_table_tenths(int index) {
    index = std::clamp(index, 0, FontTable::kSize - 1);
    return index <= 12 ? 80 + 10 * index : 200 + 50 * (index - 12);
}

void build_font_table(FontTable& table, const wchar_t* face, int weight) {
    destroy_font_table(table);
    for (int i = 0; i < FontTable::kSize; ++i) {
        auto* f = new CFont();
        const LOGFONTW lf = make_logfont(face, font_table_tenths(i), weight);
        f->CreatePointFontIndirect(&lf);
        table.fonts[static_cast<std::size_t>(i)] = f;
    }
}

void destroy_font_table(FontTable& table) {
    for (CFont*& f : table.fonts) {
        delete f;
        f = nullptr;
    }
}

void create_font(CFont& font, const wchar_t* face, int height, bool bold) {
    font.DeleteObject();
    const LOGFONTW lf = make_logfont(face, height, bold ? FW_BOLD : FW_NORMAL);
    font.CreateFontIndirect(&lf);
}

void create_font_pt(CFont& font, const wchar_t* face, int points, bool bold) {
    ScreenDC dc;
    create_font(font, face, -MulDiv(points, dc.GetDeviceCaps(LOGPIXELSY), 72), bold);
}

void create_ui_font_pt(CFont& font, int points, bool bold) { create_font_pt(font, theme::faceName, points, bold); }
void create_ui_font(CFont& font, int height, bool bold) { create_font(font, theme::faceName, height, bold); }

void create_point_font(int tenths, CFont& font) {
    font.DeleteObject();
    const LOGFONTW lf = make_logfont(theme::faceName, tenths, FW_NORMAL);
    font.CreatePointFontIndirect(&lf);
}
void create_point_font_bold(int tenths, CFont& font) {
    font.DeleteObject();
    const LOGFONTW lf = make_logfont(theme::faceName, tenths, FW_BOLD);
    font.CreatePointFontIndirect(&lf);
}

void fit_font_size(CFont& font, const CString& text, CSize max_size, const wchar_t* face, int points, bool bold) {
    create_font_pt(font, face, points, bold);
    while (points >= 2) {
        const CSize s = measure_text_with_font(&font, text);
        if (s.cx <= max_size.cx && s.cy <= max_size.cy) return;
        --points;
        create_font_pt(font, face, points, bold);
    }
}

bool delete_gdi_object(CGdiObject& object) { return !object.GetSafeHandle() || object.DeleteObject(); }

CSize measure_text(CDC& dc, const CString& text) {
    CRect r(0, 0, 0, 0);
    dc.DrawText(text, &r, DT_CALCRECT | DT_NOPREFIX);
    return CSize(r.Width(), r.Height());
}

CSize measure_text_counted(CDC& dc, const CString& text, int count) {
    return measure_text(dc, text.Left(std::clamp(count, 0, text.GetLength())));
}

CSize measure_text_with_font(CFont* font, const CString& text) {
    ScreenDC dc;
    if (font) dc.SelectObject(font);
    return measure_text(dc, text);
}

bool text_fits(CFont* font, const CString& text, CSize size) {
    return fits(measure_text_with_font(font, text), size.cx, size.cy);
}

int text_height(CDC& dc) {
    TEXTMETRICW tm;
    dc.GetTextMetrics(&tm);
    return tm.tmHeight;
}

int font_height(CFont* font) {
    ScreenDC dc;
    if (font) dc.SelectObject(font);
    return text_height(dc);
}

int max_text_width(CDC& dc, const CString* texts, int count) {
    int w = 0;
    for (int i = 0; texts && i < count; ++i) w = std::max<int>(w, measure_text(dc, texts[i]).cx);
    return w;
}

int pen_width(CPen& pen) {
    LOGPEN lp;
    if (!pen.GetLogPen(&lp)) return 0;
    return lp.lopnWidth.x;
}

CFont* font_from_table(const FontTable& table, int index) {
    return table.fonts[static_cast<std::size_t>(std::clamp(index, 0, FontTable::kSize - 1))];
}

int font_fit_index(const FontTable& table, CDC& dc, int width, int height, const CString& text, int start) {
    CFont* old = dc.GetCurrentFont();
    auto fits_at = [&](int i) {
        if (CFont* f = font_from_table(table, i)) dc.SelectObject(f);
        return fits(measure_text(dc, text), width, height);
    };
    // Texts grow with the entry's size, so the largest fitting entry is where fitting ends: a
    // halving search finds the same entry as walking down from start, with a few measurements.
    int found = -1;
    int lo = 0, hi = std::min(start, FontTable::kSize - 1);
    if (hi >= 0 && fits_at(hi)) {
        found = hi;
    } else {
        --hi;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits_at(mid)) {
                found = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    if (old) dc.SelectObject(old);
    return found;
}

int font_fit_index_copy(const FontTable& table, CDC& dc, int width, int height, const CString& text, int start) {
    const CString copy(text.GetString());
    return font_fit_index(table, dc, width, height, copy, start);
}

CFont* fit_font(const FontTable& table, CDC& dc, int width, int height, const CString& text, bool& found) {
    const int i = font_fit_index(table, dc, width, height, text, FontTable::kSize - 1);
    found = i >= 0;
    return font_from_table(table, std::max(i, 0));
}

void fit_index_wrapped(CDC& dc, const FontTable& table, int& index, int width, int height, const CString& text,
                       bool wrap_it) {
    if (!wrap_it) {
        index = font_fit_index(table, dc, width, height, text, index);
        return;
    }
    CFont* old = dc.GetCurrentFont();
    index = std::clamp(index, 0, FontTable::kSize - 1);
    while (index > 0) {
        if (CFont* f = font_from_table(table, index)) dc.SelectObject(f);
        CString copy(text.GetString());
        if (fits(wrap_text(dc, copy, width, false), width, height)) break;
        --index;
    }
    if (old) dc.SelectObject(old);
}

namespace {
void draw_fitted(CDC& dc, const CString& text, const RECT& rect, CFont* first, UINT flags) {
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.GetCurrentFont();
    if (first) dc.SelectObject(first);
    const CRect r(rect);
    if (!fits(measure_text(dc, text), r.Width(), r.Height())) {
        bool found = false;
        CFont* f = fit_font(theme::fontTable, dc, r.Width(), r.Height(), text, found);
        if (f) dc.SelectObject(f);
    }
    CRect target(rect);
    dc.DrawText(text, &target, flags | DT_SINGLELINE | DT_NOPREFIX);
    if (old) dc.SelectObject(old);
}
}  // namespace

void draw_text_fitted(CDC& dc, const CString& text, const RECT& rect, CFont* font, UINT flags) {
    draw_fitted(dc, text, rect, font, flags);
}

void draw_text_fitted_index(CDC& dc, const CString& text, const RECT& rect, int start, UINT flags) {
    draw_fitted(dc, text, rect, font_from_table(theme::fontTable, start), flags);
}

CSize wrap_text(CDC& dc, CString& text, int width, bool clamp) { return wrap(dc, text, width, clamp, false); }
CSize wrap_text_hard(CDC& dc, CString& text, int width) { return wrap(dc, text, width, false, true); }

CSize measure_wrapped_with_font(CFont* font, CString& text, int width, bool clamp) {
    ScreenDC dc;
    if (font) dc.SelectObject(font);
    return wrap_text(dc, text, width, clamp);
}

void ellipsize(CDC& dc, CString& text, int width) {
    if (measure_text(dc, text).cx <= width) return;
    bool cut = false;
    while (text.GetLength() >= 4 && measure_text(dc, text).cx > width) {
        text = text.Left(text.GetLength() - 3);
        cut = true;
    }
    if (cut) text += L"...";
}

CString compact_path(const CString& source, int width, CDC& dc) {
    if (width < 10 || source.IsEmpty()) return source;
    std::wstring t = source.GetString();
    auto wide = [&] {
        SIZE s{};
        GetTextExtentPoint32(dc, t.c_str(), static_cast<int>(t.size()), &s);
        return s.cx > width;
    };
    while (wide()) {
        bool replaced = false;
        for (std::size_t s = t.find(L'/', 1); s != std::wstring::npos;) {
            const std::size_t e = t.find(L'/', s + 1);
            if (e == std::wstring::npos) break;
            if (t.compare(s + 1, e - s - 1, L"...") != 0) {
                t.replace(s + 1, e - s - 1, L"...");
                replaced = true;
                break;
            }
            s = e;
        }
        if (replaced) continue;
        if (t.size() < 6) break;
        t = t.substr(0, t.size() - 6) + L"...";
    }
    return CString(t.c_str());
}

CString compact_path_with_font(const CString& source, int width, CFont* font) {
    ScreenDC dc;
    if (font) dc.SelectObject(font);
    return compact_path(source, width, dc);
}

bool is_break_char(wchar_t c) { return c == L' ' || c == L'_'; }

void draw_text_at(CDC& dc, const CString& text, int x, int y, int vertical, int horizontal) {
    const CSize s = measure_text(dc, text);
    UINT flags = DT_NOPREFIX;
    int left = x, top = y;
    if (horizontal == 1) {
        left = x - s.cx / 2;
        flags |= DT_CENTER;
    } else if (horizontal == 2) {
        left = x - s.cx;
        flags |= DT_RIGHT;
    }
    if (vertical == 1) top = y - s.cy / 2;
    else if (vertical == 2) top = y - s.cy;
    CRect r(left, top, left + s.cx, top + s.cy);
    dc.DrawText(text, &r, flags);
}

void draw_text_in_rect(CDC& dc, const CString& text, const RECT& rect, int flags) {
    UINT fmt = DT_NOPREFIX | DT_WORDBREAK;
    if (flags & 1) fmt |= DT_CENTER;
    else if (flags & 2) fmt |= DT_RIGHT;
    CRect r(rect);
    if (flags & (4 | 8)) {
        CRect m(0, 0, r.Width(), 0);
        dc.DrawText(text, &m, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
        if (flags & 4) r.OffsetRect(0, r.Height() / 2 - m.Height() / 2);
        else r.OffsetRect(0, r.Height() - m.Height() / 2);
    }
    dc.DrawText(text, &r, fmt);
}

BYTE shade_channel(BYTE value, int delta) {
    const int v = value <= 128 ? value + delta : value - delta;
    return static_cast<BYTE>(v & 0xFF);
}

COLORREF shade_colour(COLORREF c, int delta) {
    return RGB(shade_channel(GetRValue(c), delta), shade_channel(GetGValue(c), delta), shade_channel(GetBValue(c), delta));
}

void ColourSet::SetColour(COLORREF c) {
    brush.DeleteObject();
    pen.DeleteObject();
    shadeBrush.DeleteObject();
    shadePen.DeleteObject();
    colour = c;
    brush.CreateSolidBrush(c);
    pen.CreatePen(PS_SOLID, 1, c);
    shade = shade_colour(c, 70);
    shadeBrush.CreateSolidBrush(shade);
    shadePen.CreatePen(PS_SOLID, 1, shade);
}
