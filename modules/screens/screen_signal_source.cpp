#include "modules/screens/screen_signal_source.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/file_io.h"
#include "gui/framework/notify_wnd.h"
#include "measure/sources/playback/board_playback.h"
#include "modules/screens/screen.h"
#include "modules/screens/screen_profiles.h"
#include "platform/base/logger.h"
#include "platform/files/record_wav.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "project/recorder/project_recorder.h"

namespace {

const std::wstring& records_folder() { return app_paths().recorder_projects_dir; }

// The recorder projects of the records folder that hold records, by name.
std::vector<std::wstring> recorder_projects() {
    std::vector<k2210::FindData> entries;
    k2210::list_dir(entries, records_folder(), L"*");
    std::vector<std::wstring> names;
    for (const k2210::FindData& e : entries) {
        if (e.cFileName == L"." || e.cFileName == L"..") continue;
        if (k2210::has_recording_data(records_folder(), e.cFileName)) names.push_back(e.cFileName);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The row the boards play now: its text and id.
std::pair<std::wstring, std::uint32_t> current_row() {
    Instrument& in = instrument();
    if (in.boards.empty()) return {std::wstring(), kLiveRow};
    const BoardEntry& first = in.boards[0];
    switch (first.type) {
    case BoardEntry::kRecord: return {in.FirstRecordBoardName(), kRecordRow};
    case BoardEntry::kDemo: return {first.name, kDemoRow};
    case BoardEntry::kGenerator: return {first.name, kGeneratorRow};
    case BoardEntry::kWav: return {first.wavFile ? first.wavFile->PlaybackName() : std::wstring(), kWavRow};
    default: return {std::wstring(), kLiveRow};
    }
}

}  // namespace

void OpenSignalSourcePanel(Screen& screen) {
    NotifyWndScope busy(k2210::messages_texts().Loading, false, false, 0, 100);
    screen.OpenSecondSelectPanel(kSignalSourcePanel);
    MySelectDlg* panel = screen.secondListPanel.get();
    if (!panel) return;
    const auto& buttons = k2210::buttons_texts();
    MySelectDlg::Options& o = panel->options;
    o.title = k2210::signal_source_texts().SelectSignalSource;
    o.okCaption = buttons.Ok;
    o.cancelCaption = buttons.Cancel;
    o.properties = true;
    panel->AddItem(k2210::signal_source_texts().Live, kLiveRow);
    screen.AddFolderRows(demo_dir(), kDemoRow);
    screen.AddFolderRows(generator_dir(), kGeneratorRow);
    screen.AddFolderRows(wav_dir(), kWavRow);
    for (const std::wstring& name : recorder_projects()) panel->AddItem(CString(name.c_str()), kRecordRow);
    const auto [text, id] = current_row();
    if (id == kLiveRow || !panel->SelectByTextAndId(CString(text.c_str()), id)) panel->SelectById(kLiveRow);
    screen.RelayoutPanels();
    screen.ShowTopPanel();
}

void SwitchSignalSource(std::uint32_t rowId, const std::wstring& text) {
    Instrument& in = instrument();
    switch (rowId) {
    case kLiveRow: in.SetAllHardware(); break;
    case kDemoRow: in.SetAllDemo(text); break;
    case kGeneratorRow: in.SetAllGenerator(text); break;
    case kWavRow:
        if (std::shared_ptr<RecordWav> wav = open_wav_record(text)) BoardPlayback(in).OpenWavSource(wav);
        break;
    case kRecordRow:
        if (in.FirstRecordBoardName() != text || !in.FirstRecordReader())
            BoardPlayback(in).OpenRecordSource(records_folder(), text, true);
        break;
    default: return;
    }
    app_settings().SaveSignalSource();
}

// ---------------------------------------------------------------------------
// Sources held by a module screen

void HeldSignalSources::Take(const Instrument& table) {
    boards_.clear();
    record_.clear();
    wav_.clear();
    for (const BoardEntry& e : table.boards) {
        boards_.push_back(Board{e.type, e.name, e.deviceId});
        // Only the board that plays a file knows its name; the others are record boards without one.
        if (e.type == BoardEntry::kRecord && e.recordReader && record_.empty()) record_ = e.recordName;
        if (e.type == BoardEntry::kWav && e.wavFile && wav_.empty()) wav_ = e.wavFile->PlaybackName();
    }
    held_ = true;
}

void HeldSignalSources::GiveBack(Instrument& table, bool loadPreview) {
    if (!held_) return;
    held_ = false;
    if (!record_.empty()) {
        BoardPlayback(table).OpenRecordSource(records_folder(), record_, loadPreview);
        return;
    }
    if (!wav_.empty()) {
        std::shared_ptr<RecordWav> wav = open_wav_record(wav_);
        if (!wav || !BoardPlayback(table).OpenWavSource(wav)) table.SetAllHardware();
        return;
    }
    for (std::size_t i = 0; i < boards_.size() && i < table.boards.size(); ++i) {
        BoardEntry& e = table.boards[i];
        const Board& b = boards_[i];
        switch (b.type) {
        case BoardEntry::kDemo: e.SetDemo(b.name); break;
        case BoardEntry::kGenerator: e.SetGenerator(b.name); break;
        case BoardEntry::kSoundCard:
            e.deviceId = b.deviceId;
            e.SetSoundCard();
            break;
        case BoardEntry::kMath: e.SetMath(); break;
        // A playback board without its file plays nothing.
        default: e.SetHardware(); break;
        }
    }
    table.BoardsChanged();
}

// ---------------------------------------------------------------------------
// Shipped sources

int provide_shipped_sources() {
    namespace fs = std::filesystem;
    if (app_paths().program_dir.empty() || app_paths().data_dir.empty()) return 0;
    const struct {
        const wchar_t* shipped;
        std::wstring target;
    } folders[] = {{L"demo", demo_dir()}, {L"Generator", generator_dir()}};
    int copied = 0;
    for (const auto& f : folders) {
        const fs::path from(host::native_path(k2210::join_path(app_paths().program_dir, f.shipped)));
        const fs::path to(host::native_path(f.target));
        std::error_code ec;
        if (!fs::is_directory(from, ec)) continue;
        // A folder that holds anything is the user's.
        if (fs::exists(to, ec) && !fs::is_empty(to, ec)) continue;
        if (ec) continue;
        fs::create_directories(to, ec);
        if (ec) {
            main_log().Log(0, L"Folder %s could not be created", f.target.c_str());
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
            std::error_code one;
            if (!entry.is_regular_file(one)) continue;
            if (fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::skip_existing, one))
                ++copied;
            else if (one)
                main_log().Log(0, L"Shipped source %s not copied", host::wide_path(entry.path().string()).c_str());
        }
    }
    return copied;
}
