// The graph markers a buffer publishes for its graphs: lists of marker items
// kept under an int key, with pairs of items that belong together, and the
// level lines drawn across a graph.
#pragma once

#include <cstdint>

#include "core/buffers/graph_marks.h"

namespace k2210 {

// The buffer's item map holds graph mark lists.
using GraphMarkerItem = GraphMark;
using ItemList = GraphMarkList;

struct LevelLine {
    double level = 0.0;
    std::int32_t id = 0;
};

}  // namespace k2210
