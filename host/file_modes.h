// Who may write what this process creates, and which files it may trust to
// steer what it runs or loads.
//
// The programs call `restrict_file_creation` first thing: files and folders
// they create are then never writable by every account, whatever mask they
// inherited (the platform's modes 0666 and 0777 go through the mask). The
// group may write only where the station's shared-memory group is set
// (`set_shared_object_group` widens it then).
#pragma once

#include <string>

namespace host {

// Sets the process's file-creation mask to the inherited one plus "no write
// for others" and, unless `group_may_write`, "no write for the group". The
// first call records the inherited mask; later calls start from it again.
void restrict_file_creation(bool group_may_write);
// Whether `restrict_file_creation` was called in this process.
bool file_creation_restricted();

// A file that decides what the program runs or loads (a settings file that
// names a program, the program, a library): a regular file (links followed)
// owned by this process's user, or by root when `root_owner_too`, that no
// group and no other account may write. False with the reason in `why`.
bool is_trusted_file(const std::string& native_path, bool root_owner_too, std::string* why = nullptr);

}  // namespace host
