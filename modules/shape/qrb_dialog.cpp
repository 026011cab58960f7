#include "modules/shape/qrb_dialog.h"

#include <algorithm>
#include <cwchar>
#include <ios>

#include "core/text/text_conversions.h"
#include "measure/instrument/unit_cache.h"
#include "platform/format/enum_text.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"

namespace qrb {

namespace {

// The data types the model view can animate, in the order the list offers them.
constexpr std::int32_t kAnimatedTypes[] = {10, 9, 11};
constexpr std::int32_t kFrequencyResponse = 11;

CString precision3(double v) { return format_value(v, 3, true, false, false, false); }

}  // namespace

CString QrbDialog::Title() { return k2210::qrb_texts().QRBSettings; }

void QrbDialog::Init(const QrbHeader& projectHeader, const k2210::MeasRecord& record, const k2210::MeasLimits* limits,
                     bool skipBoardRefresh) {
    header = projectHeader;
    CGraphDialog::Init(record, limits, false, false, false, skipBoardRefresh);
}

void QrbDialog::BuildRows() {
    CGraphDialog::BuildRows();
    // The scale is a share of the model radius: shown and kept within 0 to 1 from here on.
    if (header.vibrationScale > 1.0) header.vibrationScale = 1.0;
    else if (!(header.vibrationScale >= 0.0)) header.vibrationScale = 0.0;
    const k2210::QRBTexts& t = k2210::qrb_texts();
    if (Committed().definition.type == kFrequencyResponse) {
        CString reference;
        reference.Format(L"%u", header.referenceDirection);
        AddValueRow(t.Reference, reference, kReferenceRow, &header.referenceDirection);
        CString label;
        label.Format(L"%s [%s]", t.Freq.GetString(), speed_unit_name().c_str());
        AddValueRow(label, precision3(header.frequency * speed_unit_factor()), kFrequencyRow, &header.frequency);
    }
    AddValueRow(t.VibrationScale, precision3(header.vibrationScale), kVibrationScaleRow, &header.vibrationScale);
}

void QrbDialog::BuildSubmenu(unsigned rowId) {
    if (rowId != 1 || !submenu) {
        CGraphDialog::BuildSubmenu(rowId);
        return;
    }
    for (std::int32_t code : kAnimatedTypes) {
        CString name;
        format_data_type_name_into(name, &code);
        AddSubmenuValue(name, code);
    }
}

void QrbDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    switch (rowId) {
        case kReferenceRow: {
            const long long n = std::wcstoll(text.GetString(), nullptr, 10);
            header.referenceDirection = n <= 0 ? 0u : static_cast<std::uint32_t>(std::min(n, 2147483647LL));
            return;
        }
        case kFrequencyRow:
        case kVibrationScaleRow: {
            double v = 0.0;
            try {
                v = k2210::parse_double(text);
            } catch (const std::ios_base::failure&) {
                noChange = true;  // not a number: the value stays
                return;
            }
            if (rowId == kVibrationScaleRow) header.vibrationScale = v;
            else header.frequency = v / speed_unit_factor();
            return;
        }
        default: CGraphDialog::ApplyEditedValue(text, rowId);
    }
}

bool QrbDialog::HasDirectEdit(unsigned rowId) {
    if (rowId == kReferenceRow || rowId == kFrequencyRow || rowId == kVibrationScaleRow) return true;
    return CGraphDialog::HasDirectEdit(rowId);
}

}  // namespace qrb
