// Border curves of a frequency-response measurement: a lower and an upper
// border loaded from a text file of the project's "borders" folder into
// components 1 and 2 of the measurement's signal (component 0 holds the
// values), and the check of the values against them.
//
// File: a header line, then lines "x;lower;upper" (further fields ignored),
// x in the unit of the value step, strictly increasing in value positions.
// Between given points a border keeps its last value; before the first and
// after the last point there is none (-DBL_MAX and +DBL_MAX).
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "core/ret.h"

namespace k2210 {

class Signal;

class BorderCurves {
public:
    static constexpr std::int32_t kValues = 0;
    static constexpr std::int32_t kLower = 1;
    static constexpr std::int32_t kUpper = 2;

    // `packet` is not owned and must outlive the set.
    BorderCurves(std::vector<std::wstring> files, Signal* packet, double step, std::int32_t count);

    // The entry at the current index; empty when there is none.
    std::wstring CurrentFile() const;
    // The next file, after the last the first again.
    void Next();
    // The current file; `loaded` tells whether it loaded without error.
    Ret Load();
    // A given file; `loaded` is not changed.
    Ret LoadFile(const std::wstring& path);
    // 29 without a header line, 27 (with the line in GetErrorLine) for a line
    // without three numbers or with a position that does not increase or is
    // not finite, 25 when reading stopped before the end. The borders never
    // hold more than `count` points.
    Ret Parse(std::istream& input);
    // One bit per border point: set when the value lies within the borders (a
    // NaN counts as inside). Only points that the values and both borders have
    // are compared; the others count as inside. True when no point lies
    // outside, and always true before a successful load.
    bool Check(std::vector<bool>& inside) const;
    std::int32_t GetErrorLine() const { return errorLine_; }
    bool IsLoaded() const { return loaded_; }
    std::uint32_t GetIndex() const { return index_; }

private:
    Ret LoadPath(const std::wstring& path);

    std::vector<std::wstring> files_;
    Signal* packet_;
    double step_;
    std::int32_t count_;
    std::uint32_t index_ = 0;
    bool loaded_ = false;
    std::int32_t errorLine_ = 0;
};

}  // namespace k2210
