#include "modules/calculator/belt_page.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "core/units/unit_conversion.h"
#include "gui/framework/layout_grid.h"
#include "gui/widgets/value_checker.h"
#include "gui/widgets/value_entry_comparator.h"
#include "measure/instrument/unit_cache.h"
#include "modules/calculator/converter_styles.h"
#include "modules/calculator/machine_page_styles.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"

namespace calculator {

bool belt_length_from_centres(double centres, double d1, double d2, double& length) {
    const double dmax = std::max(d1, d2), dmin = std::min(d1, d2);
    const double s = (dmax - dmin) / (2.0 * centres);
    if (!(std::fabs(s) <= 1.0)) return false;  // a NaN (no distance) fails too
    const double beta = std::asin(s);
    const double pi = std::numbers::pi;
    length = 2.0 * centres * std::cos(beta) + pi * dmax / 2.0 + pi * dmin / 2.0 + beta * dmax - beta * dmin;
    return true;
}

double belt_frequency(double diameter, double speed, double length) {
    return std::numbers::pi * diameter * speed / length;
}

}  // namespace calculator

namespace {

const k2210::Unit kLengthUnits[5] = {k2210::units::Mm, k2210::Unit{2, 10} /* cm */, k2210::units::M,
                                     k2210::Unit{36, 4} /* ft */, k2210::units::In};

bool is_speed(int input) {
    return input == BeltLayer::kDrivingSpeed || input == BeltLayer::kDrivenSpeed;
}

// The entry's value checked by the entry, in `into` (its own unit when that is empty); 0 when it
// cannot be read, is refused (the refusal is shown) or does not convert.
double read_checked(smart::ValueEntry<double>& entry, const k2210::Unit& into) {
    try {
        double v = entry.ReadValue();
        entry.number.CheckValue(v);
        if (!into.IsEmpty()) v = k2210::convert_value(v, &entry.unit.value, &into);
        return v;
    } catch (const std::exception&) {
        return 0.0;
    }
}

void show(smart::ValueEntry<double>& entry, double value, const k2210::Unit& from) {
    try {
        entry.SetValue(value, from);
    } catch (const std::exception&) {
        entry.Clear();
    }
}

}  // namespace

BeltLayer::BeltLayer() {
    for (int i = 0; i < kInputCount; ++i) {
        valueChanged[i] = Ftion([this, i] {
            OnValueChanged(i);
            return true;
        });
        unitChanged[i] = Ftion([this, i] {
            OnUnitChanged(i);
            return true;
        });
    }
}

BeltLayer::~BeltLayer() {
    // The children go before the picture they show.
    if (GetSafeHwnd()) DestroyWindow();
}

int BeltLayer::OnCreate(LPCREATESTRUCT cs) {
    if (CalculatorLayer::OnCreate(cs) != 0) return -1;
    layout.Clear();
    const auto& texts = k2210::belt_freq_calculator_texts();
    const float weights[6] = {2, 1, 1.5f, 2, 1, 0.5f};
    LayoutGrid grid(SplitByWeights(100, 3, 3, weights, 6), SplitEvenly(100, 0, 3, 16));
    const CRect none(0, 0, 0, 0);
    const auto cell = [&](std::uint32_t c0, std::uint32_t r0, std::uint32_t c1, std::uint32_t r1) {
        GridRect r;
        grid.GetRangeRect(c0, r0, c1, r1, r);
        return r;
    };
    const auto styles = calculator::entry_styles();
    const auto label = converter_styles::Text(DT_LEFT | DT_BOTTOM);

    if (!title.Create(this, none, converter_styles::Text(DT_CENTER | DT_VCENTER, true),
                      k2210::calculator_texts().BeltFrequencyCalculator))
        return -1;
    Place(&title, cell(0, 0, 6, 1));

    const k2210::Unit length = instrument_globals().unitsType == 1 ? k2210::units::In : k2210::units::Mm;
    struct Def {
        const CString& name;
        k2210::Unit unit;
        std::uint32_t column, row;  // the label's cell; the box and unit below it
    };
    const Def defs[kInputCount] = {
        {texts.DrivingSheaveSpeed, speed_unit(), 0, 1},
        {texts.DrivenSheaveSpeed, speed_unit(), 3, 1},
        {texts.DrivingSheaveDiameter, length, 0, 4},
        {texts.DrivenSheaveDiameter, length, 3, 4},
        {texts.BeltLength, length, 0, 7},
        {texts.SheaveCentersDistance, length, 0, 10},
    };
    for (int i = 0; i < kInputCount; ++i) {
        auto& e = inputs[i];
        const Def& d = defs[i];
        if (!e.Create(this, none, none, none, styles, label, d.unit, d.name, &valueChanged[i],
                      &unitChanged[i]))
            return -1;
        if (is_speed(i))
            e.unit.SetItems(calculator::kSpeedUnits, 4);
        else
            e.unit.SetItems(kLengthUnits, 5);
        e.number.checker.Add(MakeLowLimitCheckerDouble(0, CString()));
        // The label over the box and unit columns (and the "or" column's neighbour for speeds).
        const std::uint32_t labelEnd = d.column == 0 ? 2 : 5;
        Place(&e.display, cell(d.column, d.row, labelEnd, d.row + 1));
        Place(&e.number, cell(d.column, d.row + 1, d.column + 1, d.row + 2));
        Place(&e.unit, cell(d.column + 1, d.row + 1, d.column + 2, d.row + 2));
    }
    // The comparisons, once every entry they read exists.
    auto* drivingD = &inputs[kDrivingDiameter];
    auto* drivenD = &inputs[kDrivenDiameter];
    auto* belt = &inputs[kBeltLength];
    auto* centres = &inputs[kCentreDistance];
    drivingD->number.checker.Add(new smart::ValueEntryComparatorSub(drivingD, centres, drivenD));
    drivingD->number.checker.Add(new smart::ValueEntryComparatorSub(drivingD, belt, drivenD));
    drivenD->number.checker.Add(new smart::ValueEntryComparatorSub(drivenD, centres, drivingD));
    drivenD->number.checker.Add(new smart::ValueEntryComparatorSub(drivenD, belt, drivingD));
    belt->number.checker.Add(new smart::ValueEntryComparatorAdd(belt, drivingD, drivenD));
    centres->number.checker.Add(new smart::ValueEntryComparatorAdd(centres, drivingD, drivenD));

    if (!beltFrequency.Create(this, none, none, none, styles, label, frequency_unit(), texts.BeltFreq,
                              nullptr, nullptr))
        return -1;
    beltFrequency.number.EnableEntry(false);  // shown only
    Place(&beltFrequency.display, cell(0, 13, 2, 14));
    Place(&beltFrequency.number, cell(0, 14, 1, 15));
    Place(&beltFrequency.unit, cell(1, 14, 2, 15));

    const GridRect orCells[3] = {cell(2, 1, 3, 2), cell(2, 4, 3, 5), cell(0, 9, 1, 10)};
    for (int i = 0; i < 3; ++i) {
        if (!orLabels[i].Create(this, none, converter_styles::Text(DT_CENTER | DT_BOTTOM),
                                k2210::common_texts().or_))
            return -1;
        Place(&orLabels[i], orCells[i]);
    }

    pictureBox.background = PageBrush();  // the page shows round the picture
    if (!pictureBox.Create(this, none, calculator::MachinePicture::kBelt)) return -1;
    Place(&pictureBox, cell(3, 7, 5, 15));
    return 0;
}

void BeltLayer::OnValueChanged(int input) {
    if (input == kDrivingSpeed) speedSide = 0;
    if (input == kDrivenSpeed) speedSide = 1;
    if (input == kBeltLength) lengthSide = 0;
    if (input == kCentreDistance) lengthSide = 1;
    Recompute();
}

void BeltLayer::OnUnitChanged(int input) {
    const k2210::Unit chosen = inputs[input].unit.value;
    for (int i = 0; i < kInputCount; ++i)
        if (i != input && is_speed(i) == is_speed(input) && inputs[i].number.text.IsEmpty())
            inputs[i].SetUnit(chosen);
    Recompute();
}

void BeltLayer::Recompute() {
    smart::ValueEntry<double>& given = inputs[speedSide == 1 ? kDrivenSpeed : kDrivingSpeed];
    smart::ValueEntry<double>& computed = inputs[speedSide == 1 ? kDrivingSpeed : kDrivenSpeed];
    smart::ValueEntry<double>& givenDiameter = inputs[speedSide == 1 ? kDrivenDiameter : kDrivingDiameter];
    smart::ValueEntry<double>& otherDiameter = inputs[speedSide == 1 ? kDrivingDiameter : kDrivenDiameter];
    smart::ValueEntry<double>& belt = inputs[kBeltLength];
    smart::ValueEntry<double>& centres = inputs[kCentreDistance];
    beltFrequency.Clear();
    computed.Clear();

    // Every length in the given sheave's diameter unit u.
    const k2210::Unit u = givenDiameter.unit.value;
    const double dg = read_checked(givenDiameter, k2210::units::Empty);
    const double dother = read_checked(otherDiameter, u);
    double length = 0;
    if (lengthSide == 1) {
        if (dg > 0 && dother > 0) {
            const double c = read_checked(centres, u);
            if (calculator::belt_length_from_centres(c, dg, dother, length)) {
                show(belt, length, u);
            } else {
                belt.Clear();
                centres.Clear();
                length = 0;
            }
        } else {
            belt.Clear();
        }
    } else {
        length = read_checked(belt, u);
        centres.Clear();
    }

    double n = 0;
    try {
        n = given.ReadValue();
    } catch (const std::exception&) {
        return;
    }
    try {
        given.number.CheckValue(n);
    } catch (const std::exception&) {
        n = 0;  // refused: shown, and counted as 0
    }
    const k2210::Unit v = given.unit.value;
    if (dg > 0 && dother > 0) show(computed, n * dg / dother, v);
    if (length > 0 && n > 0) show(beltFrequency, calculator::belt_frequency(dg, n, length), v);
}
