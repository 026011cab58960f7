// Fitting the large value text of a signal window into its rectangle (the
// overlay itself is SignalWindow::DrawValueOverlay).
#pragma once

#include <vector>

#include "host/cstring.h"
#include "host/ui/dc.h"

// Tries the value fonts from `level` (0 .. 7; anything else counts as 7) down to 0 until the
// text, centred in rect with room for the alarm circle on its left, lies inside rect and touches
// none of the occupied rectangles. The font of the accepted level stays selected; when none fits,
// level ends at -1 with level 0's font and rectangle.
void FitValueText(CDC& dc, const CString& text, const CRect& rect, const std::vector<CRect>& occupied,
                  CRect& outRect, int& level);
// The value font that fits width x height from startLevel down; null when none does.
CFont* FitValueFont(const CString& text, int width, int height, int startLevel);
