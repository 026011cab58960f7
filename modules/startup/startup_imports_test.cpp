// The start's imports from a fixture data disk (the work folder's "QM8_DISC",
// no removable disk), answered by the scripted user dialogs.
#include "modules/startup/startup_imports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "modules/bearings/bearing_database.h"
#include "platform/base/log_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/system/process/machine_backend.h"
#include "services/ui/user_dialogs_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;

class StartupImportsTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        k2210::set_mount_table_source([] { return k2210::MountTable(); });
        init_paths(P(L"work"));
        MakeDir("work/QM8_DISC");
        machine_ = std::make_shared<RecordingMachineBackend>();
        set_machine_backend(machine_);
    }
    void TearDown() override {
        set_machine_backend(nullptr);
        k2210::set_mount_table_source(nullptr);
        TempDirTest::TearDown();
    }
    std::wstring Disk() const { return P(L"work/QM8_DISC"); }
    // Every box as "caption|text".
    std::vector<std::wstring> Boxes() const {
        std::vector<std::wstring> out;
        for (const auto& a : dialogs_.dialogs->Messages()) out.push_back(a.text.str() + L"|" + a.second.str());
        return out;
    }
    static void SaveDatabase(const std::wstring& path, int entries) {
        BearingDatabase db;
        for (int i = 0; i < entries; ++i) {
            BearingEntry e;
            e.SetType((L"62" + std::to_wstring(10 + i)).c_str());
            e.ident = i + 1;
            e.Nb = 9.0;
            db.Append(e);
        }
        ASSERT_TRUE(db.Save(path));
    }

    log_testing::MainLogCapture log_;
    user_dialogs_testing::ScriptedDialogsScope dialogs_;
    std::shared_ptr<RecordingMachineBackend> machine_;
};

TEST_F(StartupImportsTest, AnEmptyFileDeletesTheInstalledOneAndIsConfirmed) {
    Put("work/data/icons.json", "{\"hidden\":{}}");
    Put("work/QM8_DISC/icons.json", "");
    import_disk_file(Disk(), L"icons.json", app_paths().data_dir, true);
    EXPECT_FALSE(Exists("work/data/icons.json"));
    EXPECT_FALSE(Exists("work/QM8_DISC/icons.json"));
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Import OK|icons.json"});

    // A file with content replaces the installed one; none there: nothing, silently.
    Put("work/QM8_DISC/calibration.txt", "2026-03-12\n");
    import_disk_file(Disk(), L"calibration.txt", app_paths().data_dir, true);
    import_disk_file(Disk(), L"calibration.txt", app_paths().data_dir, true);
    EXPECT_EQ(Read("work/data/calibration.txt"), "2026-03-12\n");
    EXPECT_FALSE(Exists("work/QM8_DISC/calibration.txt"));
    EXPECT_EQ(Boxes().size(), 2u);

    // A copy that fails is shown with both paths, and the file stays for the next start.
    MakeDir("work/data/QM7template/bal1_templ.rtf.tmp/inside");  // the safe replace's own file
    Put("work/QM8_DISC/bal1_templ.rtf", "{\\rtf1}");
    import_disk_file(Disk(), L"bal1_templ.rtf", app_paths().data_template_dir, true);
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[2], L"Error|Could not copy file\n" + k2210::join_path(Disk(), L"bal1_templ.rtf") + L"\nto\n" +
                              k2210::join_path(app_paths().data_template_dir, L"bal1_templ.rtf"));
    EXPECT_TRUE(Exists("work/QM8_DISC/bal1_templ.rtf"));
}

TEST_F(StartupImportsTest, OfTwoModelsOneFailsOneErrorBoxThenTheOtherListed) {
    Put("work/QM8_DISC/a.model", "model a");
    Put("work/QM8_DISC/b.model", "model b");
    MakeDir("work/data/models/b.model.tmp/taken");  // b cannot be written
    import_disk_files(Disk(), L".model", models_dir(), true);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].substr(0, boxes[0].find(L'|')), L"Error while importing file b.model");
    EXPECT_FALSE(boxes[0].substr(boxes[0].find(L'|') + 1).empty()) << "the system's text of the failure";
    EXPECT_EQ(boxes[1], L"Import OK|a.model");
    EXPECT_EQ(Read("work/data/models/a.model"), "model a");
    EXPECT_FALSE(Exists("work/QM8_DISC/a.model"));
    EXPECT_TRUE(Exists("work/QM8_DISC/b.model"));
}

TEST_F(StartupImportsTest, ColourTablesEmptyDeletesFullReplacesBothListedAndNoMatchDoesNothing) {
    Put("work/data/QM7colors/x.col", "old x");
    Put("work/data/QM7colors/y.col", "old y");
    Put("work/QM8_DISC/x.col", "");
    Put("work/QM8_DISC/y.col", "new y");
    MakeDir("work/QM8_DISC/z.col");  // a folder is nothing to import
    import_disk_files(Disk(), L".col", app_paths().colors_dir, true);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Import OK|x.col\ny.col"});
    EXPECT_FALSE(Exists("work/data/QM7colors/x.col"));
    EXPECT_EQ(Read("work/data/QM7colors/y.col"), "new y");
    EXPECT_FALSE(Exists("work/QM8_DISC/x.col"));
    EXPECT_FALSE(Exists("work/QM8_DISC/y.col"));
    EXPECT_TRUE(Exists("work/QM8_DISC/z.col"));

    // No ".lin" on the disk: no folder made, no box.
    fs::remove_all(N("work/data/Sensors"));
    import_disk_files(Disk(), L".lin", sensors_dir(), true);
    EXPECT_FALSE(Exists("work/data/Sensors"));
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(StartupImportsTest, OnlyTheFirstSkinIsSwappedInAndAFailedCopyKeepsTheOldSkin) {
    Put("work/data/Bmp/old.png", "old");
    Put("work/QM8_DISC/SKIN2/two.png", "2");
    Put("work/QM8_DISC/SKIN1/one.png", "1");
    Put("work/QM8_DISC/SKIN1/sub/deep.png", "d");
    find_skins();
    EXPECT_EQ(Read("work/data/Bmp/one.png"), "1");
    EXPECT_EQ(Read("work/data/Bmp/sub/deep.png"), "d");
    EXPECT_FALSE(Exists("work/data/Bmp/old.png"));
    EXPECT_FALSE(Exists("work/QM8_DISC/SKIN1"));
    EXPECT_TRUE(Exists("work/QM8_DISC/SKIN2/two.png"));
    EXPECT_FALSE(Exists("work/data/Bmp.new"));
    EXPECT_FALSE(Exists("work/data/Bmp.old"));
    EXPECT_TRUE(dialogs_->asked.empty());

    // A skin one of whose pictures cannot be read: the installed skin stays whole, and so
    // does the disk's folder.
    fs::create_symlink(N("nowhere.png"), N("work/QM8_DISC/SKIN2/broken.png"));
    find_skins();
    EXPECT_EQ(Read("work/data/Bmp/one.png"), "1");
    EXPECT_FALSE(Exists("work/data/Bmp/two.png"));
    EXPECT_TRUE(Exists("work/QM8_DISC/SKIN2/two.png"));
    EXPECT_FALSE(Exists("work/data/Bmp.new"));

    // A start cut between the swap's renames: the old skin comes back.
    fs::rename(N("work/data/Bmp"), N("work/data/Bmp.old"));
    fs::remove_all(N("work/QM8_DISC/SKIN2"));
    find_skins();
    EXPECT_EQ(Read("work/data/Bmp/one.png"), "1");
}

TEST_F(StartupImportsTest, BearingDatabasesThatCannotBeOpenedGoThoseThatCannotBeWrittenStay) {
    // Not a file that opens: code 1, and it is removed.
    MakeDir("elsewhere");
    fs::create_directory_symlink(N("elsewhere"), N("work/QM8_DISC/bdx01.qm7"));
    convert_bearing_database(Disk());
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"Bearing database error (1)|Bearing database could not be found"});
    EXPECT_FALSE(fs::exists(fs::symlink_status(N("work/QM8_DISC/bdx01.qm7"))));

    // A valid one that cannot be written into "Dtb": code 3, and it stays for the next start.
    SaveDatabase(P(L"work/QM8_DISC/bdx01.qm7"), 2);
    MakeDir("work/data/Dtb/bdx01.qm7.tmp/taken");
    convert_bearing_database(Disk());
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], L"Bearing database error (3)|Could not write to bearing database");
    EXPECT_TRUE(Exists("work/QM8_DISC/bdx01.qm7"));
}

// The whole sequence: "remote.bat" is only looked at, the files go first, the scripts are
// offered after them, ".bat" before ".cmd".
TEST_F(StartupImportsTest, TheImportsRunInOrderAndTheScriptsComeLast) {
    Put("work/QM8_DISC/remote.bat", "echo remote\n");
    Put("work/QM8_DISC/OnStartup1.cmd", "echo c\n");
    Put("work/QM8_DISC/OnStartup1.bat", "echo b\n");
    Put("work/QM8_DISC/sensors.json", "{}");
    Put("work/QM8_DISC/meas_templates", "t");
    Put("work/QM8_DISC/bal2_templ.rtf", "{\\rtf1}");
    Put("work/QM8_DISC/p.lin", "1;2\n");
    dialogs_->default_answer = msg_buttons::kNo;
    EXPECT_TRUE(run_startup_imports(Disk()));
    std::vector<std::wstring> captions;
    for (const auto& a : dialogs_.dialogs->Messages()) captions.push_back(a.text.str());
    const std::vector<std::wstring> expected = {L"Import OK",
                                                L"Import OK",
                                                L"Import OK",
                                                L"Import OK",
                                                L"Execute \"" + k2210::join_path(Disk(), L"OnStartup1.bat") + L"\"?",
                                                L"Delete \"OnStartup1.bat\"?",
                                                L"Execute \"" + k2210::join_path(Disk(), L"OnStartup1.cmd") + L"\"?",
                                                L"Delete \"OnStartup1.cmd\"?"};
    EXPECT_EQ(captions, expected);
    // In the table's order: the templates, the sensor files, their list, the measurement templates.
    EXPECT_EQ(dialogs_->Messages()[0].second, CString(L"bal2_templ.rtf"));
    EXPECT_EQ(dialogs_->Messages()[1].second, CString(L"p.lin"));
    EXPECT_EQ(dialogs_->Messages()[2].second, CString(L"sensors.json"));
    EXPECT_EQ(dialogs_->Messages()[3].second, CString(L"meas_templates"));
    EXPECT_EQ(Read("work/data/Sensors/sensors.json"), "{}");
    EXPECT_EQ(Read("work/data/QM7template/meas_templates"), "t");
    EXPECT_TRUE(Exists("work/QM8_DISC/remote.bat"));
    EXPECT_TRUE(Exists("work/QM8_DISC/OnStartup1.bat"));
    EXPECT_TRUE(machine_->Requests().empty());

    fs::remove(N("work/QM8_DISC/remote.bat"));
    EXPECT_FALSE(run_startup_imports(Disk()));
    EXPECT_FALSE(run_startup_imports(L""));
}

}  // namespace
