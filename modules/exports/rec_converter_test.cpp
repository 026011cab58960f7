#include "modules/exports/rec_converter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "testsupport/byte_mutator.h"
#include "platform/base/log_test_util.h"
#include "host/time.h"
#include "project/recorder/project_recorder.h"
#include "testsupport/temp_dir_test.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kGroups = 1024;
constexpr std::size_t kBlockBytes = 16 + kGroups * 25;  // one AC channel

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A version-3 header: AC channel 1 of 100 mV per unit at gain 1.
Bytes v3_header() {
    Bytes h(1024, 0);
    put32(h, 0, 3);
    h[8] = 1;
    float sens = 100.0f, gain = 1.0f;
    std::memcpy(&h[272 + 5], &sens, 4);
    put32(h, 272 + 9, 5);   // mm/s
    put32(h, 272 + 13, 5);
    std::memcpy(&h[480], &gain, 4);
    return h;
}

// A block whose samples are all `code`, its header first.
Bytes block(std::uint8_t number, std::int32_t code, bool validHeader = true) {
    Bytes b(kBlockBytes, 0);
    b[0] = 'Q', b[1] = 'M', b[2] = '7', b[3] = number;
    for (int i = 0; i < 15; ++i) b[15] ^= b[i];
    if (!validHeader) b[15] ^= 0x55;
    for (std::size_t g = 0; g < kGroups; ++g)
        for (int k = 0; k < 8; ++k) {
            const std::size_t at = 16 + g * 25 + 3 * k;
            b[at] = static_cast<std::uint8_t>(code), b[at + 1] = static_cast<std::uint8_t>(code >> 8),
            b[at + 2] = static_cast<std::uint8_t>(code >> 16);
        }
    return b;
}

struct Listener : k2210::ILongProcessListener {
    void OnProgress() override {}
};

class RecConverterTest : public testsupport::TempDirTest {
protected:
    void PutBytes(const std::string& name, const Bytes& b) { Put(name, std::string(b.begin(), b.end())); }
    k2210::Ret Convert(const std::wstring& name) {
        RecConverter c(P(), name, &listener);
        return c.Run();
    }
    Listener listener;
};

TEST_F(RecConverterTest, V3WithGarbageInFrontConvertsItsBlocksUnchanged) {
    log_testing::MainLogCapture log;
    Bytes file = v3_header();
    const Bytes garbage(300, 0x51);  // "Q" bytes, no header among them
    file.insert(file.end(), garbage.begin(), garbage.end());
    const Bytes b0 = block(0, 1000), b1 = block(1, -2000), bad = block(2, 5, false), b3 = block(3, 3000);
    for (const Bytes* b : {&b0, &b1, &bad, &b3}) file.insert(file.end(), b->begin(), b->end());
    file.resize(file.size() + 100, 0);  // a cut block at the end
    PutBytes("rec", file);

    ASSERT_EQ(Convert(L"rec"), k2210::NoError);
    // The old file is kept as "rec_back01"; the folder took its name.
    EXPECT_EQ(Read("rec_back01"), std::string(file.begin(), file.end()));
    EXPECT_FALSE(Exists("rec_tmp01"));
    EXPECT_FALSE(Exists("rec/error.qm7"));
    Bytes expected;
    for (const Bytes* b : {&b0, &b1, &b3}) expected.insert(expected.end(), b->begin(), b->end());
    EXPECT_EQ(Read("rec/data"), std::string(expected.begin(), expected.end()));
    // The bad block is logged and the copy went on after it.
    const auto texts = log.Texts();
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.find("bad block header") != std::string::npos; }),
              texts.end());

    k2210::ProjectRecorder r;
    ASSERT_EQ(r.Open(P(), L"rec"), k2210::NoError);
    EXPECT_EQ(r.GetBlockCount(), 3u);
    EXPECT_EQ(r.GetPreviewCount(), 3u);
    const std::string preview = Read("rec/preview");
    ASSERT_EQ(preview.size(), 3u * 8);
    float minmax[2];
    std::memcpy(minmax, preview.data() + 8, 8);  // block 1: every sample -2000 counts
    const double perCount = 13800.0 / 8388608.0 / 100.0;
    EXPECT_NEAR(minmax[0], -2000 * perCount, 1e-6);
    EXPECT_NEAR(minmax[1], -2000 * perCount, 1e-6);
}

TEST_F(RecConverterTest, VersionTwoDataStartsInsideItsHeader) {
    // The oldest layout: 262 header bytes are read, the data begins at 183.
    Bytes file(183, 0);
    put32(file, 0, 2);
    file[40] = 1;  // AC channel 1
    float sens = 100.0f, gain = 1.0f;
    std::memcpy(&file[62 + 5], &sens, 4);
    std::memcpy(&file[8], &gain, 4);
    const Bytes b0 = block(0, 7), b1 = block(1, 8);
    file.insert(file.end(), b0.begin(), b0.end());
    file.insert(file.end(), b1.begin(), b1.end());
    PutBytes("old", file);
    const auto written = std::filesystem::last_write_time(N("old"));
    ASSERT_EQ(Convert(L"old"), k2210::NoError);
    Bytes expected = b0;
    expected.insert(expected.end(), b1.begin(), b1.end());
    EXPECT_EQ(Read("old/data"), std::string(expected.begin(), expected.end()));
    // The start time is the old file's own time (local).
    k2210::ProjectRecorder r;
    ASSERT_EQ(r.Open(P(), L"old"), k2210::NoError);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::file_clock::to_sys(written).time_since_epoch()).count();
    FILETIME utc = host::unix_to_filetime(seconds), local{};
    FileTimeToLocalFileTime(&utc, &local);
    EXPECT_NEAR(static_cast<double>(r.format.setup.startTime), static_cast<double>(host::filetime_to_u64(local)), 2e7);
}

TEST_F(RecConverterTest, NumberedNamesAndFailures) {
    Bytes file = v3_header();
    const Bytes b0 = block(0, 1);
    file.insert(file.end(), b0.begin(), b0.end());
    PutBytes("rec", file);
    Put("rec_tmp01/x", "in the way");
    Put("rec_back01", "older backup");
    ASSERT_EQ(Convert(L"rec"), k2210::NoError);
    EXPECT_TRUE(Exists("rec_back02"));
    EXPECT_EQ(Read("rec/data").size(), kBlockBytes);

    // No frame at all: an empty project.
    PutBytes("plain", v3_header());
    ASSERT_EQ(Convert(L"plain"), k2210::NoError);
    EXPECT_EQ(Read("plain/data").size(), 0u);
    EXPECT_EQ(Read("plain/preview").size(), 0u);

    // Another version: refused, the source untouched, the marked folder left.
    Bytes v9 = v3_header();
    v9[0] = 9;
    PutBytes("nine", v9);
    EXPECT_EQ(Convert(L"nine"), k2210::Ret::Conversion);
    EXPECT_EQ(Read("nine").size(), v9.size());
    EXPECT_TRUE(Exists("nine_tmp01/error.qm7"));
}

// A name swap that fails half-way reports the failure and leaves the record
// under its own name, the converted folder gone.
TEST_F(RecConverterTest, AFailedNameSwapKeepsTheRecordUnderItsName) {
    Bytes file = v3_header();
    const Bytes b0 = block(0, 1);
    file.insert(file.end(), b0.begin(), b0.end());
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        PutBytes("rec", file);
        RecConverter c(P(), L"rec", nullptr);
        int calls = 0;
        c.renameNoReplace = [&](const std::wstring& from, const std::wstring& to) {
            return ++calls != failAt && k2210::move_file_no_replace(nullptr, from, to);
        };
        EXPECT_EQ(c.Run(), k2210::Ret::Conversion);
        EXPECT_EQ(Read("rec"), std::string(file.begin(), file.end()));
        EXPECT_FALSE(Exists("rec_back01"));
        EXPECT_FALSE(Exists("rec_tmp01"));
    }
}

TEST_F(RecConverterTest, DamagedFilesConvertOrFailCleanly) {
    Bytes file = v3_header();
    for (std::uint8_t i = 0; i < 2; ++i) {
        const Bytes b = block(i, 100 * i);
        file.insert(file.end(), b.begin(), b.end());
    }
    int round = 0;
    const long runs = k2210::fuzzing::run_mutations({file}, [&](const Bytes& input) {
        const std::wstring name = L"f" + std::to_wstring(round++);
        PutBytes(std::string(name.begin(), name.end()), input);
        const k2210::Ret r = Convert(name);
        EXPECT_TRUE(r == k2210::NoError || r == k2210::Ret::Conversion) << static_cast<int>(r);
        std::filesystem::remove_all(N(std::string(name.begin(), name.end())));
        return true;
    });
    EXPECT_GT(runs, 0);
}

}  // namespace
