// Conversion of analyser projects written by older versions (a "script" of
// version 3 or 4: fixed 1024-byte item records with old-style measurement
// definitions, and data files in the old compact value layout) into the
// current format. The converted copy is built in a fresh work folder
// ("<name>_tmp01", ...) marked "error.qm7" while incomplete; only when it is
// complete does the old folder move aside ("<name>_back01", ...) and the new
// one take its place. Progress is counted in bytes; the listener's cancel
// flag is read between items and between data records.
#pragma once

#include <cstdint>
#include <string>

#include "core/files/long_process.h"

namespace k2210 {

struct CellRecord;
struct DataCellTypeParam;
class MeasPlaceRecord;

class ScriptConverter : public LongProcess {
public:
    ScriptConverter(std::wstring projectFolder, std::wstring projectName, ILongProcessListener* listener)
        : LongProcess(listener), projectFolder(std::move(projectFolder)), projectName(std::move(projectName)) {}

    // 0 when converted or cancelled (the project then unchanged); 14 when the
    // work folder or its marker cannot be made; 22 when the project's own
    // script cannot be read, the new one not written, the marker not removed,
    // or the folders not swapped (the old project is then back in place).
    Ret Run() override;

    std::wstring projectFolder;
    std::wstring projectName;

    // Bytes one old item counts for in the progress.
    std::uint32_t itemSize = 1024;

private:
    enum class FolderResult { Converted, ItemsFailed, ScriptFailed };
    FolderResult ConvertFolder(const std::wstring& source, const std::wstring& target);
    void ConvertDataFile(const std::uint8_t* oldItem, CellRecord& record, const std::wstring& sourceData,
                         const std::wstring& targetData);
    void Progress(std::uint64_t bytes);
};

// The parts of the conversion, exposed for their tests.
namespace script_conversion {
inline constexpr std::uint32_t kOldItemSize = 1024;
inline constexpr std::uint32_t kOldPayload = 74;
// An old measurement payload's definition; false for an unknown data type
// (the definition then keeps the default parameters).
bool convert_definition(const std::uint8_t* payload, DataCellTypeParam& definition);
void convert_place(const std::uint8_t* payload, MeasPlaceRecord& place);
// An old 1024-byte item; false for an unknown kind or data type.
bool convert_item(const std::uint8_t* item, CellRecord& record);
}  // namespace script_conversion

}  // namespace k2210
