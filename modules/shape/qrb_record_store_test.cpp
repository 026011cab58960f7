#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <random>

#include "testsupport/byte_mutator.h"
#include "modules/shape/qrb_project.h"
#include "modules/shape/qrb_test_util.h"
#include "platform/base/log_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

using qrb_testing::make_record;
using qrb_testing::measurement_of_type;

class QrbStoreTest : public testsupport::TempDirTest {
protected:
    // A created project of data type `type` in "p".
    void Make(std::int32_t type) {
        MakeDir("p");
        project_.Create(P(L"p"));
        project_.SetMeasurementRecord(measurement_of_type(type));
    }
    void Store(std::uint32_t direction, qrb::IRecord& r, const std::vector<double>* spectrum = nullptr) {
        project_.StoreRecord(direction, r, spectrum != nullptr ? spectrum->data() : nullptr, k2210::MeasPlaceRecord());
    }
    std::string DataRel() const { return "p/data/Data_00002.bin"; }

    qrb::QrbProject project_;
};

// --- frequency responses

// The store checks run over a record in memory and over a binder on the
// factory's buffer, as the module screen stores its live measurement.
class QrbStoreSourceTest : public QrbStoreTest, public ::testing::WithParamInterface<qrb_testing::RecordSource> {
protected:
    std::unique_ptr<qrb::IRecord> Make(const qrb::QrbProject& project, double base) {
        auto r = qrb_testing::make_record_in(project, base, GetParam());
        EXPECT_NE(r, nullptr);
        return r;
    }
    // The reference spectrum to store with `r`: the binder's own component
    // (filled with `values`), else `values`.
    const double* Spectrum(qrb::IRecord& r, const std::vector<double>& values) {
        auto* binder = dynamic_cast<qrb::Binder*>(&r);
        if (binder == nullptr) return values.data();
        double* own = binder->GetReferenceSpectrumForWrite();
        EXPECT_NE(own, nullptr);
        std::copy(values.begin(), values.end(), own);
        return binder->GetReferenceSpectrum();
    }
};

INSTANTIATE_TEST_SUITE_P(Sources, QrbStoreSourceTest,
                         ::testing::Values(qrb_testing::RecordSource::Memory, qrb_testing::RecordSource::Buffer),
                         [](const auto& info) { return std::string(qrb_testing::source_name(info.param)); });

TEST_P(QrbStoreSourceTest, FrequencyResponsesKeepTheAveragedReferenceFirstAndMotionAtTheAnimatedLine) {
    std::string why;
    if (!qrb_testing::PythonTool::Available(true, why)) GTEST_SKIP() << why;
    QrbStoreTest::Make(11);
    const std::size_t n = static_cast<std::size_t>(project_.Measurement().definition.GetValueCount());
    const double df = project_.Measurement().definition.GetAbscissaStep();
    const std::size_t k = static_cast<std::size_t>(std::floor(50.0 / df));
    ASSERT_LT(k, n);
    ASSERT_EQ(project_.header.referenceDirection, 1u);

    Json::Value inputs;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    std::uintmax_t sizeAfterTwo = 0;
    const std::uint32_t directions[] = {2, 3, 2};
    for (int store = 0; store < 3; ++store) {
        auto r = Make(project_, 0.0);
        ASSERT_EQ(r->GetValueCount(), n);
        std::vector<double> spectrum(n);
        for (std::size_t i = 0; i < n; ++i) {
            spectrum[i] = value(rng);
            for (std::size_t a = 0; a < 3; ++a) r->GetArrayForWrite(a)[i] = value(rng);
            inputs["spectra"][store][static_cast<int>(i)] = spectrum[i];
            inputs["third"][store][static_cast<int>(i)] = r->GetArray(2)[i];
        }
        project_.StoreRecord(directions[store], *r, Spectrum(*r, spectrum), k2210::MeasPlaceRecord());
        if (store == 1) sizeAfterTwo = std::filesystem::file_size(N(DataRel()));
    }
    EXPECT_EQ(std::filesystem::file_size(N(DataRel())), sizeAfterTwo);  // rewritten in place
    inputs["k"] = static_cast<int>(k);
    ASSERT_EQ(k2210::write_json_file(P(L"inputs.json"), inputs), k2210::NoError);

    Json::Value out;
    ASSERT_TRUE(qrb_testing::PythonTool::Run("walk '" + N(DataRel()).string() + "' '" + N("inputs.json").string() + "'", out));
    EXPECT_TRUE(out["end"].asBool());
    ASSERT_EQ(out["directions"].size(), 3u);
    EXPECT_EQ(out["offsets"][0].asInt(), 0);
    EXPECT_EQ(out["directions"][0].asUInt(), 1u);
    EXPECT_EQ(out["directions"][1].asUInt(), 2u);
    EXPECT_EQ(out["directions"][2].asUInt(), 3u);
    EXPECT_EQ(out["averages"].asUInt(), 3u);
    EXPECT_TRUE(out["rms_ok"].asBool());
    EXPECT_TRUE(out["mean_ok"].asBool());

    qrb::QrbProject reopened;
    reopened.Open(P(L"p"));
    EXPECT_EQ(reopened.GetMeasuredDirections(), (std::set<std::uint32_t>{1, 2, 3}));
    const DirectionMotionMap& motion = reopened.GetModelTree();
    for (std::uint32_t d : {2u, 3u}) {
        ASSERT_EQ(motion.at(d).size(), 1u);
        const Json::Value& p = out["points"][std::to_string(d)];
        EXPECT_NEAR(motion.at(d)[0].amplitude, p[0].asDouble(), 1e-12);
        EXPECT_NEAR(motion.at(d)[0].phase, p[1].asDouble(), 1e-12);
        EXPECT_DOUBLE_EQ(motion.at(d)[0].frequency, static_cast<double>(k) * df);
        // The live project drew direction 3 with the reference of its time; 2 was stored last.
        if (d == 2) {
            EXPECT_NEAR(project_.GetModelTree().at(d)[0].amplitude, p[0].asDouble(), 1e-12);
        }
    }

    // Measuring in the reference direction is refused and changes no byte.
    const std::string data = Read(DataRel()), head = Read("p/qrb"), script = Read("p/script");
    auto r = Make(reopened, 5.0);
    std::vector<double> spectrum(n, 1.0);
    EXPECT_QRB_THROW(reopened.StoreRecord(1, *r, Spectrum(*r, spectrum), k2210::MeasPlaceRecord()),
                     k2210::InvalidArgument, 471);
    EXPECT_QRB_THROW(reopened.StoreRecord(4, *r, nullptr, k2210::MeasPlaceRecord()), k2210::InvalidArgument, 467);
    EXPECT_EQ(Read(DataRel()), data);
    EXPECT_EQ(Read("p/qrb"), head);
    EXPECT_EQ(Read("p/script"), script);
}

TEST_F(QrbStoreTest, AnimatedFrequenciesWithoutALineGiveNoPoint) {
    Make(11);
    const std::size_t n = static_cast<std::size_t>(project_.Measurement().definition.GetValueCount());
    auto r = make_record(project_, 1.0);
    std::vector<double> spectrum(n, 2.0);
    Store(2, *r, &spectrum);
    const double df = project_.Measurement().definition.GetAbscissaStep();
    const double bad[] = {std::nan(""), -1.0, HUGE_VAL, 1e300, df * static_cast<double>(n) + df};
    for (double f : bad) {
        QrbHeader h = project_.header;
        h.frequency = f;
        project_.SetHeader(h);
        project_.LoadRecordData();
        EXPECT_TRUE(project_.GetModelTree().at(2).empty()) << f;
    }
    QrbHeader h = project_.header;
    h.frequency = 0.0;  // line 0
    project_.SetHeader(h);
    ASSERT_EQ(project_.GetModelTree().at(2).size(), 1u);
    EXPECT_EQ(project_.GetModelTree().at(2)[0].frequency, 0.0);
    EXPECT_DOUBLE_EQ(project_.GetModelTree().at(2)[0].amplitude, std::hypot(1.0 * 2.0, 101.0 * 2.0));
}

// --- orders and amplitude-phase

TEST_P(QrbStoreSourceTest, OrdersAndAmplitudePhaseMoveWithAmplitudePhaseInRadiansAndTheRecordSpeed) {
    struct Case {
        std::int32_t type;
        std::size_t slot;
    };
    for (const Case c : {Case{9, 1}, Case{10, 0}}) {
        SCOPED_TRACE(c.type);
        std::filesystem::remove_all(N("p"));
        qrb::QrbProject project;
        MakeDir("p");
        project.Create(P(L"p"));
        project.SetMeasurementRecord(measurement_of_type(c.type));
        auto r = Make(project, 0.0);
        r->GetArrayForWrite(0)[c.slot] = 3.5;
        r->GetArrayForWrite(1)[c.slot] = 90.0;
        r->GetHeaderForWrite().SetSpeed(24.5);
        project.StoreRecord(7, *r, nullptr, k2210::MeasPlaceRecord());
        auto check = [&](qrb::QrbProject& p) {
            const auto& points = p.GetModelTree().at(7);
            ASSERT_EQ(points.size(), 1u);
            EXPECT_EQ(points[0].amplitude, 3.5);
            EXPECT_DOUBLE_EQ(points[0].phase, M_PI / 2);
            EXPECT_EQ(points[0].frequency, 24.5);
        };
        check(project);
        qrb::QrbProject reread;
        reread.Open(P(L"p"));
        check(reread);
        EXPECT_EQ(reread.measurementStatus, 1);

        // A record marked faulty is refused, and one found in the file moves nothing.
        auto faulty = Make(project, 0.0);
        faulty->GetHeaderForWrite().SetStatus(1);
        EXPECT_QRB_THROW(project.StoreRecord(8, *faulty, nullptr, k2210::MeasPlaceRecord()), k2210::CorruptedData, 437);
        EXPECT_FALSE(project.IsMeasured(8));
        project.Close();
        std::string bytes = Read("p/data/Data_00002.bin");
        bytes[61] = 1;
        Put("p/data/Data_00002.bin", bytes);
        reread.Open(P(L"p"));
        EXPECT_TRUE(reread.IsMeasured(7));
        EXPECT_TRUE(reread.GetModelTree().empty() || reread.GetModelTree().at(7).empty());
    }
}

TEST_F(QrbStoreTest, NoValueMarkersAndTooFewOrdersGiveNoPoint) {
    Make(10);
    auto r = make_record(project_, 0.0);
    r->arrays[0][0] = DBL_MAX;
    Store(3, *r);
    EXPECT_TRUE(project_.GetModelTree().at(3).empty());
    EXPECT_TRUE(project_.IsMeasured(3));
}

// --- checks before changes

TEST_F(QrbStoreTest, ARefusedRecordChangesNoSensorAndNoFile) {
    Make(10);
    auto good = make_record(project_, 1.0);
    Store(2, *good);
    const std::string data = Read(DataRel()), head = Read("p/qrb"), script = Read("p/script");
    const std::vector<k2210::Sensor> sensors = project_.sensors;

    auto otherUnit = make_record(project_, 2.0);
    otherUnit->sensors[0].unit = k2210::Unit(3, 4);
    EXPECT_QRB_THROW(Store(2, *otherUnit), k2210::CompatibilityError, 439);
    auto otherDefinition = make_record(project_, 2.0);
    otherDefinition->definition = measurement_of_type(9).definition;
    EXPECT_QRB_THROW(Store(2, *otherDefinition), k2210::CompatibilityError, 440);
    auto otherCell = make_record(project_, 2.0);
    otherCell->header.SetCellId(5);
    EXPECT_QRB_THROW(Store(2, *otherCell), k2210::CompatibilityError, 452);
    auto otherCount = make_record(project_, 2.0);
    otherCount->header.SetValueCount(2);
    EXPECT_QRB_THROW(Store(3, *otherCount), k2210::CompatibilityError, 955);

    EXPECT_EQ(Read(DataRel()), data);
    EXPECT_EQ(Read("p/qrb"), head);
    EXPECT_EQ(Read("p/script"), script);
    EXPECT_EQ(project_.sensors, sensors);
    EXPECT_FALSE(project_.IsMeasured(3));
    auto again = make_record(project_, 3.0);
    Store(3, *again);  // the refused direction is not marked failed
    EXPECT_TRUE(project_.IsMeasured(3));
}

TEST_F(QrbStoreTest, LoadRecordReadsBackAndRefusesAnUnmeasuredDirection) {
    Make(9);
    auto r = make_record(project_, 4.0);
    Store(5, *r);
    qrb::RecordOrda back(1, 2, 11);
    back.definition = project_.Measurement().definition;
    project_.LoadRecord(5, back);
    EXPECT_EQ(back.arrays, r->arrays);
    EXPECT_EQ(back.header.Get<std::uint32_t>(82), 5u);
    EXPECT_QRB_THROW(project_.LoadRecord(6, back), k2210::NoData, 536);
}

TEST_F(QrbStoreTest, ALaterRecordOfTheSameDirectionIsTheIndexedOne) {
    Make(9);
    auto r = make_record(project_, 1.0);
    Store(2, *r);
    project_.Close();
    std::string bytes = Read(DataRel());
    std::string later = bytes;
    later[later.size() - 8 * 22] = 0x55;  // the first amplitude's lowest byte
    Put(DataRel(), bytes + later);
    qrb::QrbProject reread;
    reread.Open(P(L"p"));
    qrb::RecordOrda back(1, 2, 11);
    back.definition = reread.Measurement().definition;
    reread.LoadRecord(2, back);
    EXPECT_NE(back.arrays[0][0], r->arrays[0][0]);
    EXPECT_EQ(back.arrays[0][1], r->arrays[0][1]);
}

// --- cut records

TEST_F(QrbStoreTest, ARecordCutByTheEndOfTheFileEndsTheIndexAndTheNextStoreReplacesIt) {
    log_testing::MainLogCapture log;
    Make(9);
    auto a = make_record(project_, 1.0);
    Store(2, *a);
    const std::string whole = Read(DataRel());
    auto b = make_record(project_, 2.0);
    Store(3, *b);
    const std::string two = Read(DataRel());
    project_.Close();
    const std::size_t recordSize = two.size() - whole.size();
    for (std::size_t cut : {std::size_t{5}, std::size_t{131}, std::size_t{140}, recordSize - 1}) {
        SCOPED_TRACE(cut);
        Put(DataRel(), two.substr(0, whole.size() + cut));
        const std::string before = Read(DataRel());
        qrb::QrbProject project;
        project.Open(P(L"p"));
        EXPECT_EQ(project.GetMeasuredDirections(), (std::set<std::uint32_t>{2}));
        EXPECT_EQ(Read(DataRel()), before);  // opening changes no byte
        auto c = make_record(project, 3.0);
        project.StoreRecord(4, *c, nullptr, k2210::MeasPlaceRecord());
        EXPECT_EQ(std::filesystem::file_size(N(DataRel())), two.size());
        qrb::QrbProject reread;
        reread.Open(P(L"p"));
        EXPECT_EQ(reread.GetMeasuredDirections(), (std::set<std::uint32_t>{2, 4}));
    }
    bool logged = false;
    for (const std::string& t : log.Texts()) logged = logged || t.find("is cut by the end of the file") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(QrbStoreTest, ACompleteRecordWithADamagedHeaderIsAnErrorAndNothingIsCut) {
    Make(9);
    auto a = make_record(project_, 1.0);
    Store(2, *a);
    const std::size_t second = Read(DataRel()).size();
    auto b = make_record(project_, 2.0);
    Store(3, *b);
    project_.Close();
    std::string bytes = Read(DataRel());
    bytes[second + k2210::RecordHeader::kValueCount] ^= 0x40;  // value count no longer matches
    Put(DataRel(), bytes);

    qrb::QrbProject project;
    try {
        project.Open(P(L"p"));
        ADD_FAILURE() << "a damaged header must not open as a cut record";
    } catch (const qrb::Exception& e) {
        EXPECT_EQ(e.Code(), k2210::CompatibilityError);
    }
    // The project stays usable for its settings; a store reads the data file
    // again, fails the same way and cuts nothing.
    auto c = make_record(project, 3.0);
    EXPECT_THROW(project.StoreRecord(4, *c, nullptr, k2210::MeasPlaceRecord()), qrb::Exception);
    EXPECT_EQ(Read(DataRel()), bytes);
}

TEST_F(QrbStoreTest, AFailedOpenLeavesNoEarlierDataFileInUse) {
    Make(9);
    auto a = make_record(project_, 1.0);
    Store(2, *a);
    const std::string data = Read(DataRel());
    MakeDir("bad");
    Put("bad/qrb", "not a head file");
    EXPECT_THROW(project_.Open(P(L"bad")), qrb::Exception);
    EXPECT_TRUE(project_.GetMeasuredDirections().empty());
    EXPECT_EQ(Read(DataRel()), data);
}

// --- fuzz and kills

TEST_F(QrbStoreTest, DamagedDataFilesOpenOrFailWithACode) {
    Make(11);
    const std::size_t n = static_cast<std::size_t>(project_.Measurement().definition.GetValueCount());
    std::vector<double> spectrum(n, 1.0);
    for (std::uint32_t d : {2u, 3u}) {
        auto r = make_record(project_, d);
        Store(d, *r, &spectrum);
    }
    project_.Close();
    const std::string seedText = Read(DataRel());
    const k2210::fuzzing::Bytes seed(seedText.begin(), seedText.end());
    const long runs = k2210::fuzzing::run_mutations({seed}, [&](const k2210::fuzzing::Bytes& input) {
        Put(DataRel(), std::string(input.begin(), input.end()));
        qrb::QrbProject project;
        try {
            project.Open(P(L"p"));
            for (std::uint32_t d : project.GetMeasuredDirections()) {
                qrb::RecordFresp r(2, 3, n);
                r.definition = project.Measurement().definition;
                project.LoadRecord(d, r);
            }
        } catch (const qrb::Exception&) {
        }
        return true;
    });
    EXPECT_GT(runs, 0);
}

// A child stores records and rewrites the head file until it is killed; the
// project then opens with every whole record.
TEST_F(QrbStoreTest, KillsDuringStoresLeaveAProjectThatOpensWithWholeRecords) {
    Make(11);
    const std::size_t n = static_cast<std::size_t>(project_.Measurement().definition.GetValueCount());
    project_.Close();
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            try {
                qrb::QrbProject p;
                p.Open(P(L"p"));
                std::vector<double> spectrum(n, 1.5);
                for (std::uint32_t i = 0;; ++i) {
                    const std::uint32_t d = 2 + i % 6;
                    auto r = make_record(p, 1000.0 * d);
                    p.StoreRecord(d, *r, spectrum.data(), k2210::MeasPlaceRecord());
                    QrbHeader h = p.header;
                    h.vibrationScale = (i % 10) / 10.0;
                    p.SetHeader(h);
                    const char done = 1;
                    if (i == 0 && ::write(progress[1], &done, 1) != 1) break;
                }
            } catch (...) {
            }
            ::_exit(3);
        }
        // Killed somewhere in the stores after its first whole one.
        ::close(progress[1]);
        char done = 0;
        ASSERT_EQ(::read(progress[0], &done, 1), 1) << "the child stopped before its first store in round " << round;
        ::close(progress[0]);
        ::usleep(static_cast<useconds_t>(rng() % 2000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself in round " << round;
    }
    qrb::QrbProject project;
    project.Open(P(L"p"));
    const std::set<std::uint32_t> measured = project.GetMeasuredDirections();
    EXPECT_FALSE(measured.empty());
    for (std::uint32_t d : measured) {
        if (d == project.header.referenceDirection) continue;
        qrb::RecordFresp r(2, 3, n);
        r.definition = project.Measurement().definition;
        project.LoadRecord(d, r);
        for (std::size_t i = 0; i < n; i += n / 7 + 1) EXPECT_EQ(r.arrays[1][i], 1000.0 * d + 100.0 + i) << d;
    }
}

}  // namespace
