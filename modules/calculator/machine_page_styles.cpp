#include "modules/calculator/machine_page_styles.h"

#include "core/files/paths.h"
#include "modules/calculator/converter_styles.h"
#include "platform/paths/app_paths.h"
#include "services/ui/pictures.h"

namespace calculator {

smart::ValueEntry<double>::Styles entry_styles() {
    return {converter_styles::Field(), converter_styles::Text(DT_LEFT | DT_VCENTER)};
}

const k2210::Unit kSpeedUnits[4] = {k2210::units::RPM, k2210::units::Hz, k2210::units::CPM,
                                    k2210::units::CPS};

std::wstring program_picture_folder() {
    return app_paths().program_bitmaps_dir;
}

void load_page_picture(utils::Picture& picture, const std::wstring& folder, const std::wstring& fileName) {
    picture.Clear();
    const std::wstring path = join_path(folder, fileName);
    utils::load_picture(picture, utils::ImageFile{2, path});
}

}  // namespace calculator
