#include "core/signal/signal.h"

#include <algorithm>

namespace k2210 {

namespace {

// The shared default characteristics never read their owner; they are not
// told one, so networks guarded by different locks never write to them.
void attach(const std::shared_ptr<SignalCharacteristics>& ch, SignalPacket* packet) {
    if (ch != default_characteristics()) ch->owner = packet;
}

const std::shared_ptr<SignalPacket>& default_packet() {
    static const std::shared_ptr<SignalPacket> packet =
        std::make_shared<SignalPacket>(0, default_characteristics());
    return packet;
}

// Link chains are short; the bound only stops a chain that was made into a loop.
constexpr int kMaxLinkSteps = 4096;

}  // namespace

bool SignalTransform::NeedsUpdate(std::int32_t id) const {
    auto it = done.find(id);
    return it == done.end() || !it->second;
}

bool SignalTransform::NothingDone() const {
    return std::none_of(done.begin(), done.end(), [](const auto& e) { return e.second; });
}

SignalPacket::SignalPacket(std::int32_t componentId, std::shared_ptr<SignalCharacteristics> ch)
    : id(componentId), characteristics(ch ? std::move(ch) : default_characteristics()) {
    attach(characteristics, this);
}

SignalPacket::~SignalPacket() {
    if (characteristics && characteristics->owner == this) characteristics->owner = nullptr;
}

void SignalPacket::SetCharacteristics(std::shared_ptr<SignalCharacteristics> ch) {
    if (!ch) ch = default_characteristics();
    attach(ch, this);
    if (characteristics && characteristics != ch && characteristics->owner == this) characteristics->owner = nullptr;
    characteristics = std::move(ch);
}

Signal::Signal(const std::wstring& name, std::shared_ptr<SignalCharacteristics> characteristics,
               SignalTransform* producer)
    : name_(name), unit_(default_signal_unit()), abscissa_(default_abscissa()), producer_(producer) {
    packets_.emplace(0, std::make_shared<SignalPacket>(0, std::move(characteristics)));
}

Signal::Signal(Signal& source, SignalTransform* producer)
    : nameLink_(&source), dataLink_(&source), unitLink_(&source), abscissaLink_(&source), producer_(producer) {
    source.AddConsumer(*this);
}

Signal::Signal(Signal& source1, Signal& source2, SignalTransform* producer) : Signal(source1, producer) {
    source2.AddConsumer(*this);
}

const Signal& Signal::Follow(Signal* Signal::*link) const {
    const Signal* s = this;
    for (int i = 0; i < kMaxLinkSteps && s->*link != nullptr && s->*link != s; ++i) s = s->*link;
    return *s;
}

Signal& Signal::Follow(Signal* Signal::*link) {
    return const_cast<Signal&>(static_cast<const Signal*>(this)->Follow(link));
}

const std::vector<double>& Signal::GetComponent(std::int32_t id) const {
    const Signal& s = Follow(&Signal::dataLink_);
    return s.FindPacket(id)->values;
}

const double* Signal::GetComponentData(std::int32_t id) const {
    const std::vector<double>& v = GetComponent(id);
    return v.empty() ? nullptr : v.data();
}

std::shared_ptr<SignalCharacteristics> Signal::GetCharacteristics(std::int32_t id) {
    return Follow(&Signal::dataLink_).GetOrCreatePacket(id)->characteristics;
}

const std::shared_ptr<SignalUnit>& Signal::GetUnit() const {
    const Signal& s = Follow(&Signal::unitLink_);
    return s.unit_ ? s.unit_ : default_signal_unit();
}

const std::shared_ptr<SignalAbscissa>& Signal::GetAbscissa() const {
    const Signal& s = Follow(&Signal::abscissaLink_);
    return s.abscissa_ ? s.abscissa_ : default_abscissa();
}

const Signal& Signal::GetNameOwner() const { return Follow(&Signal::nameLink_); }

const std::shared_ptr<SignalPacket>& Signal::FindPacket(std::int32_t id) const {
    auto it = packets_.find(id);
    return it != packets_.end() ? it->second : default_packet();
}

const std::shared_ptr<SignalPacket>& Signal::GetOrCreatePacket(std::int32_t id) {
    auto it = packets_.find(id);
    if (it != packets_.end()) return it->second;
    auto first = packets_.find(0);
    std::shared_ptr<SignalCharacteristics> ch =
        (id == 0 || first == packets_.end()) ? default_characteristics() : first->second->characteristics->CreateEmpty();
    return packets_.emplace(id, std::make_shared<SignalPacket>(id, std::move(ch))).first->second;
}

std::vector<double>& Signal::PrepareComponentVector(std::int32_t id) {
    InvalidateComponent(id);
    if (producer_ != nullptr) producer_->MarkDone(id);
    dataLink_ = nullptr;
    return GetOrCreatePacket(id)->values;
}

double* Signal::PrepareComponent(std::size_t count, std::int32_t id) {
    std::vector<double>& v = PrepareComponentVector(id);
    v.resize(count);
    return v.data();
}

double* Signal::PrepareComponentZeroed(std::size_t count, std::int32_t id) {
    std::vector<double>& v = PrepareComponentVector(id);
    v.assign(count, 0.0);
    return v.data();
}

std::vector<double>& Signal::GetWritableComponent(std::int32_t id) {
    dataLink_ = nullptr;
    return GetOrCreatePacket(id)->values;
}

void Signal::MarkComponentDone(std::int32_t id) {
    if (producer_ != nullptr) producer_->MarkDone(id);
}

Signal& Signal::Update(std::int32_t id) {
    if (producer_ != nullptr) {
        producer_->UpdateAttributes();
        producer_->UpdateComponent(id);
    }
    return *this;
}

Signal& Signal::UpdateAttributes() {
    if (producer_ != nullptr) producer_->UpdateAttributes();
    return *this;
}

void Signal::SetName(const std::wstring& name) {
    nameLink_ = nullptr;
    if (&name != &name_) name_ = name;
}

void Signal::SetUnit(const std::shared_ptr<SignalUnit>& unit) {
    if (unitLink_ == nullptr && unit_ && unit && unit->IsEqual(*unit_)) return;
    unitLink_ = nullptr;
    unit_ = unit;
    InvalidateAll();
    ResetPeakHold();
}

void Signal::SetAbscissa(const std::shared_ptr<SignalAbscissa>& abscissa) {
    if (abscissaLink_ == nullptr && abscissa_ && abscissa_->IsSame(abscissa.get())) return;
    abscissaLink_ = nullptr;
    abscissa_ = abscissa;
    InvalidateAll();
}

void Signal::SetOwnData(std::shared_ptr<SignalCharacteristics> ch) {
    if (OwnsData()) return;
    if (!ch) ch = Follow(&Signal::dataLink_).GetCharacteristics(0)->CreateEmpty();
    for (auto& [id, packet] : packets_) packet->SetCharacteristics(id == 0 ? ch : ch->CreateEmpty());
    if (packets_.find(0) == packets_.end()) packets_.emplace(0, std::make_shared<SignalPacket>(0, ch));
    dataLink_ = nullptr;
    InvalidateData();
}

void Signal::ShareData(Signal& s) {
    if (dataLink_ == &s) return;
    dataLink_ = &s;
    InvalidateData();
}

void Signal::ShareUnit(Signal& s) {
    if (unitLink_ == &s) return;
    unitLink_ = &s;
    InvalidateAll();
    ResetPeakHold();
}

void Signal::ShareAbscissa(Signal& s) {
    if (abscissaLink_ == &s) return;
    abscissaLink_ = &s;
    InvalidateAll();
}

void Signal::ShareAll(Signal& s) {
    nameLink_ = &s;
    ShareData(s);
    ShareUnit(s);
    ShareAbscissa(s);
}

void Signal::InvalidateAll() {
    if (producer_ != nullptr) {
        if (!producer_->valid) return;
        producer_->ResetState();
    }
    for (Signal* c : consumers_) c->InvalidateAll();
    for (auto& [id, packet] : packets_) packet->ResetPeak();
}

void Signal::InvalidateData() {
    if (producer_ != nullptr) {
        if (producer_->NothingDone()) return;
        producer_->ResetDone();
    }
    for (Signal* c : consumers_) c->InvalidateData();
    for (auto& [id, packet] : packets_) packet->ResetPeak();
}

void Signal::InvalidateComponent(std::int32_t id) {
    if (producer_ != nullptr) {
        if (producer_->NeedsUpdate(id)) return;
        producer_->ClearDone(id);
    }
    for (Signal* c : consumers_) c->InvalidateComponent(id);
    if (auto it = packets_.find(id); it != packets_.end()) it->second->ResetPeak();
}

void Signal::ResetPeakHold() {
    for (auto& [id, packet] : packets_) packet->ResetPeakHold();
    for (Signal* c : consumers_) c->ResetPeakHold();
}

}  // namespace k2210
