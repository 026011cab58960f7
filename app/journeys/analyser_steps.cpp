#include "app/journeys/analyser_steps.h"

#include <cwchar>
#include <fstream>
#include <sstream>

namespace journey_testing {

namespace fs = std::filesystem;

namespace {
bool contains(const ScreenText& t, const std::wstring& part) { return t.text.find(part) != std::wstring::npos; }
}  // namespace

bool ShowsPart(Journey& j, const std::wstring& part) {
    return j.FindText([&](const ScreenText& t) { return contains(t, part); }).has_value();
}

std::optional<double> NumberAfter(Journey& j, const std::wstring& key) {
    const auto t = j.FindText([&](const ScreenText& s) { return contains(s, key); });
    if (!t) return std::nullopt;
    const std::wstring rest = t->text.substr(t->text.find(key) + key.size());
    wchar_t* end = nullptr;
    const double v = std::wcstod(rest.c_str(), &end);
    if (end == rest.c_str()) return std::nullopt;
    return v;
}

std::optional<double> SignalFileSpeed(const fs::path& data) {
    std::ifstream in(data / "usb_unit_sim.cfg");
    std::string line;
    std::optional<double> speed;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, eq;
        if (!(words >> key >> eq) || key != "speed" || eq != "=") continue;
        double v = 0;
        while (words >> v) speed = v;
    }
    return speed;
}

void WriteSignalFile(const fs::path& data, const std::string& text) {
    // Whole or not at all: the unit reads the file when it changed.
    const fs::path file = data / "usb_unit_sim.cfg", part = data / "usb_unit_sim.cfg.new";
    {
        std::ofstream out(part, std::ios::trunc);
        out << text;
    }
    fs::rename(part, file);
}

bool ReachLauncher(Journey& j) {
    const std::wstring boxes[] = {L"runs in new user interface", L"of disc is full"};
    for (int answered = 0; answered < 4; ++answered) {
        std::wstring box;
        if (!j.WaitFor(
                [&] {
                    box.clear();
                    for (const std::wstring& b : boxes)
                        if (ShowsPart(j, b)) box = b;
                    return !box.empty() || j.Shows(L"Bump Test");
                },
                kStart, "the launcher or a box of the start"))
            return false;
        if (box.empty()) return true;
        j.Key(VK_RETURN);
        // That box gone; the next may follow at once.
        if (!j.WaitFor([&] { return !ShowsPart(j, box); }, kStep, "the box of the start to close")) return false;
    }
    return j.WaitForText(L"Bump Test");
}

bool AnalyserSteps::OpenModuleMenu() {
    if (layout_ == 2) return j_.PressKey(L"Project");
    j_.Key(VK_F5);
    return true;
}

bool AnalyserSteps::EnterAnalyser() {
    j_.Key(VK_RETURN);  // the launcher's first module
    if (!j_.WaitForText(L"Project List")) return false;
    j_.Step("analyser");
    return true;
}

bool AnalyserSteps::NewProject(const std::wstring& name) {
    if (!OpenModuleMenu()) return false;
    if (!j_.DoubleTouch(L"New")) return false;
    if (!j_.WaitForText(L"Enter the set name.")) return false;
    j_.Type(name);
    j_.Step("project name");
    j_.Key(VK_RETURN);
    if (!j_.WaitFor([&] { return j_.Shows(name) && !j_.Shows(L"Enter the set name."); }, kStep,
                    "the new project's set in its list"))
        return false;
    j_.Key(VK_RETURN);  // the new project's set
    if (!j_.WaitFor([&] { return j_.ShowsKey(L"Meas") && j_.Shows(L"Actual"); }, kStep, "the empty set")) return false;
    j_.Step("empty set");
    return true;
}

bool AnalyserSteps::NewBasicMeasurement(const std::wstring& kind, double* df) {
    if (!j_.PressKey(L"Meas")) return false;
    if (!j_.WaitForText(L"New Basic")) return false;
    j_.Step("measurement menu");
    if (!j_.DoubleTouch(L"New Basic")) return false;
    if (!j_.WaitForText(kind)) return false;
    if (!j_.DoubleTouch(kind)) return false;
    if (!j_.WaitFor([&] { return NumberAfter(j_, L"df = ").has_value(); }, kStep, "the measurement's parameters"))
        return false;
    if (df) *df = *NumberAfter(j_, L"df = ");
    j_.Step("measurement parameters");
    if (!j_.PressKey(L"Save")) return false;
    if (!j_.WaitFor([&] { return j_.ShowsKey(L"START"); }, kStep, "START beside the new measurement")) return false;
    j_.Step("ready");
    return true;
}

bool AnalyserSteps::StartAndRead() {
    if (!j_.PressKey(L"START")) return false;
    if (!j_.WaitFor([&] { return Measuring(); }, 2 * kStep, "the run, STOP showing")) return false;
    return j_.WaitFor([&] { return NumberAfter(j_, L"f=").has_value(); }, 2 * kStep, "the run's read-out");
}

bool AnalyserSteps::Stop() {
    if (!j_.PressKey(L"STOP")) return false;
    return j_.WaitFor([&] { return Idle(); }, kStep, "the run stopped by STOP");
}

}  // namespace journey_testing
