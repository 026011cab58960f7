// Section and key names of the colour-scheme files (".col") and of the skin
// description "skin.cfg". Colour values are "%d;%d;%d" texts read and written
// with the INI colour helpers.
#pragma once

#include <array>

namespace names::colors {

inline constexpr wchar_t kGraphSection[] = L"Graph";
// Numbered keys "%s%d": signal1 to signal4, cascade1 to cascade7.
inline constexpr wchar_t kSignal[] = L"signal";
inline constexpr int kSignalCount = 4;
inline constexpr wchar_t kSignalGeneral[] = L"signal general";
inline constexpr std::array<const wchar_t*, 19> kGraphElements = {
    L"background",      L"text not selected", L"text selected",    L"text error",        L"text warning",
    L"graph selected",  L"graph not selected", L"cursor",          L"cursor mirrored",   L"axes",
    L"grid",            L"trigger",           L"tacho",            L"fault freqs",       L"reference",
    L"orbit arrow",     L"undefined value",   L"cascade selected", L"cascade cursor",
};
inline constexpr wchar_t kGraphAxes[] = L"axes";
inline constexpr wchar_t kSemaphoreNotice[] = L"semaphore notice";
inline constexpr wchar_t kCascadeCursorPen[] = L"cascade cursor pen";
inline constexpr wchar_t kCascade[] = L"cascade";
inline constexpr int kCascadeCount = 7;

inline constexpr wchar_t kQrbSection[] = L"QRB";
inline constexpr wchar_t kQrbAxes[] = L"axes";
inline constexpr std::array<const wchar_t*, 8> kQrbKeys = {
    L"vertices", L"selected vertices", L"suggested vertices", L"edges",
    L"dirs",     L"measured dirs",     L"selected dirs",      kQrbAxes,
};

}  // namespace names::colors

namespace names::skin {

inline constexpr wchar_t kSkinFile[] = L"skin.cfg";

inline constexpr wchar_t kMain[] = L"MAIN";
inline constexpr wchar_t kTransparentColor[] = L"transparent color";

inline constexpr wchar_t kMainScreen[] = L"MAIN SCREEN";
inline constexpr wchar_t kMainScreenColor[] = L"color";
inline constexpr wchar_t kTextColor[] = L"text color";
inline constexpr wchar_t kKeyboardColor[] = L"keyboard color";
inline constexpr wchar_t kKeyboardTextColor[] = L"keyboard text color";
inline constexpr wchar_t kKeyboardBorderColor[] = L"keyboard border color";

inline constexpr wchar_t kIcon[] = L"ICON";
inline constexpr wchar_t kIconTop[] = L"top";
inline constexpr wchar_t kPx[] = L"px";
inline constexpr wchar_t kPy[] = L"py";
inline constexpr wchar_t kSpacePx[] = L"space px";
inline constexpr wchar_t kSpacePy[] = L"space py";

inline constexpr wchar_t kIconText[] = L"ICON_TEXT";
inline constexpr wchar_t kIconTextColor[] = L"color";
inline constexpr wchar_t kColorSel[] = L"color sel";
inline constexpr wchar_t kFontHeight[] = L"font height";
inline constexpr wchar_t kX[] = L"x";
inline constexpr wchar_t kY[] = L"y";
inline constexpr wchar_t kVerticalAlignment[] = L"vertical alignment";
inline constexpr wchar_t kHorizontalAlignment[] = L"horizontal alignment";
inline constexpr int kAlignmentCount = 3;  // choices 0 to 2

inline constexpr wchar_t kIconPicture[] = L"ICON PICTURE";
inline constexpr wchar_t kPictureTop[] = L"top";
inline constexpr wchar_t kPictureLeft[] = L"left";
inline constexpr wchar_t kPictureBottom[] = L"bottom";
inline constexpr wchar_t kPictureRight[] = L"right";

inline constexpr wchar_t kOther[] = L"OTHER";
inline constexpr wchar_t kSnPrefix[] = L"sn prefix";
inline constexpr wchar_t kRouteModificationEnabled[] = L"route modification enabled";
inline constexpr wchar_t kStructuredAnalyzerEnabled[] = L"structured analyzer enabled";

}  // namespace names::skin
