#include "modules/calculator/gearbox_page.h"

#include <algorithm>

namespace calculator {

bool gear_stage(double speed, int teeth1, int teeth2, GearStageResult& out) {
    if (!(speed > 0.0) || teeth1 <= 0 || teeth2 <= 0) return false;
    out.mesh = teeth1 * speed;
    out.output = speed * teeth1 / teeth2;
    return true;
}

int gear_output_digits(const CString& speedText) {
    int digits = 0;
    for (int i = 0; i < speedText.GetLength(); ++i)
        if (speedText[i] >= L'0' && speedText[i] <= L'9') ++digits;
    return std::max(digits, 3);
}

}  // namespace calculator
