#include "gui/framework/screen_layout.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>

#include "core/files/paths.h"
#include "platform/base/logger.h"
#include "platform/settings/color_skin_names.h"
#include "platform/settings/config_access.h"
#include "platform/settings/window_geometry.h"

namespace {

namespace sk = names::skin;

constexpr const wchar_t* kModules[ScreenLayout::kModuleCount] = {
    L"analyzer", L"route",    L"runup",      L"recorder", L"balancer", L"advbalancer",
    L"pelto",    L"stethoscope", L"mavel",   L"octave",   L"bumptest", L"qrb",
    L"ultrasound", L"thermo", L"camera",     L"galery",   L"mcsa",     L"wavanimation",
};
constexpr const wchar_t* kKeys[] = {
    L"empty-b", L"empty-l", L"empty-r", L"empty-sel-l", L"up", L"down", L"left", L"right", L"start", L"stop",
    L"poweroff", L"butReturn", L"butUp", L"butDown", L"butLeft", L"butRight", L"butEscape", L"butHome", L"butTab",
    L"butBackspace", L"Arrow_LU", L"Arrow_LD", L"Arrow_LL", L"Arrow_LR", L"Arrow_BU", L"Arrow_BD", L"Arrow_BL",
    L"Arrow_BR",
};
static_assert(std::size(kKeys) == ScreenLayout::kPictureCount - ScreenLayout::kFirstKey);

std::wstring profile_text(const std::wstring& file, const wchar_t* section, const wchar_t* key, bool& found) {
    // A value that no file holds: tells a missing key from an empty one.
    static const wchar_t kMissing[] = L"\x1f missing \x1f";
    std::wstring out;
    read_profile_string(out, section, key, kMissing, file.c_str());
    found = out != kMissing;
    if (!found) out.clear();
    return out;
}

void read_colour(const std::wstring& file, const wchar_t* section, const wchar_t* key, COLORREF& value) {
    bool found = false;
    const std::wstring t = profile_text(file, section, key, found);
    if (found) parse_color_text(t, value);
}

// The screen the layout's numbers must fit: the launcher's grid, the icons' pictures and texts
// compute with them, and a skin from the data disk may hold any number.
struct Bounds {
    int width, height;
};
Bounds screen_bounds() {
    const WindowGeometry& g = window_geometry();
    return {std::max({g.cx, g.designWidth, 800}), std::max({g.cy, g.designHeight, 600})};
}

// A number of the skin within low..high; one outside (or no number) is refused with a logged
// line and the default stays.
void read_int(const std::wstring& file, const wchar_t* section, const wchar_t* key, int& value, int low, int high) {
    bool found = false;
    const std::wstring t = profile_text(file, section, key, found);
    if (!found) return;
    const wchar_t* begin = t.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const long long v = std::wcstoll(begin, &end, 10);
    if (end != begin && errno == 0 && v >= low && v <= high) {
        value = static_cast<int>(v);
        return;
    }
    main_log().Log(0, L"%s: [%s] %s = %s is not a number from %d to %d; %d is kept", sk::kSkinFile, section, key,
                   CString(t.c_str()), low, high, value);
}

void read_alignment(const std::wstring& file, const wchar_t* key, int& value) {
    read_int(file, sk::kIconText, key, value, INT_MIN, INT_MAX);
    if (value < 0 || value >= sk::kAlignmentCount) value = 0;
}

void read_switch(const std::wstring& file, const wchar_t* key, bool& value) {
    bool found = false;
    std::wstring t = profile_text(file, sk::kOther, key, found);
    for (auto& c : t) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    if (t == L"on" || t == L"true") value = true;
    if (t == L"off" || t == L"false") value = false;
}

std::wstring folder_of(const std::wstring& skin, const std::wstring& sub) {
    if (skin.empty()) return std::wstring();
    std::wstring f = sub.empty() ? skin : k2210::join_path(skin, sub);
    if (f.back() != L'/' && f.back() != L'\\') f += L'/';
    return f;
}

bool find_in(const std::wstring& skin, const std::wstring& sub, const std::wstring& name, utils::ImageFile& out) {
    if (skin.empty()) return false;
    return utils::find_image_file(folder_of(skin, sub), name, out);
}

void find_picture(const ScreenLayout& s, int slot, int layoutType, utils::ImageFile& out) {
    out = utils::ImageFile{};
    const SkinPictureName n = skin_picture_name(slot, layoutType);
    const bool module = slot >= ScreenLayout::kFirstModule && slot < ScreenLayout::kFirstKey;
    for (const std::wstring* skin : {&s.userFolder, &s.shippedFolder}) {
        if (module && !edition_code().empty() && find_in(*skin, n.folder + L"_" + edition_code(), n.name, out)) return;
        if (find_in(*skin, n.folder, n.name, out)) return;
    }
}

}  // namespace

SkinPictureName skin_picture_name(int slot, int layoutType) {
    const std::wstring two = layoutType >= 2 ? L"2" : L"";
    if (slot == ScreenLayout::kBackground)
        return {L"", layoutType >= 2 ? L"mainf" + std::to_wstring(layoutType) : L"main_online"};
    if (slot == ScreenLayout::kIconSel) return {L"", L"icon_sel" + two};
    if (slot == ScreenLayout::kIconNsel) return {L"", L"icon_nsel" + two};
    if (slot == ScreenLayout::kLogo) return {L"", L"logo"};
    if (slot < ScreenLayout::kFirstKey) {
        const int m = (slot - ScreenLayout::kFirstModule) / 2;
        const bool selected = (slot - ScreenLayout::kFirstModule) % 2 == 0;
        return {L"icons" + two, std::wstring(kModules[m]) + (selected ? L"Sel" : L"")};
    }
    if (slot < ScreenLayout::kPictureCount) return {L"keys", kKeys[slot - ScreenLayout::kFirstKey]};
    return {};
}

void ScreenLayout::Reset() {
    const WindowGeometry& g = window_geometry();
    const bool large = g.layoutType >= 2;
    transparentColor = RGB(150, 123, 21);
    screenColor = large ? RGB(40, 40, 40) : RGB(25, 55, 118);
    // The key captions' blue is light enough to read on the key faces (60, 60, 60) at 4.5:1.
    screenTextColor = large ? RGB(96, 180, 208) : RGB(255, 255, 255);
    keyboardColor = screenColor;
    keyboardTextColor = screenTextColor;
    keyboardBorderColor = RGB(217, 217, 214);
    iconTop = g.keyTop;
    iconWidth = g.keyWidth;
    iconHeight = g.keyHeight;
    iconSpaceX = g.keyGap;
    iconSpaceY = g.keyExtra;
    // The focused tile is the light blue of the focused list rows: black on it, as there.
    iconTextColorSel = large ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // An unfocused caption stays readable on its dark tile (70, 70, 70), dimmer than the focused white.
    iconTextColor = large ? RGB(190, 190, 190) : RGB(255, 255, 255);
    iconFontHeight = large ? 15 : 11;
    iconTextX = large ? iconWidth / 2 : 100;
    iconTextY = large ? 104 : 32;
    iconTextVAlign = large ? 0 : 1;
    iconTextHAlign = large ? 1 : 0;
    pictureTop = 2;
    pictureLeft = large ? iconWidth / 2 - 50 : 19;
    pictureBottom = large ? 102 : 63;
    pictureRight = large ? iconWidth / 2 + 50 : 80;
    pictures.fill(utils::ImageFile{});
    snPrefix.Empty();
    routeModificationEnabled = true;
    structuredAnalyzerEnabled = true;
}

ScreenLayout& screen_layout() {
    static ScreenLayout s;
    return s;
}

std::wstring& edition_code() {
    static std::wstring code;
    return code;
}

void LoadScreenLayout(const wchar_t* userFolder, const wchar_t* shippedFolder) {
    ScreenLayout& s = screen_layout();
    s.Reset();
    s.userFolder = userFolder ? userFolder : L"";
    s.shippedFolder = shippedFolder ? shippedFolder : L"";
    if (!s.userFolder.empty()) {
        const std::wstring file = k2210::join_path(s.userFolder, sk::kSkinFile);
        read_colour(file, sk::kMain, sk::kTransparentColor, s.transparentColor);
        read_colour(file, sk::kMainScreen, sk::kMainScreenColor, s.screenColor);
        read_colour(file, sk::kMainScreen, sk::kTextColor, s.screenTextColor);
        read_colour(file, sk::kMainScreen, sk::kKeyboardColor, s.keyboardColor);
        read_colour(file, sk::kMainScreen, sk::kKeyboardTextColor, s.keyboardTextColor);
        read_colour(file, sk::kMainScreen, sk::kKeyboardBorderColor, s.keyboardBorderColor);
        const auto [w, h] = screen_bounds();
        read_int(file, sk::kIcon, sk::kIconTop, s.iconTop, 0, h);
        read_int(file, sk::kIcon, sk::kPx, s.iconWidth, 1, w);
        read_int(file, sk::kIcon, sk::kPy, s.iconHeight, 1, h);
        read_int(file, sk::kIcon, sk::kSpacePx, s.iconSpaceX, 0, w);
        read_int(file, sk::kIcon, sk::kSpacePy, s.iconSpaceY, 0, h);
        // The selected colour follows the plain one unless the defaults already told them apart.
        const bool same = s.iconTextColor == s.iconTextColorSel;
        read_colour(file, sk::kIconText, sk::kIconTextColor, s.iconTextColor);
        if (same) s.iconTextColorSel = s.iconTextColor;
        read_colour(file, sk::kIconText, sk::kColorSel, s.iconTextColorSel);
        read_int(file, sk::kIconText, sk::kFontHeight, s.iconFontHeight, 1, h);
        read_int(file, sk::kIconText, sk::kX, s.iconTextX, -w, w);
        read_int(file, sk::kIconText, sk::kY, s.iconTextY, -h, h);
        read_alignment(file, sk::kVerticalAlignment, s.iconTextVAlign);
        read_alignment(file, sk::kHorizontalAlignment, s.iconTextHAlign);
        read_int(file, sk::kIconPicture, sk::kPictureTop, s.pictureTop, -h, h);
        read_int(file, sk::kIconPicture, sk::kPictureLeft, s.pictureLeft, -w, w);
        read_int(file, sk::kIconPicture, sk::kPictureBottom, s.pictureBottom, -h, h);
        read_int(file, sk::kIconPicture, sk::kPictureRight, s.pictureRight, -w, w);
        bool found = false;
        const std::wstring sn = profile_text(file, sk::kOther, sk::kSnPrefix, found);
        if (found) s.snPrefix = CString(sn.c_str());
        read_switch(file, sk::kRouteModificationEnabled, s.routeModificationEnabled);
        read_switch(file, sk::kStructuredAnalyzerEnabled, s.structuredAnalyzerEnabled);
    }
    const int type = window_geometry().layoutType;
    for (int i = 0; i < ScreenLayout::kPictureCount; ++i) find_picture(s, i, type, s.pictures[static_cast<std::size_t>(i)]);
}
