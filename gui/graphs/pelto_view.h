// What the machine-condition (Pelto) graph and its result window show of a
// Pelto buffer: the result read out of the buffer's block, the seven condition
// icons (loaded once, recoloured with the scheme), the texts, zone, bar levels
// and shares of the graph (`PeltoView`) and the verdict text (`PeltoStatus`).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/num/condition_indicators.h"
#include "host/cstring.h"
#include "host/ui/types.h"

class MemBitmap;

namespace k2210 {
class DataBuffer;
class DataBufferHolder;
class DataBufferPelto;
class DataBufferPeltoVal;
class Unit;
}  // namespace k2210
struct PeltoSettings;

// One Pelto result as the views read it.
struct PeltoResult {
    bool present = false;
    k2210::PeltoIndicators indicators;  // values, levels and the four fault scores
    double baseScore = 0.0;             // the score no fault class is named after
    int zone = 0;                       // ISO 20816 zone 1..4, 0 for none
    float zoneLimit = 0.0f;             // in the base unit of value 2
    std::uint8_t isoClass = 0;
    double runningSpeed = 0.0;          // Hz
};

// The result of a Pelto (or Talon) buffer: present once the buffer holds a value. The block's
// first limit is the base score; the ISO zone, its crossed limit and the machine class come from
// the record header, where the processor copies them from its velocity part; the running speed
// is the reading's speed.
PeltoResult read_pelto_result(const k2210::DataBufferPeltoVal* buffer);

// Owns the Pelto module's measurement buffer.
class PeltoBufferHolder {
public:
    PeltoBufferHolder();
    ~PeltoBufferHolder();
    PeltoBufferHolder(const PeltoBufferHolder&) = delete;
    PeltoBufferHolder& operator=(const PeltoBufferHolder&) = delete;

    // A Pelto buffer for the module's channel and bands, parts synchronised, cleared.
    void Setup(const PeltoSettings& settings);
    void Clear();
    // The vector holds the buffer alone afterwards (nothing before Setup).
    void Buffers(std::vector<k2210::DataBuffer*>& out) const;
    k2210::DataBufferPelto* Get() const;

private:
    std::unique_ptr<k2210::DataBufferHolder> holder_;
};

// The seven icons of the Pelto graph, one store for the program.
class PeltoIconStore {
public:
    enum Icon { Machine, Bearing, Iso, Unbalance, Looseness, Misalignment, Other, kIcons };
    static PeltoIconStore& instance();
    // The icons of "pelto" in the bitmap folder; empty: the program's bitmap folder.
    explicit PeltoIconStore(std::wstring bitmapFolder = {});
    ~PeltoIconStore();

    // The icon, loading all seven on first use; null for one that did not load.
    MemBitmap* Get(Icon icon);
    MemBitmap* MachineIcon() { return Get(Machine); }
    MemBitmap* BearingIcon() { return Get(Bearing); }
    MemBitmap* IsoIcon() { return Get(Iso); }
    MemBitmap* UnbalanceIcon() { return Get(Unbalance); }
    MemBitmap* LoosenessIcon() { return Get(Looseness); }
    MemBitmap* MisalignmentIcon() { return Get(Misalignment); }
    MemBitmap* OtherIcon() { return Get(Other); }
    // Recolours the loaded icons when the colour differs from the last one.
    void SetColor(COLORREF colour);
    COLORREF Color() const { return colour_; }
    bool Loaded() const { return loaded_; }
    // Drops the icons; the next getter loads them again (tests, a changed skin).
    void Reset();
    // The files, in Icon order: "motor.bmp" ... in the folder "pelto" of the bitmap folder.
    std::array<std::wstring, kIcons> Files() const;

private:
    void Load();

    std::array<std::unique_ptr<MemBitmap>, kIcons> icons_;
    std::wstring folder_;
    bool loaded_ = false;
    COLORREF colour_ = 0;
};

class PeltoView {
public:
    void SetBuffer(const k2210::DataBufferPeltoVal* buffer) { buffer_ = buffer; }
    // What the values are stored in (value 1 in the bearing quantity, value 2 in velocity).
    void SetBaseUnits(const k2210::Unit* base1, const k2210::Unit* base2);
    // Factors and texts of the shown units; a null unit leaves its pair unchanged.
    void SetUnits(const k2210::Unit* u1, const k2210::Unit* u2);
    // A result copied out shown in place of the buffer's (pictures, a result held elsewhere).
    void SetResult(const PeltoResult& r) { override_ = r; useOverride_ = true; }

    CString Value1Text() const;
    CString Value2Text() const;
    CString LimitText() const;
    CString ClassText() const;
    int Zone() const;
    // Lit bars of machine, bearing, unbalance, misalignment, looseness and other.
    std::array<int, 6> Levels() const;
    // Unbalance, misalignment, looseness and other in per cent.
    std::array<double, 4> Shares() const;

    double Factor1() const { return factor1_; }
    double Factor2() const { return factor2_; }
    const CString& UnitText1() const { return unit1_; }
    const CString& UnitText2() const { return unit2_; }

private:
    PeltoResult Result() const;

    const k2210::DataBufferPeltoVal* buffer_ = nullptr;
    const k2210::Unit* base1_ = nullptr;
    const k2210::Unit* base2_ = nullptr;
    double factor1_ = 1.0;
    double factor2_ = 1.0;
    CString unit1_;
    CString unit2_;
    PeltoResult override_;
    bool useOverride_ = false;
};

class PeltoStatus {
public:
    void SetBuffer(const k2210::DataBufferPeltoVal* buffer) { buffer_ = buffer; }
    void SetResult(const PeltoResult& r) { override_ = r; useOverride_ = true; }
    // The condition, then the cause and the bearing finding on lines of their own.
    CString StatusText() const;
    double RunningSpeed() const;

private:
    PeltoResult Result() const;

    const k2210::DataBufferPeltoVal* buffer_ = nullptr;
    PeltoResult override_;
    bool useOverride_ = false;
};

// The upper frequency of the result window's spectrum for a running speed: 800 Hz halved while the
// half is still above 5 x f; 0 (leave the range) without a speed.
double pelto_spectrum_range(double runningSpeed);
