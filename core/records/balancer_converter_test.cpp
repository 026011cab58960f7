#include "core/records/balancer_converter.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/io/stream.h"
#include "core/records/balancer_records.h"
#include "core/records/record_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

using record_testing::Bytes;

template <class T>
void put(Bytes& b, std::size_t at, T v) {
    std::memcpy(&b[at], &v, sizeof v);  // the test host is little-endian like the layout
}

// An old project: version, a 155-byte header, `runs` run records, then `stray` bytes.
Bytes old_project(std::uint32_t version, std::int32_t image, int runs, int stray) {
    Bytes b(4 + 155 + 128 * static_cast<std::size_t>(runs) + static_cast<std::size_t>(stray), 0);
    put<std::uint32_t>(b, 0, version);
    const std::size_t h = 4;
    put<std::int32_t>(b, h + 50, image);
    put<std::int32_t>(b, h + 54, 7);   // rotation 3 or more: 0
    put<std::int32_t>(b, h + 58, 1);   // look
    put<std::int32_t>(b, h + 62, 5);   // amplitude unit mm/s
    put<std::int32_t>(b, h + 66, 5);
    put<std::int32_t>(b, h + 70, 2);   // detection 2 -> 1
    put<std::int32_t>(b, h + 74, 13);  // Hz
    put<std::int32_t>(b, h + 78, 4);
    put<std::int32_t>(b, h + 86, 18);  // kg
    put<std::int32_t>(b, h + 90, 3);
    put<std::int32_t>(b, h + 98, 2);
    b[h + 110] = 200;
    put<float>(b, h + 119, 1.5f);
    b[h + 123] = 1;
    for (int i = 0; i < runs; ++i) {
        const std::size_t r = 159 + 128 * static_cast<std::size_t>(i);
        b[r] = static_cast<std::uint8_t>(i + 1);
        b[r + 1] = 9;
        put<std::uint32_t>(b, r + 2, 0x11111111u * static_cast<std::uint32_t>(i + 1));
        put<std::uint32_t>(b, r + 6, 0x01D70000u);
        put<std::int32_t>(b, r + 10, 1000 + i);
        put<std::int32_t>(b, r + 14, -1);
        b[r + 18] = 3;
        b[r + 19] = 4;
        put<std::int32_t>(b, r + 20, 2);  // µm
        put<std::int32_t>(b, r + 24, 6);
        put<std::int32_t>(b, r + 28, i == 0 ? 3 : 0);  // -> 2, then 3
        put<std::int32_t>(b, r + 32, 14);
        put<std::int32_t>(b, r + 36, 4);
        put<std::int32_t>(b, r + 44, 18);
        put<std::int32_t>(b, r + 48, 4);
        for (int k = 0; k < 5; ++k) put<double>(b, r + 56 + 8 * static_cast<std::size_t>(k), 10.0 * i + k);
    }
    return b;
}

struct Counter : ILongProcessListener {
    int calls = 0;
    int cancelAfter = -1;
    void OnProgress() override {
        if (++calls == cancelAfter) cancel = true;
    }
};

class BalancerConversion : public testsupport::TempDirTest {
protected:
    void PutBytes(const std::string& rel, const Bytes& b) { Put(rel, std::string(b.begin(), b.end())); }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const auto& e : std::filesystem::directory_iterator(root_)) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
};

TEST_F(BalancerConversion, Version2BecomesVersion4WithABackup) {
    const Bytes old = old_project(2, 2, 3, 20);
    PutBytes("rotor", old);
    Counter progress;
    BalancerConverter c(P(), L"rotor", &progress);
    ASSERT_EQ(c.Run(), NoError);
    EXPECT_EQ(Names(), (std::vector<std::string>{"rotor", "rotor_back01"}));
    EXPECT_EQ(Read("rotor_back01"), std::string(old.begin(), old.end()));
    EXPECT_EQ(progress.total, old.size());
    EXPECT_EQ(progress.done, 4u + 155u + 3u * 128u);

    StreamFile f;
    ASSERT_TRUE(f.OpenRead(P(L"rotor").c_str()));
    std::uint8_t word[4];
    ASSERT_TRUE(f.Read(word, 4));
    EXPECT_EQ(word[0], 4);
    BalancerSettings s;
    ASSERT_TRUE(s.Read(f));
    EXPECT_EQ(s.image, 2u);
    EXPECT_EQ(s.rotation, 0u);
    EXPECT_EQ(s.look, 1u);
    EXPECT_EQ(s.amplitudeUnit, Unit(5, 5));
    EXPECT_EQ(s.detection, 1u);
    EXPECT_EQ(s.speedUnit, Unit(13, 4));
    EXPECT_EQ(s.massUnit, Unit(18, 3));
    EXPECT_EQ(s.measMode, 2u);
    EXPECT_EQ(s.averages, 200u);
    EXPECT_EQ(s.valueA, 1.5);
    EXPECT_EQ(s.flagA, 1);
    EXPECT_EQ(s.slidingBlocksNumber, BalancerSettings::Default().slidingBlocksNumber);
    for (std::uint8_t plane = 0; plane < 2; ++plane) {
        BalancerPlane p;
        ASSERT_TRUE(p.Read(f));
        EXPECT_EQ(p.pointChannel, plane);
    }
    std::vector<BalancerRunRecord> runs;
    BalancerRunRecord r;
    while (r.Read(f)) runs.push_back(r);
    EXPECT_EQ(f.error, Eof);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].flags, 1);
    EXPECT_EQ(runs[0].flagC, 9);
    EXPECT_EQ(runs[1].time.dwLowDateTime, 0x22222222u);
    EXPECT_EQ(runs[1].time.dwHighDateTime, 0x01D70000u);
    EXPECT_EQ(runs[2].valueA, 1002u);
    EXPECT_EQ(runs[2].valueB, 0xFFFFFFFFu);
    EXPECT_EQ(runs[0].byteB, 4);
    EXPECT_EQ(runs[0].amplitudeUnit, Unit(2, 6));
    EXPECT_EQ(runs[0].detection, 2u);
    EXPECT_EQ(runs[1].detection, 3u);
    EXPECT_EQ(runs[0].speedUnit, Unit(14, 4));
    EXPECT_EQ(runs[2].results[4], 24.0);
    EXPECT_EQ(runs[2].results[5], BalancerRunRecord::Default().results[5]);
}

TEST_F(BalancerConversion, RefusedFilesStayUntouched) {
    const Bytes v3 = old_project(3, 0, 1, 0);
    PutBytes("v3", v3);
    EXPECT_EQ(BalancerConverter(P(), L"v3", nullptr).Run(), ret_codes::Conversion);
    EXPECT_EQ(Names(), (std::vector<std::string>{"v3"}));

    // An unknown image: refused, the converted start stays as ".err".
    PutBytes("img5", old_project(1, 5, 1, 0));
    EXPECT_EQ(BalancerConverter(P(), L"img5", nullptr).Run(), ret_codes::Conversion);
    EXPECT_EQ(Names(), (std::vector<std::string>{"img5", "img5_tmp01.err", "v3"}));

    // Short header.
    Bytes cut = old_project(0, 0, 0, 0);
    cut.resize(100);
    PutBytes("cut", cut);
    EXPECT_EQ(BalancerConverter(P(), L"cut", nullptr).Run(), ret_codes::Conversion);
    EXPECT_EQ(Read("cut"), std::string(cut.begin(), cut.end()));
    EXPECT_EQ(BalancerConverter(P(), L"missing", nullptr).Run(), ret_codes::Conversion);
}

TEST_F(BalancerConversion, TemporaryNameAndNumberedBackups) {
    PutBytes("rotor_tmp_old", old_project(0, 0, 1, 0));
    PutBytes("rotor_tmp_old_back01", Bytes{1});  // taken: the next number
    Counter stop;
    stop.cancelAfter = 2;  // after the header: the run loop stops, the temporary goes
    EXPECT_EQ(BalancerConverter(P(), L"rotor_tmp_old", &stop).Run(), NoError);
    EXPECT_EQ(Names(), (std::vector<std::string>{"rotor_tmp_old", "rotor_tmp_old_back01"}));
    Counter go;
    ASSERT_EQ(BalancerConverter(P(), L"rotor_tmp_old", &go).Run(), NoError);
    EXPECT_EQ(Names(), (std::vector<std::string>{"rotor_tmp_old", "rotor_tmp_old_back01", "rotor_tmp_old_back02"}));
    PutBytes("x", old_project(0, 0, 1, 0));
    PutBytes("rotor_tmp01", Bytes{1});
    // The base name before the number is cut at "_tmp": rotor_tmp, then 02.
    PutBytes("rotor_tmp_old", old_project(0, 9, 1, 0));
    EXPECT_EQ(BalancerConverter(P(), L"rotor_tmp_old", nullptr).Run(), ret_codes::Conversion);
    EXPECT_TRUE(Exists("rotor_tmp02.err"));
}

// The file size limit makes the second run's write fail.
TEST_F(BalancerConversion, AFailedRunWriteKeepsTheOriginal) {
    const Bytes old = old_project(2, 0, 3, 0);
    PutBytes("rotor", old);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 4 + BalancerSettings::GetStoredSize() + BalancerPlane::GetStoredSize() +
                     BalancerRunRecord::Default().GetStoredSize() + 50;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const Ret code = BalancerConverter(P(), L"rotor", nullptr).Run();
    setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_EQ(code, ret_codes::Conversion);
    EXPECT_EQ(Names(), (std::vector<std::string>{"rotor"}));
    EXPECT_EQ(Read("rotor"), std::string(old.begin(), old.end()));
}

}  // namespace
}  // namespace k2210
