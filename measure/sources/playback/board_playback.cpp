#include "measure/sources/playback/board_playback.h"

#include <mutex>
#include <utility>

namespace {
std::mutex g_record_opener_mutex;
RecordOpener& record_opener_slot() {
    static RecordOpener opener;
    return opener;
}
}  // namespace

void set_record_opener(RecordOpener opener) {
    std::lock_guard<std::mutex> lock(g_record_opener_mutex);
    record_opener_slot() = std::move(opener);
}

std::shared_ptr<k2210::RecordPlayback> open_record(const std::wstring& folder, const std::wstring& name, bool loadPreview) {
    RecordOpener opener;
    {
        std::lock_guard<std::mutex> lock(g_record_opener_mutex);
        opener = record_opener_slot();
    }
    return opener ? opener(folder, name, loadPreview) : nullptr;
}

bool BoardPlayback::OpenRecordSource(const std::wstring& folder, const std::wstring& name, bool loadPreview) {
    for (BoardEntry& e : table_.boards) e.SetRecord(std::shared_ptr<k2210::RecordPlayback>());
    std::shared_ptr<k2210::RecordPlayback> reader = open_record(folder, name, loadPreview);
    if (reader && reader->Duration() > 0 && !table_.boards.empty()) {
        if (table_.boards.size() == 1) {
            table_.boards[0].SetRecord(std::move(reader));
            return true;
        }
        const std::int32_t board = reader->BoardIndex();
        if (board >= 0 && static_cast<std::size_t>(board) < table_.boards.size()) {
            table_.boards[static_cast<std::size_t>(board)].SetRecord(std::move(reader));
            return true;
        }
    }
    for (BoardEntry& e : table_.boards) e.SetHardware();
    reader.reset();
    table_.BoardsChanged();
    return false;
}

bool BoardPlayback::OpenWavSource(std::shared_ptr<k2210::RecordPlayback> file) {
    if (!file || table_.boards.empty()) return false;
    for (BoardEntry& e : table_.boards) e.SetRecord(std::shared_ptr<k2210::RecordPlayback>());
    table_.boards[0].SetWav(std::move(file));
    table_.BoardsChanged();
    return true;
}
