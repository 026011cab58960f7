#include "modules/calculator/vibrations_layer.h"

#include "core/units/unit_value.h"
#include "gui/framework/layout_grid.h"
#include "gui/widgets/value_checker.h"
#include "modules/calculator/converter_styles.h"
#include "platform/localisation/text_sections.h"

namespace u = k2210::units;
using k2210::Unit;

namespace {

struct AmplitudeField {
    k2210::UnitQuantity quantity;
    Unit unit;
    std::uint32_t column, row;
};

const AmplitudeField kFields[VibrationsLayer::kAmplitudeCount] = {
    {k2210::QuantityAcceleration, u::G, 2, 7},
    {k2210::QuantityAcceleration, u::MPerS2, 2, 8},
    {k2210::QuantityAcceleration, Unit(7, 5), 2, 9},  // mm/s²
    {k2210::QuantityVelocity, u::MmPerS, 2, 11},
    {k2210::QuantityVelocity, u::MPerS, 2, 12},
    {k2210::QuantityLength, u::Um, 2, 14},
    {k2210::QuantityLength, u::Mm, 2, 15},
    {k2210::QuantityAcceleration, u::G, 4, 7},
    {k2210::QuantityAcceleration, u::Ips2, 4, 8},
    {k2210::QuantityAcceleration, Unit(38, k2210::kPrefixNone), 4, 9},  // fps²
    {k2210::QuantityVelocity, u::Ips, 4, 11},
    {k2210::QuantityVelocity, Unit(37, k2210::kPrefixNone), 4, 12},  // fps
    {k2210::QuantityLength, u::Mil, 4, 14},
    {k2210::QuantityLength, u::In, 4, 15},
};

}  // namespace

VibrationsLayer::VibrationsLayer() {
    for (int s = 0; s < 2; ++s) {
        ftSpeed[s] = Ftion([this, s] {
            OnSpeed(s);
            return true;
        });
        speed[s].digits = kDigits;
    }
    for (int k = 0; k < kAmplitudeCount; ++k) {
        ftAmplitude[k] = Ftion([this, k] {
            RecomputeFrom(k);
            return true;
        });
        amplitude[k].digits = kDigits;
    }
    k2210::list_units(speedUnits_, k2210::QuantityFrequency, k2210::SystemBoth);
    k2210::list_units(accelerationUnits_, k2210::QuantityAcceleration, k2210::SystemBoth);
    k2210::list_units(velocityUnits_, k2210::QuantityVelocity, k2210::SystemBoth);
    k2210::list_units(displacementUnits_, k2210::QuantityLength, k2210::SystemBoth);
}

int VibrationsLayer::OnCreate(LPCREATESTRUCT cs) {
    if (CalculatorLayer::OnCreate(cs) != 0) return -1;
    layout.Clear();
    lastSpeedSource = -1;
    lastAmplitudeSource = -1;
    const float weights[] = {2, 1, 2, 1, 2, 1};
    LayoutGrid grid(SplitByWeights(100, 3, 3, weights, 6), SplitEvenly(100, 0, 3, 16));
    const auto range = [&grid](std::uint32_t c0, std::uint32_t r0, std::uint32_t c1, std::uint32_t r1) {
        GridRect r;
        grid.GetRangeRect(c0, r0, c1, r1, r);
        return r;
    };

    namespace cs = converter_styles;
    const smart::Display::Style titleStyle = cs::Text(DT_CENTER | DT_VCENTER, true);
    const smart::Display::Style labelStyle = cs::Text(DT_LEFT | DT_BOTTOM);
    const smart::Display::Style orStyle = cs::Text(DT_CENTER | DT_VCENTER);
    const smart::Display::Style headingStyle = cs::Text(DT_CENTER | DT_BOTTOM);
    const smart::Display::Style field = cs::Field(), unitStyle = cs::Text(DT_LEFT | DT_VCENTER);
    const smart::ValueEntry<double>::Styles entryStyles{field, unitStyle};
    const CRect none(0, 0, 0, 0);
    const auto& common = k2210::common_texts();
    const auto& global = k2210::global_dlg_texts();

    struct Label {
        smart::Display& display;
        const smart::Display::Style& style;
        CString text;
        GridRect cell;
    };
    const Label labels[] = {
        {title, titleStyle, k2210::calculator_texts().VibrationUnitsConverter, range(0, 0, 6, 1)},
        {speedLabel, labelStyle, common.Speed, range(0, 1, 2, 2)},
        {orLabel, orStyle, common.or_, grid.GetCellRect(0, 3)},
        {metricLabel, headingStyle, global.UnitsMetric, range(2, 6, 4, 7)},
        {imperialLabel, headingStyle, global.UnitsImperial, range(4, 6, 6, 7)},
        {accelerationLabel, labelStyle, common.Acceleration, range(0, 7, 2, 8)},
        {velocityLabel, labelStyle, common.Velocity, range(0, 11, 2, 12)},
        {displacementLabel, labelStyle, common.Displacement, range(0, 14, 2, 15)},
    };
    for (const Label& l : labels) {
        if (!l.display.Create(this, none, l.style, l.text)) return -1;
        Place(&l.display, l.cell);
    }

    const Unit speedUnit[2] = {u::RPM, u::Hz};
    for (int s = 0; s < 2; ++s) {
        smart::ValueEntry<double>& e = speed[s];
        if (!e.Create(this, none, none, entryStyles, speedUnit[s], common.Speed, &ftSpeed[s], nullptr)) return -1;
        e.number.checker.Clear();
        e.number.checker.Add(MakeLowLimitCheckerDouble(0, CString()));  // a speed must be greater than 0
        e.unit.SetItems(speedUnits_.data(), static_cast<int>(speedUnits_.size()));
        Place(&e.number, grid.GetCellRect(0, s == 0 ? 2 : 4));
        Place(&e.unit, grid.GetCellRect(1, s == 0 ? 2 : 4));
    }
    for (int k = 0; k < kAmplitudeCount; ++k) {
        const AmplitudeField& f = kFields[k];
        const std::vector<Unit>& offered = f.quantity == k2210::QuantityAcceleration ? accelerationUnits_
                                           : f.quantity == k2210::QuantityVelocity   ? velocityUnits_
                                                                                     : displacementUnits_;
        const CString name = f.quantity == k2210::QuantityAcceleration ? common.Acceleration
                             : f.quantity == k2210::QuantityVelocity   ? common.Velocity
                                                                       : common.Displacement;
        smart::ValueEntry<double>& e = amplitude[k];
        if (!e.Create(this, none, none, entryStyles, f.unit, name, &ftAmplitude[k], nullptr)) return -1;
        e.unit.SetItems(offered.data(), static_cast<int>(offered.size()));
        Place(&e.number, grid.GetCellRect(f.column, f.row));
        Place(&e.unit, grid.GetCellRect(f.column + 1, f.row));
    }
    layout.ApplyAll();
    return 0;
}

void VibrationsLayer::OnSpeed(int s) {
    lastSpeedSource = s;
    CopyEntryValueSimple(speed[s], speed[1 - s]);
    RecomputeFrom(lastAmplitudeSource);
    FitDisplayFonts();
}

void VibrationsLayer::SpeedChanged(unsigned index) {
    if (index > 1) return;
    OnSpeed(static_cast<int>(index));
}

void VibrationsLayer::RecomputeFrom(int source) {
    if (source < 0 || source >= kAmplitudeCount) return;
    lastAmplitudeSource = source;
    // The frequency is always read from the Hz field, which the speed callbacks keep in step.
    for (int t = 0; t < kAmplitudeCount; ++t)
        if (t != source) CopyEntryValue(amplitude[source], speed[1], amplitude[t]);
    FitDisplayFonts();
}
