#include "core/io/stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace k2210 {
namespace {

namespace fs = std::filesystem;

class StreamFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("k2_stream_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::wstring Path(const char* name) const { return (dir_ / name).wstring(); }
    std::wstring WriteFile(const char* name, std::size_t bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << std::string(bytes, 'x');
        return Path(name);
    }
    std::uintmax_t SizeOf(const char* name) const { return fs::file_size(dir_ / name); }

    fs::path dir_;
};

// --- memory back-end

TEST(StreamMemTest, ShortReadCopiesWhatIsLeftAndStaysAtEnd) {
    std::uint8_t buf[6] = {1, 2, 3, 4, 5, 6};
    StreamMem m;
    ASSERT_TRUE(m.Attach(buf, sizeof buf));
    ASSERT_TRUE(m.Seek(4));
    std::uint8_t out[4] = {0, 0, 0, 0};
    EXPECT_FALSE(m.Read(out, 4));
    EXPECT_EQ(m.error, Eof);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(m.GetPosition(), 6);
    // A read of nothing at the end fails on memory.
    EXPECT_FALSE(m.Read(out, 0));
}

TEST(StreamMemTest, SeeksStayInsideAndFailAtTheEnd) {
    std::uint8_t buf[10] = {};
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        int op;  // 0 Seek, 1 Skip (from 3), 2 SeekFromEnd
        std::int64_t arg;
        bool ok;
        std::int64_t pos;
    } cases[] = {
        {"seek -1", 0, -1, false, 10},          {"seek to size", 0, 10, true, 10},
        {"seek past size", 0, 11, false, 10},   {"seek 0", 0, 0, true, 0},
        {"skip back to 0", 1, -3, true, 0},     {"skip before 0", 1, -4, false, 10},
        {"skip to end", 1, 7, true, 10},        {"skip overflow", 1, kMax, false, 10},
        {"from end 0", 2, 0, true, 10},         {"from end 1", 2, 1, false, 10},
        {"from end -10", 2, -10, true, 0},      {"from end -11", 2, -11, false, 10},
        {"from end min", 2, std::numeric_limits<std::int64_t>::min(), false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamMem m;
        ASSERT_TRUE(m.Attach(buf, sizeof buf));
        ASSERT_TRUE(m.Seek(3));
        const bool ok = c.op == 0 ? m.Seek(c.arg) : c.op == 1 ? m.Skip(c.arg) : m.SeekFromEnd(c.arg);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(m.GetPosition(), c.pos);
        EXPECT_EQ(m.error, c.ok ? NoError : Eof);
    }
}

TEST(StreamMemTest, AttachedVectorGrowsOnlyAtTheEnd) {
    std::vector<std::uint8_t> v;
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&v));
    const std::uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(m.Write(ten, 10));
    EXPECT_EQ(v.size(), 10u);
    EXPECT_EQ(m.GetSize(), 10);
    ASSERT_TRUE(m.Seek(5));
    EXPECT_FALSE(m.Write(ten, 10));
    EXPECT_EQ(m.error, Eof);
    EXPECT_EQ(v.size(), 10u);
    EXPECT_EQ(v[5], 1);
    EXPECT_EQ(v[9], 5);
    EXPECT_EQ(m.GetPosition(), 10);
    // Many growths reallocate; the stream follows the vector's storage.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(m.Write(ten, 10));
    EXPECT_EQ(v.size(), 10010u);
    EXPECT_EQ(v.back(), 10);
}

TEST(StreamMemTest, VectorChangedBehindTheStreamIsFollowed) {
    std::vector<std::uint8_t> v(100, 7);
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&v));
    ASSERT_TRUE(m.Seek(80));
    v.resize(10);
    v.shrink_to_fit();
    EXPECT_EQ(m.GetSize(), 10);
    EXPECT_EQ(m.GetPosition(), 10);
    std::uint8_t b = 0;
    EXPECT_FALSE(m.Read(&b, 1));
    EXPECT_EQ(m.error, Eof);
}

TEST(StreamMemTest, AttachRules) {
    std::uint8_t buf[4] = {};
    StreamMem m;
    EXPECT_FALSE(m.Attach(buf, 0));
    EXPECT_EQ(m.error, FileDescriptor);
    StreamMem n;
    EXPECT_FALSE(n.Attach(nullptr, 4));
    EXPECT_EQ(n.error, FileDescriptor);
    StreamMem o;
    EXPECT_FALSE(o.AttachVector(nullptr));
    EXPECT_EQ(o.error, FileDescriptor);

    std::vector<std::uint8_t> empty;
    StreamMem e;
    ASSERT_TRUE(e.AttachVector(&empty));
    std::uint8_t b = 0;
    EXPECT_FALSE(e.Read(&b, 1));
    EXPECT_EQ(e.error, Eof);
}

TEST(StreamMemTest, DetachedAndFixedEndFailures) {
    std::uint8_t b = 0;
    StreamMem d;
    EXPECT_FALSE(d.Read(&b, 1));
    EXPECT_EQ(d.error, Write);  // detached reads report the write code too
    StreamMem w;
    EXPECT_FALSE(w.Write(&b, 1));
    EXPECT_EQ(w.error, Write);

    std::uint8_t buf[4] = {};
    StreamMem f;
    ASSERT_TRUE(f.Attach(buf, 4));
    ASSERT_TRUE(f.SeekFromEnd(0));
    EXPECT_FALSE(f.Write(&b, 1));
    EXPECT_EQ(f.error, Eof);
    // The code stays after later successes.
    EXPECT_TRUE(f.Rewind());
    EXPECT_TRUE(f.Write(&b, 1));
    EXPECT_EQ(f.error, Eof);
    EXPECT_TRUE(f.Detach());
    EXPECT_EQ(f.GetSize(), 0);
}

TEST(StreamMemTest, TruncatePullsThePositionBackOnly) {
    std::uint8_t buf[10] = {};
    StreamMem m;
    ASSERT_TRUE(m.Attach(buf, 10));
    ASSERT_TRUE(m.Seek(8));
    EXPECT_TRUE(m.Truncate(4));
    EXPECT_EQ(m.GetPosition(), 4);
    EXPECT_EQ(m.GetSize(), 10);
    EXPECT_TRUE(m.Truncate(6));
    EXPECT_EQ(m.GetPosition(), 4);
    EXPECT_TRUE(m.Truncate(-5));
    EXPECT_EQ(m.GetPosition(), 0);
}

// --- file back-ends

TEST_F(StreamFileTest, OpenModes) {
    StreamFile f;
    EXPECT_FALSE(f.OpenRead(Path("missing").c_str()));
    EXPECT_EQ(f.error, FileDescriptor);
    EXPECT_FALSE(f.OpenReadWrite(Path("missing").c_str()));
    ASSERT_TRUE(f.OpenAlways(Path("missing").c_str()));
    EXPECT_EQ(f.GetSize(), 0);
    EXPECT_TRUE(fs::exists(dir_ / "missing"));

    const std::wstring full = WriteFile("full", 50);
    ASSERT_TRUE(f.OpenAlways(full.c_str()));
    EXPECT_EQ(f.GetSize(), 50);
    ASSERT_TRUE(f.Create(full.c_str()));
    EXPECT_EQ(f.GetSize(), 0);
    // A failed open still closes the old file.
    EXPECT_FALSE(f.OpenRead(Path("nope").c_str()));
    EXPECT_EQ(f.GetSize(), 0);

    StreamFileBuffered b;
    EXPECT_FALSE(b.OpenRead(Path("nope").c_str()));
    EXPECT_EQ(b.error, FileDescriptor);
    WriteFile("full", 50);
    ASSERT_TRUE(b.OpenRead(full.c_str()));
    EXPECT_EQ(b.GetSize(), 50);
    ASSERT_TRUE(b.Create(full.c_str()));
    EXPECT_EQ(b.GetSize(), 0);
}

TEST_F(StreamFileTest, AppendPositions) {
    const std::wstring path = WriteFile("a", 100);
    StreamFile f;
    ASSERT_TRUE(f.OpenAppend(path.c_str()));
    EXPECT_EQ(f.GetPosition(), 100);
    // No append flag: a seek moves the write position.
    ASSERT_TRUE(f.Seek(0));
    ASSERT_TRUE(f.Write("AB", 2));
    EXPECT_EQ(f.GetSize(), 100);
    f.Close();

    StreamFileBuffered b;
    ASSERT_TRUE(b.OpenAppend(path.c_str()));
    ASSERT_TRUE(b.Seek(0));
    ASSERT_TRUE(b.Write("CD", 2));
    EXPECT_EQ(b.Flush(), 0);
    EXPECT_EQ(b.GetSize(), 102);
    b.Close();

    std::ifstream in(dir_ / "a", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.substr(0, 2), "AB");
    EXPECT_EQ(all.substr(100), "CD");
}

TEST_F(StreamFileTest, ShortAndEmptyReads) {
    const std::wstring path = WriteFile("r", 10);
    StreamFile f;
    ASSERT_TRUE(f.OpenRead(path.c_str()));
    StreamFileBuffered b;
    ASSERT_TRUE(b.OpenRead(path.c_str()));
    for (Stream* s : {static_cast<Stream*>(&f), static_cast<Stream*>(&b)}) {
        char out[4];
        ASSERT_TRUE(s->Seek(8));
        EXPECT_FALSE(s->Read(out, 4));
        EXPECT_EQ(s->error, Eof);
        ASSERT_TRUE(s->SeekFromEnd(0));
        EXPECT_TRUE(s->Read(out, 0));
        // Writing to a file opened for reading fails with the write code.
        EXPECT_FALSE(s->Write("x", 1));
        EXPECT_EQ(s->error, Write);
    }
}

TEST_F(StreamFileTest, SeekFailuresGiveTheReadCode) {
    const std::wstring path = WriteFile("s", 10);
    StreamFile f;
    ASSERT_TRUE(f.OpenRead(path.c_str()));
    StreamFileBuffered b;
    ASSERT_TRUE(b.OpenRead(path.c_str()));
    for (Stream* s : {static_cast<Stream*>(&f), static_cast<Stream*>(&b)}) {
        s->error = NoError;
        EXPECT_FALSE(s->Seek(-1));
        EXPECT_EQ(s->error, Read);
        s->error = NoError;
        ASSERT_TRUE(s->Seek(2));
        EXPECT_FALSE(s->Skip(-3));
        EXPECT_EQ(s->error, Read);
        s->error = NoError;
        EXPECT_FALSE(s->SeekFromEnd(-11));
        EXPECT_EQ(s->error, Read);
        // Beyond the end is allowed for files.
        EXPECT_TRUE(s->SeekFromEnd(5));
        EXPECT_EQ(s->GetPosition(), 15);
        EXPECT_TRUE(s->Rewind());
        EXPECT_EQ(s->GetPosition(), 0);
    }
}

TEST_F(StreamFileTest, TruncateKeepsThePosition) {
    const std::wstring path = WriteFile("t", 10);
    StreamFile f;
    ASSERT_TRUE(f.OpenReadWrite(path.c_str()));
    ASSERT_TRUE(f.Seek(8));
    EXPECT_TRUE(f.Truncate(4));
    EXPECT_EQ(f.GetSize(), 4);
    EXPECT_EQ(f.GetPosition(), 8);
    EXPECT_FALSE(f.Truncate(-1));
    EXPECT_EQ(f.error, NoError);
    EXPECT_EQ(f.Commit(), 0);

    StreamFileBuffered b;
    ASSERT_TRUE(b.OpenReadWrite(path.c_str()));
    EXPECT_TRUE(b.Truncate(2));
    EXPECT_EQ(b.GetSize(), 2);
}

TEST_F(StreamFileTest, BufferedSizeCountsOnlyWhatReachedTheDisk) {
    StreamFileBuffered b;
    ASSERT_TRUE(b.Create(Path("buf").c_str()));
    ASSERT_TRUE(b.Write("12345", 5));
    EXPECT_EQ(b.GetSize(), 0);
    EXPECT_EQ(b.GetPosition(), 5);
    EXPECT_EQ(b.Flush(), 0);
    EXPECT_EQ(b.GetSize(), 5);
}

TEST_F(StreamFileTest, ClosedStreamsFailCleanly) {
    StreamFile f;
    EXPECT_EQ(f.GetSize(), 0);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.error, FileDescriptor);
    char c = 0;
    StreamFileBuffered b;
    for (Stream* s : {static_cast<Stream*>(&f), static_cast<Stream*>(&b)}) {
        s->error = NoError;
        EXPECT_FALSE(s->Read(&c, 1));
        EXPECT_FALSE(s->Write(&c, 1));
        EXPECT_FALSE(s->Seek(0));
        EXPECT_FALSE(s->Truncate(0));
        EXPECT_LT(s->GetPosition(), 0);
        EXPECT_EQ(s->GetSize(), 0);
        EXPECT_EQ(s->error, FileDescriptor);
    }
    EXPECT_NE(f.Commit(), 0);
    EXPECT_NE(b.Flush(), 0);
    EXPECT_TRUE(f.Close());
    EXPECT_TRUE(b.Close());
}

TEST_F(StreamFileTest, WriteThenReadBack) {
    const std::wstring path = Path("rw");
    StreamFile f;
    ASSERT_TRUE(f.Create(path.c_str()));
    ASSERT_TRUE(f.Write("hello", 5));
    ASSERT_TRUE(f.Rewind());
    char out[5];
    ASSERT_TRUE(f.Read(out, 5));
    EXPECT_EQ(std::string(out, 5), "hello");
    EXPECT_TRUE(f.IsOpen());
    f.Close();
    EXPECT_EQ(SizeOf("rw"), 5u);
}

}  // namespace
}  // namespace k2210
