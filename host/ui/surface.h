// A pixel surface that windows and memory bitmaps draw on, with the drawing
// record that tests read ("which texts and shapes landed where").
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/ui/types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace host::ui {

struct DrawRecord {
    enum Kind { Text, Line, Polyline, Rectangle, RoundRect, Ellipse, Polygon, Arc, Pie, Fill, Pixel, Blit, Gradient };
    Kind kind = Text;
    CRect rect;                // bounds in the coordinates of the surface (or of the window, when read through a window)
    std::wstring text;         // Text
    std::wstring font_face;    // Text: the face asked for
    int font_height = 0;       // Text: the font's height in pixels (cell height)
    int font_weight = 0;       // Text
    COLORREF color = 0;        // Text: text colour; shapes: pen colour; Gradient: the top row's colour
    COLORREF fill = 0;         // shapes and fills: brush colour; Gradient: the bottom row's colour
    bool filled = false;       // a brush or fill colour applies
    bool xored = false;        // drawn with an XOR raster operation: the same drawing again takes it away
    std::vector<POINT> points; // Line, Polyline, Polygon: in the same coordinates as rect
};

// Drawing records are kept only while this is on (tests turn it on).
void set_draw_recording(bool on);
bool draw_recording();

class Surface {
public:
    // An opaque (RGB) or alpha (ARGB) surface of w x h pixels; a size beyond the limit throws std::bad_alloc.
    Surface(int w, int h, bool alpha);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    static constexpr int kMaxSide = 16384;

    int width() const { return w_; }
    int height() const { return h_; }
    bool has_alpha() const { return alpha_; }
    cairo_surface_t* cairo() const { return s_; }
    // Direct pixel access (cairo's premultiplied ARGB32 / xRGB32, native-endian words).
    std::uint32_t* row(int y);
    const std::uint32_t* row(int y) const;
    void flush() const;
    void mark_dirty() const;

    // --- drawing records
    void record(DrawRecord r);
    // An XOR drawing: a record of the same drawing made the same way is taken away (the pixels
    // are as before), else it is kept as a record of its own.
    void record_xor(DrawRecord r);
    // An opaque paint over `area` hides the records that lie wholly inside it.
    void cover(const RECT& area);
    std::vector<DrawRecord> records_in(const RECT& area) const;
    void clear_records();
    // Moves the pixels inside `area` by (dx, dy), cut to the area (the part they leave keeps
    // its old pixels). The records wholly inside move along; those that end up partly
    // outside the area, or were only partly in it, are taken away.
    void scroll(const RECT& area, int dx, int dy);

private:
    int w_, h_;
    bool alpha_;
    cairo_surface_t* s_;
    // The records in drawing order; a hidden or erased one is only marked dead until the next
    // compaction. An opaque paint looks only at the records whose visible top-left corner lies
    // in the tiles it touches (records partly off the surface, or empty, sit in one more list),
    // so thousands of small fills do not each scan the whole record.
    void compact(std::size_t drop_oldest);
    void index(std::uint32_t i);
    mutable std::mutex rec_mu_;
    std::vector<DrawRecord> records_;
    std::vector<unsigned char> dead_;
    std::size_t dead_count_ = 0;
    int tiles_x_ = 0, tiles_y_ = 0;
    std::vector<std::vector<std::uint32_t>> tiles_;
};

using SurfacePtr = std::shared_ptr<Surface>;

}  // namespace host::ui
