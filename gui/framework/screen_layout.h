// The skin: the main screens' colours, the launcher icon geometry, three
// feature switches and the 68 pictures of the main screen, the launcher, the
// module icons and the instrument keys, read from "skin.cfg" of the user's
// skin folder and found in the user's folder first, then the shipped one.
#pragma once

#include <array>
#include <string>

#include "host/cstring.h"
#include "host/win_types.h"
#include "services/ui/pictures.h"

struct ScreenLayout {
    static constexpr int kPictureCount = 68;
    // Slots of `pictures`.
    static constexpr int kBackground = 0, kIconSel = 1, kIconNsel = 2, kLogo = 3, kFirstModule = 4,
                         kFirstKey = 40, kFirstPanelKey = 51;
    static constexpr int kModuleCount = 18;

    ScreenLayout() { Reset(); }
    // The defaults of the layout type the window geometry holds now.
    void Reset();

    COLORREF transparentColor;
    COLORREF screenColor, screenTextColor, keyboardColor, keyboardTextColor, keyboardBorderColor;
    int iconTop, iconWidth, iconHeight, iconSpaceX, iconSpaceY;
    COLORREF iconTextColorSel, iconTextColor;
    int iconFontHeight, iconTextX, iconTextY, iconTextVAlign, iconTextHAlign;
    int pictureTop, pictureLeft, pictureBottom, pictureRight;
    std::array<utils::ImageFile, kPictureCount> pictures;
    CString snPrefix;
    bool routeModificationEnabled, structuredAnalyzerEnabled;
    std::wstring userFolder, shippedFolder;
};

// The program's skin; read once at start-up, before the first screen.
ScreenLayout& screen_layout();
// Resets the skin, reads userFolder's "skin.cfg" and finds every picture.
void LoadScreenLayout(const wchar_t* userFolder, const wchar_t* shippedFolder);

// The edition code the program runs with (empty: none); module pictures of an edition are looked
// for in the icons folder with "_" and the code appended first.
std::wstring& edition_code();

// The base names of the pictures, by slot, for a layout type (0 to 2), with the folder below the
// skin folder ("" for the skin folder itself): what a skin must hold.
struct SkinPictureName {
    std::wstring folder, name;
};
SkinPictureName skin_picture_name(int slot, int layoutType);
