#include "host/file_modes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace host {

namespace {
std::mutex g_mask_lock;
bool g_restricted = false;
mode_t g_inherited = 0;
}  // namespace

void restrict_file_creation(bool group_may_write) {
    std::lock_guard g(g_mask_lock);
    if (!g_restricted) {
        // umask only reads by setting: put the old value straight back.
        g_inherited = ::umask(022);
        ::umask(g_inherited);
        g_restricted = true;
    }
    ::umask(g_inherited | S_IWOTH | (group_may_write ? 0 : S_IWGRP));
}

bool file_creation_restricted() {
    std::lock_guard g(g_mask_lock);
    return g_restricted;
}

bool is_trusted_file(const std::string& native_path, bool root_owner_too, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    struct stat st {};
    if (native_path.empty()) return fail("no path");
    if (::stat(native_path.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (st.st_uid != ::geteuid() && !(root_owner_too && st.st_uid == 0)) return fail("owned by another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return fail("writable by other accounts");
    if (why) why->clear();
    return true;
}

}  // namespace host
