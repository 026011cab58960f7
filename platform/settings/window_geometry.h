// The main window's place and size, the soft-key column sizes and the soft-key
// positions of the three screen layouts: 0 (800 x 600), 1 (1140 x 800) and 2
// (1125 x 800 with side and bottom key columns). Filled from the layout texts
// of the settings store whenever the store hands over the layout type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/ui/types.h"

struct WindowGeometry {
    std::int32_t layoutType = -1;
    bool useRightButtons = false;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;  // client size
    std::int32_t topBarHeight = 0;
    std::int32_t sideButtonsHeight = 0;
    std::int32_t bottomButtonsWidth = 0;
    std::int32_t leftButtonsWidth = 0;
    std::int32_t rightButtonsWidth = 0;
    std::int32_t bottomButtonsHeight = 0;
    std::int32_t designWidth = 0, designHeight = 0;
    std::int32_t keyboardX = 0, keyboardY = 0, splitKeyboardY = 0;
    std::int32_t keyboardPenWidth = 0;
    // The launcher icon geometry's defaults, set by ApplyWindowPlacement.
    std::int32_t keyTop = 0, keyWidth = 0, keyHeight = 0, keyGap = 0, keyExtra = 0;
    std::int32_t recPreviewHeight = 4;
    // Layout type 2's key positions (7, 7 and 5 values), set by ApplyWindowPlacement.
    std::vector<int> sideKeyTops, sideKeyTopsEven, bottomKeyLefts;

    // Type other than 1 and 2 becomes 0; sets the type's defaults, then parses the settings
    // store's layout texts over them (an empty text keeps the default, a text that does not
    // begin with a number gives 0). "virtual use window" is read now.
    void SetLayoutType(int type, bool rightButtons);
    // Stores the rectangle as the place and client size, saves the layout settings and parses
    // them again.
    void SetWindowRect(int left, int top, int right, int bottom);
    // The layout type's factory place.
    CRect LayoutRect() const;
    // Below the content rectangle, left of the first bottom key, to the client's last line;
    // empty without a main window.
    CRect ClockRect() const;
    // Places the main window (AfxGetMainWnd) on the screen, cut to the screen, and computes the
    // key geometry. Nothing happens without a main window.
    void ApplyWindowPlacement();
};

// The program's one geometry.
WindowGeometry& window_geometry();

// The screens' area of the main window between the soft keys. The theme sets it at start-up;
// until then it holds the small display's area.
RECT& content_rect();

// Integers separated by the delimiter: after each number everything up to and including the next
// delimiter is skipped; reading stops where no number begins ("4,125, 246" gives 4, 125, 246;
// "4;125" with ',' gives 4).
std::vector<int> parse_int_list(const std::wstring& text, wchar_t delimiter);
