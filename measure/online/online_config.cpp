#include "measure/online/online_config.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <tuple>
#include <variant>

#include "core/text/encoding.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/base/stream_file_text.h"
#include "host/last_error.h"
#include "platform/config/config.h"
#include "platform/settings/online_names.h"

namespace on = names::online;

RegulatorSettings::RegulatorSettings()
    : allReadings(false),
      checkHeads(true),
      shortDynamicMaxSamples(4096),
      staticsIntervalSave(21600),
      shortDynamicsIntervalSave(21600),
      longDynamicsIntervalSave(21600),
      adaptive(true),
      intervalCheckChanges(21600),
      intervalCheckRunups(86400),
      min("\xC2\xB5m,5;mm/s,0.5;g,0.3;mV,5;Hz,0.01"),
      rel("0.05,0.1,0.2,0.5"),
      abs("\xC2\xB5m,10;mm/s,0.3;g,0.5;mV,5;Hz,0.5"),
      nMaxAbs(50),
      nMaxRel(0.15),
      nMinRel(0.3),
      signsRel(0.2),
      runupsMax(5),
      runupsMin(2),
      log(0),
      logLines(5000),
      param(1),
      summaryIntervalSec(86400),
      delayAfterMinSec(0),
      alwaysSaveFirstAfterCondition(false),
      minIntervalSec(0) {}

namespace {

using Member = std::variant<bool RegulatorSettings::*, std::int32_t RegulatorSettings::*,
                            std::int64_t RegulatorSettings::*, double RegulatorSettings::*,
                            std::string RegulatorSettings::*>;

// The regulator keys in reading order, each with the field it sets.
struct RegulatorKey {
    const wchar_t* key;
    Member member;
};

const RegulatorKey kRegulatorTable[] = {
    {on::kRegulatorKeys[0], &RegulatorSettings::allReadings},
    {on::kRegulatorKeys[1], &RegulatorSettings::checkHeads},
    {on::kRegulatorKeys[2], &RegulatorSettings::shortDynamicMaxSamples},
    {on::kRegulatorKeys[3], &RegulatorSettings::staticsIntervalSave},
    {on::kRegulatorKeys[4], &RegulatorSettings::shortDynamicsIntervalSave},
    {on::kRegulatorKeys[5], &RegulatorSettings::longDynamicsIntervalSave},
    {on::kRegulatorKeys[6], &RegulatorSettings::adaptive},
    {on::kRegulatorKeys[7], &RegulatorSettings::intervalCheckChanges},
    {on::kRegulatorKeys[8], &RegulatorSettings::intervalCheckRunups},
    {on::kRegulatorKeys[9], &RegulatorSettings::min},
    {on::kRegulatorKeys[10], &RegulatorSettings::rel},
    {on::kRegulatorKeys[11], &RegulatorSettings::abs},
    {on::kRegulatorKeys[12], &RegulatorSettings::nMaxAbs},
    {on::kRegulatorKeys[13], &RegulatorSettings::nMaxRel},
    {on::kRegulatorKeys[14], &RegulatorSettings::nMinRel},
    {on::kRegulatorKeys[15], &RegulatorSettings::signsRel},
    {on::kRegulatorKeys[16], &RegulatorSettings::runupsMax},
    {on::kRegulatorKeys[17], &RegulatorSettings::runupsMin},
    {on::kRegulatorKeys[18], &RegulatorSettings::log},
    {on::kRegulatorKeys[19], &RegulatorSettings::logLines},
    {on::kRegulatorKeys[20], &RegulatorSettings::param},
    {on::kRegulatorKeys[21], &RegulatorSettings::summaryIntervalSec},
    {on::kRegulatorKeys[22], &RegulatorSettings::delayAfterMinSec},
    {on::kRegulatorKeys[23], &RegulatorSettings::alwaysSaveFirstAfterCondition},
    {on::kRegulatorKeys[24], &RegulatorSettings::minIntervalSec},
};

std::wstring trim(const std::wstring& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::iswspace(s[a])) ++a;
    while (b > a && std::iswspace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// Values longer than the profile reader's buffer were always cut there.
constexpr std::size_t kMaxValueChars = 1023;

std::wstring find_value(const Tools::Config& file, const wchar_t* section, const wchar_t* key,
                        const std::wstring& def) {
    std::wstring v = file.Find(section, key, def);
    if (v.size() > kMaxValueChars) v.resize(kMaxValueChars);
    return v;
}

bool read_text(const Tools::Config& file, const wchar_t* section, const wchar_t* key, std::wstring& out) {
    out = trim(find_value(file, section, key, L""));
    return !out.empty();
}

// A whole-text integer; false keeps the caller's value.
bool parse_int(const std::wstring& text, std::int64_t& out) {
    if (text.empty()) return false;
    errno = 0;
    wchar_t* end = nullptr;
    const long long v = std::wcstoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != 0) return false;
    out = v;
    return true;
}

bool parse_double(const std::wstring& text, double& out) {
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    const double v = std::wcstod(text.c_str(), &end);
    if (end == text.c_str() || *end != 0) return false;
    out = v;
    return true;
}

template <class T>
void read_int_key(const Tools::Config& file, const wchar_t* section, const wchar_t* key, T& field) {
    std::wstring text;
    std::int64_t v = 0;
    if (!read_text(file, section, key, text) || !parse_int(text, v)) return;
    if constexpr (std::is_same_v<T, bool>) field = v != 0;
    else if constexpr (std::is_same_v<T, std::int32_t>) {
        if (v < INT32_MIN || v > INT32_MAX) return;
        field = static_cast<std::int32_t>(v);
    } else field = v;
}

// Every key of one save goes into one image of the file, written by one safe
// replace: a kill leaves the old file or the new one, never a mix of both.
bool save_whole(Tools::Config& file) { return file.Save(); }

std::wstring number_text(double v) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.17g", v);
    return text;
}

}  // namespace

void write_regulator_settings(Tools::Config& file, const wchar_t* section, const RegulatorSettings& settings) {
    for (const RegulatorKey& k : kRegulatorTable) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(settings.*member)>;
                const T& field = settings.*member;
                std::wstring text;
                if constexpr (std::is_same_v<T, std::string>) text = host::from_utf8(field);
                else if constexpr (std::is_same_v<T, double>) text = number_text(field);
                else if constexpr (std::is_same_v<T, bool>) text = field ? L"1" : L"0";
                else text = std::to_wstring(field);
                file.SetValue(section, k.key, text);
            },
            k.member);
    }
}

bool write_regulator_settings(const std::wstring& file, const wchar_t* section, const RegulatorSettings& settings) {
    Tools::Config config(file);
    write_regulator_settings(config, section, settings);
    return save_whole(config);
}

void read_regulator_settings(const std::wstring& file, const wchar_t* section, RegulatorSettings& settings) {
    const Tools::Config config(file);
    read_regulator_settings(config, section, settings);
}

void read_regulator_settings(const Tools::Config& file, const wchar_t* section, RegulatorSettings& settings) {
    for (const RegulatorKey& k : kRegulatorTable) {
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(settings.*member)>;
                T& field = settings.*member;
                if constexpr (std::is_same_v<T, std::string>) {
                    const std::wstring def = host::from_utf8(field);
                    field = k2210::to_utf8(CString(find_value(file, section, k.key, def).c_str()));
                } else if constexpr (std::is_same_v<T, double>) {
                    std::wstring text;
                    double v = 0.0;
                    if (read_text(file, section, k.key, text) && parse_double(text, v)) field = v;
                } else {
                    read_int_key(file, section, k.key, field);
                }
            },
            k.member);
    }
}

std::vector<std::string> split_peer_list(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    for (char c : text + ",") {
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!item.empty()) out.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    return out;
}

OnlineQueueCfg::OnlineQueueCfg() { ResetBuiltIn(); }

void OnlineQueueCfg::ResetBuiltIn() {
    const on::QueueStartValues start;
    defaults = RegulatorSettings();
    useQueue = start.use_queue;
    optimalPacket = static_cast<std::int32_t>(start.optimal_packet);
    memoryPackets = start.memory_packets;
    filePackets = start.file_packets;
    reportingIntervalSec = start.reporting_interval_sec;
    firstPort = on::kDefaultFirstPort;
    secondPort = on::kDefaultSecondPort;
    bindAddress = k2210::to_utf8(CString(on::kDefaultBindAddress));
    allowedPeers.clear();
}

void OnlineQueueCfg::SetDefaults(const std::wstring& file) {
    ResetBuiltIn();
    const Tools::Config config(file);
    read_int_key(config, on::kQueueSection, on::kUseQueue, useQueue);
    read_int_key(config, on::kQueueSection, on::kOptimalPacket, optimalPacket);
    read_int_key(config, on::kQueueSection, on::kMemoryPackets, memoryPackets);
    read_int_key(config, on::kQueueSection, on::kFilePackets, filePackets);
    read_int_key(config, on::kQueueSection, on::kReportingInterval, reportingIntervalSec);
    read_int_key(config, on::kServerSection, on::kFirstPort, firstPort);
    read_int_key(config, on::kServerSection, on::kSecondPort, secondPort);
    // A port outside 0..65535 would silently wrap to another port.
    for (auto [port, fallback, key] : {std::tuple{&firstPort, on::kDefaultFirstPort, on::kFirstPort},
                                       std::tuple{&secondPort, on::kDefaultSecondPort, on::kSecondPort}}) {
        if (*port >= 0 && *port <= 65535) continue;
        main_log().Log(0, L"OnlineQueueCfg: %s = %d is no port, %d used", CString(key), static_cast<int>(*port),
                       static_cast<int>(fallback));
        *port = fallback;
    }
    std::wstring text;
    if (read_text(config, on::kServerSection, on::kBindAddress, text)) bindAddress = k2210::to_utf8(CString(text.c_str()));
    if (read_text(config, on::kServerSection, on::kAllowedPeers, text))
        allowedPeers = split_peer_list(k2210::to_utf8(CString(text.c_str())));
    read_regulator_settings(config, on::kRegulatorSection, defaults);
}

bool OnlineQueueCfg::Save(const std::wstring& path) const {
    Tools::Config file(path);
    const auto put = [&](const wchar_t* section, const wchar_t* key, const std::wstring& value) {
        file.SetValue(section, key, value);
    };
    put(on::kQueueSection, on::kUseQueue, std::to_wstring(useQueue));
    put(on::kQueueSection, on::kOptimalPacket, std::to_wstring(optimalPacket));
    put(on::kQueueSection, on::kMemoryPackets, std::to_wstring(memoryPackets));
    put(on::kQueueSection, on::kFilePackets, std::to_wstring(filePackets));
    put(on::kQueueSection, on::kReportingInterval, std::to_wstring(reportingIntervalSec));
    put(on::kServerSection, on::kFirstPort, std::to_wstring(firstPort));
    put(on::kServerSection, on::kSecondPort, std::to_wstring(secondPort));
    put(on::kServerSection, on::kBindAddress, host::from_utf8(bindAddress));
    std::string peers;
    for (const std::string& p : allowedPeers) peers += (peers.empty() ? "" : ",") + p;
    put(on::kServerSection, on::kAllowedPeers, host::from_utf8(peers));
    write_regulator_settings(file, on::kRegulatorSection, defaults);
    return save_whole(file);
}

bool OnlineQueueCfg::IsEnabled(bool engineBuild) const { return engineBuild ? useQueue > 0 : useQueue > 1; }
bool OnlineQueueCfg::IsEnabled() const { return IsEnabled(engine_build()); }

void OnlineQueueCfg::loadIds(const std::wstring& path) {
    groups.clear();
    StreamFileText file;
    std::wstring text;
    if (!file.OpenRead(path.c_str(), 0) || !file.ReadAll(text)) {
        host::set_last_error_from_errno(ENOENT);
        main_log().Log(0, L"OnlineQueueCfg::loadIds: file %s not opened (%s)", CString(path.c_str()),
                       last_error_text());
        return;
    }
    main_log().Log(0, L"OnlineQueueCfg::loadIds: file %s opened", CString(path.c_str()));
    // Parsed once; every group's keys are read from this image.
    const Tools::Config config(path);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(pos, std::min<std::size_t>(end - pos, 1023));
        pos = end + 1;
        while (!line.empty() && std::iswspace(line.back())) line.pop_back();
        if (line.empty()) continue;
        const std::size_t open = line.find(L'[');
        if (open == std::wstring::npos) continue;
        const std::size_t close = line.find(L']', open + 1);
        if (close == std::wstring::npos || close == open + 1) continue;
        // A key with brackets in its name ("summary interval [sec]=...") is
        // an entry of the section above, not a section of id 0.
        if (line.find(L'=', close) != std::wstring::npos) continue;
        const std::wstring section = line.substr(open + 1, close - open - 1);
        IdGroup group;
        std::size_t p = 0;
        while (true) {
            const std::size_t comma = section.find(L',', p);
            const std::wstring piece = section.substr(p, comma == std::wstring::npos ? std::wstring::npos : comma - p);
            const std::int32_t id = static_cast<std::int32_t>(std::wcstol(piece.c_str(), nullptr, 10));
            group.ids.push_back(id);
            main_log().Log(0, L"OnlineQueueCfg::loadIds: id %d found in section %s", id, CString(section.c_str()));
            if (comma == std::wstring::npos) break;
            p = comma + 1;
        }
        group.settings = defaults;
        read_regulator_settings(config, section.c_str(), group.settings);
        groups.push_back(std::move(group));
    }
}

const RegulatorSettings& OnlineQueueCfg::FindSettings(std::int32_t id) const {
    for (const IdGroup& g : groups)
        for (std::int32_t i : g.ids)
            if (i == id) return g.settings;
    return defaults;
}

OnlineQueueCfg& online_config() {
    static OnlineQueueCfg config;
    return config;
}
