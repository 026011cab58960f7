#include "services/ui/pictures.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <mutex>

#include "core/files/paths.h"
#include "host/file_io.h"
#include "host/time.h"
#include "host/ui/backend.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/files/file_ops.h"

namespace utils {

namespace {

// Texts of the saving dialogs (translatable in the catalogue's sense; English here).
constexpr const wchar_t* kNameTitle = L"File name";
constexpr const wchar_t* kCaptionFormat = L"The picture is saved in %s";
constexpr const wchar_t* kInvalidName = L"This is not a valid file name.";
constexpr const wchar_t* kItemExists = L"A file of this name exists already.";
constexpr const wchar_t* kSavingError = L"The picture could not be saved";
constexpr const wchar_t* kNoDataDisk = L"No data disk";
constexpr const wchar_t* kRefused = L"/\\|?*<>:\"";
constexpr int kMaxNameChars = 49;

std::mutex g_mu;
ImageNameDialog g_dialog;
std::function<std::wstring()> g_data_disk;

std::string narrow(const std::wstring& p) { return host::native_path(p); }

}  // namespace

bool find_image_file(const std::wstring& folder, const std::wstring& name, ImageFile& out) {
    for (int k = 0; k < kImageKindNone; ++k) {
        const std::wstring p = folder + name + kImageExtensions[k];
        std::error_code ec;
        if (std::filesystem::is_regular_file(narrow(p), ec)) {
            out.kind = k;
            out.path = p;
            return true;
        }
    }
    out.kind = kImageKindNone;
    out.path.clear();
    return false;
}

bool load_picture(Picture& picture, const ImageFile& file) {
    picture.Clear();
    if (file.path.empty()) return false;
    picture.colour_keyed = file.kind == 0;
    auto img = std::make_unique<host::ui::Image>();
    std::string why;
    bool ok = false;
    if (file.kind == 1) {
        why = "metafile pictures are not supported";
    } else {
        ok = host::ui::load_image(narrow(file.path), *img, &why);
    }
    if (!ok) {
        main_log().Log(0, L"Error loading picture %s", file.path);
        picture.Clear();
        return false;
    }
    picture.bitmap_ = std::move(img);
    return true;
}

int picture_width(const Picture& p) { return p.bitmap() ? p.bitmap()->width() : -1; }
int picture_height(const Picture& p) { return p.bitmap() ? p.bitmap()->height() : -1; }

void Picture::Clear() {
    bitmap_.reset();
    cached_.DeleteObject();
    colour_keyed = false;
}

void Picture::draw(CDC& dc, const RECT& r, const COLORREF* key) {
    if (!bitmap_) return;
    if (!cached_.GetSafeHandle() && !cached_.CreateFromImage(*bitmap_)) return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectObject(&cached_);
    const int w = bitmap_->width(), h = bitmap_->height();
    const int tw = r.right - r.left, th = r.bottom - r.top;
    if (key) {
        dc.TransparentBlt(r.left, r.top, tw, th, &mem, 0, 0, w, h, *key);
    } else if (bitmap_->has_alpha) {
        dc.AlphaBlend(r.left, r.top, tw, th, &mem, 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    } else {
        const int old = dc.SetStretchBltMode(HALFTONE);
        dc.StretchBlt(r.left, r.top, tw, th, &mem, 0, 0, w, h, SRCCOPY);
        dc.SetStretchBltMode(old);
    }
}

void Picture::Draw(CDC& dc, const RECT& r, COLORREF key) { draw(dc, r, colour_keyed ? &key : nullptr); }
void Picture::DrawPlain(CDC& dc, const RECT& r) { draw(dc, r, nullptr); }
void Picture::DrawAt(CDC& dc, int x, int y) {
    if (bitmap_) draw(dc, CRect(x, y, x + bitmap_->width(), y + bitmap_->height()), nullptr);
}

// --- saving

void set_image_name_dialog(ImageNameDialog dialog) {
    std::lock_guard<std::mutex> lk(g_mu);
    g_dialog = std::move(dialog);
}

void set_data_disk_lookup(std::function<std::wstring()> lookup) {
    std::lock_guard<std::mutex> lk(g_mu);
    g_data_disk = std::move(lookup);
}

SaveImageHelper::SaveImageHelper(const CString& prefix, const CString& extension)
    : prefix_(prefix), extension_(extension) {}

void SaveImageHelper::ProposeName(CString& folder, CString& name) const {
    std::function<std::wstring()> disk;
    {
        std::lock_guard<std::mutex> lk(g_mu);
        disk = g_data_disk;
    }
    SYSTEMTIME st;
    GetLocalTime(&st);
    const std::wstring root = disk ? disk() : k2210::find_data_disk();
    if (root.empty()) throw UtilsError(CString(kNoDataDisk), CString(L"Data disk not found"));
    folder = CString(root.c_str());
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'/' && folder[folder.GetLength() - 1] != L'\\')
        folder += L"/";
    folder += folder_name_;
    create_directory(folder);
    name.Format(L"%s_%d%02d%02d_%02d_%02d_%02d", prefix_, st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond);
    unique_path(folder, name, extension_);
}

void SaveImageHelper::SaveNew() {
    try {
        CString folder, name;
        ProposeName(folder, name);
        SaveTo(folder + L"/" + name + extension_);
    } catch (const UtilsError& e) {
        throw UtilsError(CString(kSavingError), CString(L"Error while saving image"), e);
    }
}

void SaveImageHelper::Save(const CString& path_in) {
    CString path = path_in;
    try {
        if (path.IsEmpty()) {
            ImageNameDialog dialog;
            {
                std::lock_guard<std::mutex> lk(g_mu);
                dialog = g_dialog;
            }
            CString folder, name;
            ProposeName(folder, name);
            CString caption;
            caption.Format(kCaptionFormat, CString(L"\"") + folder + L"\"");
            if (!dialog.ask) throw UtilsErrorUserAbort();
            for (;;) {
                if (!dialog.ask(CString(kNameTitle), name, kMaxNameChars, CString(kRefused), caption))
                    throw UtilsErrorUserAbort();
                if (!k2210::is_valid_file_name(name.str())) {
                    if (dialog.message) dialog.message(CString(kInvalidName));
                    continue;
                }
                path = folder + L"/" + name + extension_;
                if (path_exists(path)) {
                    if (dialog.message) dialog.message(CString(kItemExists));
                    continue;
                }
                break;
            }
        }
        SaveTo(path);
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError& e) {
        throw UtilsError(CString(kSavingError), CString(L"Error while saving image"), e);
    }
}

void SaveImageHelperImg::SaveTo(const CString& path) {
    std::string why;
    std::string target = host::native_path(path.str());
    // The encoder follows the file's extension; a path without one takes the helper's.
    if (std::filesystem::path(target).extension().empty()) target += host::native_path(extension_.str());
    if (!host::ui::save_image(image_, target, &why)) {
        CString text, detail;
        text.Format(L"%s (%s)", kSavingError, path);
        detail.Format(L"Error while saving image (%s)", path);
        throw UtilsErrorHR(text, detail, static_cast<HRESULT>(0x80004005));
    }
}

void save_image(const host::ui::Image& image, const CString& extension, const CString& target_path) {
    SaveImageHelperImg helper(image, extension);
    helper.Save(target_path);
}

void save_image_ask(const host::ui::Image& image, const CString& extension) { save_image(image, extension, CString()); }

void SaveImageHelperThermo::SaveTo(const CString& path) {
    const k2210::Ret code = k2210::SaveThermalImage(path.str(), image_);
    if (code == k2210::NoError) return;
    try {
        check_ret(code);
    } catch (const UtilsError& e) {
        CString text, detail;
        text.Format(L"%s (%s)", kSavingError, path);
        detail.Format(L"Error while saving image (%s)", path);
        throw UtilsError(text, detail, e);
    }
}

void save_thermal_image(k2210::ThermalImage& image, const CString& target_path) {
    SaveImageHelperThermo helper(image);
    helper.Save(target_path);
}

void save_thermal_image_ask(k2210::ThermalImage& image) { save_thermal_image(image, CString()); }

// --- screenshots

namespace {
struct Pending {
    HWND window = nullptr;
    CString path;
};
Pending g_pending;
}  // namespace

void PrintScreen::Start(CWnd* window, const CString& target_path) {
    if (!window || !window->m_hWnd) return;
    main_log().Log(1, L"PrintScreen: Start begin");
    g_pending.window = window->m_hWnd;
    g_pending.path = target_path;
    // Stands in for the system's screen capture: the main window hears of a new picture.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_CLIPBOARDUPDATE);
    else
        Capture();
    main_log().Log(1, L"PrintScreen: Start end");
}

bool PrintScreen::pending() { return g_pending.window != nullptr; }

void PrintScreen::Capture() {
    if (!g_pending.window) return;
    CWnd* w = CWnd::FromHandle(g_pending.window);
    main_log().Log(1, L"PrintScreen: Capture begin");
    if (!w) {  // the window is gone: nothing to capture
        g_pending = Pending{};
        main_log().Log(1, L"PrintScreen: Capture end");
        return;
    }
    if (CWnd* top = CWnd::FromHandle(GetDesktopWindow())) top->UpdateWindow();
    CRect area;
    w->GetClientRect(&area);
    w->ClientToScreen(&area);
    const host::ui::Surface& screen = host::ui::desktop_surface();
    host::ui::Image full(screen.width(), screen.height());
    screen.flush();
    for (int y = 0; y < screen.height(); ++y) {
        const std::uint32_t* row = screen.row(y);
        for (int x = 0; x < screen.width(); ++x) full.at(x, y) = 0xFF000000u | (row[x] & 0xFFFFFFu);
    }
    const host::ui::Image shot = full.crop(area);
    const CString path = g_pending.path;
    g_pending = Pending{};
    try {
        if (!shot.empty()) save_image(shot, CString(L".png"), path);
    } catch (const UtilsErrorUserAbort&) {
    } catch (const UtilsError& e) {
        e.Show();
    } catch (...) {
    }
    main_log().Log(1, L"PrintScreen: Capture end");
}

// --- smooth drawing

namespace {
void source(cairo_t* cr, COLORREF c, BYTE alpha) {
    cairo_set_source_rgba(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, alpha / 255.0);
}
void ellipse_arc(cairo_t* cr, const RECT& b, double start_deg, double sweep_deg) {
    const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
    const double rx = (b.right - b.left) / 2.0, ry = (b.bottom - b.top) / 2.0;
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    const double a1 = start_deg * M_PI / 180.0, a2 = (start_deg + sweep_deg) * M_PI / 180.0;
    if (sweep_deg >= 0) cairo_arc(cr, 0, 0, 1, a1, a2);
    else cairo_arc_negative(cr, 0, 0, 1, a1, a2);
    cairo_restore(cr);
}
CRect bounds(POINT a, POINT b, double pad) {
    const int p = static_cast<int>(std::ceil(pad));
    return CRect(std::min(a.x, b.x) - p, std::min(a.y, b.y) - p, std::max(a.x, b.x) + p + 1, std::max(a.y, b.y) + p + 1);
}
// A filled arrow head with its tip at `tip`, pointing along (dx, dy).
void arrow(cairo_t* cr, double tx, double ty, double dx, double dy, double length, double width) {
    const double n = std::hypot(dx, dy);
    if (n <= 0 || length <= 0) return;
    dx /= n;
    dy /= n;
    const double bx = tx - dx * length, by = ty - dy * length;
    cairo_new_path(cr);
    cairo_move_to(cr, tx, ty);
    cairo_line_to(cr, bx - dy * width / 2, by + dx * width / 2);
    cairo_line_to(cr, bx + dy * width / 2, by - dx * width / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}
void stroke_line(CDC& dc, const SmoothPen& pen, POINT from, POINT to, float end_arrow, float start_arrow) {
    cairo_t* cr = dc.BeginSmooth();
    if (!cr) return;
    source(cr, pen.colour, pen.alpha);
    const double w = std::max(pen.width, 0.1f);
    cairo_set_line_width(cr, w);
    if (pen.dashed) {
        const double d[] = {4 * w, 4 * w};
        cairo_set_dash(cr, d, 2, 0);
    }
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (end_arrow > 0) arrow(cr, to.x, to.y, to.x - from.x, to.y - from.y, end_arrow * w, end_arrow * w);
    if (start_arrow > 0) arrow(cr, from.x, from.y, from.x - to.x, from.y - to.y, start_arrow * w, start_arrow * w);
    dc.EndSmooth(cr, bounds(from, to, w + std::max(end_arrow, start_arrow) * w), pen.colour, false);
}
}  // namespace

std::uint32_t argb_from_colorref(COLORREF c, BYTE alpha) { return host::ui::argb_from_colorref(c, alpha); }

XYWH rect_to_xywh(const RECT& r) { return XYWH{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

void draw_arc_with_arrows(CDC& dc, COLORREF colour, float width, const RECT& box, float start, float sweep,
                          float end_arrow, float start_arrow) {
    cairo_t* cr = dc.BeginSmooth();
    if (!cr) return;
    source(cr, colour, 255);
    const double w = std::max(width, 0.1f);
    cairo_set_line_width(cr, w);
    cairo_new_path(cr);
    ellipse_arc(cr, box, start, sweep);
    cairo_stroke(cr);
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
    const double sgn = sweep >= 0 ? 1.0 : -1.0;
    auto at = [&](double deg, double dir, float size) {
        const double a = deg * M_PI / 180.0;
        // Tangent of the ellipse in the drawing direction.
        arrow(cr, cx + rx * std::cos(a), cy + ry * std::sin(a), -rx * std::sin(a) * dir, ry * std::cos(a) * dir,
              size * w, size * w);
    };
    if (end_arrow > 0) at(start + sweep, sgn, end_arrow);
    if (start_arrow > 0) at(start, -sgn, start_arrow);
    CRect b(box);
    b.InflateRect(static_cast<int>(w * (1 + std::max(end_arrow, start_arrow))), static_cast<int>(w * (1 + std::max(end_arrow, start_arrow))));
    dc.EndSmooth(cr, b, colour, false);
}

void draw_arc(CDC& dc, COLORREF colour, float width, const RECT& box, float start, float sweep) {
    draw_arc_with_arrows(dc, colour, width, box, start, sweep, 0, 0);
}

void draw_circle(CDC& dc, COLORREF colour, float width, POINT c, float radius, bool dashed) {
    cairo_t* cr = dc.BeginSmooth();
    if (!cr) return;
    source(cr, colour, 255);
    const double w = std::max(width, 0.1f);
    cairo_set_line_width(cr, w);
    if (dashed) {
        const double d[] = {4 * w, 4 * w};
        cairo_set_dash(cr, d, 2, 0);
    }
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, std::max(radius, 0.0f), 0, 2 * M_PI);
    cairo_stroke(cr);
    const int r = static_cast<int>(std::ceil(radius + w));
    dc.EndSmooth(cr, CRect(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1), colour, false);
}

void draw_ellipse(CDC& dc, COLORREF colour, const RECT& box) {
    cairo_t* cr = dc.BeginSmooth();
    if (!cr) return;
    source(cr, colour, 255);
    cairo_set_line_width(cr, 1);
    cairo_new_path(cr);
    ellipse_arc(cr, box, 0, 360);
    cairo_close_path(cr);
    cairo_stroke(cr);
    dc.EndSmooth(cr, box, colour, false);
}

void draw_smooth_line(CDC& dc, const RECT& box) {
    cairo_t* cr = dc.BeginSmooth();
    if (!cr) return;
    const COLORREF c = dc.GetTextColor();
    source(cr, c, 255);
    cairo_set_line_width(cr, 1);
    const double w = box.right - box.left;
    const double cx = box.left + w / 2.0, cy = (box.top + box.bottom) / 2.0 + w / 4.0;
    cairo_move_to(cr, cx - w / 2, cy - w / 2);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx + w / 2, cy - w / 2);
    cairo_stroke(cr);
    dc.EndSmooth(cr, box, c, false);
}

void fill_ellipse(CDC& dc, COLORREF colour, BYTE alpha, const RECT& box) {
    cairo_t* cr = dc.BeginSmooth();
    if (!cr) return;
    source(cr, colour, alpha);
    cairo_new_path(cr);
    ellipse_arc(cr, box, 0, 360);
    cairo_close_path(cr);
    cairo_fill(cr);
    dc.EndSmooth(cr, box, colour, true);
}

void draw_line_with_pen(CDC& dc, const SmoothPen& pen, POINT from, POINT to) { stroke_line(dc, pen, from, to, 0, 0); }

void draw_dashed_line(CDC& dc, COLORREF colour, BYTE alpha, float width, POINT from, POINT to) {
    stroke_line(dc, SmoothPen{colour, alpha, width, true}, from, to, 0, 0);
}

void draw_line(CDC& dc, COLORREF colour, BYTE alpha, float width, POINT from, POINT to) {
    stroke_line(dc, SmoothPen{colour, alpha, width, false}, from, to, 0, 0);
}

void draw_line_with_arrows(CDC& dc, COLORREF colour, float width, POINT from, POINT to, float end_arrow,
                           float start_arrow) {
    stroke_line(dc, SmoothPen{colour, 255, width, false}, from, to, end_arrow, start_arrow);
}

void draw_rounded_rect(CDC& dc, const RECT& r, COLORREF colour, int radius, float width) {
    cairo_t* cr = dc.BeginSmooth();
    if (!cr) return;
    source(cr, colour, 255);
    cairo_set_line_width(cr, std::max(width, 0.1f));
    const double x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    const double rr = std::clamp(radius, 0, 255);
    cairo_new_path(cr);
    if (rr <= 0) {
        cairo_rectangle(cr, x, y, w, h);
    } else {
        cairo_arc(cr, x + w - rr, y + rr, rr, -M_PI / 2, 0);
        cairo_arc(cr, x + w - rr, y + h - rr, rr, 0, M_PI / 2);
        cairo_arc(cr, x + rr, y + h - rr, rr, M_PI / 2, M_PI);
        cairo_arc(cr, x + rr, y + rr, rr, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    }
    cairo_stroke(cr);
    dc.EndSmooth(cr, r, colour, false);
}

}  // namespace utils
