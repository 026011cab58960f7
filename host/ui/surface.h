// A pixel surface that windows and memory bitmaps draw on, with the drawing
// record that tests read ("which texts and shapes landed where").
//
// With set_draw_recording(true) (on in UiTestScope) every surface records the
// texts (place, font, colour) and shapes drawn; what is read is what still
// shows, by the rule at Surface::record. The records are indexed by 64-pixel
// tiles (a text in every tile it touches), so a fill looks only at those that
// can lie under it. A text whose letters reach past its clip or the surface (a
// label longer than its window) is marked `cut`; cut_texts_in lists those
// still showing in any part.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unordered_map>

#include "host/ui/region.h"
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
    bool cut = false;          // Text: its letters reached past the bounds of the clip it was drawn in (a window's edge)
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

    // --- what changed since the display last showed it (surface coordinates)
    // Drawing on the desktop notes the area it may have touched; the display shows only those
    // areas. Nearby or overlapping areas are joined, and a few are kept at most, so the list
    // stays short however much small drawing a frame holds.
    void note_changed(const RECT& area);
    bool has_changes() const { return !changed_.empty(); }
    // The areas noted since the last call (disjoint, within the surface), forgotten here.
    std::vector<CRect> take_changes();
    static constexpr std::size_t kMaxChangedAreas = 8;

    // --- drawing records
    // What a record shows is its rectangle within the surface and within the extents of the clip it
    // was drawn in (`drawn`, surface coordinates; none: all of the surface).
    //
    // The rule for what counts as shown: a later opaque paint (`cover`) hides a shape, line or fill
    // only when it covers all of what that showed (a plot line partly under a label still shows),
    // but a text as soon as it covers any pixel of the band its letters fill (its box without the
    // outermost pixel columns and the top and bottom sixth of its height: a caret after the last
    // letter, a frame or a box just under a label leave it readable): a text painted over in part
    // cannot be read as it was. A text drawn
    // where its clip leaves out part of it (a window over it) is such a text from the start. Drawing the same text at the same place again (same font and colours)
    // mends what was painted over where the new drawing reaches; once nothing of it stays painted
    // over it is shown again (a double-buffered window repainting part of itself, a window above
    // it going away). Texts painted over in part are kept aside, never read.
    void record(DrawRecord r, const Region* drawn = nullptr);
    // An XOR drawing: a record of the same drawing made the same way is taken away (the pixels
    // are as before), else it is kept as a record of its own.
    void record_xor(DrawRecord r);
    // An opaque paint of `area` (surface coordinates), by the rule above.
    void cover(const Region& area);
    void cover(const RECT& area) { cover(Region(area)); }
    // The records shown that touch the area, in drawing order.
    std::vector<DrawRecord> records_in(const RECT& area) const;
    // The texts that touch the area and were drawn cut by the bounds of their clip (`cut`), while
    // any of them still shows (painted over in part since, too).
    std::vector<DrawRecord> cut_texts_in(const RECT& area) const;
    void clear_records();
    // Moves the pixels inside `area` by (dx, dy), cut to the area (the part they leave keeps
    // its old pixels). The records wholly inside move along; those that end up partly
    // outside the area, or were only partly in it, are taken away.
    void scroll(const RECT& area, int dx, int dy);

private:
    int w_, h_;
    bool alpha_;
    cairo_surface_t* s_;
    std::vector<CRect> changed_;
    CRect last_noted_;  // the area noted last: a drawing of many parts notes the same clip again and again
    enum State : unsigned char { kShown = 0, kHidden = 1, kPartlyCovered = 2 };
    // The records in drawing order with what each showed and its state; a hidden one is only
    // marked until the next compaction. An opaque paint looks only at the records in the 64-pixel
    // tiles it touches: a shape sits in the tile of its shown part's top-left corner (it can only
    // be hidden by a paint reaching that corner), a text in every tile it touches; records that
    // show nothing sit in one more list. So thousands of small fills do not each scan everything.
    void compact(std::size_t drop_oldest);
    void index(std::uint32_t i);
    void append(DrawRecord r, const CRect& shown, State state);
    void hide(std::uint32_t i);
    bool mend_text(const DrawRecord& r, const Region& drawn);
    mutable std::mutex rec_mu_;
    std::vector<DrawRecord> records_;
    std::vector<CRect> shown_;
    std::vector<unsigned char> state_;
    std::vector<std::uint32_t> visit_;  // the sweep that last looked at a record (texts sit in several tiles)
    std::uint32_t sweep_ = 0;
    std::unordered_map<std::uint32_t, Region> covered_;  // the painted-over part of texts partly covered
    std::size_t dead_count_ = 0;
    int tiles_x_ = 0, tiles_y_ = 0;
    std::vector<std::vector<std::uint32_t>> tiles_;
};

using SurfacePtr = std::shared_ptr<Surface>;

}  // namespace host::ui
