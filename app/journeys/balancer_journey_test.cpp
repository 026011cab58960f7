// The field balancer as a user balances a rotor with it: a new project, its
// initial run and trial run measured on the simulated unit, whose 1x vector the
// journey sets before each run (the "rotor" in front of the user), the
// correction weight read off the screen and off the reports on the data disk,
// each against the influence-coefficient solution of the vectors played.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/journeys/journey_test_util.h"
#include "host/codepage.h"

namespace {

namespace fs = std::filesystem;
using namespace journey_testing;
using cplx = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }
// An angle difference folded into -180..180.
double angle_diff(double a, double b) { return std::remainder(a - b, 360.0); }

bool contains(const ScreenText& t, const std::wstring& part) { return t.text.find(part) != std::wstring::npos; }
bool shows_part(Journey& j, const std::wstring& part) {
    return j.FindText([&](const ScreenText& t) { return contains(t, part); }).has_value();
}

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

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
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

class JourneyFieldBalancer : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }

    // The start's boxes answered as they come, until the launcher shows.
    static bool ReachLauncher(Journey& j) {
        const std::vector<std::wstring> boxes{L"runs in new user interface", L"of disc is full"};
        for (int box = 0; box < 4; ++box) {
            std::optional<std::wstring> shown;
            if (!j.WaitFor(
                    [&] {
                        shown.reset();
                        for (const std::wstring& b : boxes)
                            if (shows_part(j, b)) shown = b;
                        return shown || j.Shows(L"Bump Test");
                    },
                    60s, "the launcher or a box of the start"))
                return false;
            if (!shown) return true;
            j.Key(VK_RETURN);
            if (!j.WaitFor([&] { return !shows_part(j, *shown); }, 20s, "the box of the start to close")) return false;
        }
        return j.WaitForText(L"Bump Test");
    }

    // The module's menu: a key of the key panel named `panelKey` on layout 2, F5 on the soft keys.
    bool OpenMenu(Journey& j, const std::wstring& panelKey) const {
        if (Layout() == 2) return j.PressKey(panelKey);
        j.Key(VK_F5);
        return true;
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
};

// One plane, the trial weight removed: the correction weight on the screen and in both reports
// is -T·V0/(V1-V0) of the vectors played.
TEST_P(JourneyFieldBalancer, OnePlaneFromTheInitialRunToTheReports) {
    const double speed = 24.75;
    const Tone initial{7.0, 30.0}, trial{10.0, 100.0};
    const double trialMass = 10.0, trialAngle = 0.0;
    const cplx t = std::polar(trialMass, rad(trialAngle));
    const cplx correction = -t * initial.Vector() / (trial.Vector() - initial.Vector());
    const double mass = std::abs(correction), angle = deg(std::arg(correction));

    JourneyOptions o;
    if (Layout() != 2) o.layout = Layout();
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", speed, {initial});
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(ReachLauncher(j));

    // The balancer, a new project, its settings as they come.
    ASSERT_TRUE(j.Touch(L"Balancer"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    ASSERT_TRUE(OpenMenu(j, L"Project"));
    ASSERT_TRUE(j.DoubleTouch(L"New"));
    ASSERT_TRUE(j.WaitForText(L"Enter the name."));
    j.Type(L"Rotor");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Rotor") && !j.Shows(L"Enter the name."); }, 20s, "the new project"));
    j.Step("project list");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"Basic Settings"));
    j.Step("basic settings");
    ASSERT_TRUE(j.PressKey(L"Save"));

    // The initial run.
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Initial Run") && j.ShowsKey(L"START"); }, 20s, "the initial run"));
    j.Step("initial run");
    ASSERT_TRUE(Measure(j, "initial run measured"));

    // The trial run: the trial weight entered, the rotor then vibrating with it.
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Trial Run") && j.ShowsKey(L"START"); }, 20s, "the trial run"));
    ASSERT_TRUE(j.PressKey(L"Enter Trial Weight"));
    ASSERT_TRUE(j.WaitFor([&] { return shows_part(j, L"Mass [g]"); }, 20s, "the trial mass asked for"));
    j.Step("trial mass");
    j.Type(L"10");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return shows_part(j, L"Angle"); }, 20s, "the trial angle asked for"));
    j.Type(L"0");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return value_right_of(j, L"Mass:") == trialMass; }, 20s, "the trial mass shown"));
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
    ASSERT_TRUE(OpenMenu(j, L"Balancer"));
    ASSERT_TRUE(j.DoubleTouch(L"Balancing Report (csv)"));
    ASSERT_TRUE(j.WaitForText(L"Balancing Report saved"));
    ASSERT_TRUE(fs::exists(protocols / "Rotor.csv"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Balancing Report saved"); }, 20s, "the notice closed"));
    const std::vector<std::string> row = csv_row(read_all(protocols / "Rotor.csv"), "correction weight 1", "plane 1");
    ASSERT_GE(row.size(), 4u) << read_all(protocols / "Rotor.csv");
    EXPECT_NEAR(std::stod(row[1]), mass, mass * 0.005);
    EXPECT_EQ(row[2], "g");
    EXPECT_NEAR(angle_diff(std::stod(row[3]), angle), 0.0, 0.5);

    ASSERT_TRUE(OpenMenu(j, L"Balancer"));
    ASSERT_TRUE(j.DoubleTouch(L"Balancing Report"));
    ASSERT_TRUE(j.WaitForText(L"Balancing Report saved"));
    ASSERT_TRUE(fs::exists(protocols / "Rotor.rtf"));
    j.Step("reports written");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Balancing Report saved"); }, 20s, "the notice closed"));
    // Plain characters stand as themselves in the file, so that a reader without Unicode reads them.
    const std::string rtf = read_all(protocols / "Rotor.rtf");
    for (const char* plain : {"Balancing Report", "Rotor", "Correction Weight 1"})
        EXPECT_NE(rtf.find(plain), std::string::npos) << plain;
    const fs::path text = j.WorkFolder() / "report.txt";
    const std::string command = "unrtf --text '" + (protocols / "Rotor.rtf").string() + "' > '" + text.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string report = read_all(text);
    for (const char* wanted : {"Balancing Report", "Rotor", "Initial Run", "Trial Run", "Correction Weight 1", "mm/s RMS", " g,"})
        EXPECT_NE(report.find(wanted), std::string::npos) << wanted << " in\n" << report;
    EXPECT_EQ(report.find("\\u"), std::string::npos) << report;

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyFieldBalancer, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
