// Record and WAV files opened as the board table's source: the record or
// WAV board that plays the file, every other board a record board without
// reader. The record files themselves live above this layer: the program
// installs the opener of its record files at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/datafile/record_playback.h"
#include "platform/settings/board_table.h"

class BoardPlayback {
public:
    explicit BoardPlayback(Instrument& table) : table_(table) {}

    // Every board becomes a record board; the named record of the folder is
    // opened (through the record opener) and, when it holds data, played by
    // board 0 (one board) or by the board it was recorded on. Otherwise every
    // board becomes a hardware board and false.
    bool OpenRecordSource(const std::wstring& folder, const std::wstring& name, bool loadPreview);
    // Every board becomes a record board without reader and board 0 plays
    // the WAV file; false for no file.
    bool OpenWavSource(std::shared_ptr<k2210::RecordPlayback> file);

private:
    Instrument& table_;
};

// Opens a recorder's record (folder, name, load-preview flag) for playback;
// null when it does not open.
using RecordOpener =
    std::function<std::shared_ptr<k2210::RecordPlayback>(const std::wstring&, const std::wstring&, bool)>;
void set_record_opener(RecordOpener opener);
std::shared_ptr<k2210::RecordPlayback> open_record(const std::wstring& folder, const std::wstring& name, bool loadPreview);
