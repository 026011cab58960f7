// Projects and files between the instrument and the removable data disk:
// finding it, exporting and importing by marker files ("script.qm7" in a
// project the instrument exported, "script.kvr" in one the PC prepared for
// import, ".import" beside a file to import), deleting and renaming. The
// heavy work runs as long file operations behind the progress dialog of the
// user dialogs; questions and failures go through their message box.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/files/long_process.h"

struct WavExportSettings;

namespace datadisk {

// The module folders on both sides, in the order the exports walk them.
inline constexpr const wchar_t* kAnalyserFolder = L"QM7analyser";
inline constexpr const wchar_t* kOctaveFolder = L"QM7octave";
inline constexpr const wchar_t* kRouteFolder = L"QM7route";
inline constexpr const wchar_t* kRunupFolder = L"QM7runup";
inline constexpr const wchar_t* kExportMarker = L"script.qm7";
inline constexpr const wchar_t* kImportMarker = L"script.kvr";
inline constexpr const wchar_t* kProjectMarker = L"script";

}  // namespace datadisk

namespace k2210 {

// The waiting window of wait_for_data_disk becomes the user dialogs' waiting
// box ("Disconnect USB Cable.").
void install_data_disk_wait_box();

// The "update path" setting when set, else wait_for_data_disk.
std::wstring preferred_data_disk_path();
// <disk>\name after waiting for the disk; empty without one.
std::wstring data_disk_child_path(const std::wstring& name);
// The same, creating the folder (ensure_dir_or_report); empty when that fails.
std::wstring data_disk_child_path(const std::wstring& name, bool create);
bool data_disk_file_exists(const std::wstring& name);
// Whether the screens' import and export steps run: false only when no data
// disk is in use (the engine build with "use flash" off).
bool flash_copy_enabled();
bool ensure_data_disk_folder(const std::wstring& name);

// Copies the named entries of the local folder into <disk>\folder_name.
bool export_to_data_disk(const std::wstring& folder_name, const std::wstring& local_folder,
                         const std::vector<std::wstring>& names);
// Every project of the four module folders that is absent on the disk or
// holds the export marker there; a disk project without it is left alone.
bool export_all_projects();
void mark_exported_on_data_disk(const std::wstring& module_folder, const std::wstring& project);
bool disk_project_writable(const std::wstring& module_folder, const std::wstring& project);
void import_projects_from_data_disk(const std::wstring& folder_name, const std::wstring& local_folder);
void import_files_from_data_disk(const std::wstring& folder_name, const std::wstring& local_folder);
// With a disk folder name (not null) the disk side too; without a disk nothing.
void delete_projects(const std::wstring* disk_folder_name, const std::wstring& local_folder,
                     const std::vector<std::wstring>& names);
// Without a data disk in use these three do nothing and answer true.
bool delete_disk_project(const std::wstring& folder_name, const std::wstring& name);
bool delete_disk_file(const std::wstring& folder_name, const std::wstring& name);
// Never replaces: a taken new name fails like any failed move.
bool rename_on_data_disk(const std::wstring& folder_name, const std::wstring& old_name, const std::wstring& new_name);
// One converter per name from the source folder into <disk>\folder_name.
// The creator carries the conversion's shared context. True on success.
bool convert_to_data_disk(const std::wstring& source_folder, const std::wstring& folder_name,
                          const std::vector<std::wstring>& names, const std::shared_ptr<ConverterCreator>& creator);
// A recording to <disk>\"wav"; an overload is reported afterwards.
bool convert_file_to_data_disk(const std::wstring& record_path, const WavExportSettings& settings);

}  // namespace k2210
