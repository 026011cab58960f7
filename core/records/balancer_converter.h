// Conversion of balancing projects saved in the older layouts (format
// versions 0 to 2: a header of fixed offsets and 128-byte run records) to the
// current one (version 4: the settings, one record per plane, one per run).
// The converted project is written under a temporary name and then takes the
// old file's name; the old content stays under a backup name ("_back01", ...).
#pragma once

#include <string>

#include "core/files/long_process.h"
#include "core/io/stream.h"

namespace k2210 {

class BalancerConverter : public LongProcess {
public:
    BalancerConverter(std::wstring folder, std::wstring name, ILongProcessListener* listener)
        : LongProcess(listener), folder(std::move(folder)), name(std::move(name)) {}

    // 0 when converted, and when cancelled (the old file stays, the temporary
    // one is removed). 22 when the old file cannot be read or converted (a
    // temporary file left behind ends in ".err", the safe protocol's deletion
    // suffix), or when a run cannot be written (the temporary file is removed,
    // the old file stays). A rename that fails returns its code: the old file
    // is back under its name.
    Ret Run() override;

    std::wstring folder;
    std::wstring name;

private:
    enum class Outcome { Converted, Failed, RunWriteFailed };
    // The settings, the planes and the runs; the old version word is read.
    Outcome ConvertContents(Stream& in, Stream& out);
};

}  // namespace k2210
