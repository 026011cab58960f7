// The field balancer as a user balances a rotor with it: a new project, its
// initial run and trial run measured on the simulated unit, whose 1x vector the
// journey sets before each run (the "rotor" in front of the user), the
// correction weight read off the screen and off the reports on the data disk,
// each against the influence-coefficient solution of the vectors played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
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
    ASSERT_TRUE(j.ReachLauncher());

    // The balancer, a new project, its settings as they come.
    ASSERT_TRUE(j.Touch(L"Balancer"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    ASSERT_TRUE(OpenMenu(j, L"Project"));
    ASSERT_TRUE(j.DoubleTouch(L"New"));
    ASSERT_TRUE(j.WaitForText(L"Enter the name."));
    j.Type(L"Rotor");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Rotor") && !j.Shows(L"Enter the name."); }, 60s, "the new project"));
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
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Mass [g]"); }, 20s, "the trial mass asked for"));
    j.Step("trial mass");
    j.Type(L"10");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Angle"); }, 20s, "the trial angle asked for"));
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

// The advanced balancer on two planes and three points, each point on a channel of its own:
// the runs on a rotor whose influence coefficients and unbalance the journey knows, so that
// the weights of the solution are the unbalance turned round. The module is on the launcher of
// the large layout only (the small layouts' launchers leave it out), so it runs there.
class JourneyAdvancedBalancer : public JourneyFieldBalancer {};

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

    JourneyOptions o;
    if (Layout() != 2) o.layout = Layout();
    o.prepare = [&](const fs::path& work) {
        fs::create_directories(work / "data");
        play(work / "data", speed, tones(-1));
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    ASSERT_TRUE(j.Touch(L"Advanced Balancer"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    ASSERT_TRUE(OpenMenu(j, L"Project"));
    ASSERT_TRUE(j.DoubleTouch(L"New"));
    ASSERT_TRUE(j.WaitForText(L"Enter the name."));
    j.Type(L"Shaft");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Shaft") && !j.Shows(L"Enter the name."); }, 60s, "the new project"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"Basic Settings"));

    // Two planes, three points on the channels 1, 2 and 3; each row's list opens on its value.
    const auto choose = [&](const std::wstring& row, int downs, double wanted) {
        j.Key(VK_RETURN);
        for (int i = 0; i < downs; ++i) j.Key(VK_DOWN);
        j.Key(VK_RETURN);
        return j.WaitFor([&] { return value_right_of(j, row) == wanted; }, 20s, host::to_utf8(row) + " set");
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
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Planes"); }, 20s, "the basic settings saved"));
    std::printf("UNITS: %s\n", j.ScreenSummary().c_str());
    j.Step("units");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the initial run"));
    j.Step("initial run");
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
        ASSERT_TRUE(j.WaitFor([&] { return j.Shows(run) && j.ShowsKey(L"Edit Trial"); }, 20s, host::to_utf8(run)));
        ASSERT_TRUE(j.PressKey(L"Edit Trial"));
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

INSTANTIATE_TEST_SUITE_P(, JourneyAdvancedBalancer, ::testing::Values(2), layout_name);

}  // namespace
