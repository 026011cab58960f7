// File-system operations of the user-interface layers that throw
// utils::UtilsError: a localised first line naming the operation and the
// path, a fixed English detail for the log, and the system's message for
// failures of system calls.
#pragma once

#include <string>

#include "core/sensors/sensor.h"
#include "host/cstring.h"

namespace utils {

// The file's content as 8-bit text, CR LF read as LF, up to the first zero byte.
void read_file(const CString& path, std::string& out);
bool path_exists(const CString& path);
void create_directory_single(const CString& path, bool accept_existing);
void create_dir_tree(const CString& path, bool accept_existing);
// Folder and parents; an existing folder is fine.
void create_directory(const CString& path);
// A file, or a folder with everything in it; nothing there is fine.
void delete_path(const CString& path);
// Renames, replacing an existing target (no copy to another volume).
void move_file(const CString& source, const CString& target);
// Makes the file's creation time the current time, its other times and its
// content untouched. This host cannot set a creation time, so the file is
// born again: copied beside itself and put in place of the original.
void set_creation_time_now(const CString& path);
// Changes `base_name` only as far as needed (name_(01), name_(02), ...) for
// folder\name+extension not to exist.
void unique_path(const CString& folder, CString& base_name, const CString& extension);
// Removes the direct subfolders whose whole tree holds no file bytes, when
// they are empty themselves; failures are ignored.
void remove_empty_subfolders(const CString& folder);

// `path` (relative) becomes the data disk's root joined with it, after
// waiting for the disk. Without a disk the path is cleared and UtilsError
// ("QM7_DISC not found", with the product word) is thrown.
void find_data_disk(CString& path);

// The networked units' common parameters ("sns" of "nodra.json" in the
// sensors folder). A missing file leaves the list as it was.
void read_nodra_common_params(k2210::SerialList& list);
// The sensor views ("sensors" of "sensors.json"); cleared first, so a
// missing file leaves it empty.
void read_sensors_list(k2210::SensorViewList& list);
// Both writers create the sensors folder, write the file next to the old one
// and put it in place only when it was written whole, so a failed write
// leaves the previous file intact.
void write_nodra_common_params(const k2210::SerialList& list);
void write_sensors_list(const k2210::SensorViewList& list);

}  // namespace utils
