#include "gui/framework/theme_basics.h"

namespace theme_basics {

namespace {
COLORREF g_graph_background = RGB(0, 0, 0);
COLORREF g_reference = RGB(255, 128, 0);
CBrush* g_window_brush = nullptr;
CFont* g_text_font = nullptr;

CBrush* default_black_brush() {
    static CBrush* b = new CBrush(RGB(0, 0, 0));
    return b;
}
CFont* default_font() {
    static CFont* f = [] {
        auto* font = new CFont();
        font->CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
        return font;
    }();
    return f;
}
}  // namespace

COLORREF graph_background() { return g_graph_background; }
void set_graph_background(COLORREF c) { g_graph_background = c; }
COLORREF black() { return RGB(0, 0, 0); }
CBrush* black_brush() { return default_black_brush(); }
CBrush* window_brush() { return g_window_brush ? g_window_brush : default_black_brush(); }
void set_window_brush(CBrush* brush) { g_window_brush = brush; }
CFont* text_font() { return g_text_font ? g_text_font : default_font(); }
void set_text_font(CFont* font) { g_text_font = font; }
COLORREF reference_colour() { return g_reference; }
void set_reference_colour(COLORREF c) { g_reference = c; }

}  // namespace theme_basics
