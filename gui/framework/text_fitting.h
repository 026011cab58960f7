// Measuring, wrapping, shortening and fitting texts into boxes of fixed size,
// the 30-entry font tables the fitting picks from, the font-creation helpers
// the theme builds its fonts with, and two colour helpers.
#pragma once

#include <array>

#include "host/cstring.h"
#include "host/ui/dc.h"

// 30 fonts of one face and weight: entry i is 8 + i points for i up to 12, then
// 20 + 5 * (i - 12) points (25 to 105). The table owns its fonts.
struct FontTable {
    static constexpr int kSize = 30;
    std::array<CFont*, kSize> fonts{};
    FontTable() = default;
    FontTable(const FontTable&) = delete;
    FontTable& operator=(const FontTable&) = delete;
    ~FontTable();
};

// The size of entry i in tenths of a point.
int font_table_tenths(int index);

// --- font creation (each first deletes what the font held)
void build_font_table(FontTable& table, const wchar_t* face, int weight);
void destroy_font_table(FontTable& table);
void create_font(CFont& font, const wchar_t* face, int height, bool bold);
void create_font_pt(CFont& font, const wchar_t* face, int points, bool bold);
// The same two with the theme's face.
void create_ui_font_pt(CFont& font, int points, bool bold);
void create_ui_font(CFont& font, int height, bool bold);
void create_point_font(int tenths, CFont& font);
void create_point_font_bold(int tenths, CFont& font);
// The text in `points` or, while it is wider or higher than max_size, one point less (down to 1).
void fit_font_size(CFont& font, const CString& text, CSize max_size, const wchar_t* face, int points, bool bold);
// True when the object holds nothing or was deleted.
bool delete_gdi_object(CGdiObject& object);

// --- measuring (DrawText's measuring of one block, no prefix processing)
CSize measure_text(CDC& dc, const CString& text);
CSize measure_text_counted(CDC& dc, const CString& text, int count);
CSize measure_text_with_font(CFont* font, const CString& text);
bool text_fits(CFont* font, const CString& text, CSize size);
int text_height(CDC& dc);
int font_height(CFont* font);
int max_text_width(CDC& dc, const CString* texts, int count);
int pen_width(CPen& pen);

// --- fitting
CFont* font_from_table(const FontTable& table, int index);  // the index clamped to 0..29
// The largest index from start down to 0 whose font fits the text into width x height; -1 for none.
int font_fit_index(const FontTable& table, CDC& dc, int width, int height, const CString& text, int start);
int font_fit_index_copy(const FontTable& table, CDC& dc, int width, int height, const CString& text, int start);
CFont* fit_font(const FontTable& table, CDC& dc, int width, int height, const CString& text, bool& fits);
void fit_index_wrapped(CDC& dc, const FontTable& table, int& index, int width, int height, const CString& text,
                       bool wrap);
// In `font` when the text fits the rectangle, else in the largest fitting entry of the theme's
// normal table (entry 0 when none fits); single line, transparent background.
void draw_text_fitted(CDC& dc, const CString& text, const RECT& rect, CFont* font, UINT flags);
void draw_text_fitted_index(CDC& dc, const CString& text, const RECT& rect, int start, UINT flags);

// --- wrapping and shortening (in place)
CSize wrap_text(CDC& dc, CString& text, int width, bool clamp);
CSize wrap_text_hard(CDC& dc, CString& text, int width);
CSize measure_wrapped_with_font(CFont* font, CString& text, int width, bool clamp);
void ellipsize(CDC& dc, CString& text, int width);
CString compact_path(const CString& source, int width, CDC& dc);
CString compact_path_with_font(const CString& source, int width, CFont* font);
bool is_break_char(wchar_t c);

// --- drawing at an anchor: 1 centres on the coordinate, 2 ends at it, else starts at it
void draw_text_at(CDC& dc, const CString& text, int x, int y, int vertical, int horizontal);
// Flag bits: 0 centre, 1 right, 2 centre vertically, 3 centre on the bottom edge.
void draw_text_in_rect(CDC& dc, const CString& text, const RECT& rect, int flags);

// --- colours: each byte up to 128 gains delta, each above loses it (modulo 256)
BYTE shade_channel(BYTE value, int delta);
COLORREF shade_colour(COLORREF colour, int delta);

// A colour with its brush and 1-pixel pen, and its shade (70) with brush and pen.
class ColourSet {
public:
    ColourSet() = default;
    explicit ColourSet(COLORREF c) { SetColour(c); }
    ColourSet(const ColourSet&) = delete;
    ColourSet& operator=(const ColourSet&) = delete;
    void SetColour(COLORREF c);

    COLORREF colour = 0;
    CBrush brush;
    CPen pen;
    COLORREF shade = 0;
    CBrush shadeBrush;
    CPen shadePen;
};
using ColorSet = ColourSet;
