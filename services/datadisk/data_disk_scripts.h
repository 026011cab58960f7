// The maintenance scripts a PC leaves on the data disk ("OnStartup*.bat",
// "OnButton*.cmd", ...): each is offered to the user, run on Yes through the
// machine back end as "/bin/sh <script> <disk root> <data folder> <work
// folder>" (an argument vector: no shell parses a command line built from
// names on the disk, and FAT disks carry no execute bit), and offered for
// deletion afterwards.
#pragma once

#include <string>

namespace k2210 {

// Only regular files of the disk root that match the pattern are offered.
// Answers how many of them were started.
int run_data_disk_scripts(const std::wstring& pattern);

}  // namespace k2210
