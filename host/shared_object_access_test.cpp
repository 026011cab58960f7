#include "host/shared_object_access.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/last_error.h"
#include "host/shared_memory.h"

namespace {

mode_t mode_of(const std::string& posix_name, gid_t* group = nullptr) {
    struct stat st {};
    if (::stat(("/dev/shm" + posix_name).c_str(), &st) != 0) return 0;
    if (group) *group = st.st_gid;
    return st.st_mode & 0777;
}

// The group is set before the mode: an unknown group leaves the object to
// its owner alone.
TEST(SharedObjectAccess, OpensToOneGroupNeverToEveryone) {
    const std::string name = host::posix_shm_name("Global\\k2access_" + std::to_string(::getpid()));
    host::SharedRegion region;
    ASSERT_TRUE(region.Create(name, 16));
    ASSERT_EQ(mode_of(name), 0600u);

    EXPECT_FALSE(host::share_with_group(name, "k2-no-such-group-here"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    EXPECT_EQ(mode_of(name), 0600u);

    EXPECT_TRUE(host::share_with_group(name, ""));
    EXPECT_EQ(mode_of(name), 0660u);

    const group* own = ::getgrgid(::getegid());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(host::share_with_group(name, own->gr_name));
    gid_t gid = 0;
    EXPECT_EQ(mode_of(name, &gid), 0660u);
    EXPECT_EQ(gid, ::getegid());

    region.Close();
    host::SharedRegion::Unlink(name);
    EXPECT_FALSE(host::share_with_group(name, ""));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
