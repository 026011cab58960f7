// The linear conversion between two units with the failure text the dialogs
// and reports show, and the unit label of graphs and lists.
#pragma once

#include "core/units/unit.h"
#include "host/cstring.h"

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
