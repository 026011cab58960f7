// What lumendeck takes from the data disk while its main dialog starts: a
// skin, then the bearing database, the icon layout, report templates, colour
// tables, models, sensor files, measurement templates and the calibration
// text, each moved into the data folder and confirmed in a box, and last the
// disk's start-up scripts, offered one by one. Every failure is shown and the
// next import follows; nothing here stops the start.
#pragma once

#include <string>

// The first "SKIN*" folder of the disk's root (by name) becomes the data
// folder's "Bmp". It is copied beside "Bmp" first and swapped in only once
// the copy is whole, so a failed copy leaves the old skin and the disk's
// folder as they were; the disk's folder is removed after the swap. Shows
// nothing.
void find_skins();

// The disk's file `name` into `folder` by the safe replace, removed from the
// disk and confirmed ("Import OK" with the name); a failed copy is shown and
// the file stays. With `emptyDeletes`, a file of size 0 deletes the file of
// that name in `folder` instead of being copied. Nothing for an empty text.
void import_disk_file(const std::wstring& disk, const std::wstring& name, const std::wstring& folder,
                      bool emptyDeletes);
// Every file of the disk's root ending in `suffix`, in name order, the same
// way; failures are shown one by one and the names imported in one "Import
// OK" list. Nothing matching: no box and no folder made.
void import_disk_files(const std::wstring& disk, const std::wstring& suffix, const std::wstring& folder,
                       bool emptyDeletes);
// The bearing table "BearTable.csv" and the ready database "bdx01.qm7" of
// the disk into the data folder's "Dtb", under the busy popup.
void convert_bearing_database(const std::wstring& disk);

// All imports after the skin, in their fixed order, then the "OnStartup*.bat"
// and "OnStartup*.cmd" scripts. Answers whether the disk's root holds
// "remote.bat" (looked at first; it stays and is not run). Nothing for an
// empty root.
bool run_startup_imports(const std::wstring& disk);
