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

namespace {
constexpr int kTile = 64;
// The part of a record's rectangle on the surface (all of it when none is on the surface):
// a line running far beyond the edges (a zoomed plot) is hidden once its visible part is.
CRect seen_part(const DrawRecord& r, const CRect& bounds) {
    CRect seen = r.rect;
    if (!seen.IsRectEmpty()) {
        CRect inside;
        if (::IntersectRect(&inside, &seen, &bounds)) seen = inside;
    }
    return seen;
}
bool within(const CRect& seen, const RECT& area) {
    return seen.left >= area.left && seen.top >= area.top && seen.right <= area.right && seen.bottom <= area.bottom;
}
}  // namespace

void Surface::index(std::uint32_t i) {
    if (tiles_.empty()) {
        tiles_x_ = (w_ + kTile - 1) / kTile;
        tiles_y_ = (h_ + kTile - 1) / kTile;
        tiles_.resize(static_cast<std::size_t>(tiles_x_) * static_cast<std::size_t>(tiles_y_) + 1);
    }
    const CRect bounds(0, 0, w_, h_);
    const CRect seen = seen_part(records_[i], bounds);
    std::size_t tile = tiles_.size() - 1;
    if (!seen.IsRectEmpty() && within(seen, bounds))
        tile = static_cast<std::size_t>(seen.top / kTile) * static_cast<std::size_t>(tiles_x_) +
               static_cast<std::size_t>(seen.left / kTile);
    tiles_[tile].push_back(i);
}

void Surface::compact(std::size_t drop_oldest) {
    std::vector<DrawRecord> kept;
    kept.reserve(records_.size() - dead_count_);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (dead_[i]) continue;
        if (drop_oldest > 0) {
            --drop_oldest;
            continue;
        }
        kept.push_back(std::move(records_[i]));
    }
    records_ = std::move(kept);
    dead_.assign(records_.size(), 0);
    dead_count_ = 0;
    for (auto& t : tiles_) t.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) index(static_cast<std::uint32_t>(i));
}

void Surface::record(DrawRecord r) {
    if (!g_recording) return;
    std::lock_guard<std::mutex> lk(rec_mu_);
    if (records_.size() - dead_count_ >= kMaxRecords) compact(kMaxRecords / 2);
    records_.push_back(std::move(r));
    dead_.push_back(0);
    index(static_cast<std::uint32_t>(records_.size() - 1));
}

void Surface::record_xor(DrawRecord r) {
    if (!g_recording) return;
    r.xored = true;
    std::lock_guard<std::mutex> lk(rec_mu_);
    for (std::size_t k = records_.size(); k-- > 0;) {
        if (dead_[k]) continue;
        const DrawRecord& o = records_[k];
        if (o.xored && o.kind == r.kind && o.rect == r.rect && o.color == r.color && o.fill == r.fill &&
            o.filled == r.filled && o.text == r.text && o.points.size() == r.points.size() &&
            std::equal(o.points.begin(), o.points.end(), r.points.begin(),
                       [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; })) {
            dead_[k] = 1;
            ++dead_count_;
            return;
        }
    }
    if (records_.size() - dead_count_ >= kMaxRecords) compact(kMaxRecords / 2);
    records_.push_back(std::move(r));
    dead_.push_back(0);
    index(static_cast<std::uint32_t>(records_.size() - 1));
}

void Surface::cover(const RECT& area) {
    if (!g_recording) return;
    std::lock_guard<std::mutex> lk(rec_mu_);
    if (tiles_.empty()) return;
    const CRect bounds(0, 0, w_, h_);
    // Hides the live records of one tile list lying wholly inside the area; dead ones leave it.
    auto sweep = [&](std::vector<std::uint32_t>& list) {
        for (std::size_t k = 0; k < list.size();) {
            const std::uint32_t i = list[k];
            if (!dead_[i] && within(seen_part(records_[i], bounds), area)) {
                dead_[i] = 1;
                ++dead_count_;
            }
            if (dead_[i]) {
                list[k] = list.back();
                list.pop_back();
            } else {
                ++k;
            }
        }
    };
    sweep(tiles_.back());
    CRect a;
    if (::IntersectRect(&a, &area, &bounds)) {
        for (int ty = a.top / kTile; ty <= (a.bottom - 1) / kTile; ++ty)
            for (int tx = a.left / kTile; tx <= (a.right - 1) / kTile; ++tx)
                sweep(tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tiles_x_) + static_cast<std::size_t>(tx)]);
    }
    if (dead_count_ > 1024 && dead_count_ * 2 > records_.size()) compact(0);
}

std::vector<DrawRecord> Surface::records_in(const RECT& area) const {
    std::lock_guard<std::mutex> lk(rec_mu_);
    std::vector<DrawRecord> out;
    for (std::size_t k = 0; k < records_.size(); ++k) {
        if (dead_[k]) continue;
        const DrawRecord& r = records_[k];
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
    dead_.clear();
    dead_count_ = 0;
    for (auto& t : tiles_) t.clear();
}

void Surface::scroll(const RECT& area, int dx, int dy) {
    CRect a;
    const CRect bounds(0, 0, w_, h_);
    if (!::IntersectRect(&a, &area, &bounds) || (dx == 0 && dy == 0)) return;
    // The pixels: the moved copy of the area, cut to it.
    CRect to = a;
    to.OffsetRect(dx, dy);
    CRect dest;
    if (::IntersectRect(&dest, &to, &a)) {
        cairo_surface_flush(s_);
        const int width = dest.Width();
        std::vector<std::uint32_t> line(static_cast<std::size_t>(width));
        // Rows in the order that never reads a row already written.
        for (int k = 0; k < dest.Height(); ++k) {
            const int y = dy > 0 ? dest.bottom - 1 - k : dest.top + k;
            const std::uint32_t* from = row(y - dy) + (dest.left - dx);
            std::copy(from, from + width, line.begin());
            std::copy(line.begin(), line.end(), row(y) + dest.left);
        }
        cairo_surface_mark_dirty(s_);
    }
    if (!g_recording) return;
    std::lock_guard<std::mutex> lk(rec_mu_);
    bool changed = false;
    for (std::size_t k = 0; k < records_.size(); ++k) {
        if (dead_[k]) continue;
        DrawRecord& r = records_[k];
        const CRect seen = seen_part(r, bounds);
        CRect i;
        const bool touches =
            seen.IsRectEmpty() ? ::PtInRect(&a, seen.TopLeft()) != 0 : ::IntersectRect(&i, &seen, &a) != 0;
        if (!touches) continue;
        changed = true;
        CRect moved = seen;
        moved.OffsetRect(dx, dy);
        if (within(seen, a) && within(moved, a)) {
            r.rect.OffsetRect(dx, dy);
            for (POINT& p : r.points) p.x += dx, p.y += dy;
        } else {
            dead_[k] = 1;
            ++dead_count_;
        }
    }
    if (changed) compact(0);
}

}  // namespace host::ui
