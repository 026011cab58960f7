#include "platform/settings/app_settings.h"

#include <algorithm>

#include "core/files/filesystem.h"
#include "core/text/encoding.h"
#include "core/text/text_operations.h"
#include "host/codepage.h"
#include "platform/base/logger.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/instrument_globals.h"

namespace {
constexpr wchar_t kProfileSection[] = L"PROFILE";
constexpr wchar_t kProfileNameKey[] = L"name";
}  // namespace

AppSettings& app_settings() {
    static AppSettings store;
    return store;
}

Tools::Config& AppSettings::Cfg() const {
    // Before SetPaths the accessors work on a configuration without a file.
    if (!config_) const_cast<AppSettings*>(this)->config_ = std::make_shared<Tools::Config>(std::wstring());
    return *config_;
}

bool AppSettings::SaveIfWriteThrough() {
    if (!writeThrough_ || !HasFile()) return true;
    return Cfg().Save();
}

// --- paths and files

void AppSettings::SetPaths(const std::wstring& settingsFile, const std::wstring& profilesFolder) {
    if (ensure_utf16_text_file(settingsFile)) {
        mainPath_ = settingsFile;
        profilesFolder_ = profilesFolder;
    } else {
        if (!settingsFile.empty()) main_log().Log(0, L"Settings file %s cannot be used", settingsFile);
        mainPath_.clear();
        profilesFolder_.clear();
    }
    OpenConfig(mainPath_);
    profileName_ = GetString(kProfileSection, kProfileNameKey, L"");
    SetString(kProfileSection, kProfileNameKey, profileName_);
}

bool AppSettings::OpenConfig(const std::wstring& path) {
    currentPath_ = path;
    config_ = std::make_shared<Tools::Config>(path);
    // Every settings file of the store may hold the networked units' password.
    config_->SetOwnerOnly();
    // A damaged file (its bytes already set aside) is written anew at the
    // next save, even when the values read from it stay as they are.
    if (!config_->Damage().empty()) config_->MarkDirty();
    if (path.empty()) return true;
    return ensure_utf16_text_file(path);
}

std::wstring AppSettings::ProfileFile(const std::wstring& name) const {
    // A name is a file in the profiles folder, never a way out of it.
    const bool leaves_folder = name.find_first_of(L"/\\") != std::wstring::npos || name.find(L"..") != std::wstring::npos;
    if (profilesFolder_.empty() || leaves_folder) return std::wstring();
    return profilesFolder_ + L"\\" + name + L".cfg";
}

void AppSettings::Reload() { Cfg().Load(); }

void AppSettings::ResetForTests() {
    profileName_.clear();
    profilesFolder_.clear();
    mainPath_.clear();
    currentPath_.clear();
    config_.reset();
    writeThrough_ = true;
}

// --- whole store

void AppSettings::LoadAll(bool reset) {
    LoadOptions(reset);
    LoadGlobals(reset);
    // The first load builds the board table from "num hw boards" (at least
    // one board), before the sensor and machine settings are read into it;
    // a later load keeps the table and its source assignments.
    if (instrument().boards.empty()) {
        const int boards = std::max(1, instrument_globals().numHwBoards);
        instrument().InitCnt(boards, boards);
    }
    LoadInstrument();
    LoadLogSettings();
    LoadSensors(reset);
    LoadMachineSettings(reset);
    LoadBearings(reset);
    LoadDcSensors(reset);
    LoadTachoSensors(reset);
    LoadMeasSettings(reset);
    LoadRecordName();
    LoadSpecSettings(reset);
    LoadRunupGlobals(reset);
    LoadRecentBearings();
    LoadPelto(reset);
    LoadMavel(reset);
    LoadBalancer(reset);
    LoadMultiplexer();
    LoadPhaseShiftFrequencies();
    LoadSpeedCheck(reset);
    LoadWavExport(reset);
    LoadUltrasound(reset);
    LoadIrCamera(reset);
    LoadStethoscope(reset);
    LoadMenuShortcuts(reset);
    LoadMca(reset);
    LoadLongTermAvg();
    ApplyToConsumers();
}

void AppSettings::SaveAll() {
    if (!HasFile()) return;
    {
        WriteThroughPause pause(*this);
        SaveOptions();
        SaveGlobals();
        SaveInstrument();
        SaveLogSettings();
        SaveSensors();
        SaveMachineSettings();
        SaveBearings();
        SaveDcSensors();
        SaveTachoSensors();
        SaveMeasSettings();
        SaveRecordName();
        SaveSpecSettings();
        SaveRunupGlobals();
        if (IsMainFile()) SaveRecentBearings();
        SavePelto();
        SaveMavel();
        SaveBalancer();
        SaveMultiplexer();
        if (IsMainFile()) SavePhaseShiftFrequencies();
        SaveSpeedCheck();
        SaveWavExport();
        SaveUltrasound();
        SaveIrCamera();
        SaveStethoscope();
        SaveMenuShortcuts();
        SaveMca();
    }
    if (writeThrough_) Cfg().Save();
}

void AppSettings::ImportFile(const std::wstring& path, bool reset) {
    if (path.empty() || !k2210::file_exists_cstr(path.c_str())) return;
    const std::wstring keptPath = currentPath_;
    const std::shared_ptr<Tools::Config> kept = config_;
    if (OpenConfig(path)) LoadAll(reset);
    currentPath_ = keptPath;
    config_ = kept;
}

template <class F>
bool AppSettings::WithFile(const std::wstring& path, F save) {
    const std::shared_ptr<Tools::Config> kept = config_;
    bool ok = false;
    if (!path.empty() && OpenConfig(path)) {
        // Write explicitly, so that a failed write is seen here and not only
        // by the configuration's destructor.
        WriteThroughPause pause(*this);
        save();
        ok = Cfg().Save();
    }
    if (!ok) main_log().Log(0, L"Settings could not be saved into %s", path);
    currentPath_ = mainPath_;
    config_ = kept;
    return ok;
}

bool AppSettings::SaveProfile() {
    if (profileName_.empty()) return false;
    return WithFile(ProfileFile(profileName_), [this] { SaveAll(); });
}

bool AppSettings::SelectProfile(const std::wstring* name) {
    const std::wstring path = name ? ProfileFile(*name) : std::wstring();
    if (name && path.empty()) {
        main_log().Log(0, L"Profile %s cannot be selected", *name);
        return false;
    }
    const std::shared_ptr<Tools::Config> kept = config_;
    if (name) {
        // A profile that cannot be opened leaves the settings as they are:
        // loading it would give the factory defaults, and the save below would
        // put them into the main file.
        if (!OpenConfig(path)) {
            main_log().Log(0, L"Profile file %s cannot be opened", path);
            currentPath_ = mainPath_;
            config_ = kept;
            return false;
        }
    } else {
        currentPath_.clear();
        config_ = std::make_shared<Tools::Config>(std::wstring());
    }
    LoadAll(true);
    currentPath_ = mainPath_;
    config_ = kept;
    SetProfileName(name ? *name : std::wstring());
    SaveAll();
    return true;
}

void AppSettings::SetProfileName(const std::wstring& name) {
    profileName_ = name;
    SetString(kProfileSection, kProfileNameKey, name);
}

bool AppSettings::SaveProfileAs(const std::wstring& name) {
    if (name.empty()) return false;
    return WithFile(ProfileFile(name), [this] { SaveAll(); });
}

// --- group accessors

bool AppSettings::GetBool(const std::wstring& section, const std::wstring& key, bool def) const {
    return Cfg().GetBool(section, key, def);
}

std::int32_t AppSettings::GetInt(const std::wstring& section, const std::wstring& key, std::int32_t def) const {
    return Cfg().GetInt(section, key, def);
}

std::uint32_t AppSettings::GetUInt(const std::wstring& section, const std::wstring& key, std::uint32_t def) const {
    return Cfg().GetUInt(section, key, def);
}

std::int32_t AppSettings::GetEnum(const std::wstring& section, const std::wstring& key, std::int32_t def,
                                  std::int32_t count) const {
    const std::int32_t v = GetInt(section, key, def);
    return v < 0 || v >= count ? 0 : v;
}

float AppSettings::GetFloat(const std::wstring& section, const std::wstring& key, float def) const {
    return Cfg().GetFloat(section, key, def);
}

double AppSettings::GetDouble(const std::wstring& section, const std::wstring& key, double def) const {
    return Cfg().GetDouble(section, key, def);
}

COLORREF AppSettings::GetColor(const std::wstring& section, const std::wstring& key, COLORREF def) const {
    COLORREF c = def;
    return parse_color_text(Cfg().Find(section, key, L""), c) ? c : def;
}

std::wstring AppSettings::GetString(const std::wstring& section, const std::wstring& key,
                                    const std::wstring& def) const {
    return Cfg().Find(section, key, def);
}

void AppSettings::GetStringUtf8(const std::wstring& section, const std::wstring& key, char* buffer, std::size_t size,
                                const char* def) const {
    if (!buffer || size == 0) return;
    const std::wstring text = Cfg().Find(section, key, L"");
    if (!text.empty())
        k2210::to_utf8_buffer(text.c_str(), buffer, size);
    else
        k2210::copy_bounded(buffer, size, def ? def : "");
}

void AppSettings::SetBool(const std::wstring& section, const std::wstring& key, bool value) {
    Cfg().SetValue(section, key, value ? L"on" : L"off");
}

void AppSettings::SetInt(const std::wstring& section, const std::wstring& key, std::int32_t value) {
    Cfg().SetInt(section, key, value);
}

void AppSettings::SetUInt(const std::wstring& section, const std::wstring& key, std::uint32_t value) {
    Cfg().SetUInt(section, key, value);
}

void AppSettings::SetFloat(const std::wstring& section, const std::wstring& key, float value) {
    Cfg().SetFloat(section, key, value);
}

void AppSettings::SetDouble(const std::wstring& section, const std::wstring& key, double value) {
    Cfg().SetDouble(section, key, value);
}

void AppSettings::SetColor(const std::wstring& section, const std::wstring& key, COLORREF value) {
    Cfg().SetValue(section, key, color_text(value));
}

void AppSettings::SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    Cfg().SetValue(section, key, value);
}

void AppSettings::SetStringUtf8(const std::wstring& section, const std::wstring& key, const char* utf8) {
    Cfg().SetValue(section, key, host::from_utf8(utf8 ? utf8 : ""));
}
