#include "modules/calculator/gearbox_page.h"

#include <algorithm>
#include <exception>

#include "gui/framework/layout_grid.h"
#include "gui/widgets/value_checker.h"
#include "measure/instrument/unit_cache.h"
#include "modules/calculator/converter_styles.h"
#include "modules/calculator/machine_page_styles.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"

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

namespace {

// The entry's number passed through its checks (a refusal is shown and thrown on); an entry
// without a number is opened for editing first when asked for.
int read_teeth(smart::ValueEntry<int>& entry, bool ask) {
    int z = 0;
    try {
        z = entry.ReadValue();
    } catch (const std::exception&) {
        if (!ask || !entry.number.Activate()) throw;
        z = entry.ReadValue();
    }
    entry.number.CheckValue(z);
    return z;
}

}  // namespace

GearLayer::GearLayer() {
    ftSpeedChanged = Ftion([this] {
        ComputeFrom(0, kAskNone);
        return true;
    });
    for (int i = 0; i < kStages; ++i) {
        ftTeeth1Changed[i] = Ftion([this, i] {
            ComputeFrom(i, kAskTeeth2);
            return true;
        });
        ftTeeth2Changed[i] = Ftion([this, i] {
            ComputeFrom(i, kAskTeeth1);
            return true;
        });
    }
}

GearLayer::~GearLayer() {
    // The children go before the picture they show.
    if (GetSafeHwnd()) DestroyWindow();
}

int GearLayer::OnCreate(LPCREATESTRUCT cs) {
    if (CalculatorLayer::OnCreate(cs) != 0) return -1;
    layout.Clear();
    const auto& texts = k2210::gearbox_calculator_texts();
    const float weightsA[6] = {2, 1, 2, 1, 2, 1};
    const float weightsB[9] = {12, 12, 3, 12, 10, 20, 10, 20, 10};
    const std::vector<float> rows = SplitEvenly(100, 0, 3, 16);
    LayoutGrid a(SplitByWeights(100, 3, 3, weightsA, 6), rows);
    LayoutGrid b(SplitByWeights(100, 3, 3, weightsB, 9), rows);
    const CRect none(0, 0, 0, 0);
    const auto cell = [&](LayoutGrid& g, std::uint32_t c0, std::uint32_t r0, std::uint32_t c1,
                          std::uint32_t r1) {
        GridRect r;
        g.GetRangeRect(c0, r0, c1, r1, r);
        return r;
    };
    const auto styles = calculator::entry_styles();
    const auto label = converter_styles::Text(DT_LEFT | DT_BOTTOM);
    const auto centred = converter_styles::Text(DT_CENTER | DT_BOTTOM);
    const smart::ValueEntry<int>::Styles teethStyles = calculator::entry_styles();

    if (!title.Create(this, none, converter_styles::Text(DT_CENTER | DT_VCENTER, true),
                      k2210::calculator_texts().GearboxCalculator))
        return -1;
    Place(&title, cell(a, 0, 0, 6, 1));

    if (!speed.Create(this, none, none, none, styles, label, speed_unit(), k2210::common_texts().Speed,
                      &ftSpeedChanged, &ftSpeedChanged))
        return -1;
    speed.unit.SetItems(calculator::kSpeedUnits, 4);
    speed.number.checker.Add(MakeLowLimitCheckerDouble(0, CString()));
    Place(&speed.display, cell(a, 0, 1, 2, 2));
    Place(&speed.number, cell(a, 0, 2, 1, 3));
    Place(&speed.unit, cell(a, 1, 2, 2, 3));

    pictureBox.background = PageBrush();  // the page shows round the picture
    if (!pictureBox.Create(this, none, calculator::MachinePicture::kGearbox)) return -1;
    Place(&pictureBox, cell(a, 2, 1, 6, 6));

    const CString headerTexts[3] = {texts.NmbOfTeeth, texts.GearmeshFreq, texts.OutputSpeed};
    const std::uint32_t headerColumns[3][2] = {{1, 4}, {5, 7}, {7, 9}};
    for (int i = 0; i < 3; ++i) {
        if (!headers[i].Create(this, none, i == 0 ? centred : label, headerTexts[i])) return -1;
        Place(&headers[i], cell(b, headerColumns[i][0], 7, headerColumns[i][1], 8));
    }

    for (int i = 0; i < kStages; ++i) {
        Stage& s = stages[i];
        const std::uint32_t row = static_cast<std::uint32_t>(8 + 2 * i);
        const CString stageName = texts.Stage + L" " + IntToText(i + 1);
        if (!s.header.Create(this, none, label, stageName)) return -1;
        // The teeth entries show no unit: their unit selectors stay unplaced.
        if (!s.teeth1.Create(this, none, none, teethStyles, k2210::units::Empty,
                             stageName + L": " + texts.NmbOfTeeth + L" 1", &ftTeeth1Changed[i], nullptr) ||
            !s.teeth2.Create(this, none, none, teethStyles, k2210::units::Empty,
                             stageName + L": " + texts.NmbOfTeeth + L" 2", &ftTeeth2Changed[i], nullptr))
            return -1;
        s.teeth1.unit.ShowWindow(SW_HIDE);
        s.teeth2.unit.ShowWindow(SW_HIDE);
        s.teeth1.number.checker.Add(MakeLowLimitCheckerInt(0, CString()));
        s.teeth2.number.checker.Add(MakeLowLimitCheckerInt(0, CString()));
        if (!s.slash.Create(this, none, centred, L"/")) return -1;
        if (!s.mesh.Create(this, none, none, styles, frequency_unit(), CString(), nullptr, nullptr) ||
            !s.output.Create(this, none, none, styles, speed_unit(), CString(), nullptr, nullptr))
            return -1;
        s.mesh.number.EnableEntry(false);  // shown only
        s.output.number.EnableEntry(false);
        Place(&s.header, cell(b, 0, row, 1, row + 1));
        Place(&s.teeth1.number, cell(b, 1, row, 2, row + 1));
        Place(&s.slash, cell(b, 2, row, 3, row + 1));
        Place(&s.teeth2.number, cell(b, 3, row, 4, row + 1));
        Place(&s.mesh.number, cell(b, 5, row, 6, row + 1));
        Place(&s.mesh.unit, cell(b, 6, row, 7, row + 1));
        Place(&s.output.number, cell(b, 7, row, 8, row + 1));
        Place(&s.output.unit, cell(b, 8, row, 9, row + 1));
    }
    return 0;
}

void GearLayer::ComputeFrom(int stage, Ask ask) {
    ComputeStage(stage, ask);
    for (int k = stage + 1; k < kStages; ++k) ComputeStage(k, kAskNone);
}

void GearLayer::ComputeStage(int k, Ask ask) {
    if (k < 0 || k >= kStages) return;
    Stage& s = stages[k];
    const k2210::Unit speedUnit = speed.unit.value;
    s.output.SetUnit(speedUnit);
    try {
        double n = 0;
        if (k == 0) {
            n = speed.ReadValue();
            speed.number.CheckValue(n);
        } else {
            (void)stages[k - 1].output.ReadValue();  // the stage before must have an output
            n = stageSpeeds[k];
        }
        const int z1 = read_teeth(s.teeth1, ask == kAskTeeth1);
        const int z2 = read_teeth(s.teeth2, ask == kAskTeeth2);
        calculator::GearStageResult r;
        if (calculator::gear_stage(n, z1, z2, r)) {
            s.output.digits = calculator::gear_output_digits(speed.number.text);
            s.mesh.SetValue(r.mesh, speedUnit);
            s.output.SetValue(r.output, speedUnit);
            stageSpeeds[k + 1] = r.output;
            return;
        }
    } catch (const std::exception&) {
    }
    s.mesh.Clear();
    s.output.Clear();
}
