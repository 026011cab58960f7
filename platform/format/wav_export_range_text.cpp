#include "platform/format/wav_export_range_text.h"

#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"

CString wav_export_range_text(std::int32_t mode, double value) {
    if (mode == 0 && value > 0) return format_value(value, 3, true, false, false, false);
    if (mode == 1) return k2210::recorder_texts().RangeMax;
    return k2210::recorder_texts().RangeAuto;
}
