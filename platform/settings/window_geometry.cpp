#include "platform/settings/window_geometry.h"

#include <cmath>

#include "host/ui/backend.h"
#include "host/ui/wnd.h"
#include "platform/base/logger.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/config_access.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

using T = ScreenGeometry;

// A text stream's reading of one number: an empty text keeps the value, a text that does not
// begin with a number gives 0.
void parse_field(const std::wstring& text, std::int32_t& field) {
    if (text.empty()) return;
    std::int32_t v = 0;
    field = leading_int(text, v) ? v : 0;
}

// v * num / den rounded; v itself when the two sizes are equal.
int scaled(int v, int num, int den) {
    if (num == den || den <= 0) return v;
    return static_cast<int>(std::lround(static_cast<double>(v) * num / den));
}

std::vector<int> exact_list(const std::wstring& text, std::size_t count) {
    std::vector<int> v = parse_int_list(text, L',');
    if (v.size() != count) v.clear();
    return v;
}

}  // namespace

std::vector<int> parse_int_list(const std::wstring& text_in, wchar_t delimiter) {
    const std::wstring text = text_in + L' ';
    std::vector<int> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::int32_t v = 0;
        // Read in place: a copy of the rest for every number made a long text quadratic.
        if (!leading_int(text, pos, v)) break;
        out.push_back(v);
        const std::size_t next = text.find(delimiter, pos);
        if (next == std::wstring::npos) break;
        pos = next + 1;
    }
    return out;
}

void WindowGeometry::SetLayoutType(int type, bool rightButtons) {
    layoutType = (type == 1 || type == 2) ? type : 0;
    useRightButtons = rightButtons;
    const bool virtualWindow = instrument_globals().virtualUseWindow;
    topBarHeight = 0;
    sideButtonsHeight = 86;
    bottomButtonsHeight = 64;
    keyboardX = 12421;
    keyboardY = 50375;
    splitKeyboardY = 50875;
    switch (layoutType) {
        case 1:
            x = 85, y = 0, cx = 1140, cy = 800;
            bottomButtonsWidth = 98, leftButtonsWidth = 86, rightButtonsWidth = 86;
            break;
        case 2:
            x = 66, y = 0;
            cx = virtualWindow ? 1225 : 1125;
            cy = virtualWindow ? 864 : 800;
            topBarHeight = virtualWindow ? 64 : 0;
            bottomButtonsWidth = 98, leftButtonsWidth = 100;
            rightButtonsWidth = virtualWindow ? 100 : (useRightButtons ? 120 : 0);
            keyboardPenWidth = 5;
            break;
        default:
            x = 0, y = 0, cx = 800, cy = 600;
            bottomButtonsWidth = 86, leftButtonsWidth = 86, rightButtonsWidth = 86;
            break;
    }
    designWidth = cx;
    designHeight = cy;
    recPreviewHeight = 4;

    const auto& t = settings_records().screen.texts;
    parse_field(t[T::kScreenX], x);
    parse_field(t[T::kScreenY], y);
    parse_field(t[T::kScreenWidth], cx);
    parse_field(t[T::kScreenHeight], cy);
    parse_field(t[T::kSideButtonsHeight], sideButtonsHeight);
    parse_field(t[T::kBottomButtonsWidth], bottomButtonsWidth);
    parse_field(t[T::kLeftButtonsWidth], leftButtonsWidth);
    parse_field(t[T::kRightButtonsWidth], rightButtonsWidth);
    parse_field(t[T::kBottomButtonsHeight], bottomButtonsHeight);
    parse_field(t[T::kKeyboardX], keyboardX);
    parse_field(t[T::kKeyboardY], keyboardY);
    parse_field(t[T::kSplitKeyboardY], splitKeyboardY);
    parse_field(t[T::kKeyboardPenWidth], keyboardPenWidth);
    parse_field(t[T::kRecPreviewHeight], recPreviewHeight);
}

void WindowGeometry::SetWindowRect(int left, int top, int right, int bottom) {
    x = left;
    y = top;
    cx = right - left;
    cy = bottom - top;
    ScreenGeometry& screen = settings_records().screen;
    screen.texts[T::kScreenX] = std::to_wstring(x);
    screen.texts[T::kScreenY] = std::to_wstring(y);
    screen.texts[T::kScreenWidth] = std::to_wstring(cx);
    screen.texts[T::kScreenHeight] = std::to_wstring(cy);
    screen.windowLeft = x;
    screen.windowTop = y;
    app_settings().SaveLayout();
    SetLayoutType(layoutType, useRightButtons);
}

CRect WindowGeometry::LayoutRect() const {
    if (layoutType == 1) return CRect(85, 0, 85 + 1140, 800);
    if (layoutType == 2) return CRect(66, 0, 66 + 1125, 800);
    return CRect(0, 0, 800, 600);
}

CRect WindowGeometry::ClockRect() const {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return CRect(0, 0, 0, 0);
    CRect client;
    main->GetClientRect(&client);
    const RECT& content = content_rect();
    const int right = bottomKeyLefts.empty() ? content.right : bottomKeyLefts.front();
    return CRect(content.left, content.bottom, right, client.Height() - 1);
}

void WindowGeometry::ApplyWindowPlacement() {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return;
    const SIZE screen = host::ui::backend().screen_size();
    const int sx = screen.cx, sy = screen.cy;
    if (cx < 1) cx = sx;
    if (cy < 1) cy = sy;

    CRect outer, client;
    main->GetWindowRect(&outer);
    main->GetClientRect(&client);
    const int frameW = outer.Width() - client.Width(), frameH = outer.Height() - client.Height();
    int w = cx + frameW, h = cy + frameH;
    if (w > sx) {
        w = sx;
        cx = sx - frameW;
    }
    if (h > sy) {
        h = sy;
        cy = sy - frameH;
    }
    if (cy < designHeight) topBarHeight = 0;

    // One screen: the virtual screen is the primary one.
    const int vx = sx, vy = sy;
    if (x + w > vx) x = vx - w;
    if (y + h > vy) y = vy - h;
    if (x > vx || x < 0) x = 0;
    if (y > vy || y < 0) y = 0;

    main->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
    main_log().Log(0, L"x = %d, y = %d, cx = %d, cy = %d", x, y, cx, cy);

    if (layoutType != 2) {
        const bool large = (cx >= 1140 && cy >= 800) || (cx >= 1125 && cy >= 800);
        keyTop = large ? 349 : 249;
        keyExtra = large ? 16 : 6;
        keyGap = 10;
        keyHeight = 65;
        keyWidth = 196;
        return;
    }
    keyTop = 60;
    keyWidth = 200;
    keyHeight = 163;
    keyGap = 10;
    keyExtra = 0;
    main->GetClientRect(&client);
    const auto& t = settings_records().screen.texts;
    sideKeyTops = exact_list(t[T::kSideButtonsTops], 7);
    if (sideKeyTops.empty()) {
        for (int v : {0, 123, 257, 389, 522, 654, 788}) sideKeyTops.push_back(scaled(v, client.Height(), designHeight));
    }
    bottomKeyLefts = exact_list(t[T::kBottomButtonsLefts], 5);
    if (bottomKeyLefts.empty()) {
        for (int v : {191, 382, 573, 764, 955}) bottomKeyLefts.push_back(scaled(v, client.Width(), designWidth));
    }
    const int first = sideKeyTops.front(), last = sideKeyTops.back();
    const int d = (last - first) / 7, r = (last - first) % 7;
    sideKeyTopsEven = {first, first + d, first + 3 * d + r, first + 4 * d + r, first + 5 * d + r, first + 6 * d + r, last};
}

WindowGeometry& window_geometry() {
    static WindowGeometry g;
    return g;
}

RECT& content_rect() {
    static RECT r{125, 2, 675, 470};
    return r;
}
