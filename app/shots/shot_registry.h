// The screens k2_shots renders: each registers its name, the screen sizes it
// is shown at and a function that builds it into the main window, with one
// call (K2_SHOT in a file of app/shots/).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/dc.h"
#include "host/ui/image.h"
#include "host/ui/surface.h"
#include "host/ui/wnd.h"

namespace shots {

// The desktops a screen is shown on: 1280 x 800 (a PC window), 800 x 600, 1140 x 800, 1125 x 800.
struct ScreenSize {
    int width, height;
    int layoutType;         // the "facelift" it runs with
    bool virtualWindow;     // "virtual use window"
};
const std::vector<ScreenSize>& all_sizes();
// The PC window alone (1280 x 800, layout 2, virtual window): the module screens' size.
const std::vector<ScreenSize>& pc_window_size();
// A folder of this shot run's own (under the temporary folder, named after `tag` and the
// process), made empty at first use: shot runs side by side never share one.
std::wstring process_work_folder(const char* tag);

// A window that paints with a function.
class PaintWindow : public CWnd {
public:
    explicit PaintWindow(std::function<void(CDC&, const CRect&)> paint) : paint_(std::move(paint)) {}
    void OnPaint() override;

private:
    std::function<void(CDC&, const CRect&)> paint_;
};

// What a screen is built into: the main window (placed and themed for the size) and the
// windows the screen made, kept until the picture is taken.
class ShotContext {
public:
    explicit ShotContext(CWnd& main) : main(main) {}
    CWnd& main;
    // A child window over `rect` of the main window's client area that paints with `paint`.
    CWnd& Paint(const RECT& rect, std::function<void(CDC&, const CRect&)> paint);
    // Takes the picture now (from inside a modal run, say), with what was drawn on it; the shot
    // then keeps this one.
    void Capture();
    const host::ui::Image* captured() const { return captured_ ? &*captured_ : nullptr; }
    const std::vector<host::ui::DrawRecord>& captured_records() const { return capturedRecords_; }
    const std::vector<host::ui::DrawRecord>& captured_cut_texts() const { return capturedCut_; }
    template <class W>
    W& Keep(std::unique_ptr<W> w) {
        W& ref = *w;
        windows_.push_back(std::move(w));
        return ref;
    }

private:
    std::vector<std::unique_ptr<CWnd>> windows_;
    std::optional<host::ui::Image> captured_;
    std::vector<host::ui::DrawRecord> capturedRecords_, capturedCut_;
};

struct Shot {
    std::string name;
    std::vector<ScreenSize> sizes;
    std::function<void(ShotContext&)> build;
};

bool register_shot(Shot shot);
const std::vector<Shot>& registered_shots();

// One picture as taken: the shot's name, the picture's ("<shot>_<w>x<h>"), the pixels and what
// was drawn on the screen (screen coordinates): the records shown and the texts drawn cut.
struct Taken {
    const std::string& shot;
    const std::string& picture;
    const host::ui::Image& image;
    const std::vector<host::ui::DrawRecord>& records;
    const std::vector<host::ui::DrawRecord>& cutTexts;
};

// Renders every registered screen at each of its sizes into "<dir>/<name>_<w>x<h>.png"; the
// skin comes from skinFolder. Each picture goes to `taken` too when given. Returns the files
// written; a failure is reported in `error`.
std::vector<std::string> render_all(const std::string& dir, const std::wstring& skinFolder, std::string& error,
                                    const std::function<void(const Taken&)>& taken = {});

}  // namespace shots

#define K2_SHOT_CAT2(a, b) a##b
#define K2_SHOT_CAT(a, b) K2_SHOT_CAT2(a, b)
// One line per screen: K2_SHOT("name", shots::all_sizes(), [](shots::ShotContext& c) { ... });
#define K2_SHOT(name, sizes, build) \
    static const bool K2_SHOT_CAT(k2_shot_registered_, __LINE__) = shots::register_shot({name, sizes, build})
