#include "measure/generator/generator_composite.h"

#include <sys/random.h>

#include <algorithm>
#include <cmath>

#include "core/json/json_helpers.h"
#include "core/units/amplitude.h"
#include "core/units/no_value.h"
#include "measure/generator/generator_factory.h"
#include "measure/generator/generator_json.h"
#include "platform/settings/generator_names.h"

namespace gn = names::generator;
using namespace generator_math;
using namespace generator_json;

// ----------------------------------------------------------------- operator

void GeneratorOperator::Prepare(double sampleRate, const Generator*) {
    for (const GeneratorPtr& c : children) c->Prepare(sampleRate, nullptr);
}

void GeneratorOperator::Save(Json::Value& d) const {
    write_type(d, TypeName());
    Json::Value list(Json::arrayValue);
    for (const GeneratorPtr& c : children) {
        Json::Value child(Json::objectValue);
        c->Save(child);
        list.append(std::move(child));
    }
    d[gn::kGenerators] = std::move(list);
}

void GeneratorOperator::Load(const Json::Value& d) {
    children.clear();
    for (const Json::Value& e : array_member(d, gn::kGenerators)) children.push_back(CreateGenerator(e));
}

double GeneratorSum::Next() {
    double v = 0.0;
    for (const GeneratorPtr& c : children) v += c->Next();
    return v;
}

const char* GeneratorSum::TypeName() const { return gn::kSum; }

double GeneratorMul::Next() {
    if (children.empty()) return 0.0;
    double v = 1.0;
    for (const GeneratorPtr& c : children) v *= c->Next();
    return v;
}

const char* GeneratorMul::TypeName() const { return gn::kMul; }

// ------------------------------------------------------------------ cascade

void GeneratorCascade::Prepare(double sampleRate, const Generator*) {
    for (const GeneratorPtr& c : children) c->Prepare(sampleRate, nullptr);
    rate_ = sampleRate > 0.0 ? sampleRate : 0.0;
    counts_.assign(children.size(), 0);
    for (std::size_t i = 0; i < children.size(); ++i)
        counts_[i] = std::max<std::int32_t>(0, round_to_int32((i < lengths.size() ? lengths[i] : 1) * rate_));
    index_ = 0;
    remaining_ = counts_.empty() ? 0 : counts_[0];
}

void GeneratorCascade::SelectSegment(std::size_t index) {
    index_ = index < counts_.size() ? index : 0;
    remaining_ = counts_.empty() ? 0 : counts_[index_];
}

double GeneratorCascade::Next() {
    if (counts_.empty() || rate_ <= 0.0) return 0.0;
    if (--remaining_ < 0) SelectSegment(index_ + 1);
    return children[index_]->Next();
}

void GeneratorCascade::Save(Json::Value& d) const {
    write_type(d, gn::kCascade);
    Json::Value list(Json::arrayValue);
    for (const GeneratorPtr& c : children) {
        Json::Value child(Json::objectValue);
        c->Save(child);
        list.append(std::move(child));
    }
    d[gn::kGenerators] = std::move(list);
    Json::Value l(Json::arrayValue);
    for (std::int32_t v : lengths) l.append(Json::Value(static_cast<Json::Int>(v)));
    d[gn::kLengths] = std::move(l);
}

void GeneratorCascade::Load(const Json::Value& d) {
    children.clear();
    for (const Json::Value& e : array_member(d, gn::kGenerators)) children.push_back(CreateGenerator(e));
    if (k2210::json_find_cstr(d, gn::kLengths)) {
        lengths.clear();
        for (const Json::Value& e : array_member(d, gn::kLengths)) {
            std::int32_t v = 0;
            k2210::json_to_int(e, v);
            lengths.push_back(v);
        }
    }
}

// ------------------------------------------------------------ variable sine

GeneratorVariableSine::GeneratorVariableSine()
    : amplitudeModulator(std::make_shared<GeneratorNul>()), frequencyModulator(std::make_shared<GeneratorNul>()) {}

void GeneratorVariableSine::Prepare(double sampleRate, const Generator* parent) {
    effectiveAmplitude_ = coefficient * amplitude;
    effectivePhase_ = phase;
    double f = frequency;
    if (parent) {
        const double pf = parent->Frequency();
        if (pf != 0.0) f = pf;
    }
    k2210::convert_ampl_phase_integration(effectiveAmplitude_, effectivePhase_, kTwoPi * f, integrations, false);
    // The step follows the frequency modulator sample by sample (Next).
    StartPeriod(sampleRate, start_angle(effectivePhase_), integrations != 0 && k2210::is_no_value(effectiveAmplitude_));
    rate_ = sampleRate;
    amplitudeModulator->Prepare(sampleRate, this);
    frequencyModulator->Prepare(sampleRate, this);
}

double GeneratorVariableSine::Next() {
    if (silent_) return 0.0;
    const double a = amplitudeModulator->Next();
    const double b = frequencyModulator->Next();
    const double s = std::sin(accumulator_);
    advance_angle(accumulator_, (b + frequency) * kTwoPi / rate_);
    return s * (a + effectiveAmplitude_);
}

void GeneratorVariableSine::Save(Json::Value& d) const {
    write_type(d, gn::kVariableSine);
    write_real(d, gn::kAmpl, amplitude);
    write_real(d, gn::kFreq, frequency);
    write_real(d, gn::kPhase, phase);
    Json::Value a(Json::objectValue), f(Json::objectValue);
    amplitudeModulator->Save(a);
    frequencyModulator->Save(f);
    d[gn::kAmplVariabilityGenerator] = std::move(a);
    d[gn::kFreqVariabilityGenerator] = std::move(f);
    write_int(d, gn::kIntegrations, integrations);
    write_real(d, gn::kCoef, coefficient);
}

void GeneratorVariableSine::Load(const Json::Value& d) {
    read_real(d, gn::kAmpl, amplitude);
    read_real(d, gn::kFreq, frequency);
    read_real(d, gn::kPhase, phase);
    amplitudeModulator = CreateGenerator(member(d, gn::kAmplVariabilityGenerator));
    frequencyModulator = CreateGenerator(member(d, gn::kFreqVariabilityGenerator));
    read_int(d, gn::kIntegrations, integrations);
    read_real(d, gn::kCoef, coefficient);
}

// -------------------------------------------------------------------- steps

void GeneratorSteps::Prepare(double sampleRate, const Generator*) {
    prepared_.clear();
    active_ = false;
    target_ = 0.0;
    const double rate = sampleRate > 0.0 ? sampleRate : 0.0;
    for (const Step& s : steps) {
        Segment g;
        g.count = std::max<std::int32_t>(0, round_to_int32(rate * s.length));
        g.endValue = s.endValue;
        if (g.count > 0) active_ = true;
        target_ = s.endValue;
        prepared_.push_back(g);
    }
    if (!(sampleRate > 0.0)) {
        active_ = false;
        current_ = 0.0;
        return;
    }
    if (active_) {
        current_ = 0.0;
        index_ = 0;
        StartSegment();
    } else {
        current_ = target_;
    }
}

void GeneratorSteps::StartSegment() {
    // Some step has a length (active), so the loop ends.
    while (prepared_[index_].count == 0) {
        current_ = prepared_[index_].endValue;
        index_ = index_ + 1 < prepared_.size() ? index_ + 1 : 0;
    }
    remaining_ = static_cast<std::uint32_t>(prepared_[index_].count);
    target_ = prepared_[index_].endValue;
    increment_ = (target_ - current_) / static_cast<double>(remaining_);
}

double GeneratorSteps::Next() {
    if (!active_) return current_;
    if (remaining_ == 0) {
        index_ = index_ + 1 < prepared_.size() ? index_ + 1 : 0;
        current_ = target_;
        StartSegment();
        --remaining_;
        return current_;
    }
    const double v = current_;
    current_ += increment_;
    --remaining_;
    return v;
}

void GeneratorSteps::Save(Json::Value& d) const {
    write_type(d, gn::kStepsType);
    Json::Value list(Json::arrayValue);
    for (const Step& s : steps) {
        Json::Value e(Json::objectValue);
        write_real(e, gn::kLength, s.length);
        write_real(e, gn::kEndValue, s.endValue);
        list.append(std::move(e));
    }
    d[gn::kStepsMember] = std::move(list);
}

void GeneratorSteps::Load(const Json::Value& d) {
    steps.clear();
    for (const Json::Value& e : array_member(d, gn::kStepsMember)) {
        Step s;
        read_real(e, gn::kLength, s.length);
        read_real(e, gn::kEndValue, s.endValue);
        steps.push_back(s);
    }
}

// -------------------------------------------------------------------- noise

double uniform_real(std::mt19937& engine) {
    const double x1 = static_cast<double>(engine());
    const double x2 = static_cast<double>(engine());
    return (x1 + x2 * 4294967296.0) / 18446744073709551616.0;
}

void NoiseBand::Prepare(double sampleRate, double fmin, double fmax) {
    highPass_.reset();
    lowPass_.reset();
    // A filter whose set-up fails is left out: it would run with gains its
    // coefficient file never set.
    if (fmin > 0.0) {
        highPass_ = std::make_unique<ChannelFilter>();
        if (!highPass_->InitHighpass(sampleRate, fmin, 0, 1.0, 1.0)) highPass_.reset();
    }
    if (fmax > 0.0 && sampleRate > fmax) {
        lowPass_ = std::make_unique<ChannelFilter>();
        if (!lowPass_->InitLowpass(sampleRate, fmax)) lowPass_.reset();
    }
}

double NoiseBand::Apply(double x) {
    if (highPass_) highPass_->Apply(&x, &x, 1);
    if (lowPass_) lowPass_->Apply(&x, &x, 1);
    return x;
}

void GeneratorUniformDist::Prepare(double sampleRate, const Generator*) {
    silent_ = !(sampleRate > 0.0);
    band_.Prepare(sampleRate, fmin, fmax);
}

double GeneratorUniformDist::Next() {
    if (silent_) return 0.0;
    const double x = (uniform_real(engine_) * (1.0 - (-1.0)) + (-1.0)) * amplitude;
    return band_.Apply(x);
}

void GeneratorUniformDist::Save(Json::Value& d) const {
    write_type(d, gn::kUniform);
    write_real(d, gn::kAmpl, amplitude);
    write_real(d, gn::kFmin, fmin);
    write_real(d, gn::kFmax, fmax);
}

void GeneratorUniformDist::Load(const Json::Value& d) {
    read_real(d, gn::kAmpl, amplitude);
    read_real(d, gn::kFmin, fmin);
    read_real(d, gn::kFmax, fmax);
}

namespace {
std::uint32_t system_seed() {
    std::uint32_t seed = 0;
    if (::getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) seed = std::random_device{}();
    return seed;
}
}  // namespace

GeneratorNormalDist::GeneratorNormalDist()
    : amplitudeModulator(std::make_shared<GeneratorNul>()), engine_(system_seed()) {}

double GeneratorNormalDist::Deviate() {
    if (hasCached_) {
        hasCached_ = false;
        return cached_;
    }
    for (;;) {
        const double y1 = 2.0 * uniform_real(engine_) - 1.0;
        const double y2 = 2.0 * uniform_real(engine_) - 1.0;
        const double s = y1 * y1 + y2 * y2;
        if (!(s < 1.0) || y1 == 0.0 || y2 == 0.0) continue;
        const double factor = std::sqrt(-2.0 * std::log(s) / s);
        cached_ = y2 * factor;
        hasCached_ = true;
        return y1 * factor;
    }
}

void GeneratorNormalDist::Prepare(double sampleRate, const Generator*) {
    silent_ = !(sampleRate > 0.0);
    band_.Prepare(sampleRate, fmin, fmax);
    amplitudeModulator->Prepare(sampleRate, nullptr);
}

double GeneratorNormalDist::Next() {
    if (silent_) return 0.0;
    const double m = amplitudeModulator->Next();
    const double x = (Deviate() * 1.0 + 0.0) * (amplitude + m);
    return band_.Apply(x);
}

void GeneratorNormalDist::Save(Json::Value& d) const {
    write_type(d, gn::kNormal);
    write_real(d, gn::kAmpl, amplitude);
    write_real(d, gn::kFmin, fmin);
    write_real(d, gn::kFmax, fmax);
    Json::Value a(Json::objectValue);
    amplitudeModulator->Save(a);
    d[gn::kAmplVariabilityGenerator] = std::move(a);
}

void GeneratorNormalDist::Load(const Json::Value& d) {
    read_real(d, gn::kAmpl, amplitude);
    read_real(d, gn::kFmin, fmin);
    read_real(d, gn::kFmax, fmax);
    amplitudeModulator = CreateGenerator(member(d, gn::kAmplVariabilityGenerator));
}
