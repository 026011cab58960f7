// ScreenModulCalib: the calibration module (id 10). The instrument measures
// for an external calibration station that drives the calibration engine
// over the USB-serial link, or on its own from the start key. The screen owns
// "calib.cfg", connects and disconnects the link (F10), starts and stops the
// engine, shows the results in its KpWnd and can append each result to a CSV
// report. On entry every board plays its hardware input with a bare
// millivolt sensor and the ICP supply off; leaving gives every channel its
// stored sensor back. User-interface thread only.
//
// The old CSV data is offered for deletion on entry. The link connects on
// timer 1 every 2 000 ms through the converter (the key reads "Stop\nConnect",
// then "Disconnect"); the engine is made per run and polled on timer 2, taking
// the station's settings but never the screen's own view, CSV switch and CSV
// path. The result window KpWnd is in calibration/.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/framework/ftion.h"
#include "modules/calibration/kp_settings.h"
#include "modules/screens/screen_modul.h"
#include "modules/screens/screen_signal_source.h"

class CommDevFtdi;
class KpEngine;
class KpThread;
class KpWnd;

class ScreenModulCalib : public ScreenModul {
public:
    // Timer 1: the connection attempts while connecting.
    static constexpr UINT_PTR kConnectTimer = 1;
    static constexpr UINT kConnectMs = 2000;
    enum LinkState : std::int32_t { kIdle = 0, kConnecting = 1, kConnected = 2 };

    ScreenModulCalib();
    ~ScreenModulCalib() override;

    // --- state (the tests read it)
    KpResult results;
    KpSettings settings;
    KpPortSettings port;
    // The calibration engine of the run (named apart from the base's measurement engine).
    std::unique_ptr<KpEngine> kpEngine;
    std::unique_ptr<CommDevFtdi> comm;
    std::unique_ptr<KpThread> link;
    std::unique_ptr<KpWnd> resultWnd;
    std::int32_t linkState = kIdle;
    FtionVoid<ScreenModulCalib> startCmd, stopCmd;
    // Every board's source when the screen took the boards over, given back when it closes.
    HeldSignalSources heldSources;

    // --- what the tests replace
    // Prepares every new engine (null: the program's filter coefficients).
    std::function<void(KpEngine&)> engineSetup;
    // Runs the settings dialog on the copy; true after OK (null: CalibDialog).
    std::function<bool(KpSettings&)> settingsDialog;
    // The pause after the CSV report's busy popup is shown.
    unsigned csvWaitMs = 1000;
    // The settings file (empty: "calib.cfg" of the data folder).
    std::wstring settingsPath;

    // --- Screen
    void AfterCreate() override;
    void Activate() override;
    void Close(bool forced) override;
    CString GetCaption() override { return CString(); }
    bool IsMeasuring() override { return kpEngine != nullptr; }
    bool AllowsSignalSourceChange() override { return false; }
    bool AllowsTriggerSettings() override { return false; }
    bool AllowsGraphProperties() override { return false; }
    bool AllowsProfilesAndNotes() override { return false; }
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override;
    bool OpenSidePanel3() override;
    // After a settings item or the language changed the settings: the result window made again.
    void OnGlobalSettingsChanged() override;
    bool OnOkKey() override;
    bool OnBackKey() override;
    bool OnTabKey() override;
    bool OnF10Key() override;

    // --- ScreenModul
    void StartMeasurement(bool connected) override;
    void ContinueMeasurement() override {}
    void StopMeasurement() override;
    void RequestStop();

    // --- own operations
    void LoadSettings();
    void SaveSettings();
    void OpenSettingsDialog();
    void CreateResultWindow();
    void TryConnect();
    void WriteCsvReport();
    void SwitchIcpOff();
    void FillCommonKeys();
    // The link key's caption in the present state ("" for an unknown one).
    CString LinkKeyCaption() const;
    std::wstring SettingsPath() const;

protected:
    void OnTimer(UINT_PTR id) override;

private:
    void DestroyResultWindow();
    void StartCmd() { StartMeasurement(false); }
    void StopCmd() { RequestStop(); }
    // Whether the link exists and has failed.
    bool LinkFailed() const;
    CString linkCaption_;
};
