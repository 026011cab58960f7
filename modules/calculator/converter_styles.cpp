#include "modules/calculator/converter_styles.h"

#include "gui/framework/ui_theme.h"

namespace converter_styles {

smart::Display::Style Text(UINT format, bool bold) {
    smart::Display::Style s;
    s.bold = bold;
    s.format = format;
    s.textColor = theme::calcDark;
    s.backColor = theme::calcLight;
    s.innerMargin = 10;
    return s;
}

smart::Display::Style Field() {
    smart::Display::Style s = Text(DT_RIGHT | DT_VCENTER);
    s.innerMargin = 5;
    s.frameWidth = 5;
    s.frameColor = theme::calcDark;
    return s;
}

smart::Display::Style Selector() {
    smart::Display::Style s = Field();
    s.format = DT_LEFT | DT_VCENTER;
    return s;
}

smart::Display::Style Button() {
    smart::Display::Style s = Field();
    s.bold = true;
    s.format = DT_CENTER | DT_VCENTER;
    s.innerMargin = 0;
    s.pressable = true;
    s.pressedColor = theme::calcMuted;
    return s;
}

}  // namespace converter_styles
