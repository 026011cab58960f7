// The field balancer as a user balances a rotor with it: a new project, its
// initial run and trial run measured on the simulated unit, whose 1x vector the
// journey sets before each run (the "rotor" in front of the user), the
// correction weight read off the screen and off the reports on the data disk,
// each against the influence-coefficient solution of the vectors played.
//
// What it checks, in order:
// - `JourneyFieldBalancer`: a one-plane project through its initial and trial runs on the
//   simulated unit playing known 1x vectors, the correction weight on the screen and in the CSV
//   and RTF reports (read back with `unrtf`) against the influence-coefficient solution
// - two planes (point B on the second channel when one plane is made two) with the first trial
//   weight kept during the second trial run, and again with it removed (plane 2's effect taken
//   against the initial run; the final notice naming only plane 2), both correction weights against the 2x2 solution and
//   read back from the CSV and RTF reports (the first section's unbalance labelled initial for
//   both planes), then the trim run (its residual against the vector played, the trim weights)
// - one plane with "Remove Trial Weight" set to no by the keypad: "Keep trial weight!" after the
//   trial run and the correction against the trial run's vibration (the kept weight taken into
//   account), "Close Project" shown once
// - ounces and oz·m chosen in the units, the trial weight, the correction and both reports in them
// - imperial units chosen in the global settings: a new project's units imperial (no metric unit
//   in its units dialog), START measuring, the trial weight asked for in oz, the correction and
//   the RTF report in oz
// - the signal-source panel opened from the initial run by the settings key and closed by Escape:
//   its place (the left of the work area) the same pixels as before it opened
// - six sliding blocks (a project brought on the data disk, as the settings dialog offers
//   neither), each run's block angles entered, the angle of each block against the solution;
//   thirteen blocks, more than the result's rows: every angle read across its pages by the
//   arrows, the blocks' total the correction the runs give
// - `JourneyAdvancedBalancer` (from the launcher on layout 2, the only one that offers it; by the
//   start setting on layouts 0 and 1): two planes and three points to both solutions and the text
//   report, "Units Settings" on the status line only while the units dialog is open, and the
//   window closed during a new project's first settings
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/journeys/journey_files_test_util.h"
#include "app/journeys/journey_test_util.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "project/balancer/project_balancer.h"

namespace {

namespace fs = std::filesystem;
using namespace journey_testing;
using cplx = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }
// An angle difference folded into -180..180.
double angle_diff(double a, double b) { return std::remainder(a - b, 360.0); }


// The 1x tone per channel the simulated unit plays: amplitude (mV RMS) and phase (degrees at
// the tacho's rising edge).
struct Tone {
    double mv;
    double phase;
    cplx Vector() const { return std::polar(mv, rad(phase)); }
};

// The signal file of the "rotor": one tacho pulse a turn at `speed` and the 1x tones, nothing
// else, so that the vectors the runs read are the ones played.
void play(const fs::path& data, double speed, const std::vector<Tone>& tones) {
    std::ofstream out(data / "usb_unit_sim.cfg", std::ios::trunc);
    out << "[unit]\nspeed = " << speed << "\ntacho = 1\n";
    for (std::size_t c = 0; c < tones.size(); ++c)
        out << "order" << c << " = 1 " << tones[c].mv << ' ' << tones[c].phase << '\n';
}

// The number shown to the right of the lowest label `label` on its row ("Mass:" ... "6.92").
std::optional<double> value_right_of(Journey& j, const std::wstring& label) {
    const std::vector<ScreenText> texts = j.Texts();
    const ScreenText* at = nullptr;
    for (const ScreenText& t : texts)
        if (t.text == label && (at == nullptr || t.rect.top > at->rect.top)) at = &t;
    if (at == nullptr) return std::nullopt;
    const ScreenText* value = nullptr;
    const int row = at->rect.CenterPoint().y;
    for (const ScreenText& t : texts) {
        if (t.rect.left < at->rect.right || t.rect.top > row || t.rect.bottom < row) continue;
        if (value == nullptr || t.rect.left < value->rect.left) value = &t;
    }
    if (value == nullptr) return std::nullopt;
    wchar_t* end = nullptr;
    const double v = std::wcstod(value->text.c_str(), &end);
    if (end == value->text.c_str()) return std::nullopt;
    return v;
}

// The number right of each text `label` (one per pane), the panes left to right.
std::vector<double> values_right_of_each(Journey& j, const std::wstring& label) {
    const std::vector<ScreenText> texts = j.Texts();
    std::vector<std::pair<int, double>> found;
    for (const ScreenText& at : texts) {
        if (at.text != label) continue;
        const ScreenText* value = nullptr;
        const int row = at.rect.CenterPoint().y;
        for (const ScreenText& t : texts) {
            if (t.rect.left < at.rect.right || t.rect.top > row || t.rect.bottom < row) continue;
            if (value == nullptr || t.rect.left < value->rect.left) value = &t;
        }
        if (value == nullptr) continue;
        wchar_t* end = nullptr;
        const double v = std::wcstod(value->text.c_str(), &end);
        if (end != value->text.c_str()) found.emplace_back(at.rect.left, v);
    }
    std::sort(found.begin(), found.end());
    std::vector<double> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

// The numbers on the row of the lowest text starting with `label`, left to right.
std::vector<double> row_values(Journey& j, const std::wstring& label) {
    const std::vector<ScreenText> texts = j.Texts();
    const ScreenText* at = nullptr;
    for (const ScreenText& t : texts)
        if (t.text.rfind(label, 0) == 0 && (at == nullptr || t.rect.top > at->rect.top)) at = &t;
    if (at == nullptr) return {};
    std::vector<std::pair<int, double>> found;
    const int row = at->rect.CenterPoint().y;
    for (const ScreenText& t : texts) {
        if (t.rect.left < at->rect.right || t.rect.top > row || t.rect.bottom < row) continue;
        wchar_t* end = nullptr;
        const double v = std::wcstod(t.text.c_str(), &end);
        if (end != t.text.c_str()) found.emplace_back(t.rect.left, v);
    }
    std::sort(found.begin(), found.end());
    std::vector<double> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of an RTF file as unrtf reads it (UTF-8).
std::string unrtf_text(const fs::path& rtf, const fs::path& work) {
    const fs::path text = work / "report.txt";
    const std::string command = "unrtf --text '" + rtf.string() + "' > '" + text.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << command;
        return {};
    }
    return read_all(text);
}

// The CSV protocol's row starting with `first` after the row `after`: its fields.
std::vector<std::string> csv_row(const std::string& csv, const std::string& after, const std::string& first) {
    std::istringstream in(csv);
    std::string line;
    bool seen = after.empty();
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!seen) {
            seen = line.rfind(after, 0) == 0;
            continue;
        }
        if (line.rfind(first + ";", 0) != 0) continue;
        std::vector<std::string> fields;
        std::istringstream f(line);
        std::string field;
        while (std::getline(f, field, ';')) fields.push_back(field);
        return fields;
    }
    return {};
}

// The weights "<mass> g, <angle>" of a report's text after its caption `after`, in order.
std::vector<std::pair<double, double>> weights_after(const std::string& text, const std::string& after) {
    std::vector<std::pair<double, double>> out;
    const std::size_t at = text.find(after);
    if (at == std::string::npos) return out;
    static const std::regex weight(R"(([-+]?[0-9]+(?:\.[0-9]+)?) g, ([-+]?[0-9]+(?:\.[0-9]+)?))");
    const std::string rest = text.substr(at + after.size());
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), weight); it != std::sregex_iterator(); ++it)
        out.emplace_back(std::stod((*it)[1].str()), std::stod((*it)[2].str()));
    return out;
}

// A number as a user types it.
std::wstring number_text(double v) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%g", v);
    return text;
}

class JourneyFieldBalancer : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }

    // The module's menu: a key of the key panel named `panelKey` on layout 2, F5 on the soft keys.
    bool OpenMenu(Journey& j, const std::wstring& panelKey) const {
        if (Layout() == 2) return j.PressKey(panelKey);
        j.Key(VK_F5);
        return true;
    }

    // A sliding-block project's two runs: each run's block angles entered by `enter_blocks` (which
    // waits until the screen shows them), the trial run playing `trial`, on to the result.
    static void SlidingBlockRunsToTheResult(Journey& j, const std::function<bool(const std::vector<double>&)>& enter_blocks,
                                            const std::vector<double>& initialBlocks,
                                            const std::vector<double>& trialBlocks, double speed, const Tone& trial) {
        ASSERT_TRUE(enter_blocks(initialBlocks));
        ASSERT_TRUE(Measure(j, "initial run measured"));
        j.Key(VK_DOWN);
        ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Trial Run") && j.ShowsKey(L"START"); }, 20s, "the trial run"));
        ASSERT_TRUE(enter_blocks(trialBlocks));
        play(j.DataFolder(), speed, {trial});
        ASSERT_TRUE(Measure(j, "trial run measured"));
        j.Key(VK_DOWN);
        ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Mass and position of correction weight") && j.Shows(L"Correction Weight 1"); },
                              20s, "the result"));
    }

    // From the measured initial run through the trial run, its weight typed in oz and taken off
    // again, to the correction weight on the screen: its mass within 0.5 % of `mass`, in oz.
    static void TrialRunToCorrectionInOz(Journey& j, double speed, const Tone& trial, double trialMass, double mass) {
        j.Key(VK_DOWN);
        ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Trial Run") && j.ShowsKey(L"START"); }, 20s, "the trial run"));
        ASSERT_TRUE(EnterTrialWeight(j, trialMass, 0.0, L"oz"));
        play(j.DataFolder(), speed, {trial});
        ASSERT_TRUE(Measure(j, "trial run measured"));
        j.Key(VK_DOWN);
        ASSERT_TRUE(j.WaitForText(L"Remove trial weight!"));
        j.Key(VK_RETURN);
        ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Remove trial weight!") && j.Shows(L"Correction Weight 1"); }, 20s,
                              "the correction weight"));
        j.Step("correction weight");
        const std::optional<double> shownMass = value_right_of(j, L"Mass:");
        ASSERT_TRUE(shownMass) << j.ScreenSummary();
        EXPECT_NEAR(*shownMass, mass, mass * 0.005);
        EXPECT_TRUE(j.Shows(L"[oz]")) << j.ScreenSummary();
    }

    // START on the run shown, until the single measurement has ended and shows its amplitude.
    static bool Measure(Journey& j, const std::string& run) {
        if (!j.PressKey(L"START")) return false;
        if (!j.WaitFor([&] { return j.ShowsKey(L"STOP"); }, 60s, run + ": STOP while measuring")) return false;
        if (!j.WaitFor([&] { return j.ShowsKey(L"START") && value_right_of(j, L"Amplitude:").has_value(); }, 90s,
                       run + ": its end, the amplitude shown"))
            return false;
        j.Step(run);
        return true;
    }

    // START on the run shown, until its end shows an amplitude in each of the `panes`; a box
    // showing `question` at the end is answered `answer` first.
    static bool MeasureAll(Journey& j, const std::string& run, std::size_t panes, const std::wstring& question = {},
                           const std::wstring& answer = {}) {
        if (!j.PressKey(L"START")) return false;
        if (!j.WaitFor([&] { return j.ShowsKey(L"STOP"); }, 60s, run + ": STOP while measuring")) return false;
        const auto shown = [&] { return j.ShowsKey(L"START") && values_right_of_each(j, L"Amplitude:").size() == panes; };
        if (!question.empty()) {
            if (!j.WaitFor([&] { return j.ShowsPart(question); }, 90s, run + ": its end, the question")) return false;
            if (!Answer(j, question, answer)) return false;
        }
        if (!j.WaitFor(shown, 90s, run + ": its end, the amplitudes shown")) return false;
        j.Step(run);
        return true;
    }

    // From the launcher to a new project `name` of `module`, its basic settings shown.
    bool NewProject(Journey& j, const std::wstring& module, const std::wstring& name) const {
        if (!j.Touch(module)) return false;
        j.Key(VK_RETURN);
        if (!j.WaitForText(L"Project List") || !OpenMenu(j, L"Project")) return false;
        if (!j.DoubleTouch(L"New") || !j.WaitForText(L"Enter the name.")) return false;
        j.Type(name);
        j.Key(VK_RETURN);
        if (!j.WaitFor([&] { return j.Shows(name) && !j.Shows(L"Enter the name."); }, 60s, "the new project")) return false;
        j.Step("project list");
        j.Key(VK_RETURN);
        return j.WaitForText(L"Basic Settings");
    }

    // The trial weight of the run shown entered by its key: mass in grams, then its angle.
    static bool EnterTrialWeight(Journey& j, double mass, double angle, const std::wstring& unit = L"g") {
        const std::wstring prompt = L"Mass [" + unit + L"]";
        if (!j.PressKey(L"Enter Trial Weight")) return false;
        if (!j.WaitFor([&] { return j.ShowsPart(prompt); }, 20s, "the trial mass asked for")) return false;
        j.Type(number_text(mass));
        j.Key(VK_RETURN);
        if (!j.WaitFor([&] { return j.ShowsPart(L"Angle") && !j.ShowsPart(prompt); }, 20s, "the trial angle asked for"))
            return false;
        j.Type(number_text(angle));
        j.Key(VK_RETURN);
        return j.WaitFor(
            [&] {
                const std::vector<double> shown = values_right_of_each(j, L"Mass:");
                return std::find(shown.begin(), shown.end(), mass) != shown.end();
            },
            20s, "the trial mass shown");
    }

    // A report of the module menu (`item`) saved to the data disk, its notice closed.
    bool SaveReport(Journey& j, const std::wstring& item) const {
        if (!OpenMenu(j, L"Balancer") || !j.DoubleTouch(item) || !j.WaitForText(L"Balancing Report saved")) return false;
        j.Step("report saved");
        j.Key(VK_RETURN);
        return j.WaitFor([&] { return !j.Shows(L"Balancing Report saved"); }, 20s, "the notice closed");
    }

    // The settings menu's dialog `item`: F7 on the soft keys, the key panel's settings key on layout 2.
    bool OpenSettings(Journey& j, const std::wstring& item) const {
        if (Layout() == 2) {
            if (!j.PressKey(L"Balancer Settings")) return false;
        } else {
            j.Key(VK_F7);
        }
        return j.DoubleTouch(item);
    }

    void TwoPlanesToTheTrimRun(bool keepFirst);

    // The message box showing `text` answered by its key `answer`.
    static bool Answer(Journey& j, const std::wstring& text, const std::wstring& answer) {
        if (!j.WaitFor([&] { return j.ShowsPart(text); }, 60s, host::to_utf8(text))) return false;
        j.Step("box " + host::to_utf8(answer));
        if (!j.PressKey(answer)) return false;
        return j.WaitFor([&] { return !j.ShowsPart(text); }, 20s, "the box answered");
    }
};

// Imperial units chosen in the project's units: the trial weight asked for, the correction
// weight and both reports in ounces, the unbalance in oz·m (the correction radius given).
TEST_P(JourneyFieldBalancer, ImperialUnitsInTheReports) {
    const double speed = 24.75;
    const Tone initial{6.0, -40.0}, trial{9.0, 75.0};
    const double trialMass = 2.0;  // oz
    const cplx correction = -trialMass * initial.Vector() / (trial.Vector() - initial.Vector());
    const double mass = std::abs(correction), angle = deg(std::arg(correction));

    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", speed, {initial});
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    ASSERT_TRUE(NewProject(j, L"Balancer", L"Pump"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the initial run"));

    // The units: mass (the fourth row) in oz, the unbalance (the seventh) in oz·m; each list opens
    // on the unit set.
    ASSERT_TRUE(OpenSettings(j, L"Units Settings"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Unbalance"); }, 20s, "the units dialog"));
    for (int i = 0; i < 3; ++i) j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"oz"));
    for (int i = 0; i < 3; ++i) j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"oz\u22C5m"));
    j.Step("units");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the units saved"));

    // The rotor: its correction radius (the third row), so that the report has an unbalance.
    ASSERT_TRUE(OpenSettings(j, L"Rotor Settings"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Quality Grade"); }, 20s, "the rotor dialog"));
    j.Step("rotor");
    j.Key(VK_DOWN);
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    j.Type(L"150");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"150"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the rotor saved"));

    ASSERT_TRUE(Measure(j, "initial run measured"));
    ASSERT_NO_FATAL_FAILURE(TrialRunToCorrectionInOz(j, speed, trial, trialMass, mass));

    const fs::path protocols = j.WorkFolder() / "QM8_DISC" / "QM7balancer_protocol";
    ASSERT_TRUE(SaveReport(j, L"Balancing Report (csv)"));
    const std::string csv = read_all(protocols / "Pump.csv");
    const std::vector<std::string> row = csv_row(csv, "correction weight 1", "plane 1");
    ASSERT_GE(row.size(), 4u) << csv;
    EXPECT_NEAR(std::stod(row[1]), mass, mass * 0.005);
    EXPECT_EQ(row[2], "oz");
    EXPECT_NEAR(angle_diff(std::stod(row[3]), angle), 0.0, 0.5);

    ASSERT_TRUE(SaveReport(j, L"Balancing Report"));
    const std::string report = unrtf_text(protocols / "Pump.rtf", j.WorkFolder());
    for (const char* wanted : {" oz,", "150 mm"})
        EXPECT_NE(report.find(wanted), std::string::npos) << wanted << " in\n" << report;
    // The product dot as the file's code page has it (unrtf passes it on as that byte).
    char unbalance[64];
    std::snprintf(unbalance, sizeof unbalance, "%.3f oz\xB7m", mass * 0.150);
    EXPECT_NE(report.find(unbalance), std::string::npos) << unbalance << " in\n" << report;
    EXPECT_EQ(report.find("g\xB7m"), std::string::npos) << report;
    EXPECT_EQ(report.find(" g,"), std::string::npos) << report;

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// Imperial units chosen in the instrument's global settings: a new project's units are the
// imperial ones (no metric unit left in its units dialog), START measures, the trial weight is
// asked for in ounces and the correction and the report are in them.
TEST_P(JourneyFieldBalancer, ImperialInstrumentUnitsAreTheNewProjectsDefaults) {
    const double speed = 24.75;
    const Tone initial{6.0, -40.0}, trial{9.0, 75.0};
    const double trialMass = 2.0;  // oz
    const cplx correction = -trialMass * initial.Vector() / (trial.Vector() - initial.Vector());
    const double mass = std::abs(correction);

    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", speed, {initial});
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    // The settings menu: MENU on the key panel, F8 on the soft keys.
    if (Layout() == 2) ASSERT_TRUE(j.PressKey(L"MENU"));
    else j.Key(VK_F8);
    ASSERT_TRUE(j.DoubleTouch(L"Global Settings"));
    const std::wstring units = Layout() == 2 ? L"Units" : L"Units:";
    ASSERT_TRUE(choose_in_row(j, units, L"imperial"));
    ASSERT_TRUE(j.WaitFor([&] { return text_beside(j, units) == L"imperial"; }, 20s, "imperial units chosen"));
    j.Step("imperial units");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Balancer") && !j.ShowsKey(L"Save"); }, 20s, "the launcher"));

    ASSERT_TRUE(NewProject(j, L"Balancer", L"Mill"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the initial run"));
    ASSERT_TRUE(OpenSettings(j, L"Units Settings"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Unbalance"); }, 20s, "the units dialog"));
    j.Step("units");
    EXPECT_TRUE(j.Shows(L"oz")) << j.ScreenSummary();
    for (const std::wstring metric : {L"g", L"kg", L"mm", L"mm/s", L"g\u22C5m", L"g\u22C5mm"})
        EXPECT_FALSE(j.Shows(metric)) << host::to_utf8(metric) << '\n' << j.ScreenSummary();
    EXPECT_FALSE(j.ShowsPart(L"g\u22C5")) << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the units kept"));

    // START is taken in those units: the runs measure.
    ASSERT_TRUE(Measure(j, "initial run measured"));
    EXPECT_FALSE(j.ShowsPart(L"is not available")) << j.ScreenSummary();
    ASSERT_NO_FATAL_FAILURE(TrialRunToCorrectionInOz(j, speed, trial, trialMass, mass));

    ASSERT_TRUE(SaveReport(j, L"Balancing Report"));
    const std::string report =
        unrtf_text(j.WorkFolder() / "QM8_DISC" / "QM7balancer_protocol" / "Mill.rtf", j.WorkFolder());
    EXPECT_NE(report.find(" oz,"), std::string::npos) << report;
    for (const char* metric : {"g\xB7m", " g,", "mm/s"}) EXPECT_EQ(report.find(metric), std::string::npos) << metric << '\n' << report;

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The signal-source panel opened from a run's screen by the settings key and closed again:
// what it covered (the left of the work area) shows as before it opened, not left unpainted.
TEST_P(JourneyFieldBalancer, TheSignalSourcePanelLeavesTheRunAsItWas) {
    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", 24.75, {{7.0, 30.0}});
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    ASSERT_TRUE(NewProject(j, L"Balancer", L"Source"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the initial run"));
    ASSERT_TRUE(j.Settled());
    j.Step("initial run");
    const std::vector<ScreenText> before = j.Texts();
    const host::ui::Image shown = j.Screenshot();

    // The settings menu (MENU on the key panel, F8 on the soft keys), its signal-source row.
    if (Layout() == 2) ASSERT_TRUE(j.PressKey(L"MENU"));
    else j.Key(VK_F8);
    std::optional<ScreenText> item;
    ASSERT_TRUE(j.WaitFor(
        [&] {
            item = j.FindText([](const ScreenText& t) { return t.text.rfind(L"Signal Source", 0) == 0; });
            return item.has_value();
        },
        20s, "the Signal Source row"));
    j.DoubleClick(item->rect.CenterPoint());
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Live"); }, 20s, "the list of sources"));
    j.Step("signal sources");
    // The panel's place: the texts it brought into the work area (right of the project's name,
    // below the status line "Initial Run"), from the work area's left edge.
    const auto title = std::find_if(before.begin(), before.end(), [](const ScreenText& t) { return t.text == L"Source"; });
    const auto status =
        std::find_if(before.begin(), before.end(), [](const ScreenText& t) { return t.text == L"Initial Run"; });
    ASSERT_TRUE(title != before.end() && status != before.end()) << j.ScreenSummary();
    CRect panel;
    for (const ScreenText& t : j.Texts()) {
        const bool old = std::any_of(before.begin(), before.end(),
                                     [&](const ScreenText& b) { return b.text == t.text && b.rect == t.rect; });
        if (!old && t.rect.left >= title->rect.left && t.rect.top > status->rect.bottom)
            panel.UnionRect(&panel, &t.rect);
    }
    ASSERT_FALSE(panel.IsRectEmpty()) << j.ScreenSummary();
    panel.left = title->rect.left;
    panel.top = status->rect.bottom + 2;
    for (int i = 0; i < 3 && (j.Shows(L"Live") || j.ShowsPart(L"Signal Source")); ++i) {
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(j.Settled());
    }
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Live") && !j.ShowsPart(L"Signal Source") && j.ShowsKey(L"START"); },
                          20s, "the panel closed, the run again"));
    ASSERT_TRUE(j.Settled());
    j.Step("panel closed");
    const host::ui::Image after = j.Screenshot();
    const CRect area(panel.left, panel.top, panel.right, panel.bottom);
    EXPECT_EQ(changed_pixels(shown.crop(area), after.crop(area)), 0u)
        << "the panel's place (" << area.left << ", " << area.top << ") - (" << area.right << ", " << area.bottom
        << ") differs from the run's screen before it opened";
    // And the rest of the screen, the key columns too, but for the clock (its minute may turn).
    std::vector<CRect> clock;
    for (const std::vector<ScreenText>& texts : {before, j.Texts()})
        for (const ScreenText& t : texts)
            if (std::regex_match(t.text, std::wregex(LR"(\d\d:\d\d|\d\d\.\d\d\.\d{4})"))) {
                CRect r = t.rect;
                r.InflateRect(2, 2);
                clock.push_back(r);
            }
    std::size_t changed = 0;
    for (int y = 0; y < std::min(shown.height(), after.height()); ++y)
        for (int x = 0; x < std::min(shown.width(), after.width()); ++x) {
            if (shown.at(x, y) == after.at(x, y)) continue;
            const POINT p{x, y};
            if (std::none_of(clock.begin(), clock.end(), [&](const CRect& r) { return r.PtInRect(p); })) ++changed;
        }
    EXPECT_EQ(changed, 0u) << "pixels of the screen differ from before the panel opened";
    EXPECT_TRUE(j.Shows(L"Initial Run")) << j.ScreenSummary();

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// Sliding blocks, six of them: a project brought on the data disk (the settings dialog offers
// neither the kind nor six), each run's block angles entered, the trial run made by moving
// blocks, and the correction given as the angle of each block.
TEST_P(JourneyFieldBalancer, SixSlidingBlocks) {
    const double speed = 24.75;
    const cplx effect = std::polar(0.8, rad(30));  // mV per gram
    const cplx unbalance = std::polar(4.0, rad(70));
    const std::vector<double> initialBlocks{0, 60, 120, 180, 240, 300}, trialBlocks{0, 0, 120, 180, 240, 300};
    const auto resultant = [](const std::vector<double>& angles) {
        cplx sum;
        for (double a : angles) sum += std::polar(1.0, rad(a));  // a block weighs one gram
        return sum;
    };
    const auto tone = [&](const std::vector<double>& blocks) {
        const cplx v = effect * (unbalance + resultant(blocks));
        return Tone{std::abs(v), deg(std::arg(v))};
    };
    const Tone v0 = tone(initialBlocks), v1 = tone(trialBlocks);
    // The blocks' resultant the rotor wants, from the two runs: the blocks stay on.
    const cplx trial = resultant(trialBlocks) - resultant(initialBlocks);
    const cplx alpha = (v1.Vector() - v0.Vector()) / trial;
    const cplx wanted = resultant(trialBlocks) - v1.Vector() / alpha;
    // Four blocks at its angle, two opened symmetrically on the far side.
    const double m = std::abs(wanted), theta = deg(std::arg(wanted));
    const double open = deg(std::acos((6 - 2 - m) * 0.5));
    std::vector<double> blocks{std::remainder(theta + 180 + open, 360.0), std::remainder(theta + 180 - open, 360.0), theta,
                               theta, theta, theta};
    std::sort(blocks.begin(), blocks.end());

    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", speed, {v0});
        const fs::path disk = work / "QM8_DISC" / "QM7balancer";
        fs::create_directories(disk);
        k2210::BalancerSettings setup = k2210::setup_with_default_units(k2210::BalancerSettings{}, false);
        setup.image = 4;
        setup.correctionWeights = 2;
        setup.slidingBlocksNumber = 6;
        ASSERT_EQ(k2210::ProjectBalancer::CreateProjectFile(host::wide_path(disk.string()), L"Blocks", setup), 0);
        // The mark that has the balancer take the file from the data disk.
        std::ofstream(disk / "Blocks.import");
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    ASSERT_TRUE(j.Touch(L"Balancer"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    ASSERT_TRUE(j.DoubleTouch(L"Blocks"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Sliding Blocks Number"); }, 20s, "the basic settings"));
    EXPECT_TRUE(j.Shows(L"sliding blocks")) << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the initial run"));
    // The angle shown beside each block position, from the first.
    const auto shown_blocks = [&] {
        std::vector<std::optional<double>> out;
        for (int b = 1; b <= 6; ++b) out.push_back(value_right_of(j, L"Sliding Block " + std::to_wstring(b) + L":"));
        return out;
    };
    const auto enter_blocks = [&](const std::vector<double>& angles) {
        if (!j.PressKey(L"Enter Sliding Blocks Angles")) return false;
        for (double a : angles) {
            j.Type(number_text(a));
            j.Key(VK_RETURN);
        }
        return j.WaitFor(
            [&] {
                const std::vector<std::optional<double>> shown = shown_blocks();
                for (std::size_t b = 0; b < angles.size(); ++b)
                    if (!shown[b] || std::abs(angle_diff(*shown[b], angles[b])) > 0.05) return false;
                return true;
            },
            20s, "the block angles shown");
    };
    ASSERT_NO_FATAL_FAILURE(SlidingBlockRunsToTheResult(j, enter_blocks, initialBlocks, trialBlocks, speed, v1));
    j.Step("block angles");
    const std::vector<std::optional<double>> shown = shown_blocks();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        ASSERT_TRUE(shown[b].has_value()) << "block " << b + 1 << '\n' << j.ScreenSummary();
        EXPECT_NEAR(angle_diff(*shown[b], blocks[b]), 0.0, 0.5) << "block " << b + 1;
    }

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// Thirteen sliding blocks, more than the result's rows: the result pages by the arrow keys, and
// every block's angle is read off some page; the blocks' resultant (a gram each) is the
// correction the two runs call for.
TEST_P(JourneyFieldBalancer, ThirteenSlidingBlocksPagedByTheArrows) {
    const double speed = 24.75;
    const int count = 13;
    const cplx effect = std::polar(0.8, rad(30));  // mV per gram
    // Large enough for the blocks to answer it (all but two at its angle).
    const cplx unbalance = std::polar(10.0, rad(70));
    std::vector<double> initialBlocks;
    for (int b = 0; b < count; ++b) initialBlocks.push_back(std::remainder(b * 360.0 / count, 360.0));
    std::vector<double> trialBlocks = initialBlocks;
    for (int b = 1; b <= 4; ++b) trialBlocks[b] = 0.0;  // the next four blocks moved onto the first
    const auto resultant = [](const std::vector<double>& angles) {
        cplx sum;
        for (double a : angles) sum += std::polar(1.0, rad(a));
        return sum;
    };
    const auto tone = [&](const std::vector<double>& blocks) {
        const cplx v = effect * (unbalance + resultant(blocks));
        return Tone{std::abs(v), deg(std::arg(v))};
    };
    const Tone v0 = tone(initialBlocks), v1 = tone(trialBlocks);
    const cplx alpha = (v1.Vector() - v0.Vector()) / (resultant(trialBlocks) - resultant(initialBlocks));
    const cplx wanted = resultant(trialBlocks) - v1.Vector() / alpha;

    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", speed, {v0});
        const fs::path disk = work / "QM8_DISC" / "QM7balancer";
        fs::create_directories(disk);
        k2210::BalancerSettings setup = k2210::setup_with_default_units(k2210::BalancerSettings{}, false);
        setup.image = 4;
        setup.correctionWeights = 2;
        setup.slidingBlocksNumber = count;
        ASSERT_EQ(k2210::ProjectBalancer::CreateProjectFile(host::wide_path(disk.string()), L"Blocks", setup), 0);
        std::ofstream(disk / "Blocks.import");
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    ASSERT_TRUE(j.Touch(L"Balancer"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    ASSERT_TRUE(j.DoubleTouch(L"Blocks"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Sliding Blocks Number"); }, 20s, "the basic settings"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the initial run"));
    // The blocks each row shows: "Sliding Block <n>:" and the angle right of it.
    const auto shown_blocks = [&] {
        std::map<int, double> out;
        for (const ScreenText& t : j.Texts()) {
            int block = 0;
            if (std::swscanf(t.text.c_str(), L"Sliding Block %d:", &block) != 1 || t.text.find(L'-') != std::wstring::npos)
                continue;
            if (const std::optional<double> a = value_right_of(j, t.text)) out[block] = *a;
        }
        return out;
    };
    const auto enter_blocks = [&](const std::vector<double>& angles) {
        if (!j.PressKey(L"Enter Sliding Blocks Angles")) return false;
        for (double a : angles) {
            j.Type(number_text(a));
            j.Key(VK_RETURN);
        }
        return j.WaitFor(
            [&] {
                const std::map<int, double> shown = shown_blocks();
                return shown.count(1) && std::abs(angle_diff(shown.at(1), angles[0])) < 0.05 && shown.count(2) &&
                       std::abs(angle_diff(shown.at(2), angles[1])) < 0.05;
            },
            20s, "the block angles shown");
    };
    ASSERT_NO_FATAL_FAILURE(SlidingBlockRunsToTheResult(j, enter_blocks, initialBlocks, trialBlocks, speed, v1));
    ASSERT_TRUE(j.Settled());
    j.Step("first blocks");
    std::map<int, double> blocks = shown_blocks();
    ASSERT_FALSE(blocks.empty()) << j.ScreenSummary();
    EXPECT_LT(blocks.size(), static_cast<std::size_t>(count)) << "all blocks on one page: " << j.ScreenSummary();
    for (int page = 0; page < count && blocks.size() < static_cast<std::size_t>(count); ++page) {
        const int last = blocks.rbegin()->first;
        j.Key(VK_RIGHT);
        ASSERT_TRUE(j.WaitFor([&] { const auto now = shown_blocks(); return !now.empty() && now.begin()->first > last - 1 && now.rbegin()->first > last; },
                              20s, "the next page of blocks"));
        j.Step("blocks page " + std::to_string(page + 2));
        for (const auto& [block, angle] : shown_blocks()) blocks[block] = angle;
    }
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(count)) << j.ScreenSummary();
    std::vector<double> angles;
    for (const auto& b : blocks) angles.push_back(b.second);
    const cplx got = resultant(angles);
    EXPECT_NEAR(std::abs(got), std::abs(wanted), 0.02 + 0.005 * std::abs(wanted));
    EXPECT_NEAR(angle_diff(deg(std::arg(got)), deg(std::arg(wanted))), 0.0, 0.5);
    // Left goes back to the first page.
    for (int page = 0; page < count && !shown_blocks().count(1); ++page) {
        j.Key(VK_LEFT);
        ASSERT_TRUE(j.Settled());
    }
    EXPECT_TRUE(shown_blocks().count(1)) << j.ScreenSummary();

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The 2x2 influence-coefficient solution: the weights C with A·C = -W, A[i][j] the effect of
// plane j's weight at plane i's point.
std::pair<cplx, cplx> two_plane_correction(const cplx a[2][2], const cplx w[2]) {
    const cplx det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    return {-(a[1][1] * w[0] - a[0][1] * w[1]) / det, -(a[0][0] * w[1] - a[1][0] * w[0]) / det};
}

// One plane, the trial weight removed: the correction weight on the screen and in both reports
// is -T·V0/(V1-V0) of the vectors played.
TEST_P(JourneyFieldBalancer, OnePlaneFromTheInitialRunToTheReports) {
    const double speed = 24.75;
    const Tone initial{7.0, 30.0}, trial{10.0, 100.0};
    const double trialMass = 10.0, trialAngle = 0.0;
    const cplx t = std::polar(trialMass, rad(trialAngle));
    const cplx correction = -t * initial.Vector() / (trial.Vector() - initial.Vector());
    const double mass = std::abs(correction), angle = deg(std::arg(correction));

    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", speed, {initial});
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());

    // The balancer, a new project, its settings as they come.
    ASSERT_TRUE(NewProject(j, L"Balancer", L"Rotor"));
    j.Step("basic settings");
    ASSERT_TRUE(j.PressKey(L"Save"));

    // The initial run.
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the initial run"));
    j.Step("initial run");
    ASSERT_TRUE(Measure(j, "initial run measured"));

    // The trial run: the trial weight entered, the rotor then vibrating with it.
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Trial Run") && j.ShowsKey(L"START"); }, 20s, "the trial run"));
    ASSERT_TRUE(EnterTrialWeight(j, trialMass, trialAngle));
    play(j.DataFolder(), speed, {trial});
    ASSERT_TRUE(Measure(j, "trial run measured"));

    // The result: the notice first, then the correction weight.
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitForText(L"Remove trial weight!"));
    j.Step("remove the trial weight");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Remove trial weight!") && j.Shows(L"Correction Weight 1"); }, 20s,
                          "the correction weight"));
    j.Step("correction weight");
    const std::optional<double> shownMass = value_right_of(j, L"Mass:"), shownAngle = value_right_of(j, L"Angle:");
    ASSERT_TRUE(shownMass && shownAngle) << j.ScreenSummary();
    EXPECT_NEAR(*shownMass, mass, mass * 0.005) << j.ScreenSummary();
    EXPECT_NEAR(angle_diff(*shownAngle, angle), 0.0, 0.5) << *shownAngle << " for " << angle;

    // The reports on the data disk.
    const fs::path protocols = j.WorkFolder() / "QM8_DISC" / "QM7balancer_protocol";
    ASSERT_TRUE(SaveReport(j, L"Balancing Report (csv)"));
    ASSERT_TRUE(fs::exists(protocols / "Rotor.csv"));
    const std::vector<std::string> row = csv_row(read_all(protocols / "Rotor.csv"), "correction weight 1", "plane 1");
    ASSERT_GE(row.size(), 4u) << read_all(protocols / "Rotor.csv");
    EXPECT_NEAR(std::stod(row[1]), mass, mass * 0.005);
    EXPECT_EQ(row[2], "g");
    EXPECT_NEAR(angle_diff(std::stod(row[3]), angle), 0.0, 0.5);

    ASSERT_TRUE(SaveReport(j, L"Balancing Report"));
    ASSERT_TRUE(fs::exists(protocols / "Rotor.rtf"));
    // Plain characters stand as themselves in the file, so that a reader without Unicode reads them.
    const std::string rtf = read_all(protocols / "Rotor.rtf");
    for (const char* plain : {"Balancing Report", "Rotor", "Correction Weight 1"})
        EXPECT_NE(rtf.find(plain), std::string::npos) << plain;
    const std::string report = unrtf_text(protocols / "Rotor.rtf", j.WorkFolder());
    for (const char* wanted : {"Balancing Report", "Rotor", "Initial Run", "Trial Run", "Correction Weight 1", "mm/s RMS", " g,"})
        EXPECT_NE(report.find(wanted), std::string::npos) << wanted << " in\n" << report;
    EXPECT_EQ(report.find("\\u"), std::string::npos) << report;

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// One plane with "Remove Trial Weight" set to no: the notice after the trial run says to keep
// the trial weight, and the correction weight goes on beside it, so it answers the vibration of
// the trial run: -T·V1/(V1-V0) of the vectors played.
TEST_P(JourneyFieldBalancer, OnePlaneTrialWeightKept) {
    const double speed = 24.75;
    const Tone initial{7.0, 30.0}, trial{10.0, 100.0};
    const double trialMass = 10.0;
    const cplx correction = -trialMass * trial.Vector() / (trial.Vector() - initial.Vector());
    const double mass = std::abs(correction), angle = deg(std::arg(correction));

    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", speed, {initial});
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    ASSERT_TRUE(NewProject(j, L"Balancer", L"Kept"));
    // The row by the keypad: as many Downs as rows above it (the dialog opens on its first), its
    // list opening on "yes".
    const std::wstring row = Layout() == 2 ? L"Remove Trial Weight" : L"Remove Trial Weight:";
    const std::optional<ScreenText> label = j.FindText([&](const ScreenText& t) { return t.text == row; });
    ASSERT_TRUE(label.has_value()) << j.ScreenSummary();
    int above = 0;
    for (const ScreenText& t : j.Texts())
        if (t.rect.left == label->rect.left && t.rect.top < label->rect.top) ++above;
    for (int i = 0; i < above; ++i) j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return text_beside(j, row) == L"no"; }, 20s, "the trial weight kept"));
    j.Step("trial weight kept");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the initial run"));
    ASSERT_TRUE(Measure(j, "initial run measured"));
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Trial Run") && j.ShowsKey(L"START"); }, 20s, "the trial run"));
    ASSERT_TRUE(EnterTrialWeight(j, trialMass, 0.0));
    play(j.DataFolder(), speed, {trial});
    ASSERT_TRUE(Measure(j, "trial run measured"));

    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitForText(L"Keep trial weight!"));
    EXPECT_FALSE(j.ShowsPart(L"Remove trial weight")) << j.ScreenSummary();
    j.Step("keep the trial weight");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Keep trial weight!") && j.Shows(L"Correction Weight 1"); }, 20s,
                          "the correction weight"));
    j.Step("correction weight");
    // The exit key says "Close Project"; the back key beside it says "Close", not the same again.
    {
        const std::vector<ScreenText> texts = j.Texts();
        EXPECT_LE(std::count_if(texts.begin(), texts.end(), [](const ScreenText& t) { return t.text == L"Close Project"; }),
                  1)
            << j.ScreenSummary();
    }
    const std::optional<double> shownMass = value_right_of(j, L"Mass:"), shownAngle = value_right_of(j, L"Angle:");
    ASSERT_TRUE(shownMass && shownAngle) << j.ScreenSummary();
    EXPECT_NEAR(*shownMass, mass, mass * 0.005) << j.ScreenSummary();
    EXPECT_NEAR(angle_diff(*shownAngle, angle), 0.0, 0.5) << *shownAngle << " for " << angle;

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// Two planes through the initial run and both trial runs to the correction weights, the first
// trial weight kept on during the second trial run (`keepFirst`, the user's answer "Yes" to the
// question after the first) or removed (the answer "No"): the correction weights of both planes
// are the solution of the influence coefficients the three runs give, the effect of the second
// weight taken against the first trial run when the first weight stayed on, against the initial
// run when it came off. Then the trim run after the correction is mounted.
void JourneyFieldBalancer::TwoPlanesToTheTrimRun(bool keepFirst) {
    const double speed = 24.75;
    // The rotor: mV per gram of each plane's weight (columns) at each plane's point (rows), its
    // unbalance in grams, and what is left after the correction is mounted.
    const cplx rotor[2][2] = {{std::polar(0.6, rad(25)), std::polar(0.25, rad(-70))},
                              {std::polar(0.2, rad(140)), std::polar(0.5, rad(60))}};
    const cplx unbalance[2] = {std::polar(9.0, rad(50)), std::polar(6.0, rad(-120))};
    const cplx leftOver[2] = {std::polar(1.5, rad(200)), std::polar(0.8, rad(10))};
    const cplx trial[2] = {std::polar(10.0, rad(0)), std::polar(12.0, rad(90))};
    const auto vibration = [&](const cplx m[2]) {
        std::vector<Tone> out;
        for (int p = 0; p < 2; ++p) {
            const cplx v = rotor[p][0] * m[0] + rotor[p][1] * m[1];
            out.push_back({std::abs(v), deg(std::arg(v))});
        }
        return out;
    };
    const cplx run0[2] = {unbalance[0], unbalance[1]};
    const cplx run1[2] = {unbalance[0] + trial[0], unbalance[1]};
    // The second trial run: the first weight still on, or taken off.
    const cplx run2[2] = {unbalance[0] + (keepFirst ? trial[0] : cplx{}), unbalance[1] + trial[1]};
    const std::vector<Tone> v0 = vibration(run0), v1 = vibration(run1), v2 = vibration(run2);

    // What the user's sheet of paper gives from the vectors played.
    cplx effect[2][2];
    for (int p = 0; p < 2; ++p) {
        effect[p][0] = (v1[p].Vector() - v0[p].Vector()) / trial[0];
        effect[p][1] = (v2[p].Vector() - (keepFirst ? v1 : v0)[p].Vector()) / trial[1];
    }
    const cplx w0[2] = {v0[0].Vector(), v0[1].Vector()};
    const auto [c1, c2] = two_plane_correction(effect, w0);
    const cplx correction[2] = {c1, c2};

    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", speed, v0);
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    ASSERT_TRUE(NewProject(j, L"Balancer", L"Fan"));
    j.Key(VK_RETURN);
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    // The large layout's rows carry no colon.
    ASSERT_TRUE(j.WaitFor([&] { return value_right_of(j, L"Planes") == 2 || value_right_of(j, L"Planes:") == 2; }, 20s,
                          "two planes"));
    j.Step("basic settings");
    // Point B on the channel it is measured on: the signal's second channel.
    std::optional<double> pointB = value_right_of(j, L"Point B Channel:");
    if (!pointB) pointB = value_right_of(j, L"Point B Channel");
    EXPECT_EQ(pointB, 2.0) << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the initial run"));
    ASSERT_TRUE(MeasureAll(j, "initial run measured", 2));
    const std::vector<double> amp0 = values_right_of_each(j, L"Amplitude:"), phase0 = values_right_of_each(j, L"Phase:");
    ASSERT_EQ(amp0.size(), 2u) << j.ScreenSummary();
    ASSERT_EQ(phase0.size(), 2u) << j.ScreenSummary();

    // Trial run 1; after it the question whether its weight stays on for the next.
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Trial Run 1") && j.ShowsKey(L"START"); }, 20s, "trial run 1"));
    ASSERT_TRUE(EnterTrialWeight(j, std::abs(trial[0]), deg(std::arg(trial[0]))));
    play(j.DataFolder(), speed, v1);
    ASSERT_TRUE(MeasureAll(j, "trial run 1 measured", 2,
                           L"Temporarily keep trial weight in plane 1 also during measurement with trial weight in plane 2?",
                           keepFirst ? L"Yes" : L"No"));

    // Trial run 2 with plane 2's weight on (and plane 1's, when kept).
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Trial Run 2") && j.ShowsKey(L"START"); }, 20s, "trial run 2"));
    ASSERT_TRUE(EnterTrialWeight(j, std::abs(trial[1]), deg(std::arg(trial[1]))));
    play(j.DataFolder(), speed, v2);
    ASSERT_TRUE(MeasureAll(j, "trial run 2 measured", 2));

    // The result: the weights still on come off now, then the correction weights.
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Remove trial weight from plane 2!"); }, 20s, "the notice"));
    EXPECT_EQ(j.ShowsPart(L"Remove trial weight from plane 1!"), keepFirst) << j.ScreenSummary();
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.ShowsPart(L"Remove trial weight from") && j.ShowsPart(L"Correction Weight"); },
                          20s, "the correction weights"));
    j.Step("correction weights");
    const auto expect_weights = [&](const cplx wanted[2], const std::string& what) {
        const std::vector<double> masses = values_right_of_each(j, L"Mass:"), angles = values_right_of_each(j, L"Angle:");
        ASSERT_EQ(masses.size(), 2u) << what << '\n' << j.ScreenSummary();
        ASSERT_EQ(angles.size(), 2u) << what << '\n' << j.ScreenSummary();
        for (int p = 0; p < 2; ++p) {
            EXPECT_NEAR(masses[p], std::abs(wanted[p]), std::abs(wanted[p]) * 0.005) << what << " plane " << p + 1;
            EXPECT_NEAR(angle_diff(angles[p], deg(std::arg(wanted[p]))), 0.0, 0.5) << what << " plane " << p + 1;
        }
    };
    expect_weights(correction, "correction weights");

    // Both reports read back: the correction weight of each plane as the screen shows it.
    const std::vector<double> shownMasses = values_right_of_each(j, L"Mass:"),
                              shownAngles = values_right_of_each(j, L"Angle:");
    ASSERT_EQ(shownMasses.size(), 2u);
    ASSERT_EQ(shownAngles.size(), 2u);
    const fs::path protocols = j.WorkFolder() / "QM8_DISC" / "QM7balancer_protocol";
    ASSERT_TRUE(SaveReport(j, L"Balancing Report (csv)"));
    const std::string csv = read_all(protocols / "Fan.csv");
    for (int p = 0; p < 2; ++p) {
        const std::vector<std::string> row = csv_row(csv, "correction weight 1", "plane " + std::to_string(p + 1));
        ASSERT_GE(row.size(), 4u) << csv;
        EXPECT_NEAR(std::stod(row[1]), shownMasses[p], std::abs(shownMasses[p]) * 0.005) << "csv plane " << p + 1;
        EXPECT_EQ(row[2], "g");
        EXPECT_NEAR(angle_diff(std::stod(row[3]), shownAngles[p]), 0.0, 0.5) << "csv plane " << p + 1;
    }
    ASSERT_TRUE(SaveReport(j, L"Balancing Report"));
    const std::string report = unrtf_text(protocols / "Fan.rtf", j.WorkFolder());
    const std::vector<std::pair<double, double>> written = weights_after(report, "Correction Weight 1");
    ASSERT_GE(written.size(), 2u) << report;
    for (int p = 0; p < 2; ++p) {
        EXPECT_NEAR(written[p].first, shownMasses[p], std::abs(shownMasses[p]) * 0.005) << "rtf plane " << p + 1;
        EXPECT_NEAR(angle_diff(written[p].second, shownAngles[p]), 0.0, 0.5) << "rtf plane " << p + 1 << '\n' << report;
    }
    // Both planes' figures of that section are the initial unbalance.
    const std::string section = report.substr(0, report.find("Correction Run 1"));
    EXPECT_NE(section.find("Plane 2 (Init. Unbalance&Quality)"), std::string::npos) << report;
    EXPECT_EQ(section.find("Res. Unbalance"), std::string::npos) << report;

    // The trim run: the correction mounted, the rotor with what is left over. Its vibration read
    // against the initial run's (the unit's scale and phase cancel out), then the trim weights.
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Correction Run 1") && j.ShowsKey(L"START"); }, 20s, "the trim run"));
    const cplx mounted[2] = {unbalance[0] + correction[0] + leftOver[0], unbalance[1] + correction[1] + leftOver[1]};
    const std::vector<Tone> v3 = vibration(mounted);
    play(j.DataFolder(), speed, v3);
    ASSERT_TRUE(MeasureAll(j, "trim run measured", 2));
    const std::vector<double> amp3 = values_right_of_each(j, L"Amplitude:"), phase3 = values_right_of_each(j, L"Phase:");
    ASSERT_EQ(phase3.size(), 2u) << j.ScreenSummary();
    for (int p = 0; p < 2; ++p) {
        // The display rounds to 3 digits; the ratio keeps that tolerance.
        const double ratio = v3[p].mv / v0[p].mv;
        EXPECT_NEAR(amp3[p] / amp0[p], ratio, ratio * 0.01) << "residual of plane " << p + 1;
        EXPECT_NEAR(angle_diff(phase3[p] - phase0[p], v3[p].phase - v0[p].phase), 0.0, 0.5) << "residual phase " << p + 1;
    }
    cplx effectBack[2][2];
    std::copy(&effect[0][0], &effect[0][0] + 4, &effectBack[0][0]);
    const cplx w3[2] = {v3[0].Vector(), v3[1].Vector()};
    const auto [t1, t2] = two_plane_correction(effectBack, w3);
    const cplx trim[2] = {t1, t2};
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Mass and position of correction weight") && j.ShowsPart(L"Correction Weight 2"); },
                          20s, "the trim weights"));
    j.Step("trim weights");
    expect_weights(trim, "trim weights");

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

TEST_P(JourneyFieldBalancer, TwoPlanesFirstTrialWeightKeptThenTrimRun) { TwoPlanesToTheTrimRun(true); }

TEST_P(JourneyFieldBalancer, TwoPlanesTrialWeightRemovedThenTrimRun) { TwoPlanesToTheTrimRun(false); }

INSTANTIATE_TEST_SUITE_P(, JourneyFieldBalancer, ::testing::Values(0, 1, 2), layout_name);

// The advanced balancer on two planes and three points, each point on a channel of its own:
// the runs on a rotor whose influence coefficients and unbalance the journey knows, so that
// the weights of the solution are the unbalance turned round. The module is on the launcher of
// the large layout only (the small layouts' launchers leave it out); there the instrument opens
// it by its start setting.
class JourneyAdvancedBalancer : public JourneyFieldBalancer {
protected:
    // The start to the module's project list: from the launcher on the large layout, by the
    // start setting on the others.
    JourneyOptions Options() const {
        JourneyOptions o = JourneyOptions::ForLayout(Layout());
        if (Layout() != 2) o.open = L"advanced balancer";
        return o;
    }
    bool ReachProjectList(Journey& j) const {
        if (Layout() != 2) return j.ReachLauncher(L"Project List");
        if (!j.ReachLauncher() || !j.Touch(L"Advanced Balancer")) return false;
        j.Key(VK_RETURN);
        return j.WaitForText(L"Project List");
    }
    // A new project "Shaft" made by the project menu and opened: its first settings show.
    bool NewShaft(Journey& j) const {
        if (!OpenMenu(j, L"Project") || !j.DoubleTouch(L"New") || !j.WaitForText(L"Enter the name.")) return false;
        j.Type(L"Shaft");
        j.Key(VK_RETURN);
        if (!j.WaitFor([&] { return j.Shows(L"Shaft") && !j.Shows(L"Enter the name."); }, 60s, "the new project"))
            return false;
        j.Key(VK_RETURN);
        return j.WaitForText(L"Basic Settings");
    }
};

TEST_P(JourneyAdvancedBalancer, TwoPlanesThreePointsToTheSolution) {
    const double speed = 24.75;
    // mV per gram of each plane (columns) at each point (rows), and the unbalance in grams.
    const cplx a[3][2] = {{std::polar(0.5, rad(20)), std::polar(0.2, rad(-60))},
                          {std::polar(0.3, rad(110)), std::polar(0.6, rad(45))},
                          {std::polar(0.25, rad(-150)), std::polar(0.35, rad(170))}};
    const cplx unbalance[2] = {std::polar(8.0, rad(40)), std::polar(12.0, rad(-100))};
    const double trialMass = 10.0;
    const auto tones = [&](int trialPlane) {
        std::vector<Tone> out;
        for (int p = 0; p < 3; ++p) {
            cplx v = a[p][0] * unbalance[0] + a[p][1] * unbalance[1];
            if (trialPlane >= 0) v += a[p][trialPlane] * trialMass;
            out.push_back({std::abs(v), deg(std::arg(v))});
        }
        return out;
    };

    JourneyOptions o = Options();
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", speed, tones(-1));
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(ReachProjectList(j));
    j.Step("project list");
    ASSERT_TRUE(NewShaft(j));

    // Two planes, three points on the channels 1, 2 and 3; each row's list opens on its value.
    const auto choose = [&](const std::wstring& row, int downs, double wanted) {
        j.Key(VK_RETURN);
        for (int i = 0; i < downs; ++i) j.Key(VK_DOWN);
        j.Key(VK_RETURN);
        // The soft keys' layouts end the rows' labels in a colon.
        return j.WaitFor([&] { return value_right_of(j, row) == wanted || value_right_of(j, row + L":") == wanted; }, 20s,
                         host::to_utf8(row) + " set");
    };
    ASSERT_TRUE(choose(L"Planes", 1, 2));
    j.Key(VK_DOWN);
    ASSERT_TRUE(choose(L"Points", 1, 3));
    for (int i = 0; i < 5; ++i) j.Key(VK_DOWN);
    ASSERT_TRUE(choose(L"Point B - Channel", 1, 2));
    j.Key(VK_DOWN);
    ASSERT_TRUE(choose(L"Point C - Channel", 2, 3));
    j.Step("basic settings");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Planes") && !j.Shows(L"Planes:"); }, 20s, "the basic settings saved"));
    j.Step("units");
    ASSERT_TRUE(j.ShowsPart(L"Units Settings")) << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the initial run"));
    ASSERT_TRUE(j.Settled());
    j.Step("initial run");
    // The units dialog's subtitle left the status line with the dialog.
    EXPECT_FALSE(j.ShowsPart(L"Units Settings")) << j.ScreenSummary();
    const auto measure = [&](const std::string& run) {
        if (!j.PressKey(L"START")) return false;
        if (!j.WaitFor([&] { return j.ShowsKey(L"STOP"); }, 60s, run + ": STOP while measuring")) return false;
        const std::wstring keep = L"Temporarily keep trial weight";
        if (!j.WaitFor([&] { return j.ShowsPart(keep) || (j.ShowsKey(L"START") && row_values(j, L"Amplitude").size() == 3); },
                       90s, run + ": its end"))
            return false;
        if (j.ShowsPart(keep)) {
            // The trial weight comes off before the next plane's (the vectors played say so).
            j.Step(run + " keep the trial weight");
            if (!j.PressKey(L"No")) return false;
            if (!j.WaitFor([&] { return !j.ShowsPart(keep) && j.ShowsKey(L"START"); }, 20s, run + ": the question answered"))
                return false;
        }
        if (row_values(j, L"Amplitude").size() != 3) return false;
        j.Step(run);
        return true;
    };
    ASSERT_TRUE(measure("initial run measured"));
    // Each trial run: the trial weight in its plane at 0°, the rotor vibrating with it.
    for (int plane = 0; plane < 2; ++plane) {
        const std::wstring run = L"Trial Run " + std::to_wstring(plane + 1);
        const std::wstring prompt = L"Trial Weight in Plane " + std::to_wstring(plane + 1);
        j.Key(VK_DOWN);
        ASSERT_TRUE(
            j.WaitFor([&] { return j.Shows(run) && j.ShowsKey(L"Enter Trial Weight"); }, 20s, host::to_utf8(run)));
        ASSERT_TRUE(j.PressKey(L"Enter Trial Weight"));
        ASSERT_TRUE(j.WaitForText(prompt + L" Mass [g]"));
        j.Type(L"10");
        j.Key(VK_RETURN);
        ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(prompt + L" Mass [g]"); }, 20s, "the trial mass entered"));
        if (j.ShowsPart(prompt + L" Angle")) {
            j.Type(L"0");
            j.Key(VK_RETURN);
            ASSERT_TRUE(j.WaitFor([&] { return !j.ShowsPart(prompt + L" Angle"); }, 20s, "the trial angle entered"));
        }
        play(j.DataFolder(), speed, tones(plane));
        ASSERT_TRUE(measure("trial run " + std::to_string(plane + 1) + " measured"));
    }
    // The solution: the unbalance turned round, on both planes, as both solutions give it.
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitForText(L"Mass and position of correction weight"));
    j.Step("solution");
    for (const std::wstring solution : {L"L2", L"Linf"}) {
        const std::vector<double> masses = row_values(j, L"Mass " + solution + L" ["),
                                  angles = row_values(j, L"Angle " + solution + L" [");
        ASSERT_EQ(masses.size(), 2u) << j.ScreenSummary();
        ASSERT_EQ(angles.size(), 2u) << j.ScreenSummary();
        for (int plane = 0; plane < 2; ++plane) {
            const cplx correction = -unbalance[plane];
            EXPECT_NEAR(masses[plane], std::abs(correction), std::abs(correction) * 0.005) << plane;
            EXPECT_NEAR(angle_diff(angles[plane], deg(std::arg(correction))), 0.0, 0.5) << plane;
        }
    }

    // The text report on the data disk.
    ASSERT_TRUE(OpenMenu(j, L"Balancer"));
    ASSERT_TRUE(j.DoubleTouch(L"Balancing Report"));
    ASSERT_TRUE(j.WaitForText(L"Balancing Report saved"));
    j.Step("report");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Balancing Report saved"); }, 20s, "the notice closed"));
    std::optional<fs::path> report;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(j.WorkFolder() / "QM8_DISC", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().filename() == "Shaft.txt") report = it->path();
    ASSERT_TRUE(report.has_value()) << "no Shaft.txt on the data disk";
    const std::string text = read_all(*report);
    // The speed in the project's unit, the amplitudes with the detector the screen showed.
    char rpm[64];
    std::snprintf(rpm, sizeof rpm, "Balancing Speed: %.0f RPM", speed * 60.0);
    for (const std::string& wanted : {std::string(rpm), std::string("Points: 3"), std::string("Point C: "),
                                     std::string("mm/s RMS"), std::string("Plane 2: 12 g, +80.0")})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " in\n" << text;
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The window closed while a new project's first settings show: the program ends (the dialog's
// end used the project window the close had taken).
TEST_P(JourneyAdvancedBalancer, ClosingTheWindowDuringTheFirstSettingsEndsTheProgram) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(ReachProjectList(j));
    ASSERT_TRUE(NewShaft(j));
    j.Step("first settings");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyAdvancedBalancer, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
