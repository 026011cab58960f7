#include "gui/dialogs/dlg_select_speed.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/dialogs/dlg_image.h"
#include "gui/dialogs/find_dialog_test_util.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/graphs/graph_demo_data.h"
#include "host/ui/testing.h"
#include "platform/format/format_settings.h"

namespace ht = host::ui::testing;
using find_dialog_testing::Steps;

namespace {

class DlgSelectSpeedTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(2, 1280, 800, true);
    }
    void TearDown() override {
        format_settings::reset_defaults();
        KeysTest::TearDown();
    }
};

TEST_F(DlgSelectSpeedTest, CandidatesInTheSpeedUnitManualEntryLastTheSpectrumBesideTheList) {
    format_settings::set_speed_unit_id(14);  // RPM
    const std::vector<double> speeds{12.5, 25.0, 50.0};
    std::unique_ptr<k2210::DataBuffer> spectrum = make_demo_buffer(DemoBufferSpec{});
    DlgSelectSpeed dlg(speeds.begin(), speeds.end(), 4, 1, 0, L"Speed", spectrum.get());
    std::vector<CString> rows;
    CRect listRect, graphRect;
    bool graphShown = false;
    Steps steps({[&] {
                     for (int i = 0; i < dlg.list.GetCount(); ++i) rows.push_back(dlg.list.GetCellText(i));
                     dlg.list.GetWindowRect(&listRect);
                     dlg.graph.GetWindowRect(&graphRect);
                     graphShown = dlg.graph.GetSafeHwnd() != nullptr && dlg.graph.IsWindowVisible();
                     for (int i = 0; i < 3; ++i) ht::key(VK_DOWN);
                 },
                 [&] { ht::key(VK_RETURN); }});
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(rows, (std::vector<CString>{L"750 RPM", L"1500 RPM", L"3000 RPM", L"Manual Entry"}));
    // The manual entry's index is the number of candidates.
    EXPECT_EQ(dlg.selectedIndex, 3);
    EXPECT_TRUE(graphShown);
    EXPECT_EQ(graphRect.left, listRect.right + 3);
    EXPECT_EQ(graphRect.top, listRect.top);
    EXPECT_GT(graphRect.Width(), listRect.Width());

    SpeedToStr hertz{3, 1, 1};
    format_settings::set_frequency_unit_id(13);
    EXPECT_EQ(hertz(25.0), CString(L"25 Hz"));
}

TEST_F(DlgSelectSpeedTest, TheImageDialogLaysOutTitleAndPictureAndShowsWhatTheOpenerPainted) {
    DlgImage dlg;
    dlg.SetRect(100, 100, 500, 400);
    dlg.SetTitle(L"Vectors");
    const int top = dlg.Layout();
    CDC* dc = dlg.PrepareImage();
    ASSERT_NE(dc, nullptr);
    CBrush red;
    red.CreateSolidBrush(RGB(255, 0, 0));
    const CRect all(0, 0, dlg.PictureArea().Width(), dlg.PictureArea().Height());
    dc->FillRect(&all, &red);
    bool titleDrawn = false;
    COLORREF inPicture = 0;
    Steps steps({[&] {
                     titleDrawn = ht::find_text(ht::texts(&dlg), L"Vectors") != nullptr;
                     const host::ui::Image shot = ht::screenshot(&dlg);
                     inPicture = shot.pixel(dlg.PictureArea().left + 10, dlg.PictureArea().top + 10);
                 },
                 [&] { ht::key(VK_RETURN); }});
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(top, dlg.TitleArea().bottom + 5);
    EXPECT_EQ(dlg.PictureArea(), CRect(5, top, 395, 295));
    EXPECT_TRUE(titleDrawn);
    EXPECT_EQ(GetRValue(inPicture), 255);
    EXPECT_EQ(GetGValue(inPicture), 0);
}

}  // namespace
