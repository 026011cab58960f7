#include "modules/shape/qrb_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "modules/shape/qrb_project.h"
#include "modules/shape/qrb_test_util.h"
#include "services/datadisk/data_disk_test_util.h"
#include "testsupport/kill_test.h"

namespace {

using qrb_testing::make_record;
using qrb_testing::measurement_of_type;

class TestManager : public qrb::Manager {
protected:
    void RunCopyTask(const CString& caption, fstask::Copy& job) override {
        captions.push_back(caption);
        job.SetClosingDelay(0);
        host::ui::testing::UiTestScope ui;
        qrb::Manager::RunCopyTask(caption, job);
    }

public:
    std::vector<CString> captions;
};

class QrbManagerTest : public data_disk_testing::DataDiskTest {
protected:
    void SetUp() override {
        DataDiskTest::SetUp();
        k2210::set_free_space_query([](const std::wstring&, std::uint64_t& free_bytes) {
            free_bytes = 1ull << 40;
            return true;
        });
        manager_.root_folder = k2210::join_path(app_paths().data_dir, L"QM7qrb");
        manager_.data_disk_folder = L"QM7qrb";
        projects_ = DataRel("QM7qrb/");
    }
    void TearDown() override {
        k2210::set_free_space_query(nullptr);
        DataDiskTest::TearDown();
    }
    // A project with a model, a changed header and `records` stored directions.
    void MakeProject(const std::wstring& name, int records) {
        ASSERT_EQ(manager_.Create(name), k2210::NoError);
        qrb::QrbProject p;
        p.Open(manager_.ProjectPath(name));
        QrbHeader h = p.header;
        h.frequency = 33.0;
        p.SetMeasurement(measurement_of_type(10), h);
        for (int i = 0; i < records; ++i) {
            auto r = make_record(p, i);
            p.StoreRecord(2 + i, *r, nullptr, k2210::MeasPlaceRecord());
        }
        Put(projects_ + std::string(name.begin(), name.end()) + "/mesh", R"({"vertices":[{"id":"a"}]})");
    }
    bool Same(const std::string& a, const std::string& b) const {
        return std::system(("cmp -s '" + N(a).string() + "' '" + N(b).string() + "'").c_str()) == 0;
    }

    TestManager manager_;
    std::string projects_;
};

TEST_F(QrbManagerTest, ModelFilesBecomeProjectModelsAndLeaveTheDisk) {
    Put(DiskRel("Pump.qrb"), R"({"vertices":[{"id":"p1"}]})");
    Put(DiskRel("QM7qrb/fan.QRB"), R"({"vertices":[{"id":"f1"}]})");
    for (const char* bad : {".qrb", "..qrb", "...qrb", "a .qrb", "a..qrb"}) Put(DiskRel(bad), "{}");
    MakeDir(DiskRel("folder.qrb"));
    Put(DiskRel("keep/notes.txt"), "x");

    manager_.ImportFromDataDisk();
    EXPECT_EQ(Read(projects_ + "Pump/mesh"), R"({"vertices":[{"id":"p1"}]})");
    EXPECT_EQ(Read(projects_ + "fan/mesh"), R"({"vertices":[{"id":"f1"}]})");
    EXPECT_FALSE(Exists(DiskRel("Pump.qrb")));
    EXPECT_FALSE(Exists(DiskRel("QM7qrb/fan.QRB")));
    ASSERT_EQ(manager_.captions.size(), 1u);
    EXPECT_EQ(manager_.captions[0], L"Importing from QM7_DISC...");
    for (const char* bad : {".qrb", "..qrb", "...qrb", "a .qrb", "a..qrb"}) EXPECT_TRUE(Exists(DiskRel(bad))) << bad;
    EXPECT_TRUE(Exists(DiskRel("folder.qrb")));  // listing the root deletes nothing
    EXPECT_TRUE(Exists(DiskRel("keep/notes.txt")));

    // Again: the existing model is asked about; skipping keeps both files.
    Put(DiskRel("Pump.qrb"), R"({"vertices":[]})");
    dialogs_->answers = {msg_buttons::kSkip};
    manager_.ImportFromDataDisk();
    ASSERT_FALSE(dialogs_->Messages().empty());
    EXPECT_EQ(dialogs_->Messages().back().text, L"Project \"Pump\" exists.\nRewrite the geometry?");
    EXPECT_EQ(dialogs_->Messages().back().buttons & msg_buttons::kRename, 0);
    EXPECT_EQ(Read(projects_ + "Pump/mesh"), R"({"vertices":[{"id":"p1"}]})");
    EXPECT_TRUE(Exists(DiskRel("Pump.qrb")));
    // Yes replaces the model.
    dialogs_->answers = {msg_buttons::kOverwrite};
    manager_.ImportFromDataDisk();
    EXPECT_EQ(Read(projects_ + "Pump/mesh"), R"({"vertices":[]})");
    EXPECT_FALSE(Exists(DiskRel("Pump.qrb")));
}

TEST_F(QrbManagerTest, DataFilesExportByteForByteUnderNumberedNames) {
    MakeProject(L"P", 1);
    MakeProject(L"Empty", 0);
    Put(projects_ + "P/data/Data_00003.bin", std::string(300, 'c'));
    Put(projects_ + "P/data/Data_00004.bin", std::string(10, 'd'));
    EXPECT_TRUE(manager_.HasOwnExporter());
    EXPECT_TRUE(manager_.CanExportData(L"P"));
    EXPECT_FALSE(manager_.CanExportData(L"Empty"));
    manager_.ExportSelected({L"P", L"Empty"});
    EXPECT_TRUE(Same(projects_ + "P/data/Data_00002.bin", DiskRel("QM7qrb/P.dsd")));
    EXPECT_TRUE(Same(projects_ + "P/data/Data_00003.bin", DiskRel("QM7qrb/P_1.dsd")));
    EXPECT_TRUE(Same(projects_ + "P/data/Data_00004.bin", DiskRel("QM7qrb/P_2.dsd")));
    EXPECT_FALSE(Exists(DiskRel("QM7qrb/Empty.dsd")));
    ASSERT_EQ(manager_.captions.size(), 1u);
    EXPECT_EQ(manager_.captions[0], L"Exporting to QM7_DISC...");
    // An existing disk file is overwritten without a question.
    Put(DiskRel("QM7qrb/P.dsd"), "old");
    manager_.ExportSelected({L"P"});
    EXPECT_TRUE(Same(projects_ + "P/data/Data_00002.bin", DiskRel("QM7qrb/P.dsd")));
    EXPECT_TRUE(dialogs_->Messages().empty());
}

TEST_F(QrbManagerTest, CopiesTakeSettingsAndModelButNoData) {
    MakeProject(L"A", 2);
    EXPECT_EQ(manager_.Create(L"A"), k2210::ItemExists);
    EXPECT_EQ(manager_.Copy(L"A", L"A"), k2210::ItemExists);
    ASSERT_EQ(manager_.Copy(L"A", L"B"), k2210::NoError);
    EXPECT_FALSE(Exists(projects_ + "B/data"));
    EXPECT_EQ(Read(projects_ + "B/mesh"), Read(projects_ + "A/mesh"));
    qrb::QrbProject a, b;
    a.Open(manager_.ProjectPath(L"A"));
    b.Open(manager_.ProjectPath(L"B"));
    EXPECT_EQ(b.header.frequency, 33.0);
    EXPECT_TRUE(b.Measurement() == a.Measurement());
    EXPECT_EQ(b.sensors, a.sensors);
    EXPECT_FALSE(manager_.HasData(L"B"));

    // Without a model the rest is copied; a project that cannot be read leaves no target.
    std::filesystem::remove(N(projects_ + "A/mesh"));
    EXPECT_EQ(manager_.Copy(L"A", L"C"), k2210::NoError);
    EXPECT_TRUE(Exists(projects_ + "C/script"));
    EXPECT_FALSE(Exists(projects_ + "C/mesh"));
    Put(projects_ + "A/script", std::string("\x04\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(manager_.Copy(L"A", L"D"), k2210::BadVersion);
    EXPECT_FALSE(Exists(projects_ + "D"));
    EXPECT_EQ(manager_.Copy(L"nothing", L"E"), k2210::DirNotCreated);
    EXPECT_FALSE(Exists(projects_ + "E"));
}

// Copies killed at uniformly random moments of their run: every project the
// list shows opens, and the copy has the whole model and every sensor.
TEST_F(QrbManagerTest, KilledCopiesNeverListAPartOfAProject) {
    MakeProject(L"A", 2);
    std::string mesh = R"({"vertices":[)";
    for (int i = 0; i < 4000; ++i) mesh += std::string(i ? "," : "") + "{\"id\":\"v" + std::to_string(i) + "\"}";
    mesh += "]}";
    Put(projects_ + "A/mesh", mesh);
    qrb::QrbProject a;
    a.Open(manager_.ProjectPath(L"A"));
    ASSERT_FALSE(a.sensors.empty());
    std::mt19937 rng(2210);
    const auto figures = testsupport::kill_uniformly(
        testsupport::kill_rounds(60), rng, [&] { std::filesystem::remove_all(N(projects_ + "B")); },
        [&] { manager_.Copy(L"A", L"B"); },
        [&](int round) {
            std::vector<k2210::FindData> listed;
            k2210::list_valid_subdirs(listed, manager_.root_folder, nullptr, L"*");
            bool whole = true;
            for (const k2210::FindData& e : listed) {
                bool fine = false;
                try {
                    qrb::QrbProject q;
                    q.Open(manager_.ProjectPath(e.cFileName));
                    fine = q.header.frequency == 33.0 && q.sensors == a.sensors &&
                           Read(projects_ + host::to_utf8(e.cFileName) + "/mesh") == mesh;
                } catch (...) {
                }
                EXPECT_TRUE(fine) << "round " << round << ": " << host::to_utf8(e.cFileName);
                whole = whole && fine;
            }
            return whole;
        });
    figures.Print("shape project Copy");
    EXPECT_EQ(figures.broken, 0);
}

TEST_F(QrbManagerTest, ClearingKeepsTheSettingsAndTheModel) {
    MakeProject(L"A", 2);
    ASSERT_TRUE(manager_.HasData(L"A"));
    EXPECT_EQ(manager_.Clear(L"A"), k2210::NoError);
    EXPECT_FALSE(manager_.HasData(L"A"));
    for (const char* kept : {"A/qrb", "A/script", "A/mesh"}) EXPECT_TRUE(Exists(projects_ + kept)) << kept;
    qrb::QrbProject a;
    a.Open(manager_.ProjectPath(L"A"));
    EXPECT_EQ(a.header.frequency, 33.0);
    EXPECT_EQ(a.Measurement().definition.type, 10);
}

}  // namespace
