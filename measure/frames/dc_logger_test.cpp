#include "measure/frames/dc_logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "measure/frames/raw_frame_decoder.h"
#include "platform/base/log_test_util.h"
#include "platform/base/logger.h"

namespace {

class DcLogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / "k2_dclog";
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::wstring Write(const char* name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).wstring();
    }
    std::wstring Folder() const { return (dir_ / "QM7log").wstring(); }
    std::filesystem::path dir_;
};

}  // namespace

TEST(IniReaders, NumbersAndLists) {
    EXPECT_EQ(parse_int_text(L"12abc"), 12);
    EXPECT_THROW(parse_int_text(L"abc"), std::ios_base::failure);
    EXPECT_THROW(parse_int_text(L""), std::ios_base::failure);
    EXPECT_EQ(parse_u16_text(L"65535"), 65535);
    log_testing::MainLogCapture log;
    std::vector<int> list;
    EXPECT_FALSE(parse_int_list(list, L"1,x,2", L","));
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.Texts().back(), "Error while parsing 1,x,2 / x");
}

TEST_F(DcLogFiles, OverrideFileWinsWhereItHasTheKey) {
    const std::wstring main = Write("main.cfg", "[LOG DC]\nfiles=5\nhistory sec=100\n");
    const std::wstring over = Write("scriptEx.cfg", "[LOG DC]\nfiles=7\n");
    const IniSectionPair pair(main, over, L"LOG DC");
    int files = 2, history = 3600, interval = 0;
    pair.GetInt(L"files", files);
    pair.GetInt(L"history sec", history);
    pair.GetInt(L"interval sec", interval);
    EXPECT_EQ(files, 7);
    EXPECT_EQ(history, 100);
    EXPECT_EQ(interval, 0);
}

TEST_F(DcLogFiles, ChannelsOfThisBoardOnly) {
    const std::wstring main = Write("main.cfg", "[LOG DC]\nchannels=4,5\ninterval sec=10\n");
    const std::wstring over = (dir_ / "missing.cfg").wstring();
    DcLogger on0, on1;
    on0.Setup(main, over, Folder(), 0, 4, 65536, 65536);
    EXPECT_FALSE(on0.Active());
    on1.Setup(main, over, Folder(), 1, 4, 65536, 65536);
    ASSERT_TRUE(on1.Active());
    EXPECT_EQ(on1.Channels(), (std::vector<int>{0, 1}));
    EXPECT_EQ(std::filesystem::path(on1.Path()).filename(), "dc_ch05&06.log");
    EXPECT_EQ(on1.BlocksPerInterval(), 10);
    EXPECT_EQ(on1.LinesPerFile(), 360);
    RawFrameDecoder decoder;
    for (int i = 0; i < 20; ++i) on1.OnBlock(decoder);  // a line every tenth block
    std::ifstream in(std::filesystem::path(Folder()) / "dc_ch05&06_(1).log");
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, 2);
}

// The number of rotating files comes from a settings file that may hold any
// number; the logger looks at each of its files when it opens.
TEST_F(DcLogFiles, RotationFileCountStaysWithinBounds) {
    const std::wstring over = (dir_ / "missing.cfg").wstring();
    struct Case {
        const char* files;
        int expected;
    } cases[] = {{"2000000000", 100}, {"-5", 1}, {"0", 1}, {"7", 7}, {"x", 2}};
    for (const Case& c : cases) {
        const std::wstring main = Write("main.cfg", std::string("[LOG DC]\nchannels=0\nfiles=") + c.files + "\n");
        DcLogger logger;
        logger.Setup(main, over, Folder(), 0, 4, 65536, 65536);
        ASSERT_TRUE(logger.Active());
        EXPECT_EQ(logger.FilesInRotation(), c.expected) << c.files;
    }
}

TEST(DcLogger, LineFormat) {
    EXPECT_EQ(DcLogger::FormatValues({-0.04, 1234.56}), "     -0.0;   1234.6;");
}
