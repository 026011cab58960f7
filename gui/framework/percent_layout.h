// Child windows kept in place as percentages of their parent's client area:
// a screen fills one PercentLayout when its window is created and applies it
// on every size change, so a page laid out once keeps its proportions at any
// window size.
#pragma once

#include <cstdint>
#include <map>

#include "host/ui/wnd.h"

// Halves away from zero (2.5 gives 3, -2.5 gives -3).
int round_half_away(float x);
// round_half_away(n x p / 100), in single precision.
int percent_of(float percent, int length);

struct PercentAnchors {
    enum Edge : std::int32_t { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8, kAll = 15 };

    PercentAnchors() = default;
    PercentAnchors(float l, float t, float r, float b, std::int32_t f = kAll) : left(l), top(t), right(r), bottom(b), flags(f) {}

    // Places the window by the edges the flags name; the others stay where they are.
    // Nothing happens without flags or window. Nothing is clamped: a percentage outside
    // 0 to 100 places the edge outside the client area.
    void Apply(CWnd* window) const;

    float left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t flags = 0;
};

class PercentLayout {
public:
    // One entry per window; a window set again gets the new anchors.
    void Set(CWnd* window, const PercentAnchors& anchors) { entries_[window] = anchors; }
    void Clear() { entries_.clear(); }
    // Every entry, in the order of the windows' addresses.
    void ApplyAll() const;

    std::size_t size() const { return entries_.size(); }
    const PercentAnchors* Find(CWnd* window) const {
        auto it = entries_.find(window);
        return it == entries_.end() ? nullptr : &it->second;
    }

private:
    std::map<CWnd*, PercentAnchors> entries_;
};
