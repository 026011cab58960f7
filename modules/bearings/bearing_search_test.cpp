#include "modules/bearings/bearing_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/bearings/bear_dtb_reader.h"
#include "modules/bearings/bearing_startup_import.h"
#include "testsupport/temp_dir_test.h"

namespace {

BearingEntry named(const wchar_t* name, std::int32_t ident) {
    BearingEntry e;
    e.SetType(name);
    e.ident = ident;
    e.Nb = 9.0;
    return e;
}

TEST(BearingSearch, NamesErrorBoxAndChoice) {
    BearingDatabase db;
    db.Append(named(L"6205ZZ", 1));
    db.Append(named(L"6206", 2));
    const std::vector<CString> names = bearings::search_names(db);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], CString(L"6205ZZ"));
    EXPECT_EQ(names[1], CString(L"6206"));

    k2210::BearingGeometry record;
    record.rotOut = 1;
    bearings::select_by_name(db, L"6205zz", record);
    EXPECT_EQ(record.source, k2210::BearingByType);
    EXPECT_STREQ(record.data.type, L"6205ZZ");
    EXPECT_EQ(record.data.ident, 1);
    EXPECT_EQ(record.rotOut, 1);
    bearings::select_by_name(db, L"9999", record);
    EXPECT_EQ(record.source, k2210::BearingNone);
    EXPECT_EQ(record.data, k2210::BearingData::Default());

    db.error = BearingDatabase::DamagedFile;  // entries of a failed load are not listed
    EXPECT_TRUE(bearings::search_names(db).empty());
    const bearings::ErrorBox box = bearings::error_box(6);
    EXPECT_EQ(box.title, CString(L"Bearing database error (6)"));
    EXPECT_EQ(box.text, CString(L"Damaged bearing database file"));
    EXPECT_EQ(bearings::error_box(12).text, CString(L"Unknown error in bearing database"));
}

class BearingHolder : public testsupport::TempDirTest {};

TEST_F(BearingHolder, LoadsOnceOnFirstUse) {
    BearingDatabase db;
    db.Append(named(L"6205", 1));
    ASSERT_TRUE(db.Save(P(L"bdx01.qm7")));
    BearDtbReader reader(P(L"bdx01.qm7"));
    EXPECT_FALSE(reader.HasDatabase());
    BearingDatabase* first = reader.GetDatabase();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(reader.HasDatabase());
    EXPECT_EQ(first->error, 0);
    EXPECT_EQ(first->entries.size(), 1u);
    std::filesystem::remove(N("bdx01.qm7"));
    EXPECT_EQ(reader.GetDatabase(), first);  // never reloaded
    EXPECT_EQ(first->entries.size(), 1u);

    BearDtbReader missing(P(L"none.qm7"));
    EXPECT_EQ(missing.GetDatabase()->error, BearingDatabase::NotFound);
    EXPECT_EQ(missing.GetDatabase(), missing.GetDatabase());
}

TEST_F(BearingHolder, ImportInterruptedBetweenItsRenamesIsRepaired) {
    BearingDatabase db;
    db.Append(named(L"6205", 1));
    ASSERT_TRUE(db.Save(P(L"bdx01.qm7")));
    std::filesystem::rename(N("bdx01.qm7"), N("bdx01.qm7.bck"));
    BearDtbReader reader(P(L"bdx01.qm7"));
    EXPECT_EQ(reader.GetDatabase()->error, 0);
    EXPECT_EQ(reader.GetDatabase()->entries.size(), 1u);
}

struct RecordingView : bearings::ImportView {
    void ShowBusy(const CString& text) override { events.push_back(L"busy " + std::wstring(text.GetString())); }
    void HideBusy() override { events.push_back(L"hide"); }
    void ShowMessage(const CString& title, const CString& text) override {
        events.push_back(L"box " + std::wstring(title.GetString()) + L"|" + std::wstring(text.GetString()));
    }
    std::vector<std::wstring> events;
};

class BearingImport : public testsupport::TempDirTest {};

TEST_F(BearingImport, TableThenReadyFileFromTheDataDisk) {
    MakeDir("disk");
    Put("disk/BearTable.csv", "1;\"6205\";9;7.94;39;0;0.4;2.3;3.6;5.4;0\n");
    RecordingView view;
    bearings::import_from_data_disk(P(L"disk"), P(L"data/Dtb"), P(L"data/Dtb/bdx01.qm7"), view);
    EXPECT_EQ(view.events, (std::vector<std::wstring>{L"busy Importing Bearing Database", L"hide"}));
    EXPECT_FALSE(Exists("disk/BearTable.csv"));
    BearingDatabase db;
    ASSERT_TRUE(db.Load(P(L"data/Dtb/bdx01.qm7")));
    EXPECT_EQ(db.entries.size(), 1u);

    // A broken table: the box with the report, the table kept aside as ".failed" (over an
    // older one), the database kept.
    const std::string before = Read("data/Dtb/bdx01.qm7");
    Put("disk/BearTable.csv.failed", "older\n");
    Put("disk/BearTable.csv", "x\n");
    view.events.clear();
    bearings::import_from_data_disk(P(L"disk"), P(L"data/Dtb"), P(L"data/Dtb/bdx01.qm7"), view);
    ASSERT_EQ(view.events.size(), 3u);
    EXPECT_EQ(view.events[2], L"box Could not convert bearing database|Could not read database\n"
                              L"Bearing database error (6): Damaged bearing database file\nBroken line 1: x\n\n");
    EXPECT_FALSE(Exists("disk/BearTable.csv"));
    EXPECT_EQ(Read("disk/BearTable.csv.failed"), "x\n");
    EXPECT_EQ(Read("data/Dtb/bdx01.qm7"), before);

    // A ready-made file: copied in and deleted from the disk.
    BearingDatabase ready;
    ready.Append(named(L"a", 1));
    ready.Append(named(L"b", 2));
    ASSERT_TRUE(ready.Save(P(L"disk/bdx01.qm7")));
    view.events.clear();
    bearings::import_from_data_disk(P(L"disk"), P(L"data/Dtb"), P(L"data/Dtb/bdx01.qm7"), view);
    EXPECT_EQ(view.events, (std::vector<std::wstring>{L"busy Importing Bearing Database", L"hide"}));
    EXPECT_FALSE(Exists("disk/bdx01.qm7"));
    ASSERT_TRUE(db.Load(P(L"data/Dtb/bdx01.qm7")));
    EXPECT_EQ(db.entries.size(), 2u);

    // A damaged one: the box with the code, deleted from the disk, the database kept.
    Put("disk/bdx01.qm7", "BEAR");
    view.events.clear();
    const std::string kept = Read("data/Dtb/bdx01.qm7");
    bearings::import_from_data_disk(P(L"disk"), P(L"data/Dtb"), P(L"data/Dtb/bdx01.qm7"), view);
    EXPECT_EQ(view.events.back(), L"box Bearing database error (2)|Could not read from bearing database");
    EXPECT_FALSE(Exists("disk/bdx01.qm7"));
    EXPECT_EQ(Read("data/Dtb/bdx01.qm7"), kept);
}

TEST_F(BearingImport, FailedCopyKeepsTheSource) {
    BearingDatabase ready;
    ready.Append(named(L"a", 1));
    MakeDir("disk");
    ASSERT_TRUE(ready.Save(P(L"disk/bdx01.qm7")));
    Put("data", "a file where the data folder should be");
    RecordingView view;
    bearings::import_from_data_disk(P(L"disk"), P(L"data/Dtb"), P(L"data/Dtb/bdx01.qm7"), view);
    EXPECT_EQ(view.events.back(), L"box Bearing database error (3)|Could not write to bearing database");
    EXPECT_TRUE(Exists("disk/bdx01.qm7"));
}

}  // namespace
