#include "modules/calculator/bearing_page.h"

#include <cmath>
#include <cwchar>
#include <exception>
#include <string>

#include "core/units/unit_conversion.h"
#include "gui/framework/layout_grid.h"
#include "gui/widgets/value_checker.h"
#include "gui/widgets/value_entry_comparator.h"
#include "measure/instrument/unit_cache.h"
#include "modules/bearings/dlg_find_bear.h"
#include "modules/calculator/converter_styles.h"
#include "modules/calculator/machine_page_styles.h"
#include "platform/localisation/text_sections.h"

namespace calculator {

bool bearing_ready(const k2210::BearingGeometry& bearing, bool raceChosen) {
    if (bearing.GetState() == k2210::BearingNone) return false;
    return bearing.data.UsesStoredFactors() || raceChosen;
}

BearingFrequencies bearing_frequencies(const k2210::BearingGeometry& bearing, double speed) {
    BearingFrequencies f;
    f.bpfo = speed * bearing.OuterRaceFactor();
    f.bpfi = speed * bearing.InnerRaceFactor();
    f.bsf = speed * bearing.RollingElementFactor();
    f.bsf2 = 2.0 * speed * bearing.RollingElementFactor();
    f.ftf = speed * bearing.CageFactor();
    return f;
}

}  // namespace calculator

namespace {

const std::uint8_t kRaces[2] = {0, 1};  // the bearing record's rotating-ring byte: 1 the outer race turns

CString race_text(const std::uint8_t& race) {
    const auto& t = k2210::bearing_settings_dlg_texts();
    return race == 1 ? t.RotationRaceOut : t.RotationRaceIn;
}

// Accepts a value strictly greater than the other entry's, read in the tested entry's unit;
// anything while the other holds no number. The refusal gives the other's number.
class GreaterThanEntry : public ValueChecker<double> {
public:
    GreaterThanEntry(smart::ValueEntry<double>* tested, smart::ValueEntry<double>* other)
        : tested_(tested), other_(other), limit_(0.0, CString()) {}
    void Check(double value) override {
        double other = 0;
        try {
            other = other_->ReadValue();
            const k2210::Unit& to = tested_->unit.value;
            if (!to.IsEmpty()) other = k2210::convert_value(other, &other_->unit.value, &to);
        } catch (const std::exception&) {
            return;
        }
        limit_.limit = other;
        limit_.Check(value);
    }

private:
    smart::ValueEntry<double>* tested_;  // not owned
    smart::ValueEntry<double>* other_;   // not owned
    ValueCheckerLowLimitExcl<double> limit_;
};

// The entry's number; an entry without one is opened once and read again. False when it still
// has none (or its editor was cancelled).
template <class T>
bool read_or_ask(smart::ValueEntry<T>& entry, T& out) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            out = entry.ReadValue();
            return true;
        } catch (const std::exception&) {
            if (attempt == 0 && !entry.number.Activate()) return false;
        }
    }
    return false;
}

}  // namespace

BearingsLayer::BearingsLayer(BearDtbReader* reader)
    : reader_(reader) {
    bearing = k2210::BearingGeometry::Default();
    bearing.SetNone();
    race.hasValue = false;
    ftRecompute.Set(this, &BearingsLayer::Recompute);
    ftBearingChosen.Set(this, &BearingsLayer::OnBearingChosen);
    ftRaceChosen.Set(this, &BearingsLayer::OnRaceChosen);
    ftGeometryEdited.Set(this, &BearingsLayer::OnGeometryEdited);
    ftSearch.Set(this, &BearingsLayer::SearchBearing);
}

BearingsLayer::~BearingsLayer() {
    // The children go before the picture they show.
    if (GetSafeHwnd()) DestroyWindow();
}

int BearingsLayer::OnCreate(LPCREATESTRUCT cs) {
    if (CalculatorLayer::OnCreate(cs) != 0) return -1;
    layout.Clear();
    const auto& calc = k2210::calculator_texts();
    const auto& common = k2210::common_texts();
    const auto& names = k2210::bearings_calculator_texts();
    const auto& bearingTexts = k2210::bearing_settings_dlg_texts();

    const float weights[6] = {2, 1, 2, 1, 2, 1};
    LayoutGrid grid(SplitByWeights(100, 3, 3, weights, 6), SplitEvenly(100, 0, 3, 16));
    const CRect none(0, 0, 0, 0);
    const auto cell = [&](std::uint32_t c0, std::uint32_t r0, std::uint32_t c1, std::uint32_t r1) {
        GridRect r;
        grid.GetRangeRect(c0, r0, c1, r1, r);
        return r;
    };
    const auto styles = calculator::entry_styles();
    const auto label = converter_styles::Text(DT_LEFT | DT_BOTTOM);
    // An entry at column c, row r: its label over two columns, the box and the unit below.
    const auto place_entry = [&](auto& entry, std::uint32_t c, std::uint32_t r) {
        Place(&entry.display, cell(c, r, c + 2, r + 1));
        Place(&entry.number, cell(c, r + 1, c + 1, r + 2));
        Place(&entry.unit, cell(c + 1, r + 1, c + 2, r + 2));
    };

    if (!title.Create(this, none, converter_styles::Text(DT_CENTER | DT_VCENTER, true),
                      calc.BearingsCalculator))
        return -1;
    Place(&title, cell(0, 0, 6, 1));

    if (!speed.Create(this, none, none, none, styles, label, speed_unit(), common.Speed, &ftRecompute,
                      &ftRecompute))
        return -1;
    speed.unit.SetItems(calculator::kSpeedUnits, 4);
    speed.number.checker.Add(MakeLowLimitCheckerDouble(0, CString()));
    place_entry(speed, 0, 1);

    if (!designationLabel.Create(this, none, label, names.Designation)) return -1;
    if (!designation.Create(this, none, converter_styles::Field(), CString())) return -1;
    designation.SetEditor(&ftSearch);
    designation.SetOnChanged(&ftBearingChosen);
    designation.SetEditText(names.Designation);
    Place(&designationLabel, cell(3, 1, 5, 2));
    Place(&designation, cell(3, 2, 5, 3));

    if (!raceLabel.Create(this, none, label, bearingTexts.BearingRotationRace)) return -1;
    // A number box like the others, its list's mark in the room kept right of the text.
    if (!race.Create(this, none, converter_styles::Field(), CString())) return -1;
    race.SetItems(kRaces, 2);
    race.valueText = race_text;
    race.showMarker = true;
    race.SetEditText(bearingTexts.BearingRotationRace);
    race.SetOnChanged(&ftRaceChosen);
    Place(&raceLabel, cell(0, 6, 2, 7));
    Place(&race, cell(0, 7, 1, 8));

    if (!balls.Create(this, none, none, none, styles, label, k2210::units::Empty, names.NmbBalls + L" (Nb)",
                      &ftGeometryEdited, nullptr) ||
        !ballDiameter.Create(this, none, none, none, styles, label, k2210::units::Empty,
                             names.BallDiam + L" (Bd)", &ftGeometryEdited, nullptr) ||
        !pitchDiameter.Create(this, none, none, none, styles, label, k2210::units::Empty,
                              names.PitchDiam + L" (Pd)", &ftGeometryEdited, nullptr) ||
        !contactAngle.Create(this, none, none, none, styles, label, k2210::units::Degree,
                             names.ContactAngle + L" (\u03C6)", &ftGeometryEdited, nullptr))
        return -1;
    balls.number.checker.Add(MakeLowLimitCheckerInt(0, CString()));
    ballDiameter.number.checker.Add(MakeLowLimitCheckerDouble(0, CString()));
    ballDiameter.number.checker.Add(new smart::ValueEntryComparator(&ballDiameter, &pitchDiameter));
    pitchDiameter.number.checker.Add(MakeLowLimitCheckerDouble(0, CString()));
    pitchDiameter.number.checker.Add(new GreaterThanEntry(&pitchDiameter, &ballDiameter));
    place_entry(balls, 0, 8);
    place_entry(ballDiameter, 0, 10);
    place_entry(pitchDiameter, 0, 12);
    place_entry(contactAngle, 0, 14);

    const CString resultNames[kResultCount] = {bearingTexts.BPFO, bearingTexts.BPFI, bearingTexts.BSF,
                                               bearingTexts.BSF2, bearingTexts.FTF};
    for (int i = 0; i < kResultCount; ++i) {
        auto& r = results[i];
        if (!r.Create(this, none, none, none, styles, label, frequency_unit(), resultNames[i], nullptr,
                      nullptr))
            return -1;
        r.number.EnableEntry(false);  // shown only; the unit offers no choice either
        place_entry(r, 4, static_cast<std::uint32_t>(6 + 2 * i));
    }

    pictureBox.background = PageBrush();  // the page shows round the picture
    if (!pictureBox.Create(this, none, calculator::MachinePicture::kBearing)) return -1;
    Place(&pictureBox, cell(2, 4, 3, 16));
    return 0;
}

void BearingsLayer::Recompute() {
    if (!calculator::bearing_ready(bearing, race.hasValue)) return;
    double f = 0;
    try {
        f = speed.ReadValue();
        speed.number.CheckValue(f);  // a refusal is shown there
        const k2210::Unit resultUnit = results[kBpfo].unit.value;
        if (!resultUnit.IsEmpty()) f = k2210::convert_value(f, &speed.unit.value, &resultUnit);
    } catch (const std::exception&) {
        return;
    }
    const calculator::BearingFrequencies v = calculator::bearing_frequencies(bearing, f);
    const double values[kResultCount] = {v.bpfo, v.bpfi, v.bsf, v.bsf2, v.ftf};
    const k2210::Unit resultUnit = results[kBpfo].unit.value;
    for (int i = 0; i < kResultCount; ++i) {
        // A database geometry without a pitch diameter gives no number: shown as none.
        if (!std::isfinite(values[i])) {
            results[i].Clear();
            continue;
        }
        try {
            results[i].SetValue(values[i], resultUnit);
        } catch (const std::exception&) {
            results[i].Clear();
        }
    }
}

bool BearingsLayer::SearchBearing() {
    k2210::BearingGeometry chosen = bearing;
    if (!run_bearing_search_dialog(chosen, reader_)) return false;
    bearing = chosen;
    const bool found = bearing.GetState() == k2210::BearingByType;
    const wchar_t* type = bearing.data.type;
    designation.SetText(
        found ? CString(std::wstring(type, ::wcsnlen(type, k2210::kBearingTypeSize)).c_str()) : CString(),
        true);
    return true;
}

void BearingsLayer::OnBearingChosen() {
    if (bearing.GetState() != k2210::BearingByType) return;
    if (bearing.data.UsesStoredFactors()) {
        // The stored factors need no race and no geometry.
        race.hasValue = false;
        race.SetText(CString(), true);
        for (smart::ValueEntry<double>* e : {&ballDiameter, &pitchDiameter, &contactAngle}) e->Clear();
        balls.Clear();
        Recompute();
        return;
    }
    balls.SetValue(std::trunc(bearing.data.Nb), k2210::units::Empty);
    ballDiameter.SetValue(bearing.data.Bd, k2210::units::Empty);
    pitchDiameter.SetValue(bearing.data.Pd, k2210::units::Empty);
    contactAngle.SetValue(bearing.data.Ca, k2210::units::Empty);
    AskRace();
    Recompute();
}

void BearingsLayer::OnRaceChosen() {
    bearing.rotOut = race.value;
    Recompute();
}

bool BearingsLayer::AskRace() {
    if (race.Activate()) bearing.rotOut = race.value;
    return race.hasValue;
}

void BearingsLayer::OnGeometryEdited() {
    designation.SetText(CString(), true);
    bearing.SetNone();
    if (!race.hasValue && !AskRace()) return;
    int nb = 0;
    double bd = 0, pd = 0, angle = 0;
    if (!read_or_ask(balls, nb) || !read_or_ask(ballDiameter, bd) || !read_or_ask(pitchDiameter, pd) ||
        !read_or_ask(contactAngle, angle))
        return;
    k2210::BearingData typed;
    typed.Nb = nb;
    typed.Bd = bd;
    typed.Pd = pd;
    typed.Ca = angle;
    bearing.SetFrom(&typed);
    Recompute();
}
