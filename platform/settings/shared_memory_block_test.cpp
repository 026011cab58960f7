#include "platform/settings/shared_memory_block.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

std::string unique_id(const char* tag) {
    static std::atomic<int> counter{0};
    return std::string("k2test-") + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// Removes anything a killed process left behind.
void unlink_names(const std::string& id) {
    host::SharedRegion::Unlink(host::posix_shm_name("Global\\SharedTarvelData-" + id));
    host::SharedRegion::Unlink(host::posix_shm_name("Global\\SharedTarvelMutex-" + id));
}

std::int64_t read_i64(SharedMemoryBlock& b, std::int32_t& size) {
    std::int64_t v = 0;
    size = 8;
    if (!b.Read(&v, size)) return -1;
    return v;
}

// A one-byte pipe message between the test and its child.
struct Pipe {
    int fd[2]{-1, -1};
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) close(f);
    }
    void Send(char c) { (void)!write(fd[1], &c, 1); }
    char Receive() {
        char c = 0;
        return read(fd[0], &c, 1) == 1 ? c : 0;
    }
};

int wait_child(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

TEST(SharedMemoryBlockTest, NamesMapToPosixNamesWithoutCollisions) {
    EXPECT_EQ(host::posix_shm_name("Global\\SharedTarvelData-K1600_WATCHDOG"), "/SharedTarvelData-K1600_WATCHDOG");
    EXPECT_EQ(host::posix_shm_name("Global\\SharedTarvelData-a/b"), "/SharedTarvelData-a%2Fb");
    EXPECT_NE(host::posix_shm_name("Global\\x a"), host::posix_shm_name("Global\\x_a"));
    EXPECT_EQ(host::posix_shm_name("Global\\"), "");
    EXPECT_EQ(host::posix_shm_name("Global\\" + std::string(300, 'x')), "");
}

TEST(SharedMemoryBlockTest, CreateGivesZeroedValidBlockAndReadWriteRespectsSizes) {
    const std::string id = unique_id("create");
    SharedMemoryBlock block(id);
    EXPECT_EQ(block.MappingName(), "Global\\SharedTarvelData-" + id);
    EXPECT_EQ(block.MutexName(), "Global\\SharedTarvelMutex-" + id);
    EXPECT_EQ(block.GetMode(), SharedMemoryBlock::kClosed);
    EXPECT_FALSE(block.Exists());
    EXPECT_EQ(block.IsValid(), 0);

    ASSERT_TRUE(block.Create(8));
    EXPECT_TRUE(block.Exists());
    EXPECT_EQ(block.GetMode(), SharedMemoryBlock::kReadWrite);
    EXPECT_EQ(block.IsValid(), 1);
    EXPECT_EQ(block.GetCapacity(), 8);
    EXPECT_EQ(block.GetLength(), 0);
    const auto* payload = static_cast<const unsigned char*>(block.GetPayload());
    ASSERT_NE(payload, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(payload[i], 0);

    const unsigned char record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(block.Write(record, 8));
    EXPECT_EQ(block.GetLength(), 8);

    unsigned char small[4] = {};
    std::int32_t size = 4;
    ASSERT_TRUE(block.Read(small, size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(small[3], 4);
    unsigned char big[16] = {};
    size = 16;
    ASSERT_TRUE(block.Read(big, size));
    EXPECT_EQ(size, 8);
    EXPECT_EQ(big[7], 8);

    // Too long or negative sizes copy nothing.
    const unsigned char nine[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(block.Write(nine, 9));
    EXPECT_FALSE(block.Write(nine, -1));
    size = -1;
    EXPECT_FALSE(block.Read(big, size));
    EXPECT_EQ(block.GetLength(), 8);
    EXPECT_EQ(payload[0], 1);

    // A shorter record keeps the older bytes beyond its length.
    const unsigned char two[2] = {42, 43};
    ASSERT_TRUE(block.Write(two, 2));
    EXPECT_EQ(block.GetLength(), 2);
    EXPECT_EQ(payload[2], 3);
}

TEST(SharedMemoryBlockTest, SecondHolderSharesReusesAndSeesInvalidation) {
    const std::string id = unique_id("share");
    SharedMemoryBlock owner(id);
    ASSERT_TRUE(owner.Create(8));
    const std::int64_t stamp = 0x0102030405060708;
    ASSERT_TRUE(owner.Write(&stamp, 8));

    SharedMemoryBlock reader(id);
    ASSERT_TRUE(reader.Open(SharedMemoryBlock::kRead, false));
    EXPECT_EQ(reader.GetMode(), SharedMemoryBlock::kRead);
    std::int32_t size = 0;
    EXPECT_EQ(read_i64(reader, size), stamp);
    EXPECT_FALSE(reader.Write(&stamp, 8));  // read-only
    EXPECT_FALSE(reader.Open(SharedMemoryBlock::kRead, true));

    // Same capacity: reused with its payload; another capacity: refused.
    SharedMemoryBlock again(id);
    EXPECT_FALSE(again.Create(16));
    EXPECT_EQ(again.GetMode(), SharedMemoryBlock::kClosed);
    ASSERT_TRUE(again.Create(8));
    EXPECT_EQ(read_i64(again, size), stamp);
    again.Close();

    // A holder that keeps its handle keeps the memory alive after invalidation.
    SharedMemoryBlock keeper(id);
    ASSERT_TRUE(keeper.Open(SharedMemoryBlock::kReadWrite, false));
    ASSERT_TRUE(owner.Invalidate());
    EXPECT_EQ(owner.GetMode(), SharedMemoryBlock::kClosed);
    EXPECT_FALSE(owner.Invalidate());  // already invalid

    std::int64_t v = 0;
    size = 8;
    EXPECT_FALSE(reader.Read(&v, size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(reader.GetMode(), SharedMemoryBlock::kClosed);
    EXPECT_FALSE(reader.Open(SharedMemoryBlock::kRead, false));

    // The owner may serve it again.
    ASSERT_TRUE(owner.Open(SharedMemoryBlock::kReadWrite, true));
    EXPECT_EQ(owner.GetCapacity(), 8);
    EXPECT_EQ(owner.IsValid(), 1);
    ASSERT_TRUE(reader.Open(SharedMemoryBlock::kRead, false));
}

TEST(SharedMemoryBlockTest, MemoryGoesWithItsLastHolder) {
    const std::string id = unique_id("life");
    {
        SharedMemoryBlock a(id);
        ASSERT_TRUE(a.Create(4));
        SharedMemoryBlock b(id);
        ASSERT_TRUE(b.Open(SharedMemoryBlock::kReadWrite, false));
        a.Close();
        EXPECT_TRUE(b.Exists());
    }
    SharedMemoryBlock probe(id);
    EXPECT_FALSE(probe.Exists());
    EXPECT_FALSE(probe.Invalidate());
    EXPECT_EQ(probe.GetCapacity(), 0);
}

TEST(SharedMemoryBlockTest, IdentifierTooLongForTheNamesFailsCleanly) {
    SharedMemoryBlock block(std::string(200, 'x'));  // mutex name beyond 127 characters
    EXPECT_FALSE(block.Create(8));
    EXPECT_FALSE(block.Lock());
    EXPECT_FALSE(block.Exists());
    std::int32_t size = 4;
    char buf[4];
    EXPECT_FALSE(block.Read(buf, size));
}

TEST(SharedMemoryBlockTest, TwoProcessesShareWriteAndInvalidation) {
    const std::string id = unique_id("fork");
    SharedMemoryBlock owner(id);
    ASSERT_TRUE(owner.Create(8));
    const std::int64_t stamp = 1234567890123;
    ASSERT_TRUE(owner.Write(&stamp, 8));

    Pipe to_child, to_parent;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 0;
        {
            SharedMemoryBlock reader(id);
            std::int32_t size = 0;
            if (!reader.Open(SharedMemoryBlock::kRead, false)) code = 1;
            else if (read_i64(reader, size) != stamp || size != 8) code = 2;
            to_parent.Send('r');
            if (to_child.Receive() != 'i') code = 3;
            std::int64_t v = 0;
            size = 8;
            if (code == 0 && (reader.Read(&v, size) || size != 0)) code = 4;
            if (code == 0 && reader.IsValid() != 0) code = 5;
        }
        _exit(code);
    }
    EXPECT_EQ(to_parent.Receive(), 'r');
    ASSERT_TRUE(owner.Invalidate());
    to_child.Send('i');
    EXPECT_EQ(wait_child(pid), 0);
}

TEST(SharedMemoryBlockTest, HolderKilledWhileLockingDoesNotBlockOthers) {
    const std::string id = unique_id("kill");
    SharedMemoryBlock owner(id);
    ASSERT_TRUE(owner.Create(8));

    Pipe to_parent;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SharedMemoryBlock holder(id);
        const bool locked = holder.Open(SharedMemoryBlock::kReadWrite, false) && holder.Lock();
        to_parent.Send(locked ? 'l' : 'f');
        for (;;) pause();
    }
    // The child waits for ever: it goes before any check can end the test.
    const char locked = to_parent.Receive();
    kill(pid, SIGKILL);
    EXPECT_EQ(wait_child(pid), 100 + SIGKILL);
    ASSERT_EQ(locked, 'l');

    alarm(30);  // a robust mutex that fails would hang here; end the run instead
    const std::int64_t value = 77;
    EXPECT_TRUE(owner.Write(&value, 8));
    std::int32_t size = 0;
    EXPECT_EQ(read_i64(owner, size), 77);
    alarm(0);
    owner.Close();
    unlink_names(id);  // the killed holder's handles were never closed
}

// The blocks and their mutexes are for the owner only, or for the owner and
// the configured group; never for every account.
TEST(SharedMemoryBlockAccess, OwnerOnlyOrOwnerAndConfiguredGroup) {
    const auto mode_of = [](const std::string& windowsName, gid_t& group) {
        struct stat st {};
        if (::stat(("/dev/shm" + host::posix_shm_name(windowsName)).c_str(), &st) != 0) return -1;
        group = st.st_gid;
        return static_cast<int>(st.st_mode & 0777);
    };
    for (const bool withGroup : {false, true}) {
        ASSERT_TRUE(host::set_shared_object_gid(withGroup ? static_cast<long long>(getgid()) : -1));
        const std::string id = unique_id("access");
        SharedMemoryBlock block(id);
        ASSERT_TRUE(block.Create(16));
        gid_t group = 0;
        const int expected = withGroup ? 0660 : 0600;
        EXPECT_EQ(mode_of("Global\\SharedTarvelData-" + id, group), expected);
        if (withGroup) {
            EXPECT_EQ(group, getgid());
        }
        EXPECT_EQ(mode_of("Global\\SharedTarvelMutex-" + id, group), expected);
        block.Invalidate();
        unlink_names(id);
    }
    EXPECT_FALSE(host::set_shared_object_group("no-such-group-k2210"));
    EXPECT_TRUE(host::set_shared_object_group(""));
}
