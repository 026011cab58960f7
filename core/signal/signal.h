// A network of signals: root signals hold measured value vectors (packets)
// keyed by component id; derived signals are computed from them on demand by
// signal transforms and may link their name, data, unit or abscissa to
// another signal instead of owning it. Changes upstream mark derived data
// stale; the next read recomputes it. No locks: the owner of the network
// (a data buffer) guards every access, reading included.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/signal/signal_unit.h"

namespace k2210 {

class Signal;

// Computes the output signals it embeds; `valid` says the outputs'
// attributes are current, `done[id]` that component id of them is.
class SignalTransform {
public:
    SignalTransform() = default;
    SignalTransform(const SignalTransform&) = delete;
    SignalTransform& operator=(const SignalTransform&) = delete;
    virtual ~SignalTransform() = default;
    virtual void UpdateAttributes() = 0;
    virtual void UpdateComponent(std::int32_t id) = 0;

    void MarkDone(std::int32_t id) { valid = true; done[id] = true; }
    void ClearDone(std::int32_t id) { done[id] = false; }
    bool NeedsUpdate(std::int32_t id) const;
    bool NothingDone() const;
    bool IsStale() const { return !valid; }
    void ResetState() { valid = false; done.clear(); }
    void ResetDone() { done.clear(); }

    bool valid = false;
    std::map<std::int32_t, bool> done;
};

class SignalPacket {
public:
    // Attaches the characteristics (null gets the shared default ones).
    SignalPacket(std::int32_t componentId, std::shared_ptr<SignalCharacteristics> ch);
    ~SignalPacket();
    SignalPacket(const SignalPacket&) = delete;
    SignalPacket& operator=(const SignalPacket&) = delete;

    void SetCharacteristics(std::shared_ptr<SignalCharacteristics> ch);
    void ResetPeak() { characteristics->ResetPeak(); }
    void ResetPeakHold() { characteristics->ResetPeakHold(); }

    std::int32_t id;
    std::vector<double> values;
    std::shared_ptr<SignalCharacteristics> characteristics;
};

class Signal {
public:
    // Root signal with its own packet 0.
    Signal(const std::wstring& name, std::shared_ptr<SignalCharacteristics> characteristics,
           SignalTransform* producer = nullptr);
    // Derived signals: every attribute linked to the (first) source; they
    // register as consumers of their sources.
    Signal(Signal& source, SignalTransform* producer);
    Signal(Signal& source1, Signal& source2, SignalTransform* producer);
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // --- reading
    // The values at the end of the data-link chain; empty when missing there (nothing is created).
    const std::vector<double>& GetComponent(std::int32_t id) const;
    // Null when the component has no value.
    const double* GetComponentData(std::int32_t id) const;
    std::shared_ptr<SignalCharacteristics> GetCharacteristics(std::int32_t id);
    const std::shared_ptr<SignalUnit>& GetUnit() const;
    const std::shared_ptr<SignalAbscissa>& GetAbscissa() const;
    const Signal& GetNameOwner() const;
    const std::wstring& GetName() const { return GetNameOwner().name_; }
    // The own packet (links not followed) or the static default packet.
    const std::shared_ptr<SignalPacket>& FindPacket(std::int32_t id) const;
    const std::shared_ptr<SignalPacket>& GetOrCreatePacket(std::int32_t id);

    // --- writing values
    double* PrepareComponent(std::size_t count, std::int32_t id);
    double* PrepareComponentZeroed(std::size_t count, std::int32_t id);
    std::vector<double>& PrepareComponentVector(std::int32_t id);
    std::vector<double>& GetWritableComponent(std::int32_t id);
    void MarkComponentDone(std::int32_t id);

    // --- bringing derived data up to date
    Signal& Update(std::int32_t id);
    Signal& UpdateAttributes();
    const std::vector<double>& GetUpdatedComponent(std::int32_t id) { return Update(id).GetComponent(id); }

    // --- attributes and links
    void SetName(const std::wstring& name);
    void SetUnit(const std::shared_ptr<SignalUnit>& unit);
    void SetAbscissa(const std::shared_ptr<SignalAbscissa>& abscissa);
    void SetOwnData(std::shared_ptr<SignalCharacteristics> characteristics);
    void ShareName(Signal& s) { nameLink_ = &s; }
    void ShareData(Signal& s);
    void ShareUnit(Signal& s);
    void ShareAbscissa(Signal& s);
    void ShareAll(Signal& s);

    // --- invalidation, passed on to consumers
    void InvalidateAll();
    void InvalidateData();
    void InvalidateComponent(std::int32_t id);
    void ResetPeakHold();

    // Registers `consumer` as computed from this signal.
    void AddConsumer(Signal& consumer) { consumers_.push_back(&consumer); }

    SignalTransform* GetProducer() const { return producer_; }
    const Signal* GetDataLink() const { return dataLink_; }
    const Signal* GetUnitLink() const { return unitLink_; }
    const Signal* GetAbscissaLink() const { return abscissaLink_; }
    const Signal* GetNameLink() const { return nameLink_; }
    bool OwnsData() const { return dataLink_ == nullptr || dataLink_ == this; }
    const std::map<std::int32_t, std::shared_ptr<SignalPacket>>& Packets() const { return packets_; }

private:
    const Signal& Follow(Signal* Signal::*link) const;
    Signal& Follow(Signal* Signal::*link);

    std::wstring name_;
    std::shared_ptr<SignalUnit> unit_;
    std::shared_ptr<SignalAbscissa> abscissa_;
    std::map<std::int32_t, std::shared_ptr<SignalPacket>> packets_;
    Signal* nameLink_ = nullptr;
    Signal* dataLink_ = nullptr;
    Signal* unitLink_ = nullptr;
    Signal* abscissaLink_ = nullptr;
    SignalTransform* producer_ = nullptr;
    std::vector<Signal*> consumers_;
};

}  // namespace k2210
