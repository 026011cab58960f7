// The start's "Import OK" list on the 1280 x 800 window: four colour tables
// taken from a data disk of its own (one of them empty, so it deletes the
// installed table of its name), in the instrument's message box.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/instrument_dialogs.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/msg_dlg.h"
#include "host/codepage.h"
#include "modules/startup/startup_imports.h"
#include "platform/paths/app_paths.h"
#include "services/ui/user_dialogs.h"

namespace {

const std::vector<shots::ScreenSize>& window_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

// Takes the picture once the box is up, then closes it.
class CaptureBox : public CWnd {
public:
    explicit CaptureBox(shots::ShotContext& c) : context_(c) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 80);
    }

protected:
    void OnTimer(UINT_PTR id) override {
        auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus());
        if (box == nullptr) return;
        KillTimer(id);
        box->UpdateWindow();
        context_.Capture();
        box->EndModal(msg_flags::kOk);
    }

private:
    shots::ShotContext& context_;
};

void import_ok_list(shots::ShotContext& c) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("k2_shots_imports_" + std::to_string(::getpid()));
    init_paths(host::from_utf8(work.string()));
    const fs::path disk = work / "QM8_DISC";
    fs::create_directories(disk);
    for (const char* name : {"bearings.col", "orbits.col", "spectra.col", "trends.col"})
        std::ofstream(disk / name) << (std::string(name) == "orbits.col" ? "" : "0;0;255\n");

    shots::start_main_window(c);
    auto old = set_user_dialogs(std::make_shared<InstrumentDialogs>());
    {
        CaptureBox capture(c);
        import_disk_files(host::from_utf8(disk.string()), L".col", app_paths().colors_dir, true);
    }
    set_user_dialogs(old);
    remove_instrument_keys();
    std::error_code ec;
    fs::remove_all(work, ec);
}

}  // namespace

K2_SHOT("startup_import_ok", window_size(), [](shots::ShotContext& c) { import_ok_list(c); });
