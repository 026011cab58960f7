// The settings store: moves the instrument's settings between the global
// records that hold them and the settings files ("QM7.cfg", profiles, import
// files). It owns the paths, the selected profile name and the configuration
// of the file in use.
//
// Loaders take a reset flag: with reset the records start from their factory
// defaults before the file's keys apply; without it the file's keys apply
// over the values in memory. Savers write into the current configuration and,
// while write-through is on, save the file; SaveAll saves once at its end.
// The store has no lock: its users are the user-interface thread and online
// monitoring while it loads its script.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/sensors/sensor.h"
#include "core/units/unit.h"
#include "host/win_types.h"
#include "platform/config/config.h"

class AppSettings {
public:
    AppSettings() = default;
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // --- paths and files
    void SetPaths(const std::wstring& settingsFile, const std::wstring& profilesFolder);
    bool OpenConfig(const std::wstring& path);
    std::shared_ptr<Tools::Config> GetConfig() const { return config_; }
    // The profiles folder, "\", the name and ".cfg"; empty without a profiles
    // folder or for a name holding a path separator or "..".
    std::wstring ProfileFile(const std::wstring& name) const;
    void Reload();

    const std::wstring& ProfileName() const { return profileName_; }
    const std::wstring& ProfilesFolder() const { return profilesFolder_; }
    const std::wstring& MainPath() const { return mainPath_; }
    const std::wstring& CurrentPath() const { return currentPath_; }
    bool WriteThrough() const { return writeThrough_; }
    // Back to the state at program start (tests).
    void ResetForTests();

    // --- whole store
    void LoadAll(bool reset);
    void SaveAll();
    void ImportFile(const std::wstring& path, bool reset);
    // False when no profile is selected or the profile file cannot be opened
    // or written; the main file is current again afterwards in every case.
    bool SaveProfile();

    // --- profiles
    // Loads the named profile (none: the factory settings) and saves it into
    // the main file. False, with the settings unchanged, when the profile
    // file cannot be opened or made.
    bool SelectProfile(const std::wstring* name);
    void SetProfileName(const std::wstring& name);
    // False when no name is given or the profile cannot be opened or written.
    bool SaveProfileAs(const std::wstring& name);

    // --- group accessors on the current configuration (never save)
    bool GetBool(const std::wstring& section, const std::wstring& key, bool def) const;
    std::int32_t GetInt(const std::wstring& section, const std::wstring& key, std::int32_t def) const;
    std::uint32_t GetUInt(const std::wstring& section, const std::wstring& key, std::uint32_t def) const;
    std::int32_t GetEnum(const std::wstring& section, const std::wstring& key, std::int32_t def,
                         std::int32_t count) const;
    float GetFloat(const std::wstring& section, const std::wstring& key, float def) const;
    double GetDouble(const std::wstring& section, const std::wstring& key, double def) const;
    COLORREF GetColor(const std::wstring& section, const std::wstring& key, COLORREF def) const;
    std::wstring GetString(const std::wstring& section, const std::wstring& key, const std::wstring& def = {}) const;
    void GetStringUtf8(const std::wstring& section, const std::wstring& key, char* buffer, std::size_t size,
                       const char* def) const;
    void SetBool(const std::wstring& section, const std::wstring& key, bool value);
    void SetInt(const std::wstring& section, const std::wstring& key, std::int32_t value);
    void SetUInt(const std::wstring& section, const std::wstring& key, std::uint32_t value);
    void SetFloat(const std::wstring& section, const std::wstring& key, float value);
    void SetDouble(const std::wstring& section, const std::wstring& key, double value);
    void SetColor(const std::wstring& section, const std::wstring& key, COLORREF value);
    void SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    void SetStringUtf8(const std::wstring& section, const std::wstring& key, const char* utf8);

    // --- [globals] and [SPEC EVALUATION]
    void LoadGlobals(bool reset);
    void SaveGlobals();
    // Instrument::SetBrand; on a change "angles counting" follows the brand
    // and the globals section is saved.
    bool SetBrand(std::uint8_t brand);
    void LoadOptions(bool reset);
    void SaveOptions();
    void LoadLayout(const std::shared_ptr<Tools::Config>& config);
    void InitLayout();
    void SaveLayout();
    void SaveLayoutStyle(std::int32_t style, bool rightButtons);
    void LoadRecordName();
    void SaveRecordName();
    // What feeds each board, into its "SIGNAL SOURCE n" section (read back at start-up), and
    // the record name; a record or WAV file one board plays is written for every board.
    void SaveSignalSource();

    // --- the USB-serial library and the simulated unit's signal file
    // ("[USB SERIAL]", usb_serial_settings.h): outside LoadAll and SaveAll.
    void LoadUsbSerial();
    void SaveUsbSerial();

    // --- instrument, log, machine, spectrum graph, shortcuts, run-up, phase shift, long-term average
    void LoadInstrument();
    void SaveInstrument();
    void LoadLogSettings();
    void SaveLogSettings();
    void LoadMachineSettings(bool reset);
    void SaveMachineSettings();
    void LoadSpecSettings(bool reset);
    void SaveSpecSettings();
    void LoadMenuShortcuts(bool reset);
    void SaveMenuShortcuts();
    void LoadRunupGlobals(bool reset);
    void SaveRunupGlobals();
    void LoadPhaseShiftFrequencies();
    void SavePhaseShiftFrequencies();
    void LoadLongTermAvg();

    // --- channels
    void LoadUserUnit(k2210::Unit& unit, const std::wstring& section, const std::wstring& keyPrefix);
    void SaveUserUnit(const k2210::Unit& unit, const std::wstring& section, const std::wstring& keyPrefix);
    void LoadSensor(const std::wstring& section, k2210::Sensor& sensor);
    void SaveSensor(const std::wstring& section, const k2210::Sensor& sensor);
    void LoadSensorOfChannel(int index, bool reset);
    void LoadSensors(bool reset);
    void SaveSensorOfChannel(int index);
    void SaveSensors();
    void LoadSensorArray(const std::wstring& base, k2210::Sensor* sensors, int count);
    void SaveSensorArray(const std::wstring& base, const k2210::Sensor* sensors, int count);
    void LoadDcSensor(int index, bool reset);
    void LoadDcSensors(bool reset);
    void SaveDcSensor(int index);
    void SaveDcSensors();
    void LoadTachoSensor(int index, bool reset);
    void LoadTachoSensors(bool reset);
    void SaveTachoSensor(int index);
    void SaveTachoSensors();
    void LoadMeasSettings(bool reset);
    void SaveMeasSettings();
    int AcChannelCount() const;
    int DcChannelCount() const;
    int TachoChannelCount() const;

    // --- modules
    void LoadBalancer(bool reset);
    void SaveBalancer();
    void LoadBumpTest(bool reset);
    void SaveBumpTest();
    void LoadPelto(bool reset);
    void SavePelto();
    void LoadMavel(bool reset);
    void SaveMavel();
    void LoadMultiplexer();
    void SaveMultiplexer();
    void LoadSpeedCheck(bool reset);
    void SaveSpeedCheck();
    void LoadStethoscope(bool reset);
    void SaveStethoscope();
    void LoadIrCamera(bool reset);
    void SaveIrCamera();
    void LoadUltrasound(bool reset);
    void SaveUltrasound();
    void LoadWavExport(bool reset);
    void SaveWavExport();
    void LoadMca(bool reset);
    void SaveMca();

    // --- bearings
    void LoadBearings(bool reset);
    void SaveBearings();
    void LoadRecentBearings();
    void SaveRecentBearings();

    // --- consumers of the values in memory
    // Hands the values to those that keep copies of their own or need the
    // instrument's records: the units' dB-reference overrides ("dB refs"),
    // the definitions' default-unit rule (the sensors of the board table) and
    // log line hook (the main log), then every consumer added below. LoadAll
    // ends with it, and SaveGlobals and SaveOptions run it, so an edited value
    // reaches its readers too.
    void ApplyToConsumers();
    // A consumer in a layer above the settings (signal analysis, ...); run by
    // ApplyToConsumers in the order added. A name already added is replaced.
    using Consumer = std::function<void()>;
    static void AddConsumer(const std::string& name, Consumer consumer);

private:
    friend class WriteThroughPause;
    bool HasFile() const { return !currentPath_.empty(); }
    bool IsMainFile() const { return currentPath_ == mainPath_; }
    Tools::Config& Cfg() const;
    // Saves the current configuration when write-through is on; false when that save failed.
    bool SaveIfWriteThrough();
    // Runs `save` with `path` as the current file, then returns to the main
    // file; false when the file could not be opened or written.
    template <class F>
    bool WithFile(const std::wstring& path, F save);
    // Empties the units' dB-reference overrides and fills them from the text.
    static void ApplyDbRefs(const std::wstring& text);

    std::wstring profileName_;
    std::wstring profilesFolder_;
    std::wstring mainPath_;
    std::wstring currentPath_;
    std::shared_ptr<Tools::Config> config_;
    bool writeThrough_ = true;
};

// Suspends write-through for its scope; restores the previous flag.
class WriteThroughPause {
public:
    explicit WriteThroughPause(AppSettings& s) : s_(s), was_(s.writeThrough_) { s.writeThrough_ = false; }
    ~WriteThroughPause() { s_.writeThrough_ = was_; }
    bool Was() const { return was_; }

private:
    AppSettings& s_;
    bool was_;
};

// The one settings store of the program.
AppSettings& app_settings();
