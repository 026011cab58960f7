// The program-wide configuration of online monitoring ("online.cfg"): whether
// a run gets an online interface, the packet queue's sizes and timing, where
// the listeners accept clients, and the saving regulators' settings, as
// defaults and per group of measurement ids ("regulators_<project>.cfg").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/cstring.h"

namespace Tools {
class Config;
}

struct RegulatorSettings {
    RegulatorSettings();

    bool allReadings;
    bool checkHeads;
    std::int32_t shortDynamicMaxSamples;
    std::int64_t staticsIntervalSave;
    std::int64_t shortDynamicsIntervalSave;
    std::int64_t longDynamicsIntervalSave;
    bool adaptive;
    std::int64_t intervalCheckChanges;
    std::int64_t intervalCheckRunups;
    std::string min;
    std::string rel;
    std::string abs;
    std::int32_t nMaxAbs;
    double nMaxRel;
    double nMinRel;
    double signsRel;
    std::int32_t runupsMax;
    std::int32_t runupsMin;
    std::int32_t log;
    std::int32_t logLines;
    std::int32_t param;
    std::int32_t summaryIntervalSec;
    std::int32_t delayAfterMinSec;
    bool alwaysSaveFirstAfterCondition;
    std::int64_t minIntervalSec;
};

class OnlineQueueCfg {
public:
    struct IdGroup {
        std::vector<std::int32_t> ids;
        RegulatorSettings settings;
    };

    OnlineQueueCfg();

    // Built-in defaults, then the sections "Queue", "Server" and "Regulator"
    // of the file; a missing file or key keeps the default.
    void SetDefaults(const std::wstring& path);
    // Writes every key with its current value (the engine build keeps the
    // file complete this way); false when the file cannot be written.
    bool Save(const std::wstring& path) const;
    // In the engine build one "use queue" above 0 enables, in the
    // interactive program above 1.
    bool IsEnabled(bool engineBuild) const;
    // For the program that runs (`engine_build`).
    bool IsEnabled() const;
    // The per-id groups of a project's regulators file, in file order.
    void loadIds(const std::wstring& path);
    const RegulatorSettings& FindSettings(std::int32_t id) const;

    RegulatorSettings defaults;
    std::vector<IdGroup> groups;
    std::int32_t useQueue = 1;
    std::int32_t optimalPacket = 50000000;
    std::int32_t memoryPackets = 10;
    std::int32_t filePackets = 200;
    std::int32_t reportingIntervalSec = 86400;
    std::int32_t firstPort = 37161;
    std::int32_t secondPort = 37163;
    std::string bindAddress = "127.0.0.1";
    // Empty: every peer is served.
    std::vector<std::string> allowedPeers;

private:
    void ResetBuiltIn();
};

// The one program-wide online configuration.
OnlineQueueCfg& online_config();
// The name the settings store gives the program-wide online configuration.
using OnlineConfig = OnlineQueueCfg;

// Reads the regulator keys of `section` in `file` into `settings`; a key
// that is missing or does not parse keeps its value.
void read_regulator_settings(const std::wstring& file, const wchar_t* section, RegulatorSettings& settings);
// The same from a file already read.
void read_regulator_settings(const Tools::Config& file, const wchar_t* section, RegulatorSettings& settings);
// Writes every regulator key of the section with the value in `settings`, in
// one safe replace of the file.
bool write_regulator_settings(const std::wstring& file, const wchar_t* section, const RegulatorSettings& settings);
// Sets them in the file's image; the caller saves.
void write_regulator_settings(Tools::Config& file, const wchar_t* section, const RegulatorSettings& settings);
// Splits an address list at "," ";" and blanks.
std::vector<std::string> split_peer_list(const std::string& text);
