#include "modules/shape/qrb_project.h"

#include <gtest/gtest.h>

#include <random>

#include "modules/shape/qrb_test_util.h"
#include "testsupport/kill_test.h"
#include "testsupport/temp_dir_test.h"

namespace {

using qrb_testing::make_record;
using qrb_testing::measurement_of_type;

class QrbProjectTest : public testsupport::TempDirTest {
protected:
    std::size_t EntryCount(const std::string& rel) const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(N(rel))) ++n;
        return n;
    }
};

TEST_F(QrbProjectTest, CreateWritesTheHeadScriptAndInfoLayoutsAReaderOfItsOwnDecodes) {
    std::string why;
    if (!qrb_testing::PythonTool::Available(false, why)) GTEST_SKIP() << why;
    MakeDir("p");
    qrb::QrbProject project;
    project.Create(P(L"p"));
    EXPECT_FALSE(project.modified);
    Json::Value out;
    ASSERT_TRUE(qrb_testing::PythonTool::Run("head '" + N("p").string() + "'", out));
    EXPECT_EQ(out["qrb_size"].asInt(), 36);
    const Json::Value& q = out["qrb"];
    EXPECT_EQ(q[0].asUInt(), 1u);
    EXPECT_EQ(q[1].asUInt(), 30u);
    EXPECT_EQ(q[2].asUInt(), 1u);
    EXPECT_EQ(q[3].asDouble(), 50.0);
    EXPECT_EQ(q[4].asUInt(), 1u);
    EXPECT_EQ(q[5].asUInt(), 0u);
    EXPECT_EQ(q[6].asUInt(), 0u);
    EXPECT_EQ(q[7].asDouble(), 0.5);
    ASSERT_EQ(q[8].size(), 2u);
    EXPECT_EQ(q[8][0].asUInt(), 0u);
    EXPECT_EQ(q[8][1].asUInt(), 0u);
    const Json::Value& s = out["script"];
    EXPECT_EQ(s[0].asUInt(), 5u);
    EXPECT_EQ(s[1].asUInt(), 0u);
    EXPECT_EQ(s[2].asUInt(), 2u);  // two cell records, ending at the file's end
    EXPECT_TRUE(s[3].asBool());
    const Json::Value& i = out["info"];
    EXPECT_EQ(i[0].asString(), "INFO");
    EXPECT_EQ(i[1].asUInt(), 1u);
    EXPECT_EQ(i[2].asUInt(), 17u);
    EXPECT_EQ(i[3].asUInt(), 0u);  // nothing stored yet
    EXPECT_EQ(i[4].asUInt(), 2u);  // the measuring place's kind
    EXPECT_EQ(i[5].asUInt(), 25u);
    EXPECT_EQ(EntryCount("p"), 3u);  // no ".tmp" left
}

TEST_F(QrbProjectTest, OpeningAnEmptyFolderGivesTheDefaultsAndWritesNothing) {
    MakeDir("p");
    qrb::QrbProject project;
    project.Open(P(L"p"));
    EXPECT_EQ(project.header.referenceDirection, 1u);
    EXPECT_EQ(project.header.frequency, 50.0);
    EXPECT_EQ(project.header.currentDirection, 1u);
    EXPECT_EQ(project.header.hideMeasured, 0);
    EXPECT_EQ(project.header.blinkUnmeasured, 0);
    EXPECT_EQ(project.header.vibrationScale, 0.5);
    EXPECT_EQ(project.Measurement().definition.type, 11);
    EXPECT_EQ(project.placeCell.id, 1u);
    EXPECT_EQ(project.measCell.id, 2u);
    EXPECT_EQ(project.measCell.parentId, 1u);
    EXPECT_TRUE(project.GetMeasuredDirections().empty());
    EXPECT_TRUE(project.GetModelTree().empty());
    EXPECT_EQ(EntryCount("p"), 0u);
    EXPECT_EQ(project.DataFilePath(), P(L"p/data/Data_00002.bin"));
}

TEST_F(QrbProjectTest, VersionsOtherThanTheKnownOnesAreRefusedWithTheirLines) {
    const std::string version2("\x02\0\0\0", 4);
    Put("a/qrb", version2 + std::string("\x1e\0\0\0", 4) + std::string(26, '\0'));
    qrb::QrbProject project;
    EXPECT_QRB_THROW(project.Open(P(L"a")), k2210::BadVersion, 889);
    Put("b/script", std::string("\x04\0\0\0\0\0\0\0", 8));
    EXPECT_QRB_THROW(project.Open(P(L"b")), k2210::BadVersion, 927);
    Put("c/qrb", std::string("\x01\0", 2));
    EXPECT_QRB_THROW(project.Open(P(L"c")), k2210::Eof, 888);
}

TEST_F(QrbProjectTest, AHeadFileEndingAfterTheHeaderReadsWithoutSensors) {
    MakeDir("p");
    {
        qrb::QrbProject project;
        project.header.frequency = 12.5;
        project.Create(P(L"p"));
    }
    const std::string bytes = Read("p/qrb");
    Put("p/qrb", bytes.substr(0, 34));
    qrb::QrbProject project;
    project.sensors.resize(2);
    project.Open(P(L"p"));
    EXPECT_EQ(project.header.frequency, 12.5);
    EXPECT_TRUE(project.sensors.empty());
}

TEST_F(QrbProjectTest, ScaleChangesKeepRecordsAReferenceChangeDeletesThem) {
    MakeDir("p");
    qrb::QrbProject project;
    project.Create(P(L"p"));
    project.SetMeasurementRecord(measurement_of_type(10));
    auto record = make_record(project, 1.0);
    project.StoreRecord(4, *record, nullptr, k2210::MeasPlaceRecord());
    ASSERT_TRUE(project.IsMeasured(4));

    QrbHeader h = project.header;
    h.vibrationScale = 0.8;
    project.SetHeader(h);
    EXPECT_TRUE(project.HasData());
    EXPECT_TRUE(project.IsMeasured(4));
    qrb::QrbProject reread;
    reread.Open(P(L"p"));
    EXPECT_EQ(reread.header.vibrationScale, 0.8);
    ASSERT_EQ(reread.sensors.size(), 1u);

    h.referenceDirection = 3;
    project.SetHeader(h);
    EXPECT_FALSE(Exists("p/data"));
    EXPECT_FALSE(project.IsMeasured(4));
    EXPECT_TRUE(project.GetSensors().empty());
    reread.Open(P(L"p"));
    EXPECT_EQ(reread.header.referenceDirection, 3u);
    EXPECT_TRUE(reread.sensors.empty());
    EXPECT_EQ(reread.Measurement().definition.type, 10);
}

TEST_F(QrbProjectTest, AFailedWriteLeavesThePreviousFileWhole) {
    MakeDir("p");
    qrb::QrbProject project;
    project.Create(P(L"p"));
    const std::string head = Read("p/qrb");
    const std::string script = Read("p/script");
    MakeDir("p/qrb.tmp");  // the new head file cannot be made
    MakeDir("p/script.tmp/x");
    QrbHeader h = project.header;
    h.frequency = 99.0;
    EXPECT_QRB_THROW(project.SetHeader(h), k2210::FileDescriptor, 641);
    EXPECT_EQ(Read("p/qrb"), head);
    EXPECT_QRB_THROW(project.SetMeasurementRecord(measurement_of_type(9)), k2210::FileDescriptor, 652);
    EXPECT_EQ(Read("p/script"), script);
}

TEST_F(QrbProjectTest, AnUnsupportedMeasurementIsRefusedAndChangesNothing) {
    MakeDir("p");
    qrb::QrbProject project;
    project.Create(P(L"p"));
    const std::string script = Read("p/script");
    EXPECT_QRB_THROW(project.SetMeasurementRecord(measurement_of_type(4)), k2210::CompatibilityError, 298);
    EXPECT_FALSE(project.modified);
    EXPECT_EQ(project.Measurement().definition.type, 11);
    EXPECT_EQ(Read("p/script"), script);
    EXPECT_TRUE(qrb::QrbProject::IsSupportedType(measurement_of_type(9).definition));
    EXPECT_FALSE(qrb::QrbProject::IsSupportedType(measurement_of_type(4).definition));
}

TEST_F(QrbProjectTest, ClearKeepsTheSettingsFilesAndDeleteDataTheFolder) {
    MakeDir("p");
    qrb::QrbProject project;
    project.Create(P(L"p"));
    project.SetMeasurementRecord(measurement_of_type(9));
    auto record = make_record(project, 1.0);
    project.StoreRecord(2, *record, nullptr, k2210::MeasPlaceRecord());
    project.Clear();
    EXPECT_TRUE(project.recordsChanged);
    EXPECT_FALSE(Exists("p/data"));
    qrb::QrbProject reread;
    reread.Open(P(L"p"));
    EXPECT_EQ(reread.Measurement().definition.type, 9);
    project.DeleteData();
    EXPECT_FALSE(Exists("p"));
}

TEST_F(QrbProjectTest, SettingsChangesWriteOnlyWhatChanged) {
    MakeDir("p");
    qrb::QrbProject project;
    project.Create(P(L"p"));
    const std::string script = Read("p/script");

    project.SetCurrentDirection(1);  // unchanged: nothing
    EXPECT_FALSE(project.modified);
    project.SetCurrentDirection(6);
    project.SetDisplayFlags(1, 0);
    EXPECT_TRUE(project.modified);
    k2210::MeasRecord settings = project.Measurement();
    project.modified = false;
    project.SetMeasurementSettings(settings);
    project.SetTriggers(project.Measurement().definition.TriggerField(), nullptr);
    EXPECT_FALSE(project.modified);
    EXPECT_EQ(Read("p/script"), script);
    settings.settingA = 77;
    settings.preferredReference = std::make_unique<k2210::ReferenceStamp>();
    settings.preferredReference->flags = 3;  // usable: a read keeps it
    settings.preferredReference->count = 12345;
    settings.definition = measurement_of_type(9).definition;  // not a setting: stays
    project.SetMeasurementSettings(settings);
    EXPECT_TRUE(project.modified);

    qrb::QrbProject reread;
    reread.Open(P(L"p"));
    EXPECT_EQ(reread.header.currentDirection, 6u);
    EXPECT_EQ(reread.header.hideMeasured, 1);
    EXPECT_EQ(reread.Measurement().settingA, 77u);
    ASSERT_NE(reread.Measurement().preferredReference, nullptr);  // the references come along too
    EXPECT_EQ(reread.Measurement().preferredReference->count, 12345u);
    EXPECT_EQ(reread.Measurement().definition.type, 11);
    reread.header.frequency = 1.0;
    reread.ReloadHeader();
    EXPECT_EQ(reread.header.frequency, 50.0);
    reread.Reset();
    EXPECT_TRUE(reread.modified);
    EXPECT_EQ(reread.header.currentDirection, 1u);
}

}  // namespace

// A child switches header and measurement together until it is killed: the
// project always opens with a pair that was set together, and the records of
// the old definition never stay beside the new one.
TEST_F(QrbProjectTest, KilledMeasurementChangesLeaveAMatchingPair) {
    MakeDir("p");
    // Type 10 goes with 10 Hz, type 9 with 20 Hz.
    auto header_for = [](const qrb::QrbProject& p, std::int32_t type) {
        QrbHeader h = p.header;
        h.frequency = type == 10 ? 10.0 : 20.0;
        return h;
    };
    {
        qrb::QrbProject project;
        project.Create(P(L"p"));
        project.SetMeasurement(measurement_of_type(10), header_for(project, 10));
    }
    std::mt19937 rng(2210);
    const int rounds = testsupport::kill_rounds(100);
    int finished = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            // Records of the current definition, which the next change deletes.
            qrb::QrbProject project;
            project.Open(P(L"p"));
            auto record = make_record(project, 1.0 + round);
            project.StoreRecord(4, *record, nullptr, k2210::MeasPlaceRecord());
        }
        ASSERT_TRUE(testsupport::run_and_kill(
            [&](const std::function<void()>& started) {
                qrb::QrbProject project;
                project.Open(P(L"p"));
                std::int32_t type = project.Measurement().definition.type;
                for (int k = 0;; ++k) {
                    if (k == 1) started();
                    type = type == 10 ? 9 : 10;
                    project.SetMeasurement(measurement_of_type(type), header_for(project, type));
                }
            },
            rng, 20000))
            << round;
        finished += Exists("p/qrb.commit") ? 1 : 0;
        qrb::QrbProject reread;
        ASSERT_NO_THROW(reread.Open(P(L"p"))) << round;
        const std::int32_t type = reread.Measurement().definition.type;
        ASSERT_TRUE(type == 9 || type == 10) << round;
        ASSERT_EQ(reread.header.frequency, type == 10 ? 10.0 : 20.0) << "round " << round << " type " << type;
        if (reread.HasData()) {
            ASSERT_TRUE(reread.IsMeasured(4)) << round;  // records of this definition
        }
        EXPECT_FALSE(Exists("p/qrb.commit"));
        EXPECT_FALSE(Exists("p/qrb.new"));
        EXPECT_FALSE(Exists("p/script.new"));
    }
    std::printf("%d kills, %d changes finished on open\n", rounds, finished);
}
