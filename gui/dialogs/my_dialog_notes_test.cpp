#include "gui/dialogs/my_dialog_notes.h"

#include <gtest/gtest.h>

#include "gui/dialogs/my_dialog_notices.h"
#include "gui/dialogs/small_dialog_test_util.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "platform/settings/window_geometry.h"

namespace {

namespace ht = host::ui::testing;
using small_dialog_testing::Later;

CMsgDlg* focused_box() { return dynamic_cast<CMsgDlg*>(CWnd::GetFocus()); }

k2210::Note note(int minute, const char* text) {
    k2210::Note n;
    n.time = {2026, 12, 19, 10, minute, 5};
    n.text = text;
    return n;
}

class NotesDlgTest : public instrument_keys_testing::KeysTest {
protected:
    std::vector<k2210::Note> two_ = {note(1, "Bearing noisy"), note(2, "Belt \xC3\xA4 loose")};
};

TEST_F(NotesDlgTest, DeletingAsksBeforeClosingAndNoKeepsTheCallersNotes) {
    Start(2, 1280, 800, true);
    MyDialogNotes dlg(L"Notes", L"Pump 3", &two_, FILETIME{});
    CString question, firstEntry;
    int rowsAfterDelete = -1;
    Later look([&] {
        rowsAfterDelete = dlg.list().GetCount();
        firstEntry = dlg.list().GetCellText(0);
        ht::key(VK_ESCAPE);
    }, 50);
    Later answer([&] {
        if (CMsgDlg* box = focused_box()) question = box->caption();
        ht::key(VK_F4);  // No
    }, 300);
    ht::key(VK_DOWN);
    ht::key(VK_F4);  // deletes the second note
    EXPECT_EQ(dlg.RunModal(), 2);
    EXPECT_EQ(question, L"Save changes?");
    EXPECT_EQ(rowsAfterDelete, 1);
    EXPECT_EQ(firstEntry, MyDialogNotes::EntryText(two_[0]));
    EXPECT_TRUE(dlg.deleted());
    EXPECT_EQ(dlg.Notes().size(), 1u);
    EXPECT_EQ(two_.size(), 2u);  // the caller's own are never touched
}

TEST_F(NotesDlgTest, TheCallerLoadsTheNotesAndStoresThemAfterYes) {
    const std::wstring file = P(L"notes.json");
    k2210::NotesWriter writer;
    ASSERT_TRUE(k2210::save_notes(writer, file, two_));
    std::vector<k2210::Note> loaded;
    k2210::NotesReader reader;
    ASSERT_TRUE(k2210::load_notes(reader, file, loaded));
    Start(2, 1280, 800, true);
    MyDialogNotes dlg(L"Notes", L"", &loaded, FILETIME{});
    Later answer([&] { ht::key(VK_F2); }, 300);  // Yes
    ht::key(VK_F4);
    ht::key(VK_ESCAPE);
    ASSERT_EQ(dlg.RunModal(), 1);
    ASSERT_TRUE(k2210::save_notes(writer, file, dlg.Notes()));
    std::vector<k2210::Note> again;
    ASSERT_TRUE(k2210::load_notes(reader, file, again));
    EXPECT_EQ(again, std::vector<k2210::Note>{two_[1]});
}

TEST_F(NotesDlgTest, TheDialogStaysInsideTheScreensAreaAtEverySize) {
    // A point's path has no spaces to wrap at: the title and subtitle must not widen the box.
    const CString path = L"/projects/Pumping_station_North/Line_2/Feed_pump_3/Motor_non_drive_end/Bearing_housing";
    struct Size {
        int type, w, h;
        bool panel;
    };
    for (const Size& s : {Size{0, 800, 600, false}, Size{1, 1140, 800, false}, Size{2, 1280, 800, true}}) {
        Start(s.type, s.w, s.h, s.panel);
        for (const CString& title : {CString(L"Notes"), path}) {
            MyDialogNotes dlg(title, path, &two_, FILETIME{});
            CRect box, area(content_rect()), titleBox, subtitleBox;
            Later look([&] {
                dlg.GetWindowRect(&box);
                dlg.title_label().GetWindowRect(&titleBox);
                dlg.subtitle_label().GetWindowRect(&subtitleBox);
                ht::key(VK_ESCAPE);
            }, 50);
            dlg.RunModal();
            main_->ClientToScreen(&area);
            const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
            EXPECT_TRUE(box.left >= area.left && box.right <= area.right && box.top >= area.top &&
                        box.bottom <= area.bottom)
                << at << ": the box runs past the screen's area";
            for (const CRect& label : {titleBox, subtitleBox})
                EXPECT_TRUE(label.left >= box.left && label.right <= box.right) << at << ": a label runs past the box";
        }
    }
}

TEST_F(NotesDlgTest, EntriesShowTimeOverText) {
    const CString e = MyDialogNotes::EntryText(two_[1]);
    const int lf = e.Find(L'\n');
    ASSERT_GT(lf, 0);
    EXPECT_NE(e.Left(lf).Find(L"2026"), -1);
    EXPECT_EQ(e.Mid(lf + 1), CString(L"Belt \u00e4 loose"));
}

TEST_F(NotesDlgTest, ClosingWithoutAQuestionWhenNothingWasDeletedOrItStartedEmpty) {
    Start(2, 1280, 800, true);
    {
        // Only added: a new note through the notices dialog (its first factory notice inserted).
        MyDialogNotes dlg(L"Notes", L"Pump 3", &two_, FILETIME{});
        Later inEditor([&] {
            ht::key(VK_F2);      // insert
            ht::key(VK_ESCAPE);  // an empty starting text closes with 1
        }, 100);
        Later close([&] { ht::key(VK_ESCAPE); }, 400);
        ht::key(VK_F2);
        EXPECT_EQ(dlg.RunModal(), 1);
        ASSERT_EQ(dlg.Notes().size(), 3u);
        EXPECT_EQ(dlg.Notes()[2].text, "Machine is not running");
        EXPECT_GE(dlg.Notes()[2].time.year, 2020);
    }
    {
        // Started empty: never a question.
        std::vector<k2210::Note> none;
        MyDialogNotes dlg(L"Notes", L"", &none, FILETIME{});
        ht::key(VK_F4);  // nothing to delete
        ht::key(VK_ESCAPE);
        EXPECT_EQ(dlg.RunModal(), 1);
        EXPECT_FALSE(dlg.deleted());
    }
}

TEST_F(NotesDlgTest, SoftKeysEnterKeepsEscapeDiscardsAndEditDeleteFollowTheList) {
    Start(0, 1280, 800, false);
    {
        std::vector<k2210::Note> one = {note(1, "x")};
        MyDialogNotes dlg(L"Notes", L"", &one, FILETIME{});
        bool editAfter = true;
        Later look([&] {
            editAfter = dialog_bar().record(6).enabled != 0;
            ht::key(VK_ESCAPE);  // discards without asking
        }, 50);
        EXPECT_EQ(dialog_bar().record(6).enabled, 0);  // not yet set up
        ht::key(VK_F7);
        EXPECT_EQ(dlg.RunModal(), 2);
        EXPECT_FALSE(editAfter);
        EXPECT_TRUE(dlg.Notes().empty());
    }
    {
        MyDialogNotes dlg(L"Notes", L"", &two_, FILETIME{});
        ht::key(VK_F7);
        ht::key(VK_RETURN);
        EXPECT_EQ(dlg.RunModal(), 1);
        EXPECT_EQ(dlg.Notes().size(), 1u);
    }
}

TEST_F(NotesDlgTest, ANewNoteTakesTheGivenTimeAndAnEmptyOneIsDropped) {
    Start(2, 1280, 800, true);
    SYSTEMTIME st{};
    st.wYear = 2025;
    st.wMonth = 3;
    st.wDay = 7;
    st.wHour = 9;
    st.wMinute = 5;
    st.wSecond = 1;
    FILETIME stamp{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &stamp));
    MyDialogNotes dlg(L"Notes", L"", &two_, stamp);
    Later firstEditor([&] { ht::key(VK_ESCAPE); }, 100);  // nothing typed: an empty text
    Later add([&] { ht::key(VK_F2); }, 300);
    Later secondEditor([&] {
        ht::key(VK_F2);  // the first notice
        ht::key(VK_ESCAPE);
    }, 500);
    Later close([&] { ht::key(VK_ESCAPE); }, 700);
    ht::key(VK_F2);
    EXPECT_EQ(dlg.RunModal(), 1);
    ASSERT_EQ(dlg.Notes().size(), 3u);
    const k2210::DateTime want{2025, 3, 7, 9, 5, 1};
    EXPECT_EQ(dlg.Notes()[2].time, want);
    EXPECT_EQ(dlg.list().GetSelectedIndex(), 2);
}

TEST_F(NotesDlgTest, ADoubleClickEditsTheNoteInTheNoticesDialog) {
    Start(2, 1280, 800, true);
    MyDialogNotes dlg(L"Notes", L"Pump 3", &two_, FILETIME{});
    CString caption, shownText;
    Later open([&] { ht::double_click(&dlg.list(), dlg.list().CellRect(1).CenterPoint()); }, 50);
    Later inEditor([&] {
        // The editor's list has the focus; the dialog is its parent.
        CWnd* focus = CWnd::GetFocus();
        if (auto* editor = focus ? dynamic_cast<MyDialogNotices*>(focus->GetParent()) : nullptr) {
            caption = editor->caption_label().text();
            editor->editor().GetWindowText(shownText);
        }
        ht::key(VK_F2);      // inserts the first notice
        ht::key(VK_ESCAPE);  // a changed text: "Save changes?"
    }, 250);
    Later yes([&] { ht::key(VK_F2); }, 450);
    Later close([&] { ht::key(VK_ESCAPE); }, 650);  // nothing deleted: 1 without a question
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(caption, L"Edit Note");
    EXPECT_EQ(shownText, L"Belt \u00e4 loose");
    ASSERT_EQ(dlg.Notes().size(), 2u);
    EXPECT_EQ(dlg.Notes()[1].text, "Belt \xC3\xA4 loose\r\nMachine is not running");
    EXPECT_EQ(dlg.Notes()[1].time, two_[1].time);
    EXPECT_EQ(dlg.list().GetSelectedIndex(), 1);
    EXPECT_EQ(dlg.list().GetCellText(1), MyDialogNotes::EntryText(dlg.Notes()[1]));
}

TEST_F(NotesDlgTest, ALowContentAreaGivesTheListWholeRows) {
    Start(0, 800, 600, false);
    RECT& c = content_rect();
    const RECT saved = c;
    c.bottom = c.top + 200;
    MyDialogNotes dlg(L"Notes", L"Subtitle", &two_, FILETIME{});
    int height = 0;
    Later look([&] {
        CRect r;
        dlg.list().GetWindowRect(&r);
        height = r.Height();
        ht::key(VK_RETURN);
    });
    EXPECT_EQ(dlg.RunModal(), 1);
    c = saved;
    EXPECT_GT(height, 0);
    EXPECT_LT(height, 150);
    EXPECT_EQ(height % 30, 0);
}

}  // namespace
