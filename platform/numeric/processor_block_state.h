// Small value helpers of the analysis, the processors, the graphs and the
// dialogs: the conversion between two units with its user-facing failure,
// integer helpers for pixels and trigger positions, the trigger state of a
// data processor, the min/max envelope reduction and a few more.
#pragma once

#include <complex>
#include <vector>

#include "core/units/unit.h"
#include "host/cstring.h"
#include "host/time.h"
#include "host/win_types.h"

class UnitConversion {
public:
    // Scale and offset from the unit table. Units that do not convert give
    // the identity when tolerant, else a utils::UtilsError naming both symbols.
    UnitConversion(const k2210::Unit& source, const k2210::Unit& target, bool tolerant);
    // A local conversion: scale and offset only.
    UnitConversion(double scale, double offset);

    double Apply(double value) const { return scale_ * value + offset_; }
    double Inverse(double value) const { return (value - offset_) / scale_; }
    bool ChangesValues() const { return scale_ != 1.0 || offset_ != 0.0; }
    // The target's symbol ("-" without one; a space before a leading digit),
    // made on first use.
    const CString& TargetLabel();

    double Scale() const { return scale_; }
    double Offset() const { return offset_; }
    const k2210::Unit& Source() const { return source_; }
    const k2210::Unit& Target() const { return target_; }

private:
    double scale_ = 1.0;
    double offset_ = 0.0;
    k2210::Unit source_;
    k2210::Unit target_;
    CString target_label_;
};

// The symbol of a unit as labels show it: "-" for none or an empty symbol, a
// space before a symbol that begins with a digit.
CString unit_label(const k2210::Unit* unit);

// Rounded half away from zero into -10000..10000 (a pixel coordinate); a
// value that is not a number gives 0.
int clamp_round(double value);
// percent x length / 100, at most length - 1; 0 for percent <= 0 or length 0.
int percent_of_length(int percent, int length);
// The same for a positive percent, its negation for a negative one.
int signed_percent_of_length(int percent, int length);

// Trigger state of a data processor, with an optional delay in blocks.
struct TriggerDelayState {
    BYTE value = 0;
    BYTE initial = 0;
    BYTE delay_pending = 0;
    BYTE delaying = 0;
    int count = 0;
    int delay = 0;

    // A negative percent (of the block length) sets a delay.
    bool Init(BYTE initial_value, int delay_percent, int block_length);
    // Once per block, with the block's trigger byte (null: no trigger).
    BYTE Update(const BYTE* trigger);
    BYTE Reset();
    BYTE Initial() const { return initial; }
    BYTE Value() const { return value; }
};

// Copies the source into the target when it is not 0.
void latch_if_set(BYTE& target, BYTE source);
// Hooks the processors call in their block loop; they do nothing.
void trace_stub();
void trace_stub(const void* object);

// For every 2 x n samples, their minimum and maximum in order of occurrence.
class MinMaxPair {
public:
    void Start(int factor);
    // True when a group is complete; First and Second then hold its extremes.
    bool Add(double sample);
    double First() const { return first_; }
    double Second() const { return second_; }

private:
    int group_ = 2;
    int count_ = 0;
    int min_index_ = 0;
    int max_index_ = 0;
    double min_ = 0.0;
    double max_ = 0.0;
    double first_ = 0.0;
    double second_ = 0.0;
};

// The largest modulus; 0 for none.
double largest_magnitude(const std::vector<std::complex<double>>& values);
// A 12-hour clock hour (brought into 1..12 first) to the 24-hour hour.
void set_hour_from_12h(SYSTEMTIME& time, bool pm);
