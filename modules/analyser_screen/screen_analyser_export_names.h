// What the analyser screen proposes and asks before an export's converter
// runs: the names it offers (the measurement's name with the graph number and
// the record's time stamp, or the graph number alone for all records), the
// file names of the all-graphs CSV export (the computer's name and the
// channels in front), the proposed WAV full scale, and the name question
// itself, which refuses invalid names and asks before it replaces an existing
// file or folder. No window of the screen is needed, so the pieces stand
// apart from it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/cstring.h"

namespace k2210 {
class DataBuffer;
struct DataCellTypeParam;
}  // namespace k2210

namespace analyser_exports {

// The name of the buffer's measurement item.
CString measurement_name(const k2210::DataBuffer& buffer);
// "<measurement>_<graph>_<record time stamp>": the name of current data.
CString current_data_name(const k2210::DataBuffer& buffer, int graphNumber);
// "<measurement>_<graph, three digits>": the name of all stored records.
CString all_records_name(const k2210::DataBuffer& buffer, int graphNumber);
// One graph's file in the all-graphs CSV folder: "<computer>_<channel>_" and
// the all-records name, the channel three digits wide, a second channel after
// "and".
CString csv_all_file_name(const CString& computer, const k2210::DataCellTypeParam& definition,
                          const CString& measurementName, int graphNumber);
// The buffer's largest magnitude rounded up to 1, 1.5, 2, 2.5, 3, 4, 5, 6, 8
// or 10 times a power of ten; 0 without data.
double wav_full_scale_proposal(const k2210::DataBuffer* buffer);

enum class NameKind { kFile, kFolder };

// Where a name would be written: the paths that exist already would be
// replaced (an empty list: nothing is replaced). Nothing at all ends the
// question (no data disk, a folder that could not be made).
using ExportTargets = std::function<std::optional<std::vector<std::wstring>>(const CString& name)>;

// The name dialog of an export (`title`, at most 49 characters, starting
// from `name` with the part before its last period selected): an invalid
// name shows "Invalid name." and asks again; when one of the name's targets
// exists "Overwrite %s?" is asked first and No asks for the name again.
// False when the user left the dialog or the targets ended the export; true
// with the name and its first target path.
bool ask_export_name(const CString& title, CString& name, NameKind kind, const ExportTargets& targets,
                     std::wstring& path);

}  // namespace analyser_exports
