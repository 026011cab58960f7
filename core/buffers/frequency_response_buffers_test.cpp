#include "core/buffers/frequency_response_buffers.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <random>

#include "core/buffers/result_record_test_util.h"
#include "core/defs/definition_builders.h"
#include "core/io/stream.h"
#include "testsupport/allocation_watch.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

struct FrespCell {
    DataCellTypeParam d = make_definition(11);
    std::unique_ptr<DataBuffer> b;
    explicit FrespCell(std::uint32_t result = 0, std::int32_t view = 3) {
        d.params.fresp.result = result;
        CellRecord node = cell(7, d);
        node.payload.measurement.graphProperties.frfView = view;
        b = create_cell_buffer(&node, nullptr);
    }
    DataBufferFresp& F() { return dynamic_cast<DataBufferFresp&>(*b); }
};

std::vector<std::wstring> names(const std::vector<Signal*>& signals) {
    std::vector<std::wstring> out;
    for (const Signal* s : signals) out.push_back(s->GetName());
    return out;
}

// Fills Re, Im and Coh with n random values (Coh left empty when asked).
void fill(DataBufferFresp& f, std::size_t n, std::mt19937& rng, bool coherence = true) {
    std::normal_distribution<double> x(0.0, 3.0);
    f.GetOwnHeader().SetValueCount(static_cast<std::int32_t>(n));
    double* re = f.PrepareRe(n);
    double* im = f.PrepareIm(n);
    for (std::size_t i = 0; i < n; ++i) {
        re[i] = x(rng);
        im[i] = x(rng);
    }
    if (!coherence) return;
    double* coh = f.PrepareCoh(n);
    for (std::size_t i = 0; i < n; ++i) coh[i] = std::fabs(x(rng)) / 10.0;
}

}  // namespace

TEST(FrequencyResponseBuffers, FactoryByResult) {
    for (std::uint32_t result : {0u, 1u, 2u}) {
        FrespCell c(result);
        ASSERT_NE(dynamic_cast<DataBufferFrf*>(c.b.get()), nullptr) << result;
        DataBufferFresp& f = c.F();
        EXPECT_TRUE(c.b->IsFresp());
        EXPECT_NE(&f.GetAutoOutPacket(), &f.GetAutoInPacket());
        EXPECT_NE(f.PrepareAutoOut(4), nullptr);
        EXPECT_EQ(names(c.b->GetSignals()), (std::vector<std::wstring>{L"Re", L"Im", L"A", L"P", L"Coh"}));
        EXPECT_EQ(c.b->GetByteSize(801), 24 * 801);
        EXPECT_TRUE(c.b->HasAxis());
    }
    FrespCell pas(3);
    ASSERT_NE(dynamic_cast<DataBufferPas*>(pas.b.get()), nullptr);
    DataBufferFresp& f = pas.F();
    EXPECT_EQ(&f.GetAutoOutPacket(), &f.GetAutoInPacket());
    EXPECT_EQ(f.PrepareAutoOut(4), nullptr);
    EXPECT_EQ(&f.GetAutoOutView(), &f.GetAmplitudeView());
    EXPECT_EQ(names(pas.b->GetSignals()), (std::vector<std::wstring>{L"Re", L"Im", L"Aout", L"P", L"Coh"}));
}

TEST(FrequencyResponseBuffers, ViewSignalsFollowTheViewMode) {
    for (std::uint32_t result : {0u, 3u}) {
        FrespCell time(result, 6);
        EXPECT_EQ(names(time.b->GetViewSignals()), (std::vector<std::wstring>{L"Tin", L"Tout"}));
        FrespCell amplitudes(result, 7);
        const std::vector<Signal*> a = amplitudes.b->GetViewSignals();
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0], &amplitudes.F().GetAutoInView());
        EXPECT_EQ(a[1], &amplitudes.F().GetAutoOutView());
        FrespCell other(result, 3);
        const std::vector<Signal*> v = other.b->GetViewSignals();
        ASSERT_EQ(v.size(), 5u);
        EXPECT_EQ(v[0], &other.F().GetRealView());
        EXPECT_EQ(v[4], &other.F().GetCoh());
    }
}

// Views follow their sources lazily: a new Re changes the amplitude on the
// next read, not before.
TEST(FrequencyResponseBuffers, ViewsRecomputeLazily) {
    for (std::uint32_t result : {0u, 3u}) {
        FrespCell c(result);
        DataBufferFresp& f = c.F();
        double* re = f.PrepareRe(2);
        double* im = f.PrepareIm(2);
        re[0] = 3.0, im[0] = 4.0, re[1] = 0.0, im[1] = -2.0;
        EXPECT_EQ(f.GetAmplitudeData()[0], 5.0);
        EXPECT_EQ(f.GetPhaseData()[1], -90.0);
        const std::vector<double>& view = f.GetAmplitudeView().GetUpdatedComponent(0);
        ASSERT_EQ(view.size(), 2u);
        EXPECT_EQ(view[1], 2.0);
        f.PrepareRe(2)[0] = 6.0;
        f.PrepareIm(2)[0] = 8.0;
        EXPECT_EQ(f.GetAmplitudeData()[0], 10.0) << result;
        EXPECT_EQ(f.GetAmplitudeView().GetUpdatedComponent(0)[0], 10.0) << result;
        const std::vector<double>& real = f.GetRealView().GetUpdatedComponent(0);
        EXPECT_NEAR(real[0], 6.0, 1e-12);
        EXPECT_EQ(c.b->GetReferenceSignal(), f.GetAmplitude().FindPacket(0).get());
    }
}

TEST(FrequencyResponseBuffers, CompactValues) {
    std::mt19937 rng(5);
    FrespCell c;
    fill(c.F(), 6, rng);
    auto compact = create_old_data_buffer(11, 0);
    c.b->ExportValues(*compact);
    ASSERT_EQ(compact->GetCount(), 6u);
    EXPECT_EQ(get_double(compact->GetData() + 24 * 2), c.F().GetReData()[2]);
    EXPECT_EQ(get_double(compact->GetData() + 24 * 2 + 16), c.F().GetCohData()[2]);
    FrespCell back(3);
    back.b->ImportValues(*compact);
    EXPECT_EQ(back.b->GetValueCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(back.F().GetImData()[i], c.F().GetImData()[i]);
        EXPECT_EQ(back.F().GetCohData()[i], c.F().GetCohData()[i]);
    }
    // Without coherence every line is zeros.
    FrespCell empty;
    fill(empty.F(), 4, rng, false);
    empty.b->ExportValues(*compact);
    ASSERT_EQ(compact->GetByteSize(), 96u);
    for (std::uint32_t i = 0; i < compact->GetByteSize(); ++i) ASSERT_EQ(compact->GetData()[i], 0) << i;
}

TEST(FrequencyResponseBuffers, UnitsFromTheSensors) {
    FrespCell c;
    c.d.params.fresp.fmax = 1600.0f;  // 2 Hz a line: an abscissa other than the default
    c.b->GetMeasRecord().definition = c.d;
    Sensor acceleration;
    acceleration.unit = units::G;
    Sensor force;
    force.unit = units::N;
    c.b->SetSensor(0, force);
    c.b->SetSensor(1, acceleration);
    DataBufferFresp& f = c.F();
    f.UpdateFrfUnits(false);
    const SignalUnit& re = *f.GetRe().GetUnit();
    EXPECT_EQ(re.GetDenominatorUnit(), units::N);
    EXPECT_EQ(re.GetNumeratorUnit(), units::G);
    EXPECT_EQ(f.GetIm().GetUnit(), f.GetRe().GetUnit());
    EXPECT_EQ(f.GetAutoIn().GetUnit()->GetUnit(), units::N);
    EXPECT_EQ(f.GetAutoOutPacket().GetUnit()->GetUnit(), units::G);
    EXPECT_EQ(f.GetRe().GetAbscissa()->name, L"f");
    EXPECT_EQ(f.GetRe().GetAbscissa()->step, c.d.GetAbscissaStep());
    EXPECT_EQ(f.GetAutoIn().GetAbscissa(), f.GetRe().GetAbscissa());
    EXPECT_EQ(f.GetTimeOutPacket().GetAbscissa()->name, L"t");
    EXPECT_DOUBLE_EQ(f.GetTimeOutPacket().GetAbscissa()->step, 1000.0 * c.d.GetSamplePeriod());
    // A force and acceleration pair shown as acceleration per force (form 4).
    c.b->GetMeasRecord().graphProperties.frfFormat = 4;
    FrfUnitSettings settings;
    settings.units.force = units::N;
    settings.units.acceleration = units::MPerS2;
    f.CreateFrfUnit(settings);
    const SignalUnit& view = *dynamic_cast<DataBufferFrf&>(f).GetFrfView().GetOutput().GetUnit();
    EXPECT_EQ(view.GetDenominatorUnit(), units::MPerS2);
    EXPECT_EQ(view.GetNumeratorUnit(), units::N);
    EXPECT_EQ(f.GetAutoInView().GetUnit()->GetDetection(), 3);
}

// An 801-line record reloads whole, with time blocks of the table's 2048
// samples; the response amplitude matches numpy's hypot of the stored
// Re and Im decoded independently.
TEST(FrequencyResponseBuffers, RecordReloadAndDecoder) {
    std::mt19937 rng(11);
    for (std::uint32_t result : {0u, 3u}) {
        FrespCell c(result);
        DataBufferFresp& f = c.F();
        MemoryFile file;
        ASSERT_TRUE(c.b->AttachStream(&file.s));
        fill(f, 801, rng);
        const std::vector<double> re(f.GetReData(), f.GetReData() + 801);
        const std::vector<double> coh(f.GetCohData(), f.GetCohData() + 801);
        RecordHeader h = reading(7, 10, 801);
        ASSERT_TRUE(c.b->BeginRecord(h, true, false));
        fill(f, 3, rng);  // a later result, not stored
        file.AddRaw(c.d, reading(7, 20, 801), std::vector<std::uint8_t>(24 * 801 - 8, 0));  // claims more
        c.b->AttachStream(nullptr);
        ASSERT_TRUE(c.b->AttachStream(&file.s, true));
        ASSERT_EQ(c.b->GetRecordCount(), 2);
        ASSERT_TRUE(c.b->SelectRecord(0));
        EXPECT_EQ(f.GetRe().GetComponent(0), re);
        EXPECT_EQ(f.GetCoh().GetComponent(0), coh);
        EXPECT_EQ(f.GetIm().GetComponent(0).size(), 801u);
        EXPECT_EQ(f.GetTimeInPacket().GetComponent(0).size(), 2048u);
        EXPECT_EQ(f.GetTimeOutPacket().GetComponent(0).size(), 2048u);
        EXPECT_EQ(f.GetAutoInPacket().GetComponent(0).size(), 801u);
        EXPECT_EQ(f.GetAutoOutPacket().GetComponent(0).size(), 801u);
        EXPECT_EQ(c.b->GetAxisLength(), 801);
        const std::vector<double> amplitude(f.GetAmplitudeData(), f.GetAmplitudeData() + 801);
        const std::vector<std::uint8_t> stored = stored_block(*c.b, 0);
        // The second record's count does not fit its stored bytes: refused,
        // and nothing of the first record stays on show.
        EXPECT_FALSE(c.b->SelectRecord(1));
        EXPECT_FALSE(c.b->HasValue());
        EXPECT_EQ(file.s.error, StructSizeError);
        c.b->AttachStream(nullptr);

        const BlockDecoder numpy(true);
        if (!numpy.Available()) GTEST_SKIP() << "python3 with numpy is missing";
        std::string text;
        ASSERT_TRUE(numpy.Decode("fresp", stored, "801", text)) << text;
        Json::Value j;
        ASSERT_TRUE(Json::Reader().parse(text, j));
        ASSERT_EQ(j["amplitude"].size(), 801u);
        for (Json::ArrayIndex i = 0; i < 801; ++i) {
            ASSERT_EQ(j["re"][i].asDouble(), re[i]) << i;
            const double expected = j["amplitude"][i].asDouble();
            ASSERT_NEAR(amplitude[i], expected, 1e-12 * expected) << i;
        }
    }
}

TEST(FrequencyResponseBuffers, ShortReadShowsNoValues) {
    std::mt19937 rng(3);
    FrespCell c;
    DataBufferFresp& f = c.F();
    MemoryFile file;
    ASSERT_TRUE(c.b->AttachStream(&file.s));
    fill(f, 50, rng);
    ASSERT_TRUE(c.b->BeginRecord(reading(7, 1, 50), true, false));
    ASSERT_TRUE(c.b->BeginRecord(reading(7, 2, 50), true, false));
    c.b->AttachStream(nullptr);
    ASSERT_TRUE(c.b->AttachStream(&file.s, true));
    ASSERT_TRUE(c.b->SelectRecord(0));
    file.mem.resize(file.mem.size() - 100);
    EXPECT_FALSE(c.b->SelectRecord(1));
    EXPECT_TRUE(f.GetRe().GetComponent(0).empty());
    EXPECT_EQ(f.GetAmplitudeData(), nullptr);
    c.b->AttachStream(nullptr);
}

// A stored record claiming 20 000 000 lines in 8 bytes: the select fails and
// leaves the buffer's own header current, and neither a record written nor a
// compact export afterwards is sized by the claim.
TEST(FrequencyResponseBuffers, ADamagedCountSizesNothing) {
    std::mt19937 rng(5);
    FrespCell c;
    DataBufferFresp& f = c.F();
    MemoryFile file;
    RecordHeader claim = reading(7, 1, 20000000);
    file.AddRaw(c.d, claim, std::vector<std::uint8_t>(8, 0));
    ASSERT_TRUE(c.b->AttachStream(&file.s, true));
    ASSERT_EQ(c.b->GetRecordCount(), 1);
    EXPECT_FALSE(c.b->SelectRecord(0));
    EXPECT_EQ(&c.b->GetHeader(), &c.b->GetOwnHeader());
    EXPECT_NE(c.b->GetValueCount(), 20000000);

    std::vector<std::uint8_t> written;
    StreamMem out;
    out.AttachVector(&written);
    auto compact = create_old_data_buffer(11, 0);
    std::int64_t bytes = -1;
    const std::size_t largest = testsupport::largest_allocation_during([&] {
        bytes = f.WriteValues(out);
        f.ExportValues(*compact);
    });
    EXPECT_LT(largest, 1u << 20);
    EXPECT_LT(written.size(), 1u << 20);
    EXPECT_EQ(bytes, static_cast<std::int64_t>(written.size()));
    EXPECT_LT(compact->GetCount(), 1u << 16);

    // The own header claiming more than the values and the definition hold.
    fill(f, 50, rng);
    f.GetOwnHeader().SetValueCount(20000000);
    written.clear();
    out.AttachVector(&written);
    const std::size_t own = testsupport::largest_allocation_during([&] {
        bytes = f.WriteValues(out);
        f.ExportValues(*compact);
    });
    EXPECT_LT(own, 1u << 20);
    EXPECT_LT(written.size(), 1u << 20);
    c.b->AttachStream(nullptr);
}
