#include "modules/startup/log_folder_upkeep.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "core/files/paths.h"
#include "host/file_io.h"
#include "host/codepage.h"
#include "host/program_exec.h"
#include "platform/base/logger.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    fs::path path;
    fs::file_time_type written;
    bool folder = false;
    std::uint64_t bytes = 0;  // set by sized_entries only
};

std::vector<Entry> list_entries(const fs::path& folder) {
    std::vector<Entry> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        Entry e;
        e.path = it->path();
        e.folder = it->is_directory(ec2) && !it->is_symlink(ec2);
        e.written = it->symlink_status(ec2).type() == fs::file_type::symlink ? fs::file_time_type::min()
                                                                             : it->last_write_time(ec2);
        if (ec2) e.written = fs::file_time_type::min();
        out.push_back(std::move(e));
    }
    return out;
}

// Bytes of a file, or of everything below a folder (links not followed).
std::uint64_t entry_bytes(const fs::path& path) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec) return 0;
    if (fs::is_regular_file(st)) {
        const auto n = fs::file_size(path, ec);
        return ec ? 0 : n;
    }
    if (!fs::is_directory(st)) return 0;
    std::uint64_t total = 0;
    for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_regular_file(ec2) && !it->is_symlink(ec2)) {
            const auto n = it->file_size(ec2);
            if (!ec2) total += n;
        }
    }
    return total;
}

bool remove_entry(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

// The folder's entries with their sizes, and the sum of those sizes.
std::vector<Entry> sized_entries(const fs::path& folder, std::uint64_t& bytes) {
    std::vector<Entry> entries = list_entries(folder);
    bytes = 0;
    for (Entry& e : entries) {
        e.bytes = entry_bytes(e.path);
        bytes += e.bytes;
    }
    return entries;
}

}  // namespace

void delete_entries_older_than(const std::wstring& folder, std::uint64_t age) {
    const auto now = fs::file_time_type::clock::now();
    // 100-ns units, as file times count.
    const auto limit = std::chrono::duration_cast<fs::file_time_type::duration>(
        std::chrono::duration<std::uint64_t, std::ratio<1, 10000000>>(age));
    // Compared as points in time: an entry with no readable time (the
    // earliest time) would overflow a difference.
    const auto reference = now - limit;
    for (const Entry& e : list_entries(host::native_path(folder)))
        if (e.written < reference) remove_entry(e.path);
}

void prune_log_folder(const std::wstring& folder, std::size_t keep_count, std::size_t max_count,
                      std::uint64_t keep_bytes, std::uint64_t max_bytes, std::uint64_t age) {
    const fs::path root = host::native_path(folder);
    for (const Entry& e : list_entries(root))
        if (e.folder) delete_entries_older_than(host::wide_path(e.path.string()), age);

    std::uint64_t bytes = 0;
    std::size_t count = sized_entries(root, bytes).size();
    if (bytes <= max_bytes && count <= max_count) return;
    delete_entries_older_than(folder, age);

    std::vector<Entry> entries = sized_entries(root, bytes);
    count = entries.size();
    if (bytes <= max_bytes && count <= max_count) return;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.written < b.written; });
    for (const Entry& e : entries) {
        if (bytes <= keep_bytes && count <= keep_count) break;
        if (!remove_entry(e.path)) continue;
        bytes -= std::min(bytes, e.bytes);
        --count;
    }
}

void log_usb_driver_files(const std::wstring& log_folder, const std::wstring& log_name, const std::wstring& devcon_path) {
    Logger& log = main_log();
    std::error_code ec;
    if (devcon_path.empty() || !fs::exists(host::native_path(devcon_path), ec)) {
        log.Log(0, L"Devcon: devcon path not exists");
        return;
    }
    const std::wstring listing = k2210::join_path(log_folder, log_name + L"_(usb).log");
    const int fd = host::open_file(listing.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC);
    if (fd < 0) {
        log.LogLastError(L"Devcon: Error while creating file");
        return;
    }
    int exit_code = 0;
    if (!host::run_program_with_output({host::native_path(devcon_path), "driverfiles", "*usb*"}, fd, exit_code))
        log.LogLastError(L"Devcon: Error while creating process");
    else
        log.Log(0, L"Devcon: exit code = %d", exit_code);
    ::close(fd);
}

void delete_recording_tmp_folders(const std::wstring& recorder_folder) {
    Logger& log = main_log();
    for (const Entry& e : list_entries(host::native_path(recorder_folder))) {
        const fs::path tmp = e.path / "tmp";
        std::error_code ec;
        if (!e.folder || !fs::is_directory(fs::symlink_status(tmp, ec))) continue;
        const CString shown(host::wide_path(tmp.string()).c_str());
        log.Log(0, L"Deleting tmp directory %s...", shown);
        fs::remove_all(tmp, ec);
        if (!ec)
            log.Log(0, L"Deleting tmp directory %s...OK", shown);
        else
            log.Log(0, L"Deleting tmp directory %s...ERROR (%s)", shown, CString(host::from_utf8(ec.message()).c_str()));
    }
}
