// The safe file protocol: remains of an interrupted copy, import, deletion or
// replace are recognisable and repaired, and a replaced file is never lost.
//  - folder marker "error.qm7": the folder's content is incomplete;
//  - ".err" appended: the file is on its way to deletion;
//  - ".tmp" / ".bck" appended: the new and the old content of a file being replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/files/filesystem.h"
#include "core/io/stream.h"
#include "core/ret.h"

namespace k2210 {

extern const wchar_t* const kFolderMarker;   // "error.qm7"
extern const wchar_t* const kDeleteSuffix;   // ".err"
extern const wchar_t* const kTempSuffix;     // ".tmp"
extern const wchar_t* const kBackupSuffix;   // ".bck"
constexpr std::uint64_t kSpaceMargin = 100000000ull;
constexpr std::uint64_t kFat32Limit = 3999999999ull;

// Folder marker.
Ret probe_dir_writable(const std::wstring& folder, const std::wstring& name);
Ret prepare_dir(const std::wstring& folder, FilesystemError* rec = nullptr);
Ret validate_dir(const std::wstring& folder);
Ret delete_file_in_dir(const std::wstring& folder, const std::wstring& name);
// Renamed to folder + ".err" before it is emptied (where the rename fails,
// marked instead), so that no listing ever shows it part deleted; a cancel
// leaves the renamed remains for the next cleaning listing.
Ret delete_dir_safe(const std::wstring& folder, ILongProcessListener* listener);

// Deletion suffix.
Ret delete_file_safe(const std::wstring& path, ILongProcessListener* listener);
Ret delete_path_safe(const std::wstring& path, ILongProcessListener* listener);
// A leftover path + ".err" comes back under the path when the path is missing,
// and is deleted when a file is in place.
Ret validate_file(const std::wstring& path);

// Copy and replace.
Ret copy_file_checked(const std::wstring& source, const std::wstring& target, ILongProcessListener* listener,
                      FilesystemError* rec);
// The target holds its old or its new content at every moment; a target that
// did not exist appears only whole (copied to ".tmp", then renamed).
Ret copy_file_replace_safe(const std::wstring& source, const std::wstring& target, ILongProcessListener* listener);
// Puts `size` bytes in place of the target's content: they go to ".tmp",
// reach the disk, and one rename replaces the target, so that a reader sees
// the old content or the new one whole, never a part (a kill leaves at most
// a ".tmp", which the next replace or repair removes). FileDescriptor when
// ".tmp" cannot be created, Write when the bytes or the rename fail (the
// target is then untouched).
Ret replace_file_content_safe(const std::wstring& target, const void* bytes, std::size_t size);
// A file written beside its target (".tmp") and put in its place by Commit
// in one rename: until then the target keeps its old content, and a write
// that fails, is cancelled or killed never leaves a part under its name. An
// uncommitted ".tmp" is deleted when the object goes.
class FileReplacement {
public:
    explicit FileReplacement(std::wstring target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates ".tmp" (a leftover one goes first); the stream's code when it
    // cannot be made.
    Ret Open();
    // Puts the written bytes on the disk and renames them over the target;
    // the stream's error, or Write when the sync or the rename fails (the
    // target then untouched, ".tmp" deleted).
    Ret Commit();
    // Drops what was written; the target stays as it was.
    void Discard();
    const std::wstring& TempPath() const { return temp_; }

    StreamFile stream;

private:
    std::wstring target_;
    std::wstring temp_;
    bool open_ = false;
};

// Puts the folder `fresh` (complete) in the place of the folder `target`:
// the two names are exchanged in one step and the old folder (now under the
// fresh name) is deleted; where the volume cannot exchange names the old
// folder goes to target + ".bck" first. Write when a rename fails (the old
// folder then back in place).
Ret replace_dir_safe(const std::wstring& fresh, const std::wstring& target);
// Repairs an interrupted replace_dir_safe: without the target its ".bck"
// comes back; with it, the ".bck" goes.
void recover_dir_replace(const std::wstring& target);

// Folders that appear only whole and go without ever showing half emptied.
// A new folder is filled under target + ".tmp" and renamed into place in one
// step once its content is on the disk; a folder to delete is renamed to
// folder + ".err" first. A kill leaves at most such a temporary, which the
// cleaning listings below skip and remove.
//
// Makes the folder `target` (its parents as needed) with the content `fill`
// writes into the folder it is handed. ItemExists when the target is there
// (before or by the end); fill's code, or the rename's, when either fails
// (the temporary then gone, the target absent).
Ret make_dir_whole(const std::wstring& target, const std::function<Ret(const std::wstring& folder)>& fill);
// Whether a folder name is one of those temporaries.
bool is_dir_temporary(const std::wstring& name);

// Repairs the names after an interrupted replace: with the target in place
// the remains go; without it ".bck" comes back, and a lone ".tmp" (a copy to
// a new target that may be incomplete) is deleted.
void recover_safe_replace(const std::wstring& target);

// Checks before a copy.
bool has_space_for_copy(const std::wstring& source, const std::wstring& target);
bool has_free_space(std::uint64_t bytes, const std::wstring& path);
bool fits_fat32(const std::wstring& path);
// The free-space query the checks use (the volume's bytes available to the
// caller). Tests set their own; an empty function restores the system's.
using FreeSpaceQuery = std::function<bool(const std::wstring& folder, std::uint64_t& free_bytes)>;
void set_free_space_query(FreeSpaceQuery query);
// The bytes available to the caller on the folder's volume, through that query; false when unknown.
bool query_free_space(const std::wstring& folder, std::uint64_t& free_bytes);

// Listings that clean up (marked folders and the temporaries of
// make_dir_whole and delete_dir_safe go). Each returns 0, or 14 with an
// empty list for a missing folder.
Ret list_valid_subdirs(std::vector<FindData>& out, const std::wstring& folder, const wchar_t* required_file,
                       const std::wstring& pattern);
Ret list_files_cleanup(std::vector<FindData>& out, const std::wstring& folder, const std::wstring& pattern);
Ret list_dir_cleanup(std::vector<FindData>& out, const std::wstring& folder, const std::wstring& pattern);

}  // namespace k2210
