#include "platform/base/logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/last_error.h"
#include "host/time.h"
#include "platform/base/bounded_log.h"
#include "platform/base/product_identity.h"
#include "platform/base/utils_error.h"
#include "testsupport/systemtime_builder.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> read_lines(const fs::path& p) {
    std::vector<std::string> lines;
    std::istringstream in(read_all(p));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Text after the "<time stamp>;" of a line.
std::string text_of(const std::string& line) {
    const auto semi = line.find(';');
    return semi == std::string::npos ? line : line.substr(semi + 1);
}

CString wide(const fs::path& p) { return CString(p.wstring()); }

std::atomic<std::uint64_t> g_ticks{1000};

// A fresh folder, a fixed clock (2024/05/01 08:00:00.123 local), injected
// ticks, and the main log writing into the folder.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(::testing::TempDir()) / (std::string("k2_logger_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        g_ticks = 1000;
        host::set_tick_source([] { return g_ticks.load(); });
        const FILETIME now = testsupport::make_local_filetime(2024, 5, 1, 8, 0, 0, 123);
        host::set_wall_clock([now] { return now; });
        main_log().Open(wide(dir_ / "main.log"), 100000, 1, 0, CStringA());
        main_log().SetLevel(0);
        main_log().SetDefaultLevel(0);
    }
    void TearDown() override {
        main_log().Reset();
        host::set_tick_source(nullptr);
        host::set_wall_clock(nullptr);
        fs::remove_all(dir_);
    }
    std::vector<std::string> MainLines() { return read_lines(dir_ / "main_(1).log"); }

    fs::path dir_;
};

TEST_F(LoggerTest, RotatesThroughTheFilesAndOverwritesTheOldest) {
    Logger log;
    log.Open(wide(dir_ / "run.log"), 3, 2, 0, CStringA());
    for (int i = 1; i <= 7; ++i) log.Log(0, L"line %d", i);
    log.CloseFile();

    const auto first = read_lines(dir_ / "run_(1).log");
    const auto second = read_lines(dir_ / "run_(2).log");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(text_of(first[0]), "line 7");
    ASSERT_EQ(second.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(text_of(second[i]), "line " + std::to_string(i + 4));
    EXPECT_FALSE(fs::exists(dir_ / "run_(3).log"));

    const std::regex stamp(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3};line \d$)");
    for (const auto& line : second) EXPECT_TRUE(std::regex_match(line, stamp)) << line;
    EXPECT_EQ(second[0], "2024/05/01 08:00:00.123;line 4");
    EXPECT_EQ(log.Name(), CStringA("run"));
}

TEST_F(LoggerTest, SecondsOnlyStampHasNoMilliseconds) {
    Logger log;
    log.Open(wide(dir_ / "s.log"), 10, 1, 1, CStringA("S"));
    log.SetSecondsOnly();
    log.Log(0, L"text");
    EXPECT_EQ(read_all(dir_ / "s_(1).log"), "2024/05/01 08:00:00;text\n");
    EXPECT_EQ(log.Name(), CStringA("S"));
    EXPECT_EQ(log.MirrorFlag(), 1);
}

void touch(const fs::path& p, const std::string& content, fs::file_time_type when) {
    std::ofstream(p, std::ios::binary) << content;
    fs::last_write_time(p, when);
}

TEST_F(LoggerTest, ReopenContinuesTheFileWrittenLast) {
    const auto t = fs::file_time_type::clock::now() - std::chrono::hours(2);
    touch(dir_ / "r_(1).log", "a\n", t);
    touch(dir_ / "r_(2).log", "b\nc\n", t + std::chrono::seconds(10));
    {
        Logger log;
        log.Open(wide(dir_ / "r.log"), 5, 2, 0, CStringA());
        EXPECT_EQ(log.CurrentIndex(), 2);
        EXPECT_EQ(log.LineCount(), 2);
        log.Log(0, L"d");
    }
    const auto lines = read_lines(dir_ / "r_(2).log");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "c");
    EXPECT_EQ(text_of(lines[2]), "d");
}

TEST_F(LoggerTest, ReopenOfAFullFileRotatesAndEmptiesTheNext) {
    const auto t = fs::file_time_type::clock::now() - std::chrono::hours(2);
    touch(dir_ / "r_(1).log", "old1\nold2\n", t);
    touch(dir_ / "r_(2).log", "b\nc\n", t + std::chrono::seconds(10));
    Logger log;
    log.Open(wide(dir_ / "r.log"), 2, 2, 0, CStringA());
    log.Log(0, L"new");
    log.CloseFile();
    const auto lines = read_lines(dir_ / "r_(1).log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(text_of(lines[0]), "new");
    EXPECT_EQ(read_all(dir_ / "r_(2).log"), "b\nc\n");
}

TEST_F(LoggerTest, EqualModificationSecondsKeepTheLowerIndex) {
    const auto t = std::chrono::time_point_cast<std::chrono::seconds>(fs::file_time_type::clock::now()) -
                   std::chrono::hours(1);
    touch(dir_ / "t_(1).log", "x\n", t);
    touch(dir_ / "t_(2).log", "y\n", t + std::chrono::milliseconds(300));
    Logger log;
    log.Open(wide(dir_ / "t.log"), 10, 2, 0, CStringA());
    EXPECT_EQ(log.CurrentIndex(), 1);
    EXPECT_EQ(log.CurrentPath(), wide(dir_ / "t_(1).log"));
}

TEST_F(LoggerTest, FormattedMessagesAreCutPlainTextIsNot) {
    Logger log;
    log.Open(wide(dir_ / "long.log"), 100, 1, 0, CStringA());
    const std::wstring big(5000, L'a');
    log.Log(0, L"%s", big);
    log.Log(0, big.c_str());
    log.Log(0, L"100%d done");
    log.Log(0, L"%s=%d", L"x", 5);
    const auto lines = read_lines(dir_ / "long_(1).log");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(text_of(lines[0]).size(), 4095u);
    EXPECT_EQ(text_of(lines[1]).size(), 5000u);
    EXPECT_EQ(text_of(lines[2]), "100%d done");
    EXPECT_EQ(text_of(lines[3]), "x=5");
}

TEST_F(LoggerTest, LineBreaksAndUtf8) {
    Logger log;
    log.Open(wide(dir_ / "lb.log"), 100, 1, 0, CStringA());
    log.Log(0, L"ends\n");
    log.Log(0, L"a\nb");
    log.Log(0, L"20\u00B0C");
    EXPECT_EQ(log.LineCount(), 3);
    EXPECT_EQ(read_all(dir_ / "lb_(1).log"),
              "2024/05/01 08:00:00.123;ends\n"
              "2024/05/01 08:00:00.123;a\nb\n"
              "2024/05/01 08:00:00.123;20\xC2\xB0" "C\n");
}

TEST_F(LoggerTest, ThresholdAndDefaultLevel) {
    struct Case {
        int threshold, default_level, level;
        bool written;
    };
    const Case cases[] = {
        {0, 0, 0, true},     {0, 0, 1, false},    {0, 0, -1, true},  {3, 0, 3, true},
        {3, 0, 4, false},    {0, 999, -1, false}, {998, 999, -1, false},
        {999, 999, -1, true}, {-1, 0, 0, false},
    };
    Logger log;
    for (const Case& c : cases) {
        log.SetLevel(c.threshold);
        log.SetDefaultLevel(c.default_level);
        EXPECT_EQ(log.GetLevel(), c.threshold);
        EXPECT_EQ(log.IsLevelEnabled(c.level), c.written)
            << c.threshold << " " << c.default_level << " " << c.level;
    }
    log.Open(wide(dir_ / "lv.log"), 100, 1, 0, CStringA());
    log.SetLevel(0);
    log.SetDefaultLevel(999);
    log.Log(1, L"hidden %d", 1);
    log.Log(-1, L"hidden");
    log.LogCountedByKey(1, L"hidden");
    log.Log(0, L"shown");
    const auto lines = read_lines(dir_ / "lv_(1).log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(text_of(lines[0]), "shown");
}

TEST_F(LoggerTest, TwoNumberFormatWritesOneLineOrNothingBelowTheThreshold) {
    Logger log;
    log.Open(wide(dir_ / "usb.log"), 2, 2, 0, CStringA());
    log.SetLevel(0);
    log.Log(0, L"USB Manager: received F%d (code = %d)", 13, 1);
    log.Log(1, L"USB Manager: starting cmd %d, %d", 4, 5);  // above the threshold: nothing, no rotation
    EXPECT_EQ(log.LineCount(), 1);
    EXPECT_EQ(log.CurrentIndex(), 1);
    const std::string file = read_all(dir_ / "usb_(1).log");
    EXPECT_TRUE(std::regex_match(file, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3};)"
                                                  R"(USB Manager: received F13 \(code = 1\)\n)")))
        << file;
}

TEST_F(LoggerTest, UnwritableFilePausesAndIsReportedInTheMainLog) {
    // A folder where the file should be: every open fails, even for root.
    fs::create_directories(dir_ / "bad_(1).log");
    Logger log;
    log.Open(wide(dir_ / "bad.log"), 100, 1, 0, CStringA());
    EXPECT_TRUE(log.MayOpen());
    log.Log(0, L"lost 1");
    EXPECT_FALSE(log.MayOpen());
    g_ticks += Logger::kOpenPauseMs;  // still within the hour: not even tried
    log.Log(0, L"lost 2");

    auto main_lines = MainLines();
    ASSERT_EQ(main_lines.size(), 1u);
    EXPECT_THAT(main_lines[0], ::testing::HasSubstr("Error while opening log file "));
    EXPECT_THAT(main_lines[0], ::testing::HasSubstr("bad_(1).log: "));
    // The main log's stamp, then the failing log's own stamp.
    EXPECT_THAT(main_lines[0], ::testing::StartsWith("2024/05/01 08:00:00.123;2024/05/01 08:00:00.123;"));

    g_ticks += 1;  // the hour is over: the next line tries again
    EXPECT_TRUE(log.MayOpen());
    log.Log(0, L"lost 3");
    EXPECT_EQ(MainLines().size(), 2u);

    // CloseFile ends the pause at once.
    log.CloseFile();
    EXPECT_TRUE(log.MayOpen());
}

TEST_F(LoggerTest, PauseHoldsAcrossTheTickWrap) {
    fs::create_directories(dir_ / "w_(1).log");
    Logger log;
    log.Open(wide(dir_ / "w.log"), 100, 1, 0, CStringA());
    g_ticks = 0xFFFFF000u;
    log.Log(0, L"fails");
    g_ticks = 0x1'0000'0100u;  // the 32-bit count wrapped to 0x100
    EXPECT_FALSE(log.MayOpen());
}

TEST_F(LoggerTest, MainLogFailuresAreReportedNowhere) {
    fs::create_directories(dir_ / "m_(1).log");
    main_log().Open(wide(dir_ / "m.log"), 100, 1, 0, CStringA());
    main_log().Log(0, L"nowhere");  // must not recurse or crash
    EXPECT_FALSE(main_log().MayOpen());
}

TEST_F(LoggerTest, CountedMessageIsWrittenOnceAnHourWithTheHeldBackCount) {
    Logger log;
    log.Open(wide(dir_ / "c.log"), 100, 1, 0, CStringA());
    for (int i = 0; i < 6; ++i) {
        log.LogCountedByKey(0, L"again");
        g_ticks += 1000;
    }
    log.LogCountedByKey(0, L"other");
    g_ticks += Logger::kOpenPauseMs;
    log.LogCountedByKey(0, L"again");
    const auto lines = read_lines(dir_ / "c_(1).log");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(text_of(lines[0]), "again");
    EXPECT_EQ(text_of(lines[1]), "other");
    EXPECT_EQ(text_of(lines[2]), "5x again");
}

TEST_F(LoggerTest, DotInTheFolderNameNumbersTheFileItself) {
    Logger log;
    log.Open(wide(dir_ / "logs.d" / "run"), 10, 2, 0, CStringA());
    EXPECT_EQ(log.FileName(2), wide(dir_ / "logs.d" / "run_(2)"));
    log.Log(0, L"kept");
    EXPECT_EQ(read_lines(dir_ / "logs.d" / "run_(1)").size(), 1u);
    EXPECT_EQ(log.Name(), CStringA("run"));
}

TEST_F(LoggerTest, FileNamesAcceptBackslashPaths) {
    Logger log;
    EXPECT_TRUE(log.FileName(1).IsEmpty());
    const CString base = wide(dir_) + L"\\sub\\run.log";
    log.Open(base, 10, 2, 0, CStringA());
    EXPECT_EQ(log.FileName(2), wide(dir_) + L"\\sub\\run_(2).log");
    log.Log(0, L"x");
    EXPECT_TRUE(fs::exists(dir_ / "sub" / "run_(1).log"));
}

TEST_F(LoggerTest, OpenFailsClearlyWhenTheFolderCannotBeMade) {
    std::ofstream(dir_ / "blocker") << "file";
    Logger log;
    try {
        log.Open(wide(dir_ / "blocker" / "sub" / "x.log"), 10, 2, 0, CStringA());
        FAIL() << "no error";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.Front(), CString(L"Logger: Error while creating logger"));
        EXPECT_GE(e.Lines().size(), 2u);
    }
    EXPECT_EQ(log.FileCount(), 2);
}

TEST_F(LoggerTest, HeaderStartsEveryNewFileAndCountsAsALine) {
    Logger log;
    EXPECT_THROW(log.SetHeader(CStringA()), std::invalid_argument);
    log.SetHeader(CStringA("time;value"));
    log.Open(wide(dir_ / "h.log"), 2, 2, 0, CStringA());
    log.Log(0, L"1");
    log.Log(0, L"2");
    log.CloseFile();
    const auto first = read_lines(dir_ / "h_(1).log");
    const auto second = read_lines(dir_ / "h_(2).log");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "time;value");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], "time;value");
    EXPECT_EQ(text_of(second[1]), "2");
}

TEST_F(LoggerTest, RawLinesDirectWritesAndCloseAfterEachLine) {
    Logger log;
    log.Open(wide(dir_ / "raw.log"), 100, 1, 0, CStringA());
    EXPECT_FALSE(log.WriteDirect("nothing open\n"));
    log.WriteRaw("no stamp");
    EXPECT_TRUE(log.IsFileOpen());
    EXPECT_TRUE(log.WriteDirect("direct\n"));
    log.SetCloseAfterEachLine();
    EXPECT_TRUE(log.IsCloseAfterEachLine());
    EXPECT_FALSE(log.IsFileOpen());
    log.WriteLine("utf8 \xC2\xB0");
    EXPECT_FALSE(log.IsFileOpen());
    EXPECT_EQ(read_all(dir_ / "raw_(1).log"), "no stamp\ndirect\n2024/05/01 08:00:00.123;utf8 \xC2\xB0\n");
    EXPECT_EQ(log.LineCount(), 3);

    log.Reset();
    log.Log(0, L"lost after reset");
    EXPECT_EQ(read_lines(dir_ / "raw_(1).log").size(), 3u);
}

TEST_F(LoggerTest, LastErrorLines) {
    Logger log;
    log.Open(wide(dir_ / "e.log"), 100, 1, 0, CStringA());
    SetLastError(ERROR_ACCESS_DENIED);
    log.LogLastError(L"Open port");
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);  // logging leaves it alone
    log_last_error();
    log_error_code(ERROR_FILE_NOT_FOUND, L"Reading x");
    EXPECT_EQ(text_of(read_lines(dir_ / "e_(1).log").at(0)), "Open port Err 5, Access is denied.");
    const auto main_lines = MainLines();
    ASSERT_EQ(main_lines.size(), 2u);
    EXPECT_EQ(text_of(main_lines[0]), "Last error: 5 (Access is denied.)");
    EXPECT_EQ(text_of(main_lines[1]), "Reading x: 2 (The file was not found.)");
}

TEST_F(LoggerTest, LogLevelSetting) {
    main_log().SetLevel(2);
    apply_log_level_setting(std::nullopt);
    EXPECT_EQ(main_log().GetLevel(), 2);
    apply_log_level_setting(5);
    EXPECT_EQ(main_log().GetLevel(), 5);
}

TEST_F(LoggerTest, LinesFromSeveralThreadsNeverMix) {
    Logger log;
    log.Open(wide(dir_ / "mt.log"), 150, 2, 0, CStringA());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 100; ++i) log.Log(0, L"thread %d line %03d %s", t, i, std::wstring(40, L'a' + t));
        });
    }
    for (auto& th : threads) th.join();
    log.CloseFile();
    const std::regex whole(R"(^2024/05/01 08:00:00\.123;thread (\d) line \d{3} ([a-d]){40}$)");
    std::size_t total = 0;
    for (int i = 1; i <= 2; ++i) {
        const auto lines = read_lines(dir_ / ("mt_(" + std::to_string(i) + ").log"));
        EXPECT_LE(lines.size(), 150u);
        for (const auto& line : lines) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
            EXPECT_EQ(m[1].str()[0] - '0', m[2].str()[0] - 'a') << line;
        }
        total += lines.size();
    }
    // 400 lines in 2 files of 150: the first file was emptied and holds the last 100.
    EXPECT_EQ(total, 250u);
}

TEST(LoggerFormatFiletime, BothFormsUseTheCalendarFieldsAsGiven) {
    const FILETIME ft = testsupport::make_filetime(2024, 5, 1, 8, 7, 6, 45);
    EXPECT_EQ(format_filetime(ft, false), CString(L"2024/05/01 08:07:06.045"));
    EXPECT_EQ(format_filetime(ft, true), CString(L"2024/05/01 08:07:06"));
    EXPECT_EQ(format_filetime_a(ft, true), CStringA("2024/05/01 08:07:06"));
}

}  // namespace

namespace {

std::string take_memory_lines() {
    std::vector<std::uint8_t> bytes;
    in_memory_log().TakeAll(bytes);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// The engine build copies the lines of a mirrored log into memory while
// "use sending logs" is on; otherwise the in-memory log stays empty.
TEST_F(LoggerTest, EngineBuildMirrorsLinesIntoTheInMemoryLog) {
    take_memory_lines();
    struct Case {
        ProductProgram program;
        bool sending;
        BYTE mirror;
        bool kept;
    };
    const Case cases[] = {{ProductProgram::Stationcore, true, 1, true},
                          {ProductProgram::Stationcore, false, 1, false},
                          {ProductProgram::Stationcore, true, 0, false},
                          {ProductProgram::Lumendeck, true, 1, false}};
    for (const Case& c : cases) {
        ScopedProductProgram program(c.program);
        set_sending_logs(c.sending);
        Logger log;
        log.Open(wide(dir_ / "mirrored.log"), 100, 1, c.mirror, CStringA("L"));
        log.Log(0, L"pump started");
        log.WriteRaw("raw text");
        set_sending_logs(false);
        const std::string kept = take_memory_lines();
        if (c.kept)
            EXPECT_EQ(kept, "L;2024/05/01 08:00:00.123;pump started\nL;raw text\n");
        else
            EXPECT_EQ(kept, "");
    }
    // A line that cannot be written is kept with the failure after it.
    ScopedProductProgram program(ProductProgram::Stationcore);
    set_sending_logs(true);
    Logger broken;
    fs::create_directories(dir_ / "blocked_(1).log");  // a folder where the file should be
    broken.Open(wide(dir_ / "blocked.log"), 100, 1, 1, CStringA("B"));
    broken.Log(0, L"lost");
    set_sending_logs(false);
    const std::string kept = take_memory_lines();
    EXPECT_EQ(kept.rfind("B;2024/05/01 08:00:00.123;lost\nB;", 0), 0u) << kept;
    EXPECT_NE(kept.find("Error while opening log file"), std::string::npos) << kept;
}
