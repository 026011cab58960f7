#include "modules/calibration/calib_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "core/files/filesystem.h"
#include "gui/dialogs/file_open_dlg.h"
#include "gui/dialogs/settings_dialog_test_util.h"
#include "host/codepage.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
namespace st = settings_dialog_testing;
using Dlg = CalibDialog;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }

// Looks more often than the script does: takes a file in the chooser and
// answers the question box with the key of the flag given.
class ChooserDriver : public CWnd {
public:
    ChooserDriver(std::wstring fileName, unsigned answer) : file_(std::move(fileName)), answer_(answer) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 5);
    }
    std::vector<CString> questions;

protected:
    void OnTimer(UINT_PTR) override {
        CWnd* f = CWnd::GetFocus();
        if (auto* box = dynamic_cast<CMsgDlg*>(f)) {
            if (box->text() != CString(L"Delete old data?")) return;  // the script notes the others
            questions.push_back(box->caption() + L"|" + box->text());
            for (const auto& [vk, flag] : box->key_map())
                if (flag == answer_) {
                    ht::key(static_cast<UINT>(vk));
                    return;
                }
            return;
        }
        FileOpenDlg* chooser = f != nullptr ? dynamic_cast<FileOpenDlg*>(f->GetParent()) : nullptr;
        if (chooser == nullptr) return;
        const int i = chooser->list.IndexOfText(file_.c_str());
        if (i < 0) return;
        chooser->list.Select(i, true);
        ht::key(VK_RETURN);
    }

private:
    std::wstring file_;
    unsigned answer_;
};

class CalibDialogTest : public st::DialogTest {
protected:
    void Write(const wchar_t* name, const char* content) { std::ofstream(host::to_utf8(P(name))) << content; }
};

TEST_F(CalibDialogTest, RowsInTheirOrderWithTheChoicesOfEachList) {
    KpSettings s(42);
    s.meas.filters.hp = 0.5;
    s.meas.filters.lp = 1000.9;
    std::vector<unsigned> rows;
    std::vector<CString> views, channels, rates, hann, icp, fir;
    CString highpass, lowpass, channel;
    std::vector<std::wstring> drawn;
    Dlg dlg;
    dlg.SetData(s, 4);
    ASSERT_TRUE(Run(dlg, {look([&](Dlg& d) {
                              rows = pt::row_ids(d);
                              highpass = pt::value_of(d, Dlg::kHighpassRow);
                              lowpass = pt::value_of(d, Dlg::kLowpassRow);
                              drawn = st::drawn_texts(d);
                          }),
                          open(Dlg::kViewRow), look([&](Dlg& d) { views = st::choices(d); }), pick(L"frequency"),
                          open(Dlg::kChannelRow), look([&](Dlg& d) { channels = st::choices(d); }), pick(L"3"),
                          open(Dlg::kSamplingRow), look([&](Dlg& d) { rates = st::choices(d); }), pick(L"196608"),
                          open(Dlg::kSettlingHannRow), look([&](Dlg& d) { hann = st::choices(d); }), pick(L"1"),
                          open(Dlg::kIcpRow), look([&](Dlg& d) { icp = st::choices(d); }), pick(L"on"),
                          open(Dlg::kFirRow), look([&](Dlg& d) { fir = st::choices(d); }), pick(L"yes"),
                          look([&](Dlg& d) { channel = pt::value_of(d, Dlg::kChannelRow); }), save()}));
    EXPECT_EQ(rows, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 10, 9, 13, 14, 15, 16, 17, 18, 19,
                                           ModalParamDlg::kSaveRow}));
    EXPECT_EQ(highpass, CString(L"0"));
    EXPECT_EQ(lowpass, CString(L"1000"));
    EXPECT_TRUE(st::has_text(drawn, L"Sampling Freq [Hz]:"));
    EXPECT_TRUE(st::has_text(drawn, L"32768"));
    EXPECT_EQ(views, (std::vector<CString>{L"amplitude", L"frequency"}));
    EXPECT_EQ(channels, (std::vector<CString>{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(rates, (std::vector<CString>{L"196608", L"65536", L"32768"}));
    EXPECT_EQ(hann, (std::vector<CString>{L"0", L"1"}));
    EXPECT_EQ(icp, (std::vector<CString>{L"on", L"off"}));
    EXPECT_EQ(fir, (std::vector<CString>{L"yes", L"no"}));
    EXPECT_EQ(channel, CString(L"3"));
    const KpSettings& out = dlg.GetData();
    EXPECT_EQ(out.stamp, 42u);
    EXPECT_EQ(out.qm7.view, 1);
    EXPECT_EQ(out.meas.board.channel, 2);
    EXPECT_EQ(out.meas.board.fsc, 196608);
    EXPECT_EQ(out.meas.proc.useSettlingHann, 1);
    EXPECT_EQ(out.meas.board.icp, 1);
    EXPECT_EQ(out.meas.filters.useFir, 1);
}

TEST_F(CalibDialogTest, TypedValuesKeepTheirMagnitudeAndAZeroOrUnreadableSensitivityIsRefused) {
    KpSettings s;
    s.meas.sensor.sensitivity = 10.0;
    typed.Next({L"-512", L"-8", L"abc", L"-100", L"0", L"x", L"2.5", L"g", L"m/s"});
    CString sensitivityShown;
    Dlg dlg;
    dlg.SetData(s, 4);
    ASSERT_TRUE(Run(dlg, {open(Dlg::kMeasLengthRow), open(Dlg::kMeasCountRow), open(Dlg::kSettlingLengthRow),
                          open(Dlg::kLowpassRow), open(Dlg::kSensitivityRow), open(Dlg::kSensitivityRow),
                          look([&](Dlg& d) { sensitivityShown = pt::value_of(d, Dlg::kSensitivityRow); }),
                          open(Dlg::kSensitivityRow), open(Dlg::kSensorUnitRow), open(Dlg::kMeasUnitRow), save()}));
    const KpSettings& out = dlg.GetData();
    EXPECT_EQ(out.meas.proc.measLen, 512u);
    EXPECT_EQ(out.meas.proc.measCnt, 8u);
    EXPECT_EQ(out.meas.proc.settlingLen, 0);
    EXPECT_EQ(out.meas.filters.lp, 100.0);
    EXPECT_EQ(sensitivityShown, CString(L"10"));
    EXPECT_EQ(out.meas.sensor.sensitivity, 2.5);
    EXPECT_EQ(out.meas.sensor.unit, CString(L"g"));
    EXPECT_EQ(out.output.unit, CString(L"m/s"));
    EXPECT_EQ(boxes, (std::vector<CString>{L"Error|Sensor Sensitivity: invalid value",
                                           L"Error|Sensor Sensitivity: invalid value"}));
}

TEST_F(CalibDialogTest, ANanCornerOfADamagedRecordShowsUnknownAndATypedOneReplacesIt) {
    KpSettings s;
    s.meas.filters.hp = std::numeric_limits<double>::quiet_NaN();
    typed.Next({L"nan"});
    CString before;
    Dlg dlg;
    dlg.SetData(s, 4);
    ASSERT_TRUE(Run(dlg, {look([&](Dlg& d) { before = pt::value_of(d, Dlg::kHighpassRow); }),
                          open(Dlg::kHighpassRow), save()}));
    EXPECT_EQ(before, CString(L"???"));
    EXPECT_EQ(dlg.GetData().meas.filters.hp, 0.0);  // no number: 0, never a NaN
}

TEST_F(CalibDialogTest, ALongCsvPathGivesUpFoldersToKeepItsFileNameInViewAndIsStoredWhole) {
    KpSettings s;
    std::wstring path = L"/media/QM7_DISC";
    for (int i = 0; i < 12; ++i) path += L"/calibration_results_folder_" + std::to_wstring(i);
    path += L"/pump_station_results.csv";
    s.qm7.csvPath = path.c_str();
    CString shown;
    std::vector<std::wstring> drawn;
    Dlg dlg;
    dlg.SetData(s, 4);
    ASSERT_TRUE(Run(dlg, {look([&](Dlg& d) {
                              shown = pt::value_of(d, Dlg::kCsvPathRow);
                              drawn = st::drawn_texts(d);
                          }),
                          save()}));
    EXPECT_TRUE(shown.str().starts_with(L"/media/.../")) << shown.GetString();
    EXPECT_TRUE(shown.str().ends_with(L"/pump_station_results.csv")) << shown.GetString();
    EXPECT_TRUE(st::has_text(drawn, shown.str()));
    // Drawn within the list.
    for (const host::ui::DrawRecord& r : host::ui::testing::texts(&dlg))
        if (r.text == shown.str()) {
            EXPECT_LE(r.rect.right, dlg.Style().listWidth);
        }
    EXPECT_EQ(dlg.GetData().qm7.csvPath, CString(path.c_str()));
}

TEST_F(CalibDialogTest, TheSamplingListFollowsTheFrequencyUnit) {
    format_settings::set_frequency_unit_id(14);  // RPM
    KpSettings s;
    std::vector<CString> rates;
    CString caption;
    Dlg dlg;
    dlg.SetData(s, 4);
    EXPECT_FALSE(Run(dlg, {look([&](Dlg& d) { caption = pt::caption_of(d, Dlg::kSamplingRow); }),
                           open(Dlg::kSamplingRow), look([&](Dlg& d) { rates = st::choices(d); }), pt::cancel<Dlg>(),
                           pt::cancel<Dlg>()}));
    EXPECT_EQ(caption, CString(L"Sampling Freq [RPM]"));
    EXPECT_EQ(rates, (std::vector<CString>{L"11796480", L"3932160", L"1966080"}));
}

TEST_F(CalibDialogTest, ANonEmptyCsvAsksAndNoKeepsTheFileAndTakesItsPath) {
    Write(L"old.csv", "1;2;3\n");
    Write(L"empty.csv", "");
    KpSettings s;
    s.qm7.csvPath = P(L"other.csv").c_str();  // its folder exists: the chooser starts there
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        ChooserDriver driver(L"old.csv", yes ? msg_flags::kYes : msg_flags::kNo);
        CString shown;
        Dlg dlg;
        dlg.SetData(s, 4);
        ASSERT_TRUE(Run(dlg, {open(Dlg::kCsvPathRow), look([&](Dlg& d) { shown = pt::value_of(d, Dlg::kCsvPathRow); }),
                              save()}));
        EXPECT_EQ(driver.questions, (std::vector<CString>{L"Csv path|Delete old data?"}));
        EXPECT_EQ(dlg.GetData().qm7.csvPath, CString(P(L"old.csv").c_str()));
        EXPECT_TRUE(shown.str().ends_with(L"/old.csv")) << shown.GetString();  // shortened to the list
        EXPECT_EQ(k2210::file_size(P(L"old.csv")), yes ? 0u : 6u);
    }
    // An empty file asks nothing.
    ChooserDriver driver(L"empty.csv", msg_flags::kYes);
    Dlg dlg;
    dlg.SetData(s, 4);
    ASSERT_TRUE(Run(dlg, {open(Dlg::kCsvPathRow), save()}));
    EXPECT_TRUE(driver.questions.empty());
    EXPECT_EQ(dlg.GetData().qm7.csvPath, CString(P(L"empty.csv").c_str()));
}

}  // namespace
