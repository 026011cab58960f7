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
long long area_of(const CRect& r) { return static_cast<long long>(r.Width()) * r.Height(); }
CRect joined(const CRect& a, const CRect& b) {
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
}
// Two areas are shown as one where they overlap, or where the rectangle round both adds little
// to what they hold (one upload instead of two costs less than the few pixels more).
bool worth_joining(const CRect& a, const CRect& b) {
    CRect i;
    if (::IntersectRect(&i, &a, &b)) return true;
    const long long both = area_of(a) + area_of(b);
    return area_of(joined(a, b)) <= both + both / 4 + 4096;
}
}  // namespace

void Surface::note_changed(const RECT& area) {
    CRect r;
    const CRect bounds(0, 0, w_, h_);
    if (!::IntersectRect(&r, &area, &bounds)) return;
    if (!changed_.empty() && r == last_noted_) return;
    last_noted_ = r;
    for (const CRect& c : changed_)
        if (r.left >= c.left && r.top >= c.top && r.right <= c.right && r.bottom <= c.bottom) return;
    // Joins the new area with every one it is worth joining, again until none is (a join may reach others).
    for (bool again = true; again;) {
        again = false;
        for (std::size_t k = 0; k < changed_.size(); ++k) {
            if (!worth_joining(r, changed_[k])) continue;
            r = joined(r, changed_[k]);
            changed_[k] = changed_.back();
            changed_.pop_back();
            again = true;
            break;
        }
    }
    changed_.push_back(r);
    // Too many: the two whose join grows least become one, until few enough are left.
    while (changed_.size() > kMaxChangedAreas) {
        std::size_t best_a = 0, best_b = 1;
        long long best = -1;
        for (std::size_t a = 0; a < changed_.size(); ++a)
            for (std::size_t b = a + 1; b < changed_.size(); ++b) {
                const long long growth = area_of(joined(changed_[a], changed_[b])) - area_of(changed_[a]) - area_of(changed_[b]);
                if (best < 0 || growth < best) best = growth, best_a = a, best_b = b;
            }
        CRect j = joined(changed_[best_a], changed_[best_b]);
        changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(best_b));
        changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(best_a));
        // The join may now overlap others: they go into it.
        for (std::size_t k = 0; k < changed_.size();) {
            CRect i;
            if (::IntersectRect(&i, &j, &changed_[k])) {
                j = joined(j, changed_[k]);
                changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(k));
                k = 0;
            } else {
                ++k;
            }
        }
        changed_.push_back(j);
    }
}

std::vector<CRect> Surface::take_changes() {
    std::vector<CRect> out;
    out.swap(changed_);
    last_noted_ = CRect();
    return out;
}

namespace {
constexpr int kTile = 64;

bool within(const CRect& seen, const RECT& area) {
    return seen.left >= area.left && seen.top >= area.top && seen.right <= area.right && seen.bottom <= area.bottom;
}

bool same_text(const DrawRecord& a, const DrawRecord& b) {
    return a.kind == DrawRecord::Text && b.kind == DrawRecord::Text && a.rect == b.rect && a.text == b.text &&
           a.font_face == b.font_face && a.font_height == b.font_height && a.font_weight == b.font_weight &&
           a.color == b.color && a.filled == b.filled && (!a.filled || a.fill == b.fill);
}

// A text that shows something: the rule for texts applies; an empty one is a point, as shapes are.
bool text_rule(const DrawRecord& r, const CRect& shown) { return r.kind == DrawRecord::Text && !shown.IsRectEmpty(); }

// The band of a text's box that its letters fill: without the box's outermost pixel columns and
// without the top and the bottom sixth of its height (the line's leading above, the descent below),
// so a paint there (a caret after the last letter, a frame or a box just under a label) leaves the
// text readable.
CRect letters(const CRect& shown) {
    CRect inner = shown;
    if (inner.Width() > 2) inner.DeflateRect(1, 0);
    const int margin = std::max(1, inner.Height() / 6);
    if (inner.Height() > 2 * margin) inner.DeflateRect(0, margin);
    return inner;
}
}  // namespace

void Surface::index(std::uint32_t i) {
    if (tiles_.empty()) {
        tiles_x_ = (w_ + kTile - 1) / kTile;
        tiles_y_ = (h_ + kTile - 1) / kTile;
        tiles_.resize(static_cast<std::size_t>(tiles_x_) * static_cast<std::size_t>(tiles_y_) + 1);
    }
    const CRect& seen = shown_[i];
    if (seen.IsRectEmpty() || !within(seen, CRect(0, 0, w_, h_))) {
        tiles_.back().push_back(i);
        return;
    }
    const auto tile = [this](int tx, int ty) {
        return static_cast<std::size_t>(ty) * static_cast<std::size_t>(tiles_x_) + static_cast<std::size_t>(tx);
    };
    if (!text_rule(records_[i], seen)) {
        tiles_[tile(seen.left / kTile, seen.top / kTile)].push_back(i);
        return;
    }
    for (int ty = seen.top / kTile; ty <= (seen.bottom - 1) / kTile; ++ty)
        for (int tx = seen.left / kTile; tx <= (seen.right - 1) / kTile; ++tx) tiles_[tile(tx, ty)].push_back(i);
}

void Surface::compact(std::size_t drop_oldest) {
    std::vector<DrawRecord> kept;
    std::vector<CRect> kept_shown;
    std::vector<unsigned char> kept_state;
    std::unordered_map<std::uint32_t, Region> kept_covered;
    kept.reserve(records_.size() - dead_count_);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (state_[i] == kHidden) continue;
        if (drop_oldest > 0) {
            --drop_oldest;
            continue;
        }
        if (state_[i] == kPartlyCovered) {
            auto it = covered_.find(static_cast<std::uint32_t>(i));
            if (it != covered_.end()) kept_covered.emplace(static_cast<std::uint32_t>(kept.size()), std::move(it->second));
        }
        kept.push_back(std::move(records_[i]));
        kept_shown.push_back(shown_[i]);
        kept_state.push_back(state_[i]);
    }
    records_ = std::move(kept);
    shown_ = std::move(kept_shown);
    state_ = std::move(kept_state);
    covered_ = std::move(kept_covered);
    visit_.assign(records_.size(), 0);
    dead_count_ = 0;
    for (auto& t : tiles_) t.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) index(static_cast<std::uint32_t>(i));
}

void Surface::append(DrawRecord r, const CRect& shown, State state) {
    if (records_.size() - dead_count_ >= kMaxRecords) compact(kMaxRecords / 2);
    records_.push_back(std::move(r));
    shown_.push_back(shown);
    state_.push_back(state);
    visit_.push_back(0);
    index(static_cast<std::uint32_t>(records_.size() - 1));
}

void Surface::hide(std::uint32_t i) {
    if (state_[i] == kHidden) return;
    if (state_[i] == kPartlyCovered) covered_.erase(i);
    state_[i] = kHidden;
    ++dead_count_;
}

// The same text drawn again over one partly painted over: what the new drawing reaches is mended.
bool Surface::mend_text(const DrawRecord& r, const Region& drawn) {
    for (auto it = covered_.begin(); it != covered_.end(); ++it) {
        if (!same_text(records_[it->first], r)) continue;
        it->second.subtract(drawn);
        if (it->second.empty()) {
            state_[it->first] = kShown;
            covered_.erase(it);
        }
        return true;
    }
    return false;
}

void Surface::record(DrawRecord r, const Region* drawn) {
    if (!g_recording) return;
    std::lock_guard<std::mutex> lk(rec_mu_);
    CRect shown = r.rect;
    if (!shown.IsRectEmpty()) {
        CRect limit(0, 0, w_, h_);
        if (drawn) limit &= drawn->extents();
        CRect inside;
        // A record wholly beyond the surface keeps its rectangle: no paint on the surface hides it.
        if (::IntersectRect(&inside, &shown, &limit)) shown = inside;
    }
    if (text_rule(r, shown)) {
        // Cut: the letters reach past the surface or past the bounds of the clip (a window drawing
        // beyond its edge), not merely under a window above, which leaves a hole inside the clip.
        CRect bounds(0, 0, w_, h_);
        if (drawn) bounds &= drawn->extents();
        r.cut = !within(letters(r.rect), bounds);
    }
    if (!text_rule(r, shown) || !drawn) {
        append(std::move(r), shown, kShown);
        return;
    }
    if (mend_text(r, *drawn)) return;
    if (drawn->contains_rect(letters(shown))) {
        append(std::move(r), shown, kShown);
        return;
    }
    // Drawn only in part (a window over it): kept aside until the rest is drawn too.
    Region missing(letters(shown));
    missing.subtract(*drawn);
    append(std::move(r), shown, kPartlyCovered);
    covered_.emplace(static_cast<std::uint32_t>(records_.size() - 1), std::move(missing));
}

void Surface::record_xor(DrawRecord r) {
    if (!g_recording) return;
    r.xored = true;
    std::lock_guard<std::mutex> lk(rec_mu_);
    for (std::size_t k = records_.size(); k-- > 0;) {
        if (state_[k] == kHidden) continue;
        const DrawRecord& o = records_[k];
        if (o.xored && o.kind == r.kind && o.rect == r.rect && o.color == r.color && o.fill == r.fill &&
            o.filled == r.filled && o.text == r.text && o.points.size() == r.points.size() &&
            std::equal(o.points.begin(), o.points.end(), r.points.begin(),
                       [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; })) {
            hide(static_cast<std::uint32_t>(k));
            return;
        }
    }
    CRect shown = r.rect;
    CRect inside;
    if (!shown.IsRectEmpty() && ::IntersectRect(&inside, &shown, CRect(0, 0, w_, h_))) shown = inside;
    append(std::move(r), shown, kShown);
}

void Surface::cover(const Region& area) {
    if (!g_recording) return;
    std::lock_guard<std::mutex> lk(rec_mu_);
    if (tiles_.empty() || area.empty()) return;
    const CRect bounds(0, 0, w_, h_);
    const CRect ext = area.extents();
    if (++sweep_ == 0) {  // the stamps wrapped: start them again
        std::fill(visit_.begin(), visit_.end(), 0);
        sweep_ = 1;
    }
    // Applies the paint to the live records of one tile list; hidden ones leave it.
    auto sweep = [&](std::vector<std::uint32_t>& list) {
        for (std::size_t k = 0; k < list.size();) {
            const std::uint32_t i = list[k];
            if (state_[i] != kHidden && visit_[i] != sweep_) {
                visit_[i] = sweep_;
                const CRect& seen = shown_[i];
                if (seen.IsRectEmpty()) {
                    if (area.contains(seen.TopLeft())) hide(i);
                } else if (within(seen, ext) && area.contains_rect(seen)) {
                    hide(i);
                } else if (text_rule(records_[i], seen) && area.overlaps(letters(seen))) {
                    Region painted(letters(seen));
                    painted.intersect(area);
                    if (state_[i] == kPartlyCovered) {
                        covered_[i].unite(painted);
                    } else {
                        state_[i] = kPartlyCovered;
                        covered_.emplace(i, std::move(painted));
                    }
                }
            }
            if (state_[i] == kHidden) {
                list[k] = list.back();
                list.pop_back();
            } else {
                ++k;
            }
        }
    };
    sweep(tiles_.back());
    CRect a;
    if (::IntersectRect(&a, &ext, &bounds)) {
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
        if (state_[k] != kShown) continue;
        const DrawRecord& r = records_[k];
        CRect i;
        const bool touches = r.rect.IsRectEmpty() ? ::PtInRect(&area, r.rect.TopLeft()) != 0
                                                  : ::IntersectRect(&i, &r.rect, &area) != 0;
        if (touches) out.push_back(r);
    }
    return out;
}

std::vector<DrawRecord> Surface::cut_texts_in(const RECT& area) const {
    std::lock_guard<std::mutex> lk(rec_mu_);
    std::vector<DrawRecord> out;
    CRect i;
    for (std::size_t k = 0; k < records_.size(); ++k)
        if (state_[k] != kHidden && records_[k].cut && ::IntersectRect(&i, &records_[k].rect, &area)) out.push_back(records_[k]);
    return out;
}

void Surface::clear_records() {
    std::lock_guard<std::mutex> lk(rec_mu_);
    records_.clear();
    shown_.clear();
    state_.clear();
    visit_.clear();
    covered_.clear();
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
        if (state_[k] == kHidden) continue;
        DrawRecord& r = records_[k];
        const CRect seen = shown_[k];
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
            shown_[k] = moved;
            if (state_[k] == kPartlyCovered) covered_[static_cast<std::uint32_t>(k)].offset(dx, dy);
        } else {
            hide(static_cast<std::uint32_t>(k));
        }
    }
    // The tiles index records by where they show: moved ones are filed again.
    if (changed) compact(0);
}

}  // namespace host::ui
