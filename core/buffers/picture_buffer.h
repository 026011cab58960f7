// The pictures of an infrared camera or picture measurement: a list of the
// full paths of the current record's pictures. Nothing of it goes into the
// data file; a stored record's pictures are files in the record's picture
// folder (the project's images folder, by cell and record time).
#pragma once

#include <string>
#include <vector>

#include "core/buffers/data_buffer.h"

namespace k2210 {

class DataBufferImage final : public DataBuffer {
public:
    DataBufferImage() { valuesBesideFile_ = true; }
    ~DataBufferImage() override { CloseOnDestroy(); }
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t) const override { return 0; }
    void ExportValues(DataBufferOld&) override {}
    void ImportValues(DataBufferOld&) override {}
    void Reset() override { paths_.clear(); }
    // Copies the pictures into the record's folder under their own names
    // (the stream is not used): 1 when every picture was copied or there is
    // none, 0 when the folder cannot be made or a copy failed (the others
    // are still copied).
    std::int64_t WriteValues(Stream& stream) override;
    // The files of the record's picture folder, by name; an empty list for a
    // missing folder. False only for a record that does not exist.
    bool ReadRecord(int index) override;

    const std::vector<std::wstring>& GetPaths() const { return paths_; }
    void SetPaths(std::vector<std::wstring> paths) { paths_ = std::move(paths); }
    void AddPath(const std::wstring& path) { paths_.push_back(path); }

private:
    std::vector<std::wstring> paths_;
};

}  // namespace k2210
