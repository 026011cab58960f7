// The graph markers a buffer publishes for its graphs: lists of marker items
// kept under an int key, with pairs of items that belong together, and the
// level lines drawn across a graph.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace k2210 {

struct GraphMarkerItem {
    GraphMarkerItem() = default;
    GraphMarkerItem(double pos, double w, std::int32_t k, std::wstring t, std::int32_t f)
        : position(pos), position2(pos), width(w), kind(k), text(std::move(t)), flag(f) {}

    double position = 0.0;
    double position2 = 0.0;  // the position again, for a marker that moves
    double width = 0.0;
    std::int32_t kind = 0;
    std::wstring text;
    std::int32_t flag = 0;
};

class ItemList {
public:
    // Empties the items and the pairs.
    void Clear() {
        items.clear();
        pairs.clear();
    }
    void Add(const GraphMarkerItem& item) { items.push_back(item); }
    // Appends both items and records their indexes as a pair.
    void AddPair(const GraphMarkerItem& first, const GraphMarkerItem& second) {
        const int i = static_cast<int>(items.size());
        items.push_back(first);
        items.push_back(second);
        pairs.emplace_back(i, i + 1);
    }

    std::vector<GraphMarkerItem> items;
    std::vector<std::pair<int, int>> pairs;
};

struct LevelLine {
    double level = 0.0;
    std::int32_t id = 0;
};

}  // namespace k2210
