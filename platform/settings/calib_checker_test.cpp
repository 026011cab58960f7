#include "platform/settings/calib_checker.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "host/last_error.h"
#include "platform/base/utils_error.h"
#include "testsupport/systemtime_builder.h"
#include "testsupport/temp_dir_test.h"

// A journal of the calls that make a replaced file durable. fsync and rename
// are wrapped here for the whole test program: they forward to the C
// library's and are recorded only while a test has the journal open.
namespace disk_calls {

std::mutex lock;
bool recording = false;
std::vector<std::string> journal;

std::string path_of(int fd) {
    char buffer[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("?");
}

void record(const std::string& entry) {
    std::lock_guard guard(lock);
    if (recording) journal.push_back(entry);
}

// Open for the lifetime of the object; the calls seen are in `journal`.
struct Recording {
    Recording() {
        std::lock_guard guard(lock);
        journal.clear();
        recording = true;
    }
    ~Recording() {
        std::lock_guard guard(lock);
        recording = false;
    }
};

}  // namespace disk_calls

extern "C" int fsync(int fd) {
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    disk_calls::record("fsync " + disk_calls::path_of(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    using Fn = int (*)(const char*, const char*);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "rename"));
    disk_calls::record(std::string("rename ") + std::filesystem::path(from).filename().string() + " " +
                       std::filesystem::path(to).filename().string());
    return real(from, to);
}

namespace {

class CalibCheckerTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        CalibChecker::SetDataFolder(P());
        CalibChecker::ResetForTests();
    }
    void TearDown() override {
        host::set_wall_clock(nullptr);
        CalibChecker::SetDataFolder(L"");
        CalibChecker::ResetForTests();
        TempDirTest::TearDown();
    }
    // Makes the clock show this local time.
    static void SetLocalNow(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms) {
        const FILETIME utc = testsupport::make_local_filetime(y, mo, d, h, mi, s, ms);
        host::set_wall_clock([utc] { return utc; });
    }
};

}  // namespace

TEST_F(CalibCheckerTest, DatesAroundTheExpirationLimit) {
    Put("calibration.txt", "2023-05-17\r\n2025-05-17\r\n");
    struct Case {
        WORD d, h, mi, s, ms;
        bool out_of_date;
    } cases[] = {
        {16, 23, 59, 0, 0, false},
        {17, 0, 0, 0, 0, false},  // the expiration instant itself is still valid
        {17, 0, 0, 0, 1, true},
        {17, 0, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SetLocalNow(2025, 5, c.d, c.h, c.mi, c.s, c.ms);
        const CString result = CalibChecker::Check();
        if (c.out_of_date) {
            EXPECT_EQ(result, CString(L"Calibration is out of date")) << c.d << " " << c.s << " " << c.ms;
        } else {
            EXPECT_TRUE(result.IsEmpty()) << c.d << " " << c.h;
        }
        EXPECT_EQ(CalibChecker::GetState(), CalibChecker::kChecked);
    }
}

TEST_F(CalibCheckerTest, BadFilesGiveTheirWarnings) {
    SetLastError(0);
    Put("calibration.txt", "2023-05-17\n");
    EXPECT_EQ(CalibChecker::Check(), CString(L"Error while checkig calibration info:\nbad format"));
    EXPECT_EQ(CalibChecker::GetState(), CalibChecker::kChecking);
    EXPECT_EQ(CalibChecker::GetExpirationDateText(), CString(L"???"));
    EXPECT_FALSE(CalibChecker::GetCalibrationDateText().IsEmpty());

    Put("calibration.txt", "2023-05-17\n2025-13-01\n");
    EXPECT_EQ(CalibChecker::Check(), CString(L"Error while checkig calibration info:\nUnvalid date"));

    Put("calibration.txt", "2023 -05- 17 trailing words\n 2025-5-7");
    SetLocalNow(2025, 5, 7, 0, 0, 0, 0);
    EXPECT_TRUE(CalibChecker::Check().IsEmpty());
    EXPECT_EQ(CalibChecker::CalibrationDate().wYear, 2023);
    EXPECT_EQ(CalibChecker::CalibrationDate().wMonth, 5);
    EXPECT_EQ(CalibChecker::CalibrationDate().wDay, 17);
    EXPECT_EQ(CalibChecker::ExpirationDate().wMonth, 5);
    EXPECT_EQ(CalibChecker::ExpirationDate().wDay, 7);
}

TEST_F(CalibCheckerTest, NoFileMeansNoWarningAndNoDates) {
    EXPECT_TRUE(CalibChecker::GetCalibrationDateText().IsEmpty());  // runs the check
    EXPECT_EQ(CalibChecker::GetState(), CalibChecker::kNoFile);
    EXPECT_TRUE(CalibChecker::GetExpirationDateText().IsEmpty());
    EXPECT_TRUE(CalibChecker::Check().IsEmpty());
}

TEST_F(CalibCheckerTest, CoefficientsKeepOtherKeys) {
    double k = -1, q = -1;
    read_calibration_coefficients("a", k, q);  // no file: unchanged
    EXPECT_EQ(k, -1);
    write_calibration_coefficients("a", 2.5, INFINITY);
    write_calibration_coefficients("b", 3.0, 4.0);
    read_calibration_coefficients("a", k, q);
    EXPECT_EQ(k, 2.5);
    EXPECT_TRUE(std::isinf(q) && q > 0);
    read_calibration_coefficients("b", k, q);
    EXPECT_EQ(k, 3.0);
    EXPECT_EQ(q, 4.0);
    EXPECT_FALSE(Exists("calibration.cfg.tmp"));
}

// The coefficients replace the file as a settings save does: written to a
// temporary file that reaches the disk before it is renamed over the file,
// and the folder's new entry reaches the disk after.
TEST_F(CalibCheckerTest, CoefficientFileIsOnTheDiskBeforeAndAfterItsRename) {
    write_calibration_coefficients("a", 1.0, 2.0);
    const std::string folder = std::filesystem::canonical(N("")).string();
    std::vector<std::string> calls;
    {
        disk_calls::Recording recording;
        write_calibration_coefficients("b", 3.0, 4.0);
        calls = disk_calls::journal;
    }
    const auto at = [&](const std::string& entry) {
        return std::find(calls.begin(), calls.end(), entry) - calls.begin();
    };
    const auto n = static_cast<std::ptrdiff_t>(calls.size());
    const auto renamed = at("rename calibration.cfg.tmp calibration.cfg");
    ASSERT_LT(renamed, n);
    EXPECT_LT(at("fsync " + folder + "/calibration.cfg.tmp"), renamed);
    const auto folder_synced = std::find(calls.begin() + renamed, calls.end(), "fsync " + folder) - calls.begin();
    EXPECT_LT(folder_synced, n);
    double k = 0, q = 0;
    read_calibration_coefficients("b", k, q);
    EXPECT_EQ(k, 3.0);
    read_calibration_coefficients("a", k, q);
    EXPECT_EQ(q, 2.0);
}

TEST_F(CalibCheckerTest, DamagedCoefficientFileIsKeptAndReported) {
    Put("calibration.cfg", "{\"a\": {\"K\": 7, \"Q\": ");
    double k = 0, q = 0;
    EXPECT_THROW(read_calibration_coefficients("a", k, q), utils::UtilsError);
    EXPECT_THROW(write_calibration_coefficients("b", 1, 2), utils::UtilsError);
    EXPECT_EQ(Read("calibration.cfg.damaged"), "{\"a\": {\"K\": 7, \"Q\": ");
    EXPECT_FALSE(Exists("calibration.cfg"));
}

TEST(TwoPointCalibrationTest, Coefficients) {
    struct Case {
        double x0, y0, x1, y1, k, q;
    } cases[] = {{1, 3, 3, 7, 2, 1}, {2, 5, 2, 9, 0, 5}};
    for (const Case& c : cases) {
        TwoPointCalibration t;
        t.AddPoint(c.x0, c.y0);
        EXPECT_FALSE(t.IsComplete());
        t.AddPoint(c.x1, c.y1);
        t.AddPoint(100, 100);  // ignored
        EXPECT_EQ(t.GetPointCount(), 2);
        double k = 0, q = 0;
        t.GetCoefficients(k, q);
        EXPECT_EQ(k, c.k);
        EXPECT_EQ(q, c.q);
    }
}
