// Conversion of a recording of an earlier version (one file in the recorder
// folder) into a recorder project folder of the same name: "header" (version
// 5 with the converted format), "data" (the raw blocks unchanged) and
// "preview" (one record of floats per block). The new files are written into
// "<name>_tmpNN" beside the old file, which is renamed "<name>_backNN" only
// when everything was written; then the folder takes the record's name.
//
// Bytes before the first valid block are skipped; a block whose header is not
// valid is logged and the copy resumes at the next valid header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/datafile/raw_record.h"
#include "core/files/long_process.h"
#include "dsp/tacho_counter.h"

class RecConverter : public k2210::LongProcess {
public:
    RecConverter(std::wstring folder, std::wstring name, k2210::ILongProcessListener* listener);

    // 0 done (or cancelled), 14 the temporary folder cannot be made, 22 the
    // conversion failed or its folder could not take the record's name (the
    // source is then back under its own name, the converted folder gone).
    k2210::Ret Run() override;

    // The no-replace rename the name swap uses (tests put a failing one in).
    std::function<bool(const std::wstring& from, const std::wstring& to)> renameNoReplace;

    // Where the conversion went (for the caller's refresh and the tests).
    const std::wstring& TempFolder() const { return tempFolder_; }
    std::uint64_t BlocksCopied() const { return blocks_; }
    std::uint64_t BadHeaders() const { return badHeaders_; }

private:
    bool Convert();
    bool CopyBlocks(std::FILE* source, std::FILE* data, std::FILE* preview, std::uint64_t blockBytes);
    // Positions the source at the next valid frame header from its position;
    // false at the end of the file.
    bool FindHeader(std::FILE* source, std::uint64_t blockBytes);
    bool DecodeBlock(const std::uint8_t* block);

    std::wstring folder_;
    std::wstring name_;
    std::wstring tempFolder_;
    k2210::raw::RecorderHeader header_;
    TachoCounter tacho_;
    // The decoding state of one block.
    double acScale_[4] = {};
    int acMin_[4] = {-1, -1, -1, -1};
    int dcPlace_[4] = {-1, -1, -1, -1};
    int tachoPlace_ = -1;
    std::uint16_t dcRaw_[4] = {};
    std::uint32_t firstGroup_ = 0, lastGroup_ = 0;
    std::vector<float> record_;
    std::uint64_t blocks_ = 0;
    std::uint64_t badHeaders_ = 0;
    std::uint64_t done_ = 0;
};
