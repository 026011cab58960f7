// The abscissa of a result described point by point: how many points, which
// are valid, each point's value and label, and the axis symbol and unit. The
// measurement CSV export writes one row or column per point from them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/cstring.h"

namespace k2210 {
class DataBuffer;
}

class AxeNotes {
public:
    AxeNotes(std::uint32_t count, const wchar_t* symbol, const wchar_t* unit)
        : count(count), symbol(symbol), unit(unit) {}
    virtual ~AxeNotes() = default;
    virtual bool IsValid(std::uint32_t i) const { return i < count; }
    virtual double Value(std::uint32_t i) const = 0;
    virtual CString Label(std::uint32_t i) const = 0;

    std::uint32_t count;
    CString symbol;
    CString unit;
};

// Evenly spaced points (time, frequency, quefrency): start + i * step,
// labelled with six significant digits.
class AxeNotesCommon : public AxeNotes {
public:
    AxeNotesCommon(std::uint32_t count, const wchar_t* symbol, const wchar_t* unit, double start, double step)
        : AxeNotes(count, symbol, unit), start(start), step(step) {}
    double Value(std::uint32_t i) const override { return start + i * step; }
    CString Label(std::uint32_t i) const override;

    double start;
    double step;
};

// Octave bands: the band centres at the octave measurement's rate, labelled
// with their nominal mid-band values.
class AxeNotesOctave : public AxeNotes {
public:
    AxeNotesOctave(std::uint32_t count, int fraction, int rate);
    double Value(std::uint32_t i) const override { return i < centres.size() ? centres[i] : 0.0; }
    CString Label(std::uint32_t i) const override;

    int fraction;
    std::vector<double> centres;
};

// Orders 0 .. count - 1; point 0 is the half order, valid only when shown.
class AxeNotesOrda : public AxeNotes {
public:
    AxeNotesOrda(std::uint32_t count, bool halfOrder) : AxeNotes(count, L"n", L""), halfOrder(halfOrder) {}
    bool IsValid(std::uint32_t i) const override { return i < count && (i > 0 || halfOrder); }
    double Value(std::uint32_t i) const override { return i; }
    CString Label(std::uint32_t i) const override;

    bool halfOrder;
};

// The notes of a buffer's abscissa by its kind (time, frequency, orders,
// octave bands, quefrency; any other kind: plain points without symbol).
std::unique_ptr<AxeNotes> CreateAxeNotes(const k2210::DataBuffer& buffer);
