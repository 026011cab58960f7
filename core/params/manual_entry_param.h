// Whether a value definition is entered by hand (subtype 1000) or measured
// (subtype 0).
#pragma once

#include <cstdint>

#include "core/params/typed_params.h"

namespace k2210 {

// The subtype field of a measurement definition.
using QM7_Subtype = std::int32_t;

class ParamDstManualEntry : public ParamDstTemplate<QM7_Subtype> {
public:
    // `onChanged` runs after a new subtype was stored (the set rebuilds itself).
    ParamDstManualEntry(QM7_Subtype* destination, Hook onChanged);

    CString GetName() const override;
    QM7_Subtype GetDefault() const override { return 0; }
    void Check(const QM7_Subtype& value) const override;
    VariableList GetAllowedValues() const override;
    CString ValueToText(const QM7_Subtype& value) const override;
    // A subtype is only chosen from the list.
    QM7_Subtype TextToValue(const CString&) const override { throw Exceptions::InvalidText(this); }
};

}  // namespace k2210
