#include "core/params/manual_entry_param.h"

#include "core/params/meas_param_texts.h"

namespace k2210 {

namespace {
constexpr QM7_Subtype kManual = 1000;
constexpr QM7_Subtype kMeasured = 0;
}  // namespace

ParamDstManualEntry::ParamDstManualEntry(QM7_Subtype* destination, Hook onChanged)
    : ParamDstTemplate<QM7_Subtype>(destination) {
    if (onChanged) AddListener(std::move(onChanged));
}

CString ParamDstManualEntry::GetName() const { return meas_param_texts::ManualEntry().Current(); }

void ParamDstManualEntry::Check(const QM7_Subtype& value) const {
    if (value != kManual && value != kMeasured) throw Exceptions::InvalidValue(this);
}

VariableList ParamDstManualEntry::GetAllowedValues() const {
    const QM7_Subtype values[] = {kManual, kMeasured};
    return MakeChoiceList(std::begin(values), std::end(values), false);
}

CString ParamDstManualEntry::ValueToText(const QM7_Subtype& value) const {
    const TranslatableText& text = value == kManual ? param_texts::Yes() : param_texts::No();
    return translated ? text.Current() : text.Default();
}

}  // namespace k2210
