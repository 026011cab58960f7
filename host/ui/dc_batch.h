// Batches of one kind of shape for pictures of thousands of them (a wire model's edges and
// vertex discs): one pass in place of a call per shape. Each shape is recorded as its single
// call records it, so the recorded drawing is the same.
#pragma once

#include "host/ui/dc.h"

namespace host::ui {

// The separate lines ends[2i] to ends[2i + 1] in the current pen; the current position stays.
BOOL LineSegments(CDC& dc, const POINT* ends, int segments);
// The ellipses in the boxes, filled with the current brush and outlined with the current pen.
BOOL Ellipses(CDC& dc, const RECT* boxes, int count);

}  // namespace host::ui
