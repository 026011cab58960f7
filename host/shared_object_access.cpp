#include "host/shared_object_access.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/last_error.h"

namespace host {

namespace {

bool group_id_of(const std::string& name, gid_t& out) {
    std::vector<char> buffer(16384);
    group g{};
    group* found = nullptr;
    int rc = 0;
    while ((rc = ::getgrnam_r(name.c_str(), &g, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || found == nullptr) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    out = g.gr_gid;
    return true;
}

}  // namespace

bool share_with_group(const std::string& posix_name, const std::string& group) {
    gid_t gid = static_cast<gid_t>(-1);
    if (!group.empty() && !group_id_of(group, gid)) return false;
    const int fd = ::shm_open(posix_name.c_str(), O_RDWR, 0);
    if (fd < 0) {
        set_last_error_from_errno();
        return false;
    }
    // The group first: a refused group must not leave the object open to
    // the creator's own group instead.
    bool ok = true;
    if (gid != static_cast<gid_t>(-1) && ::fchown(fd, static_cast<uid_t>(-1), gid) != 0) ok = false;
    if (ok && ::fchmod(fd, 0660) != 0) ok = false;
    if (!ok) set_last_error_from_errno();
    ::close(fd);
    return ok;
}

}  // namespace host
