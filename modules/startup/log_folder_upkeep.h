// Housekeeping of the log folder at every start, the USB-driver listing
// written beside the logs, and the removal of the recordings' temporary
// folders at the end of a run.
#pragma once

#include <cstdint>
#include <string>

#include "host/cstring.h"

// Keeps the log folder bounded: every sub-folder loses its entries older than
// `age`; when the folder holds more than `max_count` entries or `max_bytes`
// bytes (recursively), its own entries older than `age` go; when it still
// does, the oldest entries go (folders with their contents) until at most
// `keep_count` entries and `keep_bytes` bytes remain. An entry that cannot be
// deleted is skipped and counts on. `age` in 100-ns units.
void prune_log_folder(const std::wstring& folder, std::size_t keep_count = 250, std::size_t max_count = 500,
                      std::uint64_t keep_bytes = 250000000, std::uint64_t max_bytes = 500000000,
                      std::uint64_t age = 86400000000000ull);
// Deletes every entry of the folder last written more than `age` (100-ns
// units) before now; entries that cannot be deleted are skipped.
void delete_entries_older_than(const std::wstring& folder, std::uint64_t age);

// Runs "<devcon> driverfiles *usb*" with its output into
// "<log folder>\<log name>_(usb).log" (a new file; an existing one is kept
// and the listing skipped). Each failure is one log line.
void log_usb_driver_files(const std::wstring& log_folder, const std::wstring& log_name, const std::wstring& devcon_path);

// For every entry of the recorder folder with a "tmp" sub-folder: deletes it,
// logging the start and the outcome.
void delete_recording_tmp_folders(const std::wstring& recorder_folder);
