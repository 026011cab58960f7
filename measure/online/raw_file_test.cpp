#include "measure/online/raw_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/log_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

class RawFileLog : public testsupport::TempDirTest {
protected:
    CString Path(const std::string& rel) const { return CString(N(rel).wstring().c_str()); }
};

TEST_F(RawFileLog, EachFailureLogsOneLineWithThePathAndTheError) {
    log_testing::MainLogCapture log;
    RawFile f;
    EXPECT_TRUE(f.Close());  // nothing open: no line

    const CString good = Path("a.bin");
    ASSERT_TRUE(f.Open(good, rawfile::kRead | rawfile::kWrite, rawfile::kShareRead, rawfile::kCreateAlways));
    ASSERT_TRUE(f.Write("abcd", 4));
    ASSERT_TRUE(f.Flush());
    ASSERT_TRUE(f.Seek(0, rawfile::kBegin));
    char buf[8] = {};
    EXPECT_FALSE(f.Read(buf, 5));  // short read at the end: false, no line
    EXPECT_FALSE(f.Seek(-10, rawfile::kBegin));

    // A failed open closes the file that was open and keeps its path.
    const CString bad = Path("missing/x.bin");
    EXPECT_FALSE(f.Open(bad, rawfile::kWrite, rawfile::kShareRead, rawfile::kCreateAlways));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Path(), good);
    EXPECT_TRUE(f.Close());

    const std::string g = N("a.bin").string();
    const std::string b = N("missing/x.bin").string();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"File seek error " + g + " 131", "File open error " + b + " 3"}));
}

TEST_F(RawFileLog, DispositionsOfAnExistingFile) {
    Put("x.bin", "old");
    RawFile f;
    EXPECT_FALSE(f.Open(Path("x.bin"), rawfile::kWrite, 0, rawfile::kCreateNew));
    ASSERT_TRUE(f.Open(Path("x.bin"), rawfile::kRead, 0, rawfile::kOpenAlways));
    char buf[3] = {};
    ASSERT_TRUE(f.Read(buf, 3));
    EXPECT_EQ(std::string(buf, 3), "old");
    ASSERT_TRUE(f.Open(Path("x.bin"), rawfile::kWrite, 0, rawfile::kTruncateExisting));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(Read("x.bin"), "");
    ASSERT_TRUE(f.Open(Path("y.bin"), rawfile::kWrite, 0, rawfile::kCreateNew));
    EXPECT_TRUE(Exists("y.bin"));
}

}  // namespace
