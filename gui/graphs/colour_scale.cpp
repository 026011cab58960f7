#include "gui/graphs/colour_scale.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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
