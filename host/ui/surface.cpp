#include "host/ui/surface.h"

#include <cairo.h>

#include <algorithm>
#include <iterator>
#include <new>

namespace host::ui {

namespace {
std::atomic<bool> g_recording{false};
constexpr std::size_t kMaxRecords = 50000;
}  // namespace

void set_draw_recording(bool on) { g_recording = on; }
bool draw_recording() { return g_recording; }

Surface::Surface(int w, int h, bool alpha) : w_(w), h_(h), alpha_(alpha) {
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) throw std::bad_alloc();
    s_ = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(s_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s_);
        throw std::bad_alloc();
    }
    // New surfaces start black (opaque) or fully transparent.
    cairo_surface_flush(s_);
    for (int y = 0; y < h_; ++y) {
        std::uint32_t* r = row(y);
        for (int x = 0; x < w_; ++x) r[x] = alpha ? 0u : 0xFF000000u;
    }
    cairo_surface_mark_dirty(s_);
}

Surface::~Surface() { cairo_surface_destroy(s_); }

std::uint32_t* Surface::row(int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s_) +
                                            static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s_));
}
const std::uint32_t* Surface::row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s_) +
                                                  static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s_));
}
void Surface::flush() const { cairo_surface_flush(s_); }
void Surface::mark_dirty() const { cairo_surface_mark_dirty(s_); }

void Surface::record(DrawRecord r) {
    if (!g_recording) return;
    std::lock_guard<std::mutex> lk(rec_mu_);
    if (records_.size() >= kMaxRecords) records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    records_.push_back(std::move(r));
}

void Surface::record_xor(DrawRecord r) {
    if (!g_recording) return;
    r.xored = true;
    std::lock_guard<std::mutex> lk(rec_mu_);
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        const DrawRecord& o = *it;
        if (o.xored && o.kind == r.kind && o.rect == r.rect && o.color == r.color && o.fill == r.fill &&
            o.filled == r.filled && o.text == r.text && o.points.size() == r.points.size() &&
            std::equal(o.points.begin(), o.points.end(), r.points.begin(),
                       [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; })) {
            records_.erase(std::next(it).base());
            return;
        }
    }
    if (records_.size() >= kMaxRecords) records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    records_.push_back(std::move(r));
}

void Surface::cover(const RECT& area) {
    if (!g_recording) return;
    std::lock_guard<std::mutex> lk(rec_mu_);
    // Only the part of a shape on the surface can be seen: a line or curve that runs far
    // beyond the edges (a zoomed plot) is hidden once its visible part is covered, so
    // repainted layers do not pile up records.
    const CRect bounds(0, 0, w_, h_);
    std::erase_if(records_, [&](const DrawRecord& r) {
        CRect seen = r.rect;
        if (!seen.IsRectEmpty()) {
            CRect inside;
            if (::IntersectRect(&inside, &seen, &bounds)) seen = inside;
        }
        return seen.left >= area.left && seen.top >= area.top && seen.right <= area.right &&
               seen.bottom <= area.bottom;
    });
}

std::vector<DrawRecord> Surface::records_in(const RECT& area) const {
    std::lock_guard<std::mutex> lk(rec_mu_);
    std::vector<DrawRecord> out;
    for (const auto& r : records_) {
        CRect i;
        const bool touches = r.rect.IsRectEmpty() ? ::PtInRect(&area, r.rect.TopLeft()) != 0
                                                  : ::IntersectRect(&i, &r.rect, &area) != 0;
        if (touches) out.push_back(r);
    }
    return out;
}

void Surface::clear_records() {
    std::lock_guard<std::mutex> lk(rec_mu_);
    records_.clear();
}

}  // namespace host::ui
