// Who may use a named shared-memory object besides its owner: the station's
// blocks are read and written by other programs of the same group, so the
// objects it makes are opened to one group (mode 0660), never to everyone.
#pragma once

#include <string>

namespace host {

// Gives the POSIX shared-memory object `posix_name` (see shared_memory.h)
// the group `group` (empty: the object's group stays the creator's) and the
// mode 0660. False with the last error set when the object cannot be opened,
// the group is unknown or the change is refused; the object then keeps its
// mode (the owner's 0600 as made).
bool share_with_group(const std::string& posix_name, const std::string& group);

}  // namespace host
