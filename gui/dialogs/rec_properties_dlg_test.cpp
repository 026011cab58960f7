#include "gui/dialogs/rec_properties_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "gui/dialogs/settings_dialog_test_util.h"
#include "core/files/filesystem.h"
#include "core/io/stream.h"
#include "core/wav/wav_header.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "platform/paths/app_paths.h"

namespace pt = param_dialog_testing;
namespace st = settings_dialog_testing;
using Dlg = RecPropertiesDlg;

namespace {

class RecPropertiesDlgTest : public st::DialogTest {
protected:
    // Runs the view with the setup; the rows as "caption|value|unit".
    std::vector<CString> Rows(const k2210::raw::RecordingSetup& setup, std::uint64_t length, std::uint8_t lost) {
        Dlg dlg;
        dlg.SetData(&setup, length, lost);
        std::vector<CString> rows;
        EXPECT_FALSE(Run(dlg, {pt::look<Dlg>([&](Dlg& d) {
                                  drawn = st::drawn_texts(d);
                                  for (int i = 0; i < d.GetCount(); ++i) {
                                      const MyListBoxCell* c = d.Row(i);
                                      rows.push_back(c->label + L"|" + c->value + L"|" + c->note);
                                  }
                              }),
                              pt::cancel<Dlg>()},
                         true));
        return rows;
    }
    static k2210::raw::RecordingSetup Setup(std::uint32_t rate, int hour, int minute, int second) {
        k2210::raw::RecordingSetup s = k2210::raw::default_recording_setup();
        s.format.rate = rate;
        for (int i = 0; i < 4; ++i) s.format.acChannels[i] = i == 0 ? 1 : 0;
        s.format.dcChannels[1] = 1;
        s.format.extraChannel = 0;
        s.format.group = 0;
        s.sensors[0].sensitivity = 100.0f;
        s.sensors[2].sensitivity = 50.0f;  // filled but off
        s.dcSensors[1].sensitivity = 10.0f;
        s.dcSensors[1].offset = 2.5f;
        SYSTEMTIME t{};
        t.wYear = 2026, t.wMonth = 4, t.wDay = 30, t.wHour = static_cast<WORD>(hour);
        t.wMinute = static_cast<WORD>(minute), t.wSecond = static_cast<WORD>(second);
        FILETIME f{};
        SystemTimeToFileTime(&t, &f);
        s.startTime = (static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
        return s;
    }
    std::vector<std::wstring> drawn;
};

TEST_F(RecPropertiesDlgTest, A25600HzRecordingShowsItsRangeDateTimeLengthAndInputs) {
    const std::vector<CString> rows = Rows(Setup(25600, 14, 5, 9), 37230ull * 10000000ull + 5, 1);
    EXPECT_EQ(rows, (std::vector<CString>{
                        L"Sampling Freq [Hz]|25600|Frequency Range=12800Hz", L"Date|30.04.2026|", L"Time|14:05:09|",
                        L"Length|10:20:30|", L"AC1|on/100 [mV / g]|", L"AC2|off|", L"AC3|off|", L"AC4|off|",
                        L"DC1|off|", L"DC2|on/10 [mV / mV], 2.5 [mV]|", L"DC3|off|", L"DC4|off|", L"Speed|off|",
                        L"Trigs lost||"}));
    EXPECT_TRUE(st::has_text(drawn, L"Frequency Range=12800Hz"));
    EXPECT_TRUE(st::has_text(drawn, L"25600"));
}

TEST_F(RecPropertiesDlgTest, FrequencyUnitDateFormatsAndEdges) {
    format_settings::set_frequency_unit_id(24);  // CPM
    format_settings::set_date_format(2);
    std::vector<CString> rows = Rows(Setup(25600, 0, 15, 0), 10000000ull, 0);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], CString(L"Sampling Freq [CPM]|1536000|Frequency Range=768000CPM"));
    EXPECT_EQ(rows[1], CString(L"Date|04/30/2026|"));
    EXPECT_EQ(rows[2], CString(L"Time|12:15:00a.m.|"));
    rows = Rows(Setup(32, 12, 0, 1), 10000000ull, 0);
    EXPECT_EQ(rows[0], CString(L"Sampling Freq [CPM]|1920|Frequency Range=720CPM"));
    EXPECT_EQ(rows[2], CString(L"Time|12:00:01p.m.|"));
    format_settings::reset_defaults();
    format_settings::set_date_format(1);
    rows = Rows(Setup(262144, 23, 59, 59), 10000000ull, 0);
    EXPECT_EQ(rows[0], CString(L"Sampling Freq [Hz]|262144|Frequency Range=0Hz"));
    EXPECT_EQ(rows[1], CString(L"Date|2026/04/30|"));

    // No start time: no date and time; length 0: only "No Data".
    k2210::raw::RecordingSetup none = Setup(1024, 1, 0, 0);
    none.startTime = 0;
    rows = Rows(none, 10000000ull, 0);
    EXPECT_EQ(rows[1], CString(L"Length|00:00:01|"));
    EXPECT_EQ(Rows(none, 0, 1), (std::vector<CString>{L"No Data||"}));
    EXPECT_TRUE(st::has_text(drawn, L"No Data"));
}

TEST_F(RecPropertiesDlgTest, ADamagedSetupsStartTimeAndRateShowAsUnknown) {
    k2210::raw::RecordingSetup bad = Setup(1024, 1, 0, 0);
    bad.startTime = 0xFFFFFFFFFFFFFFF0ull;  // beyond any calendar
    bad.format.rate = 0xFFFFFFFFu;
    const std::vector<CString> rows = Rows(bad, 10000000ull, 0);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], CString(L"Sampling Freq [Hz]|2147483647|Frequency Range=0Hz"));
    EXPECT_EQ(rows[1], CString(L"Date|???|"));
    EXPECT_EQ(rows[2], CString(L"Time|???|"));
}

TEST_F(RecPropertiesDlgTest, TheRecorderOwnerReadsTheProjectsSetupAndLength) {
    DemoRecordSpec spec;
    spec.seconds = 2.0;
    spec.rate = 1000;
    ASSERT_TRUE(write_demo_record(P(), L"rec01", spec));
    std::vector<CString> rows;
    pt::Script<Dlg> script({pt::look<Dlg>([&](Dlg& d) {
                                for (int i = 0; i < d.GetCount(); ++i) rows.push_back(d.GetRowValueText(i));
                            }),
                            pt::cancel<Dlg>()});
    EXPECT_TRUE(show_recorder_properties(P(), L"rec01"));
    EXPECT_TRUE(script.Finished());
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], CString(L"1000"));
    EXPECT_EQ(rows[3], CString(L"00:00:02"));
    EXPECT_FALSE(show_recorder_properties(P(), L"missing"));
}

TEST_F(RecPropertiesDlgTest, TheWavOwnerShowsTheFilesRateAndLength) {
    init_paths(P());
    k2210::ensure_dir(wav_dir());
    // Two seconds of one 16-bit channel at 32768 Hz.
    const std::uint32_t bytes = 2 * 32768 * 2;
    k2210::WavHeader h;
    h.Build(32768, bytes, {k2210::WavChannelInfo()}, k2210::WavSampleCoder(13800.0, 1));
    std::vector<std::uint8_t> file;
    k2210::StreamMem s;
    s.AttachVector(&file);
    ASSERT_TRUE(h.Write(s));
    file.resize(file.size() + bytes, 0);
    std::ofstream(host::to_utf8(k2210::join_path(wav_dir(), L"tone.wav")), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::vector<CString> rows;
    pt::Script<Dlg> script({pt::look<Dlg>([&](Dlg& d) {
                                for (int i = 0; i < d.GetCount(); ++i) rows.push_back(d.GetRowValueText(i));
                            }),
                            pt::cancel<Dlg>()});
    EXPECT_TRUE(show_wav_properties(L"tone.wav"));
    EXPECT_TRUE(script.Finished());
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], CString(L"32768"));
    EXPECT_EQ(rows[rows.size() - 1], CString(L"off"));  // no speed input
    EXPECT_NE(std::find(rows.begin(), rows.end(), CString(L"00:00:02")), rows.end());
}

}  // namespace
