#include "core/files/safe_file.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <mutex>

#include "core/files/paths.h"
#include "core/io/stream.h"
#include "host/file_io.h"

namespace k2210 {

const wchar_t* const kFolderMarker = L"error.qm7";
const wchar_t* const kDeleteSuffix = L".err";
const wchar_t* const kTempSuffix = L".tmp";
const wchar_t* const kBackupSuffix = L".bck";

namespace {

std::mutex g_query_mutex;
FreeSpaceQuery g_query;

void count_copied(ILongProcessListener* listener, const std::wstring& source) {
    if (!listener) return;
    listener->current = 0;
    listener->AddDone(file_size(source));
}

// The folder whose volume a copy to `target` lands on.
std::wstring volume_folder_of(const std::wstring& target) {
    std::wstring folder = is_file(target) ? parent_path(target) : target;
    return folder.empty() ? std::wstring(L".") : folder;
}

Ret delete_named(const std::wstring& folder, const std::wstring& name) {
    const std::wstring path = join_path(folder, name);
    if (file_exists(path) && !delete_file(nullptr, path)) return Write;
    if (!is_directory(folder)) return ValidityError;
    // The folder is declared valid: its entries, the marker's removal and the
    // folder's own name reach the disk before the caller drops the source.
    sync_dir(folder);
    const std::wstring parent = parent_path(folder);
    sync_dir(parent.empty() ? std::wstring(L".") : parent);
    return NoError;
}

// The marker reaches the disk before the folder is filled or emptied, so that
// a power loss never leaves a partial folder that looks valid.
Ret mark_dir(const std::wstring& folder) {
    if (const Ret r = probe_dir_writable(folder, kFolderMarker)) return r;
    sync_dir(folder);
    return NoError;
}

bool ends_with_err(const std::wstring& name) { return path_ends_with(name, kDeleteSuffix); }

}  // namespace

Ret probe_dir_writable(const std::wstring& folder, const std::wstring& name) {
    const std::wstring path = join_path(folder, name);
    if (file_exists(path)) return NoError;
    StreamFile f;
    if (!f.Create(path.c_str())) return f.error != NoError ? f.error : FileDescriptor;
    f.Close();
    return NoError;
}

Ret prepare_dir(const std::wstring& folder, FilesystemError* rec) {
    if (!file_exists(folder)) {
        if (const Ret r = create_dir_tree(folder)) return r;
        return mark_dir(folder);
    }
    if (const Ret r = mark_dir(folder)) return r;
    return clear_dir_except_ret(folder, kFolderMarker, rec, nullptr);
}

Ret validate_dir(const std::wstring& folder) { return delete_named(folder, kFolderMarker); }

Ret delete_file_in_dir(const std::wstring& folder, const std::wstring& name) { return delete_named(folder, name); }

Ret delete_dir_safe(const std::wstring& folder, ILongProcessListener* listener) {
    if (!file_exists(folder)) return NoError;
    std::wstring doomed = folder;
    const wchar_t* keep = L"";
    if (!ends_with_err(folder)) {
        doomed = folder + kDeleteSuffix;
        // The remains of an earlier deletion of this name go first.
        if (waccess_exists(doomed) && !delete_dir(nullptr, doomed, nullptr) && waccess_exists(doomed)) return Write;
        if (!move_file_no_replace(nullptr, folder, doomed)) {
            // A folder that cannot be renamed (busy, a mount point) is marked and emptied in place.
            doomed = folder;
            keep = kFolderMarker;
            if (const Ret r = mark_dir(folder)) return r;
        }
    }
    if (const Ret r = clear_dir_except_ret(doomed, keep, nullptr, listener)) return r;
    // Cancelled: the remains keep their name (or marker), and the next cleaning listing removes them.
    if (listener && listener->cancel) return NoError;
    return delete_dir(nullptr, doomed, nullptr) ? NoError : ret_from_last_error(Write);
}

Ret delete_file_safe(const std::wstring& path, ILongProcessListener* listener) {
    if (!file_exists(path)) return NoError;
    std::wstring doomed = path;
    if (!ends_with_err(path)) {
        doomed = path + kDeleteSuffix;
        if (file_exists(doomed) && !delete_file(nullptr, doomed)) return Write;
        if (!move_file(nullptr, path, doomed)) return Write;
    }
    const std::uint64_t size = listener ? file_size(doomed) : 0;
    if (!delete_file(nullptr, doomed)) return Write;
    if (listener) listener->AddDone(size);
    return NoError;
}

Ret delete_path_safe(const std::wstring& path, ILongProcessListener* listener) {
    if (!file_exists(path)) return NoError;
    if (is_directory(path)) return delete_dir_safe(path, listener);
    return delete_file_safe(path, listener);
}

Ret validate_file(const std::wstring& path) {
    const std::wstring doomed = path + kDeleteSuffix;
    if (!file_exists(doomed)) return NoError;
    // A file that is in place (the copy just made) is never replaced by the
    // stale one that was on its way to deletion: that one goes instead.
    if (file_exists(path)) return delete_file(nullptr, doomed) ? NoError : Write;
    return move_file(nullptr, doomed, path) ? NoError : Write;
}

Ret copy_file_checked(const std::wstring& source, const std::wstring& target, ILongProcessListener* listener,
                      FilesystemError* rec) {
    if (!copy_file(rec, source, target, true, listener)) return ret_from_last_error(Write);
    count_copied(listener, source);
    return NoError;
}

namespace {
// A target that does not exist yet appears only whole: the copy goes to
// ".tmp" (synced by the copy) and is renamed into place. A ".tmp" left by a
// copy that was killed is no content anybody kept, so it goes first.
Ret copy_to_new_target(const std::wstring& source, const std::wstring& target, ILongProcessListener* listener) {
    const std::wstring tmp = target + kTempSuffix;
    if (file_exists(tmp)) delete_file(nullptr, tmp);
    if (!copy_file(nullptr, source, tmp, true, listener)) {
        const Ret r = ret_from_last_error(Write);
        if (file_exists(tmp)) delete_file(nullptr, tmp);
        return r;
    }
    if (!move_file(nullptr, tmp, target)) {
        const Ret r = ret_from_last_error(Write);
        delete_file(nullptr, tmp);
        return r;
    }
    count_copied(listener, source);
    return NoError;
}
}  // namespace

Ret copy_file_replace_safe(const std::wstring& source, const std::wstring& target, ILongProcessListener* listener) {
    const std::wstring tmp = target + kTempSuffix;
    const std::wstring bck = target + kBackupSuffix;
    // A replace interrupted between its renames left the old content in ".bck".
    if (!file_exists(target) && file_exists(bck)) recover_safe_replace(target);
    if (!file_exists(target)) return copy_to_new_target(source, target, listener);
    Ret result = Write;
    recover_safe_replace(target);
    if (!copy_file(nullptr, source, tmp, true, listener)) {
        recover_safe_replace(target);
        return Write;
    }
    count_copied(listener, source);
    // From here on the target is at every moment under its own name, ".bck" or ".tmp".
    if (move_file(nullptr, target, bck) && move_file(nullptr, tmp, target)) {
        result = NoError;
        delete_file(nullptr, bck);
    }
    recover_safe_replace(target);
    return result;
}

Ret replace_file_content_safe(const std::wstring& target, const void* bytes, std::size_t size) {
    recover_safe_replace(target);
    const std::wstring tmp = target + kTempSuffix;
    bool written = false;
    {
        StreamFile file;
        if (!file.Create(tmp.c_str())) return FileDescriptor;
        const auto* at = static_cast<const std::uint8_t*>(bytes);
        written = true;
        for (std::size_t left = size; written && left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, 1u << 20);
            written = file.Write(at, static_cast<std::uint32_t>(n));
            at += n;
            left -= n;
        }
        written = written && file.Commit() == 0;
        file.Close();
    }
    // The rename replaces the target in one step.
    if (!written || !move_file(nullptr, tmp, target)) {
        delete_file(nullptr, tmp);
        return Write;
    }
    return NoError;
}

FileReplacement::FileReplacement(std::wstring target) : target_(std::move(target)), temp_(target_ + kTempSuffix) {}

FileReplacement::~FileReplacement() { Discard(); }

Ret FileReplacement::Open() {
    Discard();
    if (file_exists(temp_)) delete_file(nullptr, temp_);
    stream.error = NoError;
    if (!stream.Create(temp_.c_str())) return stream.error != NoError ? stream.error : FileDescriptor;
    open_ = true;
    return NoError;
}

Ret FileReplacement::Commit() {
    if (!open_) return FileDescriptor;
    open_ = false;
    Ret result = stream.error;
    if (result == NoError && stream.Commit() != 0) result = Write;
    stream.Close();
    if (result == NoError && !move_file(nullptr, temp_, target_)) result = Write;
    if (result != NoError) delete_file(nullptr, temp_);
    return result;
}

void FileReplacement::Discard() {
    if (!open_) return;
    open_ = false;
    stream.Close();
    delete_file(nullptr, temp_);
}

Ret replace_dir_safe(const std::wstring& fresh, const std::wstring& target) {
    recover_dir_replace(target);
    if (!waccess_exists(target)) return move_file(nullptr, fresh, target) ? NoError : Write;
    // One exchange of the two names: the target is never missing. The old
    // folder, now under the fresh one's name, goes after it.
    if (::renameat2(AT_FDCWD, host::native_path(fresh).c_str(), AT_FDCWD, host::native_path(target).c_str(),
                    RENAME_EXCHANGE) == 0) {
        sync_dir(parent_path(target));
        delete_path(fresh, nullptr);
        return NoError;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Write;
    // A volume without the exchange: the old folder steps aside first.
    const std::wstring bck = target + kBackupSuffix;
    if (!move_file(nullptr, target, bck)) return Write;
    if (!move_file(nullptr, fresh, target)) {
        move_file(nullptr, bck, target);
        return Write;
    }
    delete_path(bck, nullptr);
    return NoError;
}

namespace {
// Every file and folder of the tree on the disk, so that a rename that makes
// the tree visible never shows names whose content is still in flight.
void sync_tree(const std::wstring& folder) {
    DirectoryEnumerator en(folder);
    while (en.Next()) {
        if (en.IsDirectory()) sync_tree(en.Path());
        else sync_file(en.Path());
    }
    sync_dir(folder);
}
}  // namespace

bool is_dir_temporary(const std::wstring& name) {
    return path_ends_with(name, kTempSuffix) || path_ends_with(name, kDeleteSuffix);
}

Ret make_dir_whole(const std::wstring& target, const std::function<Ret(const std::wstring& folder)>& fill) {
    // The name is checked as creating the folder itself would check it.
    if (target.empty() || std::iswspace(static_cast<wint_t>(target.back())) || target.back() == L'.')
        return InvalidName;
    if (waccess_exists(target)) return ItemExists;
    const std::wstring parent = parent_path(target);
    if (!parent.empty() && !is_directory(parent)) {
        if (const Ret r = create_dir_tree(parent)) return r;
    }
    const std::wstring fresh = target + kTempSuffix;
    // What a killed build left under the name is nobody's content.
    if (waccess_exists(fresh) && !delete_dir(nullptr, fresh, nullptr) && waccess_exists(fresh)) return Write;
    if (const Ret r = create_dir_tree(fresh)) return r;
    Ret r = fill(fresh);
    if (r == NoError) {
        sync_tree(fresh);
        if (!move_file_no_replace(nullptr, fresh, target)) r = ret_from_last_error(Write);
    }
    if (r != NoError) delete_dir(nullptr, fresh, nullptr);
    return r;
}

void recover_dir_replace(const std::wstring& target) {
    const std::wstring bck = target + kBackupSuffix;
    if (!waccess_exists(bck)) return;
    if (waccess_exists(target)) delete_path(bck, nullptr);
    else move_file(nullptr, bck, target);
}

void recover_safe_replace(const std::wstring& target) {
    const std::wstring tmp = target + kTempSuffix;
    const std::wstring bck = target + kBackupSuffix;
    if (file_exists(target)) {
        if (file_exists(tmp)) delete_file(nullptr, tmp);
        if (file_exists(bck)) delete_file(nullptr, bck);
    } else if (file_exists(bck)) {
        if (file_exists(tmp)) delete_file(nullptr, tmp);
        move_file(nullptr, bck, target);
    } else if (file_exists(tmp)) {
        // Only a copy to a new target leaves ".tmp" alone, and it may have
        // been killed part way: the target stays missing, as before the copy.
        delete_file(nullptr, tmp);
    }
}

bool query_free_space(const std::wstring& folder, std::uint64_t& free_bytes) {
    FreeSpaceQuery q;
    {
        std::lock_guard<std::mutex> lock(g_query_mutex);
        q = g_query;
    }
    if (q) return q(folder, free_bytes);
    return space(nullptr, folder, free_bytes);
}

bool has_space_for_copy(const std::wstring& source, const std::wstring& target) {
    std::uint64_t bytes = 0;
    add_path_size(source, bytes);
    if (bytes == 0) return true;
    std::uint64_t free_bytes = 0;
    if (!query_free_space(volume_folder_of(target), free_bytes)) return true;
    return free_bytes > bytes + kSpaceMargin;
}

bool has_free_space(std::uint64_t bytes, const std::wstring& path) {
    std::uint64_t free_bytes = 0;
    if (!query_free_space(volume_folder_of(path), free_bytes)) return true;
    return free_bytes > bytes + kSpaceMargin;
}

bool fits_fat32(const std::wstring& path) {
    if (!file_exists(path)) return true;
    if (!is_directory(path)) return file_size(path) <= kFat32Limit;
    DirectoryEnumerator en(path);
    while (en.Next()) {
        if (en.IsDirectory() ? !fits_fat32(en.Path()) : file_size(en.Path()) > kFat32Limit) return false;
    }
    return true;
}

void set_free_space_query(FreeSpaceQuery query) {
    std::lock_guard<std::mutex> lock(g_query_mutex);
    g_query = std::move(query);
}

Ret list_valid_subdirs(std::vector<FindData>& out, const std::wstring& folder, const wchar_t* required_file,
                       const std::wstring& pattern) {
    out.clear();
    if (list_dir(out, folder, pattern) != NoError) {
        out.clear();
        return DirNotCreated;
    }
    for (std::size_t i = out.size(); i-- > 0;) {
        const std::wstring path = join_path(folder, out[i].cFileName);
        bool keep = false;
        if (find_data_is_dir(out[i])) {
            if (is_dir_temporary(out[i].cFileName)) delete_dir(nullptr, path, nullptr);
            else if (file_exists_in(path, kFolderMarker)) delete_dir_safe(path, nullptr);
            else keep = !required_file || file_exists_in(path, required_file);
        }
        if (!keep) out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return NoError;
}

namespace {
Ret cleanup_listing(std::vector<FindData>& out, const std::wstring& folder, const std::wstring& pattern,
                    bool keep_valid_folders) {
    out.clear();
    if (list_dir(out, folder, pattern) != NoError) {
        out.clear();
        return DirNotCreated;
    }
    for (std::size_t i = out.size(); i-- > 0;) {
        const std::wstring path = join_path(folder, out[i].cFileName);
        bool drop = false;
        if (find_data_is_dir(out[i])) {
            if (!keep_valid_folders || is_dir_temporary(out[i].cFileName)) {
                delete_dir(nullptr, path, nullptr);
                drop = true;
            } else if (file_exists_in(path, kFolderMarker)) {
                delete_dir_safe(path, nullptr);
                drop = true;
            }
        } else if (ends_with_err(out[i].cFileName)) {
            delete_file(nullptr, path);
            drop = true;
        }
        if (drop) out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return NoError;
}
}  // namespace

Ret list_files_cleanup(std::vector<FindData>& out, const std::wstring& folder, const std::wstring& pattern) {
    return cleanup_listing(out, folder, pattern, false);
}

Ret list_dir_cleanup(std::vector<FindData>& out, const std::wstring& folder, const std::wstring& pattern) {
    return cleanup_listing(out, folder, pattern, true);
}

}  // namespace k2210
