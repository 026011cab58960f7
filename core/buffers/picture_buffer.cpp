#include "core/buffers/picture_buffer.h"

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/records/cell_names.h"

namespace k2210 {

std::int64_t DataBufferImage::WriteValues(Stream&) {
    if (paths_.empty()) return 1;
    // Without a project folder the pictures would land beside the program.
    if (GetFolderName().empty()) return 0;
    const std::wstring folder = ImagePath(GetFolderName(), GetCellNumber(), GetHeader().GetTimeFt());
    if (!ensure_dir(folder)) return 0;
    std::int64_t result = 1;
    for (const std::wstring& path : paths_)
        if (copy_file_new(path, join_path(folder, file_name_of(path)), nullptr, nullptr) != NoError)
            result = 0;
    return result;
}

bool DataBufferImage::ReadRecord(int index) {
    paths_.clear();
    const RecordInfo* r = records_.At(index);
    if (r == nullptr) return false;
    if (GetFolderName().empty()) return true;  // no project, no picture folder
    const std::wstring folder = ImagePath(GetFolderName(), GetCellNumber(), r->header.GetTimeFt());
    std::vector<FindData> entries;
    if (list_dir(entries, folder, L"*") != NoError) return true;  // no pictures kept
    sort_dir_list(entries);
    for (const FindData& e : entries)
        if (!find_data_is_dir(e)) paths_.push_back(join_path(folder, e.cFileName));
    return true;
}

}  // namespace k2210
