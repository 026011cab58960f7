// The removable data disk that carries projects, records and updates between
// the instrument and a PC: found by its volume label, else the fallback
// folder of the work folder; and the wait for it while neither is there.
// The engine build (stationcore) uses a data disk only with the setting
// "use flash" on, and then only the labelled volume: a station has no user
// who would fill a stand-in folder.
#pragma once

#include <functional>
#include <string>

namespace k2210 {

// The root of the volume labelled as the data disk; else the fallback folder
// of the work folder (created when missing). Empty when neither is usable:
// no volume, and no fallback folder (paths not resolved, or a file or an
// uncreatable folder in its place).
// Engine build: empty with "use flash" off, else the labelled volume or empty.
std::wstring data_disk_path();

// False only in the engine build with "use flash" off: then every data-disk
// step is skipped (nothing done, nothing reported).
bool data_disk_in_use();

// The waiting window shown while no disk is found ("Disconnect USB Cable.").
// `offer_give_up` is set from its third showing on: only then may it offer
// the button that ends the wait. Returns true when the user gave up.
using DataDiskWaitWindow = std::function<bool(bool offer_give_up)>;
// The user interface installs its window; an empty function restores the
// default, which gives up at once: without a window nobody can plug a disk
// in on request. Returns the previous window.
DataDiskWaitWindow set_data_disk_wait_window(DataDiskWaitWindow window);

// data_disk_path, asking the waiting window and polling (21 times, 200 ms
// apart) after each showing while it is empty. Empty only when the user gave
// up, or at once (no window) when no data disk is in use.
std::wstring wait_for_data_disk();

}  // namespace k2210
