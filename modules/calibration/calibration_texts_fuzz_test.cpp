// Damaged "calib.cfg" files and damaged texts of the calibration link: every
// read takes what it can without a crash or an overrun (the sanitizers
// watch), and what was read writes a text that reads back to the same
// settings; a result series never holds more values than its text carries.
#include <sstream>

#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "host/codepage.h"
#include "modules/calibration/calib_settings_file.h"
#include "modules/calibration/kp_link.h"
#include "modules/calibration/kp_station_settings.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

KpSettings sample_settings() {
    KpSettings s;
    s.meas.board.fsc = 65536;
    s.meas.board.channel = 3;
    s.output.unit = L"m/s\u00b2";
    s.output.value = 9.80665;
    s.output.tolerance = 2.5;
    return s;
}

class CalibTextsFuzz : public testsupport::TempDirTest {};

TEST_F(CalibTextsFuzz, DamagedCalibCfgReadsAndSavesStable) {
    KpPortSettings port;
    port.SetDefaults();
    port.baud = 9600;
    ASSERT_TRUE(CalibSettingsFile::Save(P(L"calib.cfg"), port, sample_settings()));
    const std::string seed = Read("calib.cfg");
    const std::wstring path = P(L"calib.cfg");
    const long runs = k2210::fuzzing::run_mutations({bytes_of(seed)}, [&](const Bytes& input) {
        Put("calib.cfg", text_of(input));
        KpPortSettings p;
        KpSettings s;
        CalibSettingsFile::Load(path, p, s);
        const std::vector<std::wstring> lines = CalibSettingsFile::WriteLines(p, s);
        KpPortSettings p2;
        KpSettings s2;
        CalibSettingsFile::ReadLines(lines, p2, s2);
        EXPECT_TRUE(CalibSettingsFile::WriteLines(p2, s2) == lines);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

TEST(CalibLinkTextsFuzz, DamagedSettingsPayloadsReadStable) {
    const std::string seed = format_kp_settings(sample_settings());
    const long runs = k2210::fuzzing::run_mutations({bytes_of(seed)}, [](const Bytes& input) {
        KpSettings s;
        ParseKpSettings(text_of(input), s);
        const std::string text = format_kp_settings(s);
        KpSettings again;
        ParseKpSettings(text, again);
        EXPECT_EQ(format_kp_settings(again), text);
        const std::string packet = "s:" + text_of(input) + ";";
        EXPECT_LE(extract_kp_payload(packet).size(), input.size());
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

TEST(CalibLinkTextsFuzz, DamagedResultSeriesHoldNoMoreThanTheirText) {
    KpResult r;
    r.rms = {1.0, 2.5, 1e-7, -3.25};
    r.freq = {159.2, 160.0};
    const long runs = k2210::fuzzing::run_mutations({bytes_of(format_kp_result(r))}, [](const Bytes& input) {
        KpResult back;
        const bool ok = parse_kp_result(text_of(input), back);
        // Every value takes at least one character and a blank.
        EXPECT_LE(back.rms.size() + back.freq.size(), input.size() / 2 + 1);
        if (ok) {
            KpResult again;
            EXPECT_TRUE(parse_kp_result(format_kp_result(back), again));
            EXPECT_EQ(again.rms.size(), back.rms.size());
            EXPECT_EQ(again.freq.size(), back.freq.size());
        }
        std::istringstream in(text_of(input));
        std::vector<double> series;
        if (!read_kp_series(in, series)) {
            EXPECT_TRUE(series.empty());
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

TEST(CalibLinkTextsFuzz, DamagedStationTextsAndPortTexts) {
    const std::string station =
        "device:board.fsc=65536;ethalon&device:board.fsc=32768,board.channel=3,sensor.unit=g;options:delay=12;"
        "pulsor:measCnt=7,screen=main;signal:maxIterations=4,freq=159.2;qm7:view=1;output:unit=m/s2;ethalon";
    const std::string port = "USB Serial Converter;9600";
    const long runs = k2210::fuzzing::run_mutations({bytes_of(station), bytes_of(port)}, [](const Bytes& input) {
        const std::wstring text = host::from_utf8(text_of(input));
        KpStationSettings s;
        ReadKpStationSettings(text, s);
        KpPortText p;
        read_kp_port_text(text, p);
        EXPECT_LE(static_cast<std::size_t>(p.description.GetLength()), text.size());
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
