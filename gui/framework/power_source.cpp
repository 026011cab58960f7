#include "gui/framework/power_source.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::shared_ptr<PowerSource>& installed() {
    static std::shared_ptr<PowerSource> source;
    return source;
}

// The file's first line without trailing blanks; empty when it cannot be read.
std::string first_line(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

bool read_int(const std::filesystem::path& file, int& value) {
    const std::string text = first_line(file);
    const char* end = text.data() + text.size();
    int v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty()) return false;
    value = v;
    return true;
}

}  // namespace

PowerStatus SysfsPowerSource::Read() {
    PowerStatus status;
    std::error_code ec;
    bool batteryRead = false;
    for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path dir = it->path();
        const std::string type = first_line(dir / "type");
        if (type == "Mains") {
            int online = 0;
            if (read_int(dir / "online", online) && online != 0) status.plugged = true;
        } else if (type == "Battery" && !batteryRead) {
            int present = 1;
            read_int(dir / "present", present);
            if (present == 0) continue;
            batteryRead = true;
            status.present = true;
            int capacity = 0;
            // A capacity outside 0..100 or unreadable: the level is not known.
            if (read_int(dir / "capacity", capacity) && capacity >= 0 && capacity <= 100) status.level = capacity;
            status.charging = first_line(dir / "status") == "Charging";
        }
    }
    return status;
}

std::shared_ptr<PowerSource> set_power_source(std::shared_ptr<PowerSource> source) {
    std::shared_ptr<PowerSource> before = std::move(installed());
    installed() = std::move(source);
    return before;
}

PowerSource& power_source() {
    static SysfsPowerSource system;
    return installed() ? *installed() : system;
}
