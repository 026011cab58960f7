#include "gui/graphs/colour_scale.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/graphs/axis_ticks.h"

namespace colour_scale {
namespace {

struct Stop {
    int index, r, g, b;
};
// The scale's anchor colours; every channel runs linearly between two neighbours, so each
// changes monotonically over a section.
constexpr std::array<Stop, 6> kStops{{{0, 0, 0, 0},
                                      {43, 0, 0, 150},
                                      {127, 168, 0, 150},
                                      {170, 243, 120, 0},
                                      {212, 254, 199, 0},
                                      {255, 255, 255, 255}}};

constexpr int lerp(int a, int b, int i, int span) { return (a * (span - i) + b * i + span / 2) / span; }

constexpr std::array<COLORREF, kSize> make_table() {
    std::array<COLORREF, kSize> t{};
    for (std::size_t s = 0; s + 1 < kStops.size(); ++s) {
        const Stop& a = kStops[s];
        const Stop& b = kStops[s + 1];
        const int span = b.index - a.index;
        for (int i = 0; i <= span; ++i)
            t[static_cast<std::size_t>(a.index + i)] = RGB(lerp(a.r, b.r, i, span), lerp(a.g, b.g, i, span),
                                                           lerp(a.b, b.b, i, span));
    }
    return t;
}

constexpr std::array<COLORREF, kSize> kTable = make_table();

// Program-wide, made once on the user-interface thread and freed when the program ends.
std::array<CPen, kSize> g_pens;
std::array<CBrush, kSize> g_brushes;
bool g_made = false;

std::size_t clamp_index(int index) { return static_cast<std::size_t>(std::clamp(index, 0, kSize - 1)); }

}  // namespace

COLORREF colour(int index) { return kTable[clamp_index(index)]; }
const std::array<COLORREF, kSize>& table() { return kTable; }
CPen* pen(int index) { return g_made ? &g_pens[clamp_index(index)] : nullptr; }
CBrush* brush(int index) { return g_made ? &g_brushes[clamp_index(index)] : nullptr; }
bool tools_made() { return g_made; }

int index_of(double db, double dbMin, double dbMax) {
    if (!(dbMax > dbMin) || !std::isfinite(dbMin) || !std::isfinite(dbMax)) return 0;
    if (std::isnan(db) || db >= DBL_MAX) return 0;
    if (db <= dbMin) return 0;
    if (db >= dbMax) return kSize - 1;
    const double f = (db - dbMin) / (dbMax - dbMin) * (kSize - 1);
    return std::clamp(static_cast<int>(std::lround(f)), 0, kSize - 1);
}

std::vector<BarLabel> bar_labels(double dbMin, double dbMax, int top, int bottom, int textHeight) {
    std::vector<BarLabel> out;
    const int rows = bottom - top;
    const int h = std::max(1, textHeight);
    if (!std::isfinite(dbMin) || !std::isfinite(dbMax) || !(dbMax > dbMin) || rows < 2 * h) return out;
    const double span = dbMax - dbMin;
    // Labels about three lines apart, as the graphs' axes space theirs.
    const double step = nice_step_125(span * 3.0 * h / rows);
    if (!(step > 0.0)) return out;
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    auto text_of = [&](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v) < step * 1e-9 ? 0.0 : v);
        return CString(std::wstring(buf, buf + std::strlen(buf)).c_str());
    };
    auto row_of = [&](double v) {
        return bottom - 1 - static_cast<int>(std::lround((v - dbMin) / span * (rows - 1)));
    };
    const int gap = std::max(1, h / 2);
    out.push_back({dbMax, top, text_of(dbMax)});
    const int lowTop = bottom - h;
    int above = top + h;  // the bottom of the label above, walking down
    // At most one level a row: a span tiny beside its values would leave k - 1 == k.
    int levels = rows;
    for (double k = std::floor(dbMax / step - 1e-9); k * step > dbMin + step * 1e-9 && levels-- > 0; k -= 1.0) {
        const double v = k * step;
        const int boxTop = row_of(v) - h / 2;
        if (boxTop - above < gap) continue;
        if (lowTop - (boxTop + h) < gap) break;
        out.push_back({v, boxTop, text_of(v)});
        above = boxTop + h;
    }
    out.push_back({dbMin, lowTop, text_of(dbMin)});
    return out;
}

void draw_bar_labels(CDC& dc, int x, int top, int bottom, double dbMin, double dbMax) {
    const int h = static_cast<int>(dc.GetTextExtent(CString(L"8")).cy);
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (const BarLabel& l : bar_labels(dbMin, dbMax, top, bottom, h)) dc.TextOut(x, l.top, l.text);
    dc.SetTextAlign(oldAlign);
}

}  // namespace colour_scale

void create_colour_scale_tools() {
    using namespace colour_scale;
    if (g_made) return;
    g_made = true;
    for (std::size_t i = 0; i < kSize; ++i) {
        g_pens[i].CreatePen(PS_SOLID, 1, kTable[i]);
        g_brushes[i].CreateSolidBrush(kTable[i]);
    }
}
