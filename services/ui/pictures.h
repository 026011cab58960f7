// Pictures that windows show (skin images, symbols, fault pictures), screenshots
// of a window saved as picture files, and anti-aliased drawing on a DC.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/thermal/thermal_image.h"
#include "host/cstring.h"
#include "host/ui/dc.h"
#include "host/ui/image.h"
#include "host/ui/wnd.h"

namespace utils {

// --- picture files

// Extensions tried in this order; the kind is the index, 6 when none matched.
inline constexpr const wchar_t* kImageExtensions[] = {L".bmp", L".emf", L".png", L".jpg", L".jpeg", L".gif"};
constexpr int kImageKindNone = 6;

struct ImageFile {
    int kind = kImageKindNone;
    std::wstring path;
};

bool find_image_file(const std::wstring& folder, const std::wstring& name, ImageFile& out);

class Picture {
public:
    // Scaled into the rectangle; a colour-keyed picture (".bmp") leaves the key colour out.
    void Draw(CDC& dc, const RECT& target, COLORREF key);
    void DrawPlain(CDC& dc, const RECT& target);
    // At natural size with the top-left corner at (x, y).
    void DrawAt(CDC& dc, int x, int y);
    void Clear();
    bool empty() const { return !bitmap_; }
    const host::ui::Image* bitmap() const { return bitmap_.get(); }

    bool colour_keyed = false;

private:
    friend bool load_picture(Picture& picture, const ImageFile& file);
    void draw(CDC& dc, const RECT& target, const COLORREF* key);
    std::unique_ptr<host::ui::Image> bitmap_;
    CBitmap cached_;
};

// Loads PNG, JPEG, BMP and GIF pictures (a GIF's first picture). Metafiles (".emf") cannot be
// shown here: they fail like a broken file. Failures are logged and leave the picture empty.
bool load_picture(Picture& picture, const ImageFile& file);
int picture_width(const Picture& picture);   // -1 without a bitmap
int picture_height(const Picture& picture);  // -1 without a bitmap

// --- screenshots

// The user-interface pieces that saving with an empty path needs: the name-entry dialog
// (true when confirmed) and a message box. The user interface installs them.
struct ImageNameDialog {
    std::function<bool(const CString& title, CString& name, int max_chars, const CString& refused,
                       const CString& caption)>
        ask;
    std::function<void(const CString& text)> message;
};
void set_image_name_dialog(ImageNameDialog dialog);
// Where the removable data disk is (empty: none). Tests point it at a temporary folder.
void set_data_disk_lookup(std::function<std::wstring()> lookup);

class SaveImageHelper {
public:
    SaveImageHelper(const CString& prefix, const CString& extension);
    // Asks for a name in the data disk's "images" folder when the path is empty, then SaveTo.
    // A cancelled dialog throws UtilsErrorUserAbort; other failures a UtilsError.
    void Save(const CString& path);
    // Saves under the proposed name, made unique, in the data disk's "images" folder without
    // asking (screenshots); failures as a UtilsError.
    void SaveNew();
    virtual void SaveTo(const CString& path) = 0;

protected:
    ~SaveImageHelper() = default;
    // The data disk's pictures folder (created) and the unique prefix-and-time name in it.
    void ProposeName(CString& folder, CString& name) const;
    CString folder_name_ = L"images";
    CString prefix_;
    CString extension_;
};

class SaveImageHelperImg : public SaveImageHelper {
public:
    SaveImageHelperImg(const host::ui::Image& image, const CString& extension)
        : SaveImageHelper(L"IMG", extension), image_(image) {}
    void SaveTo(const CString& path) override;

private:
    const host::ui::Image& image_;
};

void save_image(const host::ui::Image& image, const CString& extension, const CString& target_path);
void save_image_ask(const host::ui::Image& image, const CString& extension);

// Thermal images: "THM" names with the extension ".thm".
class SaveImageHelperThermo : public SaveImageHelper {
public:
    explicit SaveImageHelperThermo(k2210::ThermalImage& image) : SaveImageHelper(L"THM", L".thm"), image_(image) {}
    // The file write's code becomes a UtilsError.
    void SaveTo(const CString& path) override;

private:
    k2210::ThermalImage& image_;
};

void save_thermal_image(k2210::ThermalImage& image, const CString& target_path);
void save_thermal_image_ask(k2210::ThermalImage& image);

// A screenshot of a window's client area: Start arms it and asks the main window to capture;
// Capture (on WM_CLIPBOARDUPDATE of the main window) takes the screen and saves the area.
class PrintScreen {
public:
    static void Start(CWnd* window, const CString& target_path);
    static void Capture();
    static bool pending();
};

// --- anti-aliased drawing; colours are COLORREF, widths in pixels

struct SmoothPen {
    COLORREF colour = 0;
    BYTE alpha = 255;
    float width = 1.0f;
    bool dashed = false;  // dash and gap of 4 pen widths
};

struct XYWH {
    int x, y, w, h;
};

std::uint32_t argb_from_colorref(COLORREF colour, BYTE alpha);
XYWH rect_to_xywh(const RECT& r);
void draw_arc(CDC& dc, COLORREF colour, float width, const RECT& box, float start, float sweep);
void draw_arc_with_arrows(CDC& dc, COLORREF colour, float width, const RECT& box, float start, float sweep,
                          float end_arrow, float start_arrow);
void draw_circle(CDC& dc, COLORREF colour, float width, POINT centre, float radius, bool dashed);
void draw_ellipse(CDC& dc, COLORREF colour, const RECT& box);
void draw_smooth_line(CDC& dc, const RECT& box);
void fill_ellipse(CDC& dc, COLORREF colour, BYTE alpha, const RECT& box);
void draw_line_with_pen(CDC& dc, const SmoothPen& pen, POINT from, POINT to);
void draw_dashed_line(CDC& dc, COLORREF colour, BYTE alpha, float width, POINT from, POINT to);
void draw_line(CDC& dc, COLORREF colour, BYTE alpha, float width, POINT from, POINT to);
void draw_line_with_arrows(CDC& dc, COLORREF colour, float width, POINT from, POINT to, float end_arrow,
                           float start_arrow);
void draw_rounded_rect(CDC& dc, const RECT& r, COLORREF colour, int radius, float width);

}  // namespace utils
