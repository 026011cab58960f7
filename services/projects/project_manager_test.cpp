#include "services/projects/project_manager.h"

#include <gtest/gtest.h>

#include "services/datadisk/data_disk_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

class RecordedRows : public ProjectListRows {
public:
    void AddButtonRow(const CString& name, const CString& value, const std::vector<CString>& labels) override {
        names.push_back(name);
        EXPECT_TRUE(value.IsEmpty());
        EXPECT_TRUE(labels.empty());
    }
    std::vector<CString> names;
};

class ProjectManagerTest : public data_disk_testing::DataDiskTest {
protected:
    void SetUp() override {
        DataDiskTest::SetUp();
        manager_.root_folder = P(L"projects");
        manager_.data_disk_folder = L"QM7route";
    }
    ProjectManagerForDirectories manager_;
};

TEST_F(ProjectManagerTest, TakenNamesReturnNineAndChangeNothing) {
    EXPECT_EQ(manager_.Create(L"A"), k2210::NoError);
    EXPECT_TRUE(Exists("projects/A"));
    Put("projects/A/script", "a");
    Put("projects/B/script", "b");
    EXPECT_EQ(manager_.Create(L"B"), k2210::ItemExists);
    EXPECT_EQ(manager_.Copy(L"A", L"B"), k2210::ItemExists);
    EXPECT_EQ(manager_.Rename(L"A", L"B"), k2210::ItemExists);
    EXPECT_EQ(Read("projects/A/script"), "a");
    EXPECT_EQ(Read("projects/B/script"), "b");

    EXPECT_EQ(manager_.Copy(L"A", L"C"), k2210::NoError);
    EXPECT_EQ(Read("projects/C/script"), "a");
    EXPECT_EQ(manager_.Rename(L"C", L"D"), k2210::NoError);
    EXPECT_FALSE(Exists("projects/C"));
    EXPECT_EQ(Read("projects/D/script"), "a");
    EXPECT_EQ(manager_.Delete(L"D"), k2210::NoError);
    EXPECT_FALSE(Exists("projects/D"));
}

TEST_F(ProjectManagerTest, ListIsSortedWithoutRegardToCaseAndLeavesDamagedFoldersOut) {
    RecordedRows empty;
    manager_.FillList(empty);  // no root folder yet
    EXPECT_TRUE(empty.names.empty());

    for (const char* name : {"beta", "Alpha", "gamma", "Delta"}) MakeDir(std::string("projects/") + name);
    Put("projects/broken/error.qm7", "");
    Put("projects/file.txt", "not a project");
    RecordedRows rows;
    manager_.FillList(rows);
    EXPECT_EQ(rows.names, (std::vector<CString>{L"Alpha", L"beta", L"Delta", L"gamma"}));
}

TEST_F(ProjectManagerTest, ClearKeepsTheEmptyFolderAndHasDataFollowsIt) {
    MakeDir("projects/empty");
    EXPECT_FALSE(manager_.HasData(L"empty"));
    EXPECT_EQ(manager_.Clear(L"empty"), k2210::NoError);
    EXPECT_TRUE(Exists("projects/empty"));

    Put("projects/full/a/b.txt", "b");
    Put("projects/full/c.txt", "c");
    EXPECT_TRUE(manager_.HasData(L"full"));
    EXPECT_EQ(manager_.Clear(L"full"), k2210::NoError);
    EXPECT_TRUE(Exists("projects/full"));
    EXPECT_FALSE(manager_.HasData(L"full"));
}

TEST_F(ProjectManagerTest, TransfersGoThroughTheDataDisk) {
    EXPECT_TRUE(manager_.SupportsTransfer());
    EXPECT_FALSE(manager_.HasOwnExporter());
    EXPECT_TRUE(manager_.CanExport(L"x"));
    EXPECT_FALSE(manager_.CanExportData(L"x"));

    manager_.ExportToDataDisk({});
    EXPECT_FALSE(Exists(DiskRel("QM7route")));
    EXPECT_TRUE(dialogs_->asked.empty());

    Put("projects/p/script", "p");
    manager_.ExportToDataDisk({L"p"});
    manager_.MarkExported(L"p");
    EXPECT_EQ(Read(DiskRel("QM7route/p/script")), "p");
    EXPECT_TRUE(Exists(DiskRel("QM7route/p/script.qm7")));

    Put(DiskRel("QM7route/q/script.kvr"), "");
    Put(DiskRel("QM7route/q/script"), "q");
    manager_.ImportFromDataDisk();
    EXPECT_EQ(Read("projects/q/script"), "q");
    EXPECT_EQ(manager_.ProjectPath(L"q"), k2210::join_path(P(L"projects"), L"q"));
}

}  // namespace
