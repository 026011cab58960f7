#include "core/signal/signal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <typeinfo>

using namespace k2210;

namespace {

// A transform that counts its work, to see what invalidation reaches.
class CountingTransform : public SignalTransform {
public:
    explicit CountingTransform(Signal& source) : output(source, this) {}
    void UpdateAttributes() override {
        if (valid) return;
        ++attributeRuns;
        valid = true;
    }
    void UpdateComponent(std::int32_t id) override {
        if (!NeedsUpdate(id)) return;
        ++componentRuns;
        done[id] = true;
    }
    Signal output;
    int attributeRuns = 0;
    int componentRuns = 0;
};

std::shared_ptr<SignalUnit> mm_per_s() { return std::make_shared<SignalUnitCommon>(units::MmPerS); }

}  // namespace

TEST(SignalUnit, EqualityNeedsTheSameClassAndFields) {
    const SignalUnitCommon common(units::MmPerS);
    const SignalUnitAmpl ampl(units::MmPerS);
    EXPECT_FALSE(common.IsEqual(ampl));
    EXPECT_FALSE(ampl.IsEqual(common));
    EXPECT_TRUE(common.IsEqual(SignalUnitCommon(units::MmPerS)));
    EXPECT_FALSE(common.IsEqual(SignalUnitCommon(units::MPerS)));
    EXPECT_TRUE(ampl.IsEqual(SignalUnitAmpl(units::MmPerS, 3, AxeLin, 1.0)));
    EXPECT_FALSE(SignalUnitAmpl(units::MmPerS, 3, AxeDb, 1.0).IsEqual(SignalUnitAmpl(units::MmPerS, 3, AxeDb, 1e-6)));
    EXPECT_FALSE(ampl.IsEqual(SignalUnitAmpl(units::MmPerS, 1, AxeLin, 1.0)));

    EXPECT_TRUE(ampl.GetNumeratorUnit().IsEmpty());
    EXPECT_EQ(&ampl.GetDenominatorUnit(), &empty_unit());
    const SignalUnitFrf frf(units::N, units::MPerS2, AxeLog);
    EXPECT_EQ(frf.GetUnit(), units::MPerS2);
    EXPECT_EQ(frf.GetDenominatorUnit(), units::N);
    EXPECT_EQ(frf.GetDetection(), 0);
    EXPECT_EQ(frf.GetDbReference(), 1.0);
    EXPECT_EQ(frf.GetMetric(), AxeLog);
    EXPECT_FALSE(frf.IsEqual(SignalUnitFrf(units::N, units::MPerS2, AxeLin)));
    EXPECT_TRUE(frf.IsEqual(SignalUnitFrf(units::N, units::MPerS2, AxeLog)));
}

TEST(SignalUnit, AbscissaSameness) {
    const SignalAbscissa f(0.0, 1.25, L"f", units::Hz);
    const SignalAbscissa t(0.0, 1.25, L"t", units::Ms);
    EXPECT_TRUE(f.IsSame(&t));
    EXPECT_FALSE(f.IsSame(nullptr));
    const SignalAbscissa other(1.0, 1.25, L"f", units::Hz);
    EXPECT_FALSE(f.IsSame(&other));
}

TEST(SignalCharacteristics, PeakAndPeakHold) {
    Signal root(L"Aout", std::make_shared<SignalCharacteristicsAmpl>());
    double* v = root.PrepareComponent(2, 0);
    v[0] = -3.0;
    v[1] = 2.0;
    auto ch = root.GetCharacteristics(0);
    auto& common = ch->AsCommon();
    EXPECT_EQ(common.peakHold, SignalCharacteristicsCommon::kNotComputed);
    EXPECT_EQ(ch->GetPeak(), 3.0);
    EXPECT_EQ(common.peakHold, 3.0);

    root.PrepareComponent(1, 0)[0] = 1.0;  // resets the peak
    EXPECT_EQ(ch->GetPeak(), 1.0);
    EXPECT_EQ(ch->GetPeakHold(), 3.0);

    ch->ResetPeakHold();  // peak still cached: the hold stays unknown until the next peak
    EXPECT_EQ(ch->GetPeakHold(), SignalCharacteristicsCommon::kNotComputed);
    ch->ResetPeak();
    EXPECT_EQ(ch->GetPeakHold(), 1.0);

    // No values: no-value peak, and the hold is not spoiled by it.
    root.PrepareComponent(0, 0);
    EXPECT_EQ(ch->GetPeak(), DBL_MAX);
    EXPECT_EQ(ch->GetPeakHold(), 1.0);

    EXPECT_NO_THROW(ch->AsAmpl());
    EXPECT_THROW(ch->AsTime(), std::bad_cast);
    EXPECT_EQ(typeid(*ch->CreateEmpty()), typeid(SignalCharacteristicsAmpl));
    SignalCharacteristics base;
    EXPECT_EQ(base.GetPeak(), 0.0);
    EXPECT_THROW(base.AsCommon(), std::bad_cast);
}

TEST(Signal, ReadingMissingComponentsCreatesNothing) {
    Signal root(L"Re", std::make_shared<SignalCharacteristicsCommon>());
    EXPECT_TRUE(root.GetComponent(7).empty());
    EXPECT_EQ(root.GetComponentData(7), nullptr);
    EXPECT_EQ(root.GetComponentData(0), nullptr);  // packet 0 holds no value
    EXPECT_EQ(root.Packets().size(), 1u);
    EXPECT_EQ(root.GetName(), L"Re");
    EXPECT_EQ(root.GetUnit(), default_signal_unit());
    EXPECT_EQ(root.GetAbscissa(), default_abscissa());
}

TEST(Signal, NewComponentsGetCharacteristicsOfComponentZerosClass) {
    Signal root(L"Ain", std::make_shared<SignalCharacteristicsAmpl>());
    root.PrepareComponent(4, 3);
    const auto& packet = root.FindPacket(3);
    EXPECT_EQ(packet->id, 3);
    EXPECT_EQ(packet->values.size(), 4u);
    EXPECT_EQ(typeid(*packet->characteristics), typeid(SignalCharacteristicsAmpl));
    EXPECT_NE(packet->characteristics, root.FindPacket(0)->characteristics);
    EXPECT_EQ(packet->characteristics->owner, packet.get());

    std::fill_n(root.PrepareComponent(10, 0), 10, 4.0);
    root.PrepareComponentZeroed(5, 0);
    EXPECT_EQ(root.GetComponent(0), std::vector<double>(5, 0.0));
}

TEST(Signal, InvalidationStopsAtStaleConsumers) {
    Signal root(L"Re", std::make_shared<SignalCharacteristicsCommon>());
    CountingTransform t(root);
    t.output.Update(0);
    EXPECT_TRUE(t.valid);
    root.InvalidateAll();
    EXPECT_FALSE(t.valid);
    EXPECT_TRUE(t.done.empty());
    t.done[5] = true;  // would be cleared by a second pass reaching the consumer
    root.InvalidateAll();
    EXPECT_EQ(t.done.size(), 1u);

    t.componentRuns = 0;
    t.output.Update(0);
    t.output.Update(0);
    EXPECT_EQ(t.componentRuns, 1);
    root.PrepareComponent(3, 1);  // another component: component 0 stays done
    t.output.Update(0);
    EXPECT_EQ(t.componentRuns, 1);
    root.PrepareComponent(3, 0);
    t.output.Update(0);
    EXPECT_EQ(t.componentRuns, 2);
}

TEST(Signal, UnitsAbscissasAndLinks) {
    Signal root(L"Re", std::make_shared<SignalCharacteristicsCommon>());
    root.PrepareComponent(2, 0)[1] = 5.0;
    CountingTransform t(root);
    Signal& out = t.output;
    EXPECT_EQ(&out.GetNameOwner(), &root);
    EXPECT_EQ(out.GetComponent(0)[1], 5.0);

    root.SetUnit(mm_per_s());
    t.output.Update(0);
    const auto before = root.GetUnit();
    root.SetUnit(mm_per_s());  // equal: kept, nothing invalidated
    EXPECT_EQ(root.GetUnit(), before);
    EXPECT_TRUE(t.valid);
    out.SetUnit(mm_per_s());  // linked: becomes its own and invalidates
    EXPECT_EQ(out.GetUnitLink(), nullptr);
    EXPECT_FALSE(t.valid);

    root.SetAbscissa(std::make_shared<SignalAbscissa>(0.0, 2.0, L"f", units::Hz));
    const auto abscissa = root.GetAbscissa();
    root.SetAbscissa(std::make_shared<SignalAbscissa>(0.0, 2.0, L"other", units::Hz));
    EXPECT_EQ(root.GetAbscissa(), abscissa);
    EXPECT_EQ(out.GetAbscissa(), abscissa);

    Signal other(L"Im", std::make_shared<SignalCharacteristicsCommon>());
    other.PrepareComponent(1, 0)[0] = 9.0;
    out.SetName(L"mine");
    out.ShareAll(other);
    EXPECT_EQ(out.GetName(), L"Im");
    EXPECT_EQ(out.GetUnit(), other.GetUnit());
    EXPECT_EQ(out.GetAbscissa(), other.GetAbscissa());
    EXPECT_EQ(out.GetComponent(0), std::vector<double>{9.0});

    // Owning data already: new characteristics change nothing.
    auto ch = root.FindPacket(0)->characteristics;
    root.SetOwnData(std::make_shared<SignalCharacteristicsTime>());
    EXPECT_EQ(root.FindPacket(0)->characteristics, ch);
    out.SetOwnData(nullptr);
    EXPECT_TRUE(out.OwnsData());
    EXPECT_EQ(typeid(*out.FindPacket(0)->characteristics), typeid(SignalCharacteristicsCommon));
    EXPECT_TRUE(out.GetComponent(0).empty());
}
