// Names derived from a cell: the ASCII-safe display name of logs and
// listings, the time-stamp name that sorts chronologically and is valid in
// file names, and the sub-paths of a project's data by cell id. File and
// folder names use only the id and the time stamp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/time.h"

namespace k2210 {

struct CellRecord;
struct DataCellTypeParam;

// Writes the display name into `buffer` (at most size - 1 characters and a
// NUL); returns its length. Without the prefix only the measurement part of
// the definition's base type is written.
std::size_t CellDisplayName(const CellRecord& cell, char* buffer, std::size_t size, bool withPrefix);
// The measurement part of a definition for its own data type.
std::string measurement_name_part(const DataCellTypeParam& definition);

// "yyyy_mm_dd_hh_mm_ss_mmm" of the file time's calendar fields, no zone change.
std::wstring TimeStampName(const FILETIME& time);

std::wstring ProjectBordersDir(const std::wstring& project);
std::wstring ProjectDataDir(const std::wstring& project);
std::wstring DataFileInDataDir(const std::wstring& project, std::uint32_t id);
std::wstring DataFileIn(const std::wstring& dir, std::uint32_t id);
std::wstring ProjectImagesDir(const std::wstring& project);
std::wstring ImageDir(const std::wstring& project, std::uint32_t id);
std::wstring ImagePath(const std::wstring& project, std::uint32_t id, const FILETIME& time);
std::wstring ProjectNoticesDir(const std::wstring& project);
std::wstring NoticesFileInNoticesDir(const std::wstring& project, std::uint32_t id);
std::wstring NoticesFileIn(const std::wstring& dir, std::uint32_t id);
std::wstring ProjectRecordsDir(const std::wstring& project);
std::wstring RecordsDir(const std::wstring& project, std::uint32_t id);
std::wstring RecordsDirIn(const std::wstring& dir, std::uint32_t id);
std::wstring RecordPath(const std::wstring& project, std::uint32_t id, const FILETIME& time);
std::wstring ProjectRefDir(const std::wstring& project);
std::wstring RefFileInRefDir(const std::wstring& project, std::uint32_t id);
std::wstring RefFileIn(const std::wstring& dir, std::uint32_t id);

}  // namespace k2210
