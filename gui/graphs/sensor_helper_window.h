// The picture of the sensor mounting angles, in the bottom-right corner of
// the display area while the sensor settings are edited: the sensor and
// measuring-point dialogs create it hidden and show it only for the rows
// that concern the angles. It never takes input.
#pragma once

#include <string>

#include "gui/graphs/picture_helpers.h"
#include "host/ui/wnd.h"

class SensorHelperWindow : public CWnd {
public:
    static constexpr int kWidth = 400, kHeight = 247;
    static constexpr const wchar_t* kPictureName = L"SensorAngles.emf";

    // Loads "SensorAngles.emf" (shipped as its raster picture) from the program's picture folder.
    SensorHelperWindow();
    // From another folder (tests, shots).
    explicit SensorHelperWindow(const std::wstring& pictureFolder);
    ~SensorHelperWindow() override;

    // A hidden, disabled child of the main window (control id 1) in the display area's
    // bottom-right corner, above its siblings.
    BOOL Create();

    bool has_picture() const { return !picture_.empty(); }
    // The client area shrunk by 1 pixel left and top, 2 right and bottom.
    CRect PictureRect() const;

protected:
    void OnPaint() override;

private:
    EmfPicture picture_;
};
