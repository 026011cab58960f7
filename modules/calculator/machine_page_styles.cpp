#include "modules/calculator/machine_page_styles.h"

#include "core/files/paths.h"
#include "gui/framework/ui_theme.h"
#include "platform/paths/app_paths.h"
#include "services/ui/pictures.h"

namespace calculator {

namespace {

smart::Display::Style plain(UINT format, float margin) {
    smart::Display::Style s;
    s.format = format;
    s.textColor = theme::calcDark;
    s.innerMargin = margin;
    s.frameWidth = 0;
    s.backColor = theme::paper;  // the page's own background
    return s;
}

}  // namespace

smart::Display::Style title_style() {
    smart::Display::Style s = plain(DT_CENTER | DT_VCENTER, 10);
    s.bold = true;
    return s;
}

smart::Display::Style label_style() { return plain(DT_LEFT | DT_BOTTOM, 10); }

smart::Display::Style centred_label_style() { return plain(DT_CENTER | DT_BOTTOM, 10); }

smart::Display::Style number_box_style() {
    smart::Display::Style s = plain(DT_RIGHT | DT_VCENTER, 5);
    s.frameWidth = 5;
    s.frameColor = theme::calcMuted;
    s.backColor = theme::calcLight;
    return s;
}

smart::Display::Style unit_selector_style() { return plain(DT_LEFT | DT_VCENTER, 10); }

smart::ValueEntry<double>::Styles entry_styles() { return {number_box_style(), unit_selector_style()}; }

const k2210::Unit kSpeedUnits[4] = {k2210::units::RPM, k2210::units::Hz, k2210::units::CPM, k2210::units::CPS};

std::wstring program_picture_folder() { return app_paths().program_bitmaps_dir; }

void load_page_picture(utils::Picture& picture, const std::wstring& folder, const std::wstring& fileName) {
    picture.Clear();
    const std::wstring path = join_path(folder, fileName);
    utils::load_picture(picture, utils::ImageFile{2, path});
}

}  // namespace calculator
