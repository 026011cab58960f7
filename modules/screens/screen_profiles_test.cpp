// The profiles panel, the user notes and the record properties reached from a
// screen by its keys, as a user meets them: the profiles item's panel saving a
// profile, refusing the same name, deleting the current profile and loading
// the factory settings; the user notes item writing and deleting its text
// file; a record's damaged notes file and a notes folder that cannot be made;
// the properties key of the signal-source panel on a WAV
// file and on a recorder project, with the soft keys and with the key panel.
#include "modules/screens/screen_profiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/files/filesystem.h"
#include "core/io/stream.h"
#include "core/wav/wav_header.h"
#include "gui/dialogs/my_dialog_notices.h"
#include "gui/dialogs/rec_properties_dlg.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/param_dialog_test_util.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "modules/screens/screen_signal_source.h"
#include "modules/screens/screen_test_util.h"
#include "modules/screens/settings_items.h"
#include "platform/format/format_settings.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace pt = param_dialog_testing;
namespace ht = host::ui::testing;
namespace si = settings_items;

namespace {

// A screen that keeps the services' defaults.
class PlainScreen : public Screen {
public:
    void Activate() override {}
    void Close(bool) override {}
    CString GetCaption() override { return L"Plain"; }
    // The menu key where the screens have it, the only panel key this screen binds.
    void FillKeyPanel() override { keyboard_panel_keys().SetKey(9, nullptr, true, nullptr, &ftOpenSidePanel[3]); }
    void FillSoftButtons() override {
        for (int i = 0; i < SoftButtonBar::kKeys; ++i) screen_bar().SetButtonState(i, true);
    }
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override { UpdateStatusText(); }
};

// Runs `steps` one by one whenever a name entry is up, and answers every message box with
// `answer`, noting it as "caption|text".
class Answerer : public CWnd {
public:
    using Step = std::function<void()>;
    explicit Answerer(std::vector<Step> steps, unsigned answer = msg_flags::kOk)
        : steps_(std::move(steps)), answer_(answer) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    std::vector<CString> boxes;
    int entries = 0;

protected:
    void OnTimer(UINT_PTR) override {
        CWnd* focus = CWnd::GetFocus();
        if (auto* box = dynamic_cast<CMsgDlg*>(focus)) {
            boxes.push_back(box->caption_label().text() + L"|" + box->text_label().text());
            box->EndModal(static_cast<int>(answer_));
            return;
        }
        for (CWnd* w = focus; w; w = w->GetParent())
            if (dynamic_cast<CTextEditDlg*>(w)) {
                ++entries;
                if (next_ < steps_.size()) steps_[next_++]();
                else ht::key(VK_ESCAPE);
                return;
            }
    }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    unsigned answer_;
};

// Runs `steps` one by one whenever the notices editor is up (the focus or one of its parents)
// and answers message boxes with OK, noting them as "caption|text".
class NoticesScript : public CWnd {
public:
    using Step = std::function<void(MyDialogNotices&)>;
    explicit NoticesScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    std::vector<CString> boxes;
    bool Finished() const { return next_ >= steps_.size(); }

protected:
    void OnTimer(UINT_PTR) override {
        CWnd* focus = CWnd::GetFocus();
        if (auto* box = dynamic_cast<CMsgDlg*>(focus)) {
            boxes.push_back(box->caption_label().text() + L"|" + box->text_label().text());
            box->EndModal(static_cast<int>(msg_flags::kOk));
            return;
        }
        for (CWnd* w = focus; w; w = w->GetParent())
            if (auto* dlg = dynamic_cast<MyDialogNotices*>(w)) {
                if (next_ < steps_.size()) steps_[next_++](*dlg);
                return;
            }
    }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

class ScreenProfilesTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::filesystem::create_directories(root_ / "App" / "bin");
        set_program_path_for_tests(W(root_ / "App" / "bin" / "lumendeck"));
        init_paths(W(root_ / "work"));
        app_settings().ResetForTests();
        instrument_globals() = InstrumentGlobals();
        app_settings().SetPaths(W(root_ / "QM7.cfg"), W(root_ / "Profiles"));
        install_formatter_settings();
        instrument() = Instrument();
        instrument().InitCnt(1, 1);
    }
    void TearDown() override {
        screen_.reset();
        instrument() = Instrument();
        app_settings().ResetForTests();
        format_settings::set_source(nullptr);
        format_settings::reset_defaults();
        instrument_globals() = InstrumentGlobals();
        set_program_path_for_tests(L"");
        ScreenTest::TearDown();
    }
    static std::wstring W(const std::filesystem::path& p) { return host::from_utf8(p.string()); }
    PlainScreen& Open(bool keyPanel) {
        StartHost(2, 1280, 800, keyPanel);
        screen_ = std::make_unique<PlainScreen>();
        screen_->CreateWindowIn(main_.get());
        screen_->RefreshKeys();
        ht::run_until_idle();
        return *screen_;
    }
    MySelectDlg& Panel() { return *screen_->secondListPanel; }
    // Down (or up) the open panel until the row with that text and id is selected.
    void MoveTo(const wchar_t* text, std::uint32_t id) {
        for (int guard = 0; guard < 2 * Panel().GetCount(); ++guard) {
            if (Panel().GetSelectedText() == CString(text) && Panel().GetSelectedId() == id) return;
            Press(guard < Panel().GetCount() ? VK_DOWN : VK_UP);
        }
        FAIL() << "no row " << host::to_utf8(text);
    }
    // The status message of the large layout's second bar.
    CString StatusMessage() const {
        const CMyStatusBar& bar = screen_->secondStatusBar;
        return bar.GetSafeHwnd() && bar.IsWindowVisible() ? bar.message() : CString();
    }
    // A two-second WAV file of one channel at 32768 Hz in the WAV folder.
    static void MakeWav(const std::wstring& name) {
        k2210::ensure_dir(wav_dir());
        const std::uint32_t bytes = 2 * 32768 * 2;
        k2210::WavHeader h;
        h.Build(32768, bytes, {k2210::WavChannelInfo()}, k2210::WavSampleCoder(13800.0, 1));
        std::vector<std::uint8_t> file;
        k2210::StreamMem s;
        s.AttachVector(&file);
        ASSERT_TRUE(h.Write(s));
        file.resize(file.size() + bytes, 0);
        std::ofstream(host::to_utf8(k2210::join_path(wav_dir(), name)), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    // The properties key pressed with `vk`: the values the record properties showed and the
    // status message meanwhile (empty when no properties opened).
    std::vector<CString> PropertiesBy(UINT vk, CString& status) {
        std::vector<CString> values;
        status.Empty();
        pt::Script<RecPropertiesDlg> script({pt::look<RecPropertiesDlg>([&](RecPropertiesDlg& d) {
                                                 status = StatusMessage();
                                                 for (int i = 0; i < d.GetCount(); ++i)
                                                     values.push_back(d.GetRowValueText(i));
                                             }),
                                             pt::cancel<RecPropertiesDlg>()});
        Press(vk);
        EXPECT_TRUE(script.Finished());
        return values;
    }

    void CheckPropertiesKey(bool keyPanel);

    std::unique_ptr<PlainScreen> screen_;
};

TEST_F(ScreenProfilesTest, TheProfilesItemSavesRefusesDeletesAndLoadsByTheScreensKeys) {
    PlainScreen& s = Open(false);
    const CString none;
    ASSERT_TRUE(screen_testing::choose_settings_item(s, si::kProfiles));
    ht::run_until_idle();
    ASSERT_TRUE(s.secondListPanel);
    EXPECT_EQ(Panel().GetSelectedId(), kFactoryRow);
    // No profile to delete on the "Factory" row: its key is off.
    EXPECT_FALSE(screen_bar().record(4).enabled);

    // "Save settings as new profile", Enter, "P1", Enter.
    MoveTo(L"Save settings as new profile", kSaveProfileAsRow);
    {
        Answerer answers({[] {
            ht::chars(L"P1");
            ht::key(VK_RETURN);
        }});
        Press(VK_RETURN);
        EXPECT_EQ(answers.boxes, std::vector<CString>{L"|Settings saved"});
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(root_ / "Profiles" / "P1.cfg"));
    ASSERT_TRUE(s.secondListPanel);
    EXPECT_EQ(Panel().GetSelectedText(), CString(L"P1"));
    EXPECT_TRUE(screen_bar().record(4).enabled);

    // The same name again: refused, and the name is asked once more (then cancelled).
    MoveTo(L"Save settings as new profile", kSaveProfileAsRow);
    {
        Answerer answers({[] {
            ht::chars(L"P1");
            ht::key(VK_RETURN);
        }});
        Press(VK_RETURN);
        EXPECT_EQ(answers.entries, 2);
        EXPECT_EQ(answers.boxes, std::vector<CString>{L"Profile could not be created|Profile already exists"});
    }

    // P1 is current: its "Save settings to" row leads the list. Deleting it with the delete key
    // forgets the name and keeps the values in force.
    app_settings().SetProfileName(L"P1");
    instrument_globals().language = L"XYZ";
    FillProfileList(s);
    s.RefreshKeys();
    EXPECT_EQ(Panel().GetAllTexts().front(), CString(L"Save settings to P1"));
    MoveTo(L"P1", kProfileRow);
    {
        Answerer answers({}, msg_flags::kYes);
        Press(VK_F3);
        EXPECT_EQ(answers.boxes, std::vector<CString>{L"Delete P1?|"});
    }
    EXPECT_TRUE(app_settings().ProfileName().empty());
    EXPECT_EQ(instrument_globals().language, L"XYZ");
    EXPECT_FALSE(std::filesystem::exists(root_ / "Profiles" / "P1.cfg"));
    ASSERT_TRUE(s.secondListPanel);
    EXPECT_EQ(Panel().GetAllTexts(), (std::vector<CString>{L"Save settings as new profile", L"Factory"}));

    // The properties key does nothing on the profiles panel.
    EXPECT_FALSE(s.CanShowProperties());

    // "Factory", Enter: loaded, and the panel goes.
    MoveTo(L"Factory", kFactoryRow);
    {
        Answerer answers({});
        Press(VK_RETURN);
        EXPECT_EQ(answers.boxes, std::vector<CString>{L"|Settings loaded"});
    }
    EXPECT_FALSE(s.secondListPanel);
}

TEST_F(ScreenProfilesTest, ABlankNameIsAskedAgainAndAProfilesFolderThatCannotBeMadeSavesNothing) {
    Open(false);
    {
        // Blanks only: "Wrong name", and the name is asked again (then cancelled).
        Answerer answers({[] {
            ht::chars(L"   ");
            ht::key(VK_RETURN);
        }});
        EXPECT_EQ(SaveProfileAs(), std::wstring());
        EXPECT_EQ(answers.entries, 2);
        EXPECT_EQ(answers.boxes, std::vector<CString>{L"Profile could not be created|Wrong name"});
    }
    EXPECT_FALSE(std::filesystem::exists(root_ / "Profiles" / ".cfg"));

    // The profiles folder's place is taken by a file: no name is asked.
    std::filesystem::remove_all(root_ / "Profiles");
    std::ofstream(root_ / "Profiles") << "a file";
    {
        Answerer answers({});
        EXPECT_EQ(SaveProfileAs(), std::wstring());
        EXPECT_EQ(answers.entries, 0);
        EXPECT_EQ(answers.boxes,
                  std::vector<CString>{L"Profile could not be created|Profile directory could not be created"});
    }
}

TEST_F(ScreenProfilesTest, TheUserNotesItemWritesTheTemplateFoldersNotesFileAndAnEmptyTextDeletesIt) {
    PlainScreen& s = Open(false);
    const std::filesystem::path file = host::native_path(app_paths().data_template_dir) + "/user_notices.txt";
    ASSERT_FALSE(std::filesystem::exists(file.parent_path()));
    const CString none;
    CString caption, subtitle, shown;
    // The editor's text, then Enter to keep it.
    auto keep = [&](const wchar_t* text) {
        return [&, text](MyDialogNotices& d) {
            caption = d.caption_label().text();
            subtitle = d.subtitle_label().text();
            d.editor().GetWindowText(shown);
            d.editor().SetWindowText(text);
            ht::key(VK_RETURN);
        };
    };
    {
        NoticesScript script({keep(L"Grease the pump weekly \u00e4")});
        ASSERT_TRUE(screen_testing::choose_settings_item(s, si::kUserNotes));
        EXPECT_TRUE(script.Finished());
        EXPECT_TRUE(script.boxes.empty());
    }
    // The template folder was made; an empty editor for the file that was missing.
    EXPECT_EQ(caption, CString(L"Notices"));
    EXPECT_EQ(subtitle, CString(L"User Notes list"));
    EXPECT_EQ(shown, CString());
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    // Read back as it was written: the same text in the next editor, which leaves it empty.
    {
        NoticesScript script({keep(L"")});
        ASSERT_TRUE(screen_testing::choose_settings_item(s, si::kUserNotes));
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_EQ(shown, CString(L"Grease the pump weekly \u00e4"));
    EXPECT_FALSE(std::filesystem::exists(file));

    // Escape keeps the file as it was.
    std::ofstream(file) << "kept";
    {
        NoticesScript script({[](MyDialogNotices&) { ht::key(VK_ESCAPE); }});
        EXPECT_TRUE(EditTextNotes(host::from_utf8(file.string()), L"User Notes list"));
        EXPECT_TRUE(script.Finished());
    }
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "kept");

    // No path, and a file that cannot be written: the failure is shown and answered false.
    {
        NoticesScript script({});
        EXPECT_FALSE(EditTextNotes(L"", L"User Notes list"));
        EXPECT_EQ(script.boxes, std::vector<CString>{L"|Notices could not be opened"});
    }
    {
        NoticesScript script({keep(L"text")});
        EXPECT_FALSE(EditTextNotes(host::from_utf8(file.string()) + L"/under_a_file.txt", L"User Notes list"));
        EXPECT_EQ(script.boxes, std::vector<CString>{L"|Notices could not be saved"});
    }
}

TEST_F(ScreenProfilesTest, ADamagedNotesFileIsReportedAndANotesFolderThatCannotBeMadeKeepsTheFileUnwritten) {
    Open(true);
    const std::filesystem::path folder = root_ / "project";
    std::filesystem::create_directories(folder / "notices");
    const std::filesystem::path damaged = folder / "notices" / "Notices_00003.txt";
    std::ofstream(damaged) << "not json";
    bool changed = true;
    {
        // Cancel on the report: nothing is edited.
        Answerer answers({}, msg_flags::kCancel);
        EXPECT_FALSE(EditRecordNotes(W(folder), 3, L"Pump", changed, 0, 0));
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].Left(28), CString(L"Notices could not be opened|"));
        EXPECT_GT(answers.boxes[0].GetLength(), 28);  // the loader's reason
    }
    EXPECT_FALSE(changed);
    {
        // OK goes on with no notes; leaving unchanged writes nothing.
        Answerer answers({});
        ht::Later close(300, [] { ht::key(VK_ESCAPE); });
        EXPECT_TRUE(EditRecordNotes(W(folder), 3, L"Pump", changed, 0, 0));
        EXPECT_EQ(answers.boxes.size(), 1u);
    }
    EXPECT_FALSE(changed);
    std::ifstream in(damaged);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "not json");

    // A file where the notes folder would be: a new note cannot be stored.
    const std::filesystem::path other = root_ / "other";
    std::filesystem::create_directories(other);
    std::ofstream(other / "notices") << "a file";
    {
        Answerer answers({});
        ht::Later add(100, [] { ht::key(VK_F2); });
        ht::Later editor(300, [] {
            ht::key(VK_F2);
            ht::key(VK_ESCAPE);
        });
        ht::Later close(500, [] { ht::key(VK_ESCAPE); });
        EXPECT_FALSE(EditRecordNotes(W(other), 1, L"Pump", changed, 0, 0));
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].Left(30), CString(L"Error while creating directory"));
    }
    EXPECT_FALSE(changed);
    EXPECT_TRUE(std::filesystem::is_regular_file(other / "notices"));
}

// The signal-source panel from its settings item; the properties key on "Live" (nothing), a WAV
// file and a recorder project.
void ScreenProfilesTest::CheckPropertiesKey(bool keyPanel) {
    MakeWav(L"tone.wav");
    DemoRecordSpec spec;
    spec.seconds = 2.0;
    spec.rate = 1000;
    ASSERT_TRUE(write_demo_record(app_paths().recorder_projects_dir, L"rec01", spec));
    PlainScreen& s = Open(keyPanel);
    const CString none;
    ASSERT_TRUE(screen_testing::choose_settings_item(s, si::kSignalSource));
    ht::run_until_idle();
    ASSERT_TRUE(s.secondListPanel);
    ASSERT_EQ(Panel().GetDlgCtrlID(), kSignalSourcePanel);
    // The properties key: the right arrow on the soft keys, key 0 "Properties" on the panel.
    const UINT properties = keyPanel ? KeyboardPanelKeys::kVirtualKeys[0] : VK_RIGHT;
    auto key_enabled = [&] {
        return keyPanel ? keyboard_panel_keys().record(0).enabled : screen_bar().record(10).enabled;
    };

    // "Live" has no properties: the key is off and opens nothing.
    EXPECT_EQ(Panel().GetSelectedId(), kLiveRow);
    EXPECT_FALSE(key_enabled());
    Press(properties);
    EXPECT_EQ(CWnd::GetFocus() ? dynamic_cast<RecPropertiesDlg*>(CWnd::GetFocus()) : nullptr, nullptr);
    ASSERT_TRUE(s.secondListPanel);

    CString status;
    MoveTo(L"tone.wav", kWavRow);
    EXPECT_TRUE(key_enabled());
    std::vector<CString> values = PropertiesBy(properties, status);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values[0], CString(L"32768"));
    EXPECT_EQ(status, CString(L"tone.wav"));
    EXPECT_EQ(StatusMessage(), CString());
    ASSERT_TRUE(s.secondListPanel);  // the panel stays, and so does the source
    EXPECT_EQ(Panel().GetSelectedText(), CString(L"tone.wav"));
    EXPECT_NE(instrument().boards[0].type, BoardEntry::kWav);

    MoveTo(L"rec01", kRecordRow);
    EXPECT_TRUE(key_enabled());
    values = PropertiesBy(properties, status);
    ASSERT_GE(values.size(), 4u);
    EXPECT_EQ(values[0], CString(L"1000"));
    EXPECT_EQ(values[3], CString(L"00:00:02"));
    EXPECT_EQ(status, CString(L"rec01"));
}

TEST_F(ScreenProfilesTest, ThePropertiesSoftKeyShowsTheChosenRecordsProperties) { CheckPropertiesKey(false); }

TEST_F(ScreenProfilesTest, ThePropertiesPanelKeyShowsTheChosenRecordsProperties) { CheckPropertiesKey(true); }

}  // namespace
