#include "modules/calculator/machine_page_styles.h"

#include "modules/calculator/converter_styles.h"

namespace calculator {

smart::ValueEntry<double>::Styles entry_styles() {
    return {converter_styles::Field(), converter_styles::Text(DT_LEFT | DT_VCENTER)};
}

const k2210::Unit kSpeedUnits[4] = {k2210::units::RPM, k2210::units::Hz, k2210::units::CPM,
                                    k2210::units::CPS};

}  // namespace calculator
