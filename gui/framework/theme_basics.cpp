#include "gui/framework/theme_basics.h"

#include "gui/framework/ui_theme.h"

namespace theme_basics {

namespace {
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

COLORREF graph_background() { return graph_colors().background; }
COLORREF black() { return RGB(0, 0, 0); }
CBrush* black_brush() { return theme::inkBrush.GetSafeHandle() ? &theme::inkBrush : default_black_brush(); }
CBrush* window_brush() {
    CBrush& b = graph_colors().backgroundBrush;
    return b.GetSafeHandle() ? &b : default_black_brush();
}
CFont* text_font() { return theme::fontText.GetSafeHandle() ? &theme::fontText : default_font(); }
COLORREF reference_colour() { return graph_colors().reference; }

}  // namespace theme_basics
