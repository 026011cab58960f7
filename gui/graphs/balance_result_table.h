// The correction result of one or two balancing planes, side by side: per
// plane the title "Plane 1", a polar picture of the correction (a free mass at
// its angle, or two masses on the positions of a rotor with components) and
// its rows of caption, value and unit at the bottom.
//
// The rows are Tools::TableStrCell rows. The second plane's component count 0
// means plane 1's, 1 a free position.
#pragma once

#include <string>

#include "host/cstring.h"
#include "host/ui/dc.h"

namespace k2210 {
class ProjectBalancer;
}

class BalanceResultTable {
public:
    explicit BalanceResultTable(CDC* dc) : dc_(dc) {}

    // Where the pictures find "mass.emf"; empty: the program's balancer picture folder.
    void SetPictureFolder(const std::wstring& folder) { pictureFolder_ = folder; }
    void Draw(const RECT& rect, const k2210::ProjectBalancer& project);

    // The measures of the last Draw.
    int CaptionWidth() const { return captionWidth_; }
    int ValueWidth() const { return valueWidth_; }
    int LineHeight() const { return lineHeight_; }

private:
    void DrawPlane(const RECT& rect, const k2210::ProjectBalancer& project, int plane);
    void DrawRow(const RECT& plane, int line, const CString& caption, const CString& value, const CString& unit);

    CDC* dc_;
    std::wstring pictureFolder_;
    CFont* captionFont_ = nullptr;
    CFont* valueFont_ = nullptr;
    CFont* unitFont_ = nullptr;
    int captionWidth_ = 0;
    int valueWidth_ = 0;
    int lineHeight_ = 0;
    CString massUnit_, degreeUnit_;
};
