#include "app/journeys/analyser_steps.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace journey_testing {

namespace fs = std::filesystem;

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

std::optional<std::string> RunNumpy(const std::string& script, std::string* error) {
    // The distribution's Python first: a Python of a user's own may lack numpy.
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        const fs::path file = fs::temp_directory_path() / ("journey_reader_" + std::to_string(::getpid()) + ".py");
        {
            std::ofstream out(file, std::ios::trunc);
            out << script;
        }
        const std::string command = std::string(python) + " '" + file.string() + "' 2>&1";
        std::string output;
        int status = -1;
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char chunk[512];
            while (std::fgets(chunk, sizeof chunk, p)) output += chunk;
            status = ::pclose(p);
        }
        std::error_code ec;
        fs::remove(file, ec);
        if (status == 0) return output;
        if (error) *error = output;
        if (output.find("No module named 'numpy'") == std::string::npos) return std::nullopt;
    }
    return std::nullopt;
}

std::vector<fs::path> FilesEndingWith(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && name.size() >= extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        std::error_code e;
        return fs::last_write_time(a, e) < fs::last_write_time(b, e);
    });
    return found;
}

bool AnalyserSteps::OpenModuleMenu() {
    // By its caption on every layout: a user finds the menu by the key's name.
    return j_.PressKey(moduleKey_);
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
    // A spectrum's parameters show its line spacing; other kinds (a time signal, an overall value)
    // have none to wait for.
    if (df) {
        if (!j_.WaitFor([&] { return j_.NumberAfter(L"df = ").has_value(); }, kStep, "the measurement's parameters"))
            return false;
        *df = *j_.NumberAfter(L"df = ");
    } else if (!j_.WaitFor([&] { return j_.ShowsKey(L"Save") && !j_.Shows(kind); }, kStep,
                           "the measurement's parameters")) {
        return false;
    }
    j_.Step("measurement parameters");
    if (!j_.PressKey(L"Save")) return false;
    if (!j_.WaitFor([&] { return j_.ShowsKey(L"START"); }, kStep, "START beside the new measurement")) return false;
    j_.Step("ready");
    return true;
}

bool AnalyserSteps::StartAndRead(bool save) {
    if (!j_.PressKey(L"START")) return false;
    bool box = false;
    if (!j_.WaitFor(
            [&] {
                box = j_.Shows(L"Save data?");
                return box || Measuring();
            },
            2 * kStep, "the run, STOP showing"))
        return false;
    if (box) {
        j_.Step("save question");
        if (!j_.PressKey(save ? L"Yes" : L"No")) return false;
        if (!j_.WaitFor([&] { return Measuring(); }, 2 * kStep, "the run, STOP showing")) return false;
    }
    return j_.WaitFor([&] { return j_.NumberAfter(L"f=").has_value(); }, 2 * kStep, "the run's read-out");
}

bool AnalyserSteps::Stop() {
    if (!j_.PressKey(L"STOP")) return false;
    return j_.WaitFor([&] { return Idle(); }, kStep, "the run stopped by STOP");
}

bool AnalyserSteps::LeaveProject(bool save, bool* asked) {
    j_.Key(VK_ESCAPE);
    bool box = false;
    if (!j_.WaitFor(
            [&] {
                box = j_.Shows(L"Save data?");
                return box || j_.Shows(L"Project List");
            },
            kStep, "the project list or the question to save"))
        return false;
    if (asked) *asked = box;
    if (box) {
        j_.Step("save question");
        if (!j_.PressKey(save ? L"Yes" : L"No")) return false;
        if (!j_.WaitForText(L"Project List")) return false;
    }
    return true;
}

std::optional<fs::path> AnalyserSteps::Export(const std::wstring& item, const std::wstring& namePrompt,
                                              const std::string& extension) {
    const fs::path disk = j_.WorkFolder();
    const std::size_t before = FilesEndingWith(disk, extension).size();
    if (!j_.PressKey(L"Meas")) return std::nullopt;
    if (!j_.DoubleTouch(item)) return std::nullopt;
    if (!j_.WaitFor([&] { return j_.ShowsPart(namePrompt); }, kStep, "the export's name entry")) return std::nullopt;
    j_.Step("export name");
    j_.Key(VK_RETURN);
    std::vector<fs::path> files;
    if (!j_.WaitFor(
            [&] {
                files = FilesEndingWith(disk, extension);
                return files.size() > before && !j_.ShowsPart(namePrompt) && !j_.ShowsPart(L"Saving") &&
                       j_.ShowsKey(L"START");
            },
            kStep, "the exported " + extension + " file"))
        return std::nullopt;
    return files.back();
}

bool AnalyserSteps::RowEnabled(const std::wstring& text) {
    const auto row = j_.FindText([&](const ScreenText& t) { return t.text == text; });
    if (!row) return false;
    const int r = GetRValue(row->color), g = GetGValue(row->color), b = GetBValue(row->color);
    const bool grey = std::abs(r - g) < 16 && std::abs(g - b) < 16 && r >= 0x50 && r <= 0xD0;
    return !grey;
}

std::optional<double> AnalyserSteps::SpeedReading() {
    const auto t = j_.FindText([](const ScreenText& s) {
        return s.text.size() > 3 && s.text.ends_with(L" Hz") && std::iswdigit(s.text[0]);
    });
    if (!t) return std::nullopt;
    return std::wcstod(t->text.c_str(), nullptr);
}

}  // namespace journey_testing
