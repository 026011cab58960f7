// The module settings dialogs and the settings-menu run-up and speed-check
// dialogs at 1280x800, each taken while it runs: run-up globals, speed check,
// calibration (also with its CSV file chooser open), a demo recording's
// properties, stethoscope, greasing, ultrasound and WAV export.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/dialogs/file_open_dlg.h"
#include "gui/dialogs/mavel_dialog.h"
#include "gui/dialogs/rec_properties_dlg.h"
#include "gui/dialogs/runup_globals_dlg.h"
#include "gui/dialogs/speed_check_param_dlg.h"
#include "gui/dialogs/stethoscope_dialog.h"
#include "gui/dialogs/ultrasound_dlg.h"
#include "gui/framework/instrument_keys.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "modules/calibration/calib_dialog.h"
#include "modules/exports/wav_export_dlg.h"
#include "platform/paths/app_paths.h"
#include "project/recorder/project_recorder.h"

namespace {

// Taken on its first timer. `before` may act first (open a row's list); when it
// took the picture itself it answers true.
template <class D>
class ShotDialog : public D {
public:
    explicit ShotDialog(shots::ShotContext& c, std::function<bool(ShotDialog&)> before = {})
        : context_(c), before_(std::move(before)) {}
    using D::OpenRow;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) this->SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            this->KillTimer(7);
            const bool taken = before_ && before_(*this);
            if (!taken) {
                this->UpdateWindow();
                if (this->submenu != nullptr && this->submenu->GetSafeHwnd()) this->submenu->UpdateWindow();
                context_.Capture();
            }
            this->CloseSubmenu(false);
            this->EndModalLoop(2);
            return 0;
        }
        return D::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
    std::function<bool(ShotDialog&)> before_;
};

// Opens the row's list.
template <class D>
bool open_row(D& d, unsigned id) {
    const int index = d.IndexOfId(id);
    if (index < 0) return false;
    d.Select(index, true);
    d.currentRow = index;
    d.OpenRow();
    return false;
}

std::vector<shots::ScreenSize> pc_window() {
    for (const shots::ScreenSize& s : shots::all_sizes())
        if (s.width == 1280 && s.height == 800) return {s};
    return {shots::all_sizes().front()};
}

template <class D>
void run(shots::ShotContext& c, const std::function<void(D&)>& setup, std::function<bool(ShotDialog<D>&)> before = {},
         bool alignRight = false) {
    shots::start_main_window(c);
    ShotDialog<D> dlg(c, std::move(before));
    setup(dlg);
    dlg.RunModal(alignRight);
    remove_instrument_keys();
}

// A folder of this process for the demo recording, removed at the end.
struct ShotFolder {
    std::filesystem::path folder;
    ShotFolder() {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec) / ("k2_shots_dialogs_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
    }
    ~ShotFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::wstring Path(const char* rel) const { return host::from_utf8((folder / rel).string()); }
};

ShotFolder& shot_folder() {
    static ShotFolder f;
    return f;
}

// The exports folder of the program's own work folder, as a start without a "workdir:" switch
// takes it (the folder above the program's): the chooser shows the path a user's work folder
// gives, not a temporary folder's. Only what is made here is removed again; files already
// there are neither written nor removed.
struct ChooserFolder {
    std::filesystem::path exports;
    std::vector<std::filesystem::path> made;  // files, then folders, in the order made
    ChooserFolder() {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path work = host::native_path(app_paths().program_parent_dir);
        if (work.empty()) work = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
        exports = work / "data" / "exports";
        for (const fs::path& d : {work / "data", exports, exports / "2025"})
            if (!fs::exists(d, ec) && fs::create_directory(d, ec)) made.push_back(d);
        for (const char* f : {"calib_results.csv", "sensor_0815.csv", "readme.txt"})
            if (!fs::exists(exports / f, ec) && std::ofstream(exports / f) << "1;2;3\n") made.push_back(exports / f);
    }
    ~ChooserFolder() {
        std::error_code ec;
        for (auto it = made.rbegin(); it != made.rend(); ++it) std::filesystem::remove(*it, ec);
    }
    std::wstring Path(const char* name) const { return host::from_utf8((exports / name).string()); }
};

ChooserFolder& chooser_folder() {
    static ChooserFolder f;
    return f;
}

// Takes the picture while the file chooser is open, then cancels it.
class ChooserShot : public CWnd {
public:
    explicit ChooserShot(shots::ShotContext& c) : context_(c) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 40);
    }

protected:
    void OnTimer(UINT_PTR) override {
        CWnd* f = CWnd::GetFocus();
        auto* chooser = f != nullptr ? dynamic_cast<FileOpenDlg*>(f->GetParent()) : nullptr;
        if (chooser == nullptr) return;
        KillTimer(1);
        chooser->UpdateWindow();
        chooser->list.UpdateWindow();
        context_.Capture();
        chooser->EndModal(2);
    }

private:
    shots::ShotContext& context_;
};

// `ownFolder`: where the results go; the chooser lists the exports folder of the program's
// work folder, the plain dialog shows the exports folder of a data disk as a user's choice gives it.
KpSettings calib_settings(bool ownFolder) {
    KpSettings s;
    s.meas.sensor.sensitivity = 100.0;
    s.meas.board.fsc = 65536;
    s.meas.filters.useDcCanceler = 1;
    s.meas.filters.hp = 10.0;
    s.meas.filters.lp = 10000.0;
    s.qm7.exportCsv = 1;
    s.qm7.csvPath = ownFolder ? chooser_folder().Path("calib_results.csv").c_str()
                              : L"/media/data/exports/calib_results.csv";
    return s;
}

void runup(shots::ShotContext& c) {
    run<RunupGlobalsDlg>(c, [](RunupGlobalsDlg& d) {
        RunupGlobals r;
        r.timeUnit = 2;
        r.length = 15;
        r.onlineTrendMinutes = 30;
        d.SetData(r);
    });
}

void speed_check(shots::ShotContext& c) {
    run<SpeedCheckParamDlg>(c, [](SpeedCheckParamDlg& d) {
        SpeedCheckSettings s;
        s.use = true;
        s.expectedSpeedHz = 24.75;
        d.SetData(s, 4);
    });
}

void calibration(shots::ShotContext& c) {
    run<CalibDialog>(c, [](CalibDialog& d) { d.SetData(calib_settings(false), 4); });
}

void calibration_chooser(shots::ShotContext& c) {
    run<CalibDialog>(
        c, [](CalibDialog& d) { d.SetData(calib_settings(true), 4); },
        [&c](ShotDialog<CalibDialog>& d) {
            ChooserShot shot(c);
            d.Select(d.IndexOfId(CalibDialog::kCsvPathRow), true);
            d.ChooseCsvFile();
            return true;
        });
}

void record_properties(shots::ShotContext& c) {
    const std::wstring dir = shot_folder().Path("records");
    std::error_code ec;
    std::filesystem::create_directories(shot_folder().folder / "records", ec);
    const std::wstring name = L"Pump 3 run-up";
    DemoRecordSpec spec;
    spec.rate = 25600;
    spec.seconds = 2.0;
    if (!std::filesystem::exists(shot_folder().folder / "records" / host::to_utf8(name)))
        write_demo_record(dir, name, spec);
    k2210::ProjectRecorder project;
    const bool opened = project.Open(dir, name) == k2210::NoError;
    run<RecPropertiesDlg>(
        c,
        [&](RecPropertiesDlg& d) {
            if (opened)
                d.SetData(&project.format.setup, project.GetTotalDuration(), 0);
            else
                d.SetData(nullptr, 0, 0);
        },
        {}, true);
    project.Close();
}

void stethoscope(shots::ShotContext& c) {
    run<StethoscopeDialog>(c, [](StethoscopeDialog& d) {
        StethoscopeSettings s;
        s.stereo = true;
        d.SetData(s, 0.5, 1);
    });
}

void greasing(shots::ShotContext& c) {
    run<MavelDialog>(c, [](MavelDialog& d) { d.SetData(1, 4); });
}

void ultrasound(shots::ShotContext& c) {
    run<UltrasoundDlg>(c, [](UltrasoundDlg& d) {
        UltrasoundSettings s;
        s.dbMin = 20;
        s.dbMax = 100;
        d.SetData(s);
    });
}

void wav_export(shots::ShotContext& c) {
    run<WavExportDlg>(
        c,
        [](WavExportDlg& d) {
            WavExportSettings s;
            s.acValues = {1.0, 0.5, 0.0, 2.0};
            s.rangeType = 0;
            s.rangeValue = 5.0;
            d.SetData(s);
        },
        [](ShotDialog<WavExportDlg>& d) { return open_row(d, WavExportDlg::kRangeRow); });
}

}  // namespace

K2_SHOT("runup_globals_dialog", pc_window(), runup);
K2_SHOT("speed_check_dialog", pc_window(), speed_check);
K2_SHOT("calib_dialog", pc_window(), calibration);
K2_SHOT("calib_dialog_csv_chooser", pc_window(), calibration_chooser);
K2_SHOT("record_properties_dialog", pc_window(), record_properties);
K2_SHOT("stethoscope_dialog", pc_window(), stethoscope);
K2_SHOT("greasing_dialog", pc_window(), greasing);
K2_SHOT("ultrasound_dialog", pc_window(), ultrasound);
K2_SHOT("wav_export_dialog", pc_window(), wav_export);
