#include "gui/dialogs/dlg_select.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "host/ui/testing.h"

namespace {

namespace ht = host::ui::testing;

using host::ui::testing::Later;

CString speed_text(const int& v) {
    CString s;
    s.Format(L"%d rpm", v);
    return s;
}

const int kSpeeds[] = {600, 1200, 1500, 1800, 3000, 3600};
using SpeedDlg = DlgSelectValue<const int*, CString (*)(const int&)>;

class DlgSelectTest : public instrument_keys_testing::KeysTest,
                      public ::testing::WithParamInterface<bool> {
protected:
    void StartKeys() {
        if (GetParam())
            StartPanel();
        else
            StartSoftKeys();
    }
};

TEST_P(DlgSelectTest, TheListShowsTheValuesPreselectsAndUpDownEnterChoose) {
    StartKeys();
    SpeedDlg dlg(L"Speed", std::begin(kSpeeds), std::end(kSpeeds), &speed_text, false);
    dlg.selectedIndex = 2;
    std::vector<CString> rows;
    int selectedOnOpen = -2;
    Later look(50, [&] {
        for (int i = 0; i < dlg.list.GetCount(); ++i) rows.push_back(dlg.list.GetCell(i)->GetText());
        selectedOnOpen = dlg.list.GetSelectedIndex();
        ht::key(VK_DOWN);
        ht::key(VK_DOWN);
        ht::key(VK_UP);
        ht::key(VK_RETURN);
    });
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(rows, (std::vector<CString>{L"600 rpm", L"1200 rpm", L"1500 rpm", L"1800 rpm", L"3000 rpm", L"3600 rpm"}));
    EXPECT_EQ(selectedOnOpen, 2);
    EXPECT_EQ(dlg.selectedIndex, 3);
}

TEST_P(DlgSelectTest, EscapeCancelsAndKeysTheDialogDoesNotOfferAreSwallowed) {
    StartKeys();
    SpeedDlg dlg(L"Speed", std::begin(kSpeeds), std::end(kSpeeds), &speed_text, false);
    dlg.selectedIndex = 1;
    int afterLeft = -2;
    bool panelOffers = false;
    Later look(50, [&] {
        if (GetParam()) {
            KeyboardPanelKeys& keys = keyboard_panel_keys();
            panelOffers = keys.IsKeyEnabled(VK_RETURN) && keys.IsKeyEnabled(VK_ESCAPE) && keys.IsKeyEnabled(VK_HOME) &&
                          keys.IsKeyEnabled(VK_UP) && keys.IsKeyEnabled(VK_DOWN) && !keys.IsKeyEnabled(VK_LEFT) &&
                          !keys.IsKeyEnabled(VK_F2);
        }
        ht::key(VK_LEFT);
        ht::key(VK_RIGHT);
        ht::key(VK_F2);
        ht::run_until_idle();
        afterLeft = dlg.list.GetSelectedIndex();
        ht::key(VK_DOWN);
        ht::key(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.RunModal(), 2);
    EXPECT_EQ(afterLeft, 1);
    EXPECT_EQ(dlg.selectedIndex, 1);  // a cancelled run leaves the input as it was
    EXPECT_EQ(panelOffers, GetParam());
}

TEST_P(DlgSelectTest, TheManualEntryRowComesLastAndADoubleClickTakesARow) {
    StartKeys();
    {
        SpeedDlg dlg(L"Speed", std::begin(kSpeeds), std::end(kSpeeds), &speed_text, true);
        CString last;
        Later look(50, [&] {
            last = dlg.list.GetCell(dlg.list.GetCount() - 1)->GetText();
            dlg.list.SelectLast();
            ht::key(VK_RETURN);
        });
        EXPECT_EQ(dlg.RunModal(), 1);
        EXPECT_EQ(last, L"Manual Entry");
        EXPECT_EQ(dlg.selectedIndex, 6);  // the number of values
    }
    {
        SpeedDlg dlg(L"Speed", std::begin(kSpeeds), std::end(kSpeeds), &speed_text, false);
        Later look(50, [&] { ht::double_click(&dlg.list, dlg.list.CellRect(4).CenterPoint()); });
        EXPECT_EQ(dlg.RunModal(), 1);
        EXPECT_EQ(dlg.selectedIndex, 4);
    }
}

TEST_P(DlgSelectTest, APreselectionOutsideTheListSelectsNothingAndOkReportsNone) {
    StartKeys();
    SpeedDlg dlg(L"Speed", std::begin(kSpeeds), std::end(kSpeeds), &speed_text, false);
    dlg.selectedIndex = -1;
    int onOpen = 0;
    Later look(50, [&] {
        onOpen = dlg.list.GetSelectedIndex();
        ht::key(VK_RETURN);
    });
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(onOpen, -1);
    EXPECT_EQ(dlg.selectedIndex, -1);
}

TEST_P(DlgSelectTest, TheCompactDialogShrinksAroundListAndCaptionAndTheLargeOneTakesThreeQuarters) {
    StartKeys();
    const CRect work(theme::workArea);
    const int line = font_height(theme::valueFont);
    for (const wchar_t* caption : {L"Speed", L"A caption much wider than any of the rows of the list below"}) {
        SpeedDlg dlg(caption, std::begin(kSpeeds), std::end(kSpeeds), &speed_text, false);
        CRect box, listBox, captionBox;
        Later look(50, [&] {
            dlg.GetWindowRect(&box);
            main_->ScreenToClient(&box);
            dlg.list.GetWindowRect(&listBox);
            dlg.ScreenToClient(&listBox);
            dlg.captionLabel.GetWindowRect(&captionBox);
            dlg.ScreenToClient(&captionBox);
            ht::key(VK_ESCAPE);
        });
        dlg.RunModal();
        CString wrapped = caption;
        const int captionWidth = measure_wrapped_with_font(dlg.font, wrapped, work.Width() * 3 / 4 - 16, true).cx;
        EXPECT_EQ(box.Width(), std::max(dlg.list.ContentWidth() + (theme::displayType >= 2 ? 0 : 2), captionWidth) + 16)
            << caption;
        EXPECT_LE(box.Width(), work.Width() * 3 / 4);
        EXPECT_NEAR(box.CenterPoint().x, work.CenterPoint().x, 1);
        EXPECT_EQ(box.top, (work.bottom + work.top + 3 * line - box.Height()) / 2);
        EXPECT_EQ(listBox.left, 8);
        EXPECT_EQ(listBox.right, box.Width() - 8);
        EXPECT_EQ(listBox.bottom, box.Height() - 8);
        EXPECT_EQ(listBox.top, captionBox.bottom + 3);
    }
    SpeedDlg large(L"Speed", std::begin(kSpeeds), std::end(kSpeeds), &speed_text, false);
    large.largeLayout = true;
    CRect box;
    Later look(50, [&] {
        large.GetWindowRect(&box);
        main_->ScreenToClient(&box);
        ht::key(VK_ESCAPE);
    });
    large.RunModal();
    EXPECT_EQ(box.Width(), work.Width() * 3 / 4);
    EXPECT_EQ(box.Height(), work.Height() * 3 / 4);
    EXPECT_EQ(box.top, work.top + 3 * line);
}

// A list longer than the screen: the dialog keeps inside the work area (its top a few pixels
// into the three lines kept free above it), and the preselected last row is scrolled into view.
TEST_P(DlgSelectTest, ALongListKeepsTheDialogInsideTheWorkArea) {
    StartKeys();
    const CRect work(theme::workArea);
    const int line = font_height(theme::valueFont);
    std::vector<int> many;
    for (int i = 0; i < 60; ++i) many.push_back(100 * i);
    SpeedDlg dlg(L"Speed", many.data(), many.data() + many.size(), &speed_text, false);
    dlg.selectedIndex = 59;
    CRect box, listBox;
    int selected = -2;
    Later look(50, [&] {
        dlg.GetWindowRect(&box);
        main_->ScreenToClient(&box);
        dlg.list.GetWindowRect(&listBox);
        main_->ScreenToClient(&listBox);
        selected = dlg.list.GetSelectedIndex();
        ht::key(VK_ESCAPE);
    });
    dlg.RunModal();
    EXPECT_LE(box.bottom, work.bottom);
    EXPECT_GE(box.top, work.top + 3 * line - 8);
    EXPECT_GT(box.Height(), work.Height() / 2);  // it still uses the room there is
    EXPECT_LE(listBox.bottom, box.bottom - 8);
    EXPECT_EQ(selected, 59);
}

INSTANTIATE_TEST_SUITE_P(KeySets, DlgSelectTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "KeyPanel" : "SoftKeys"; });

}  // namespace
