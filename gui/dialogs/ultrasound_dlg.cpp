#include "gui/dialogs/ultrasound_dlg.h"

#include "gui/dialogs/dialog_number_helpers.h"
#include "platform/localisation/text_sections.h"

namespace {

CString int_text(std::int32_t v) {
    CString s;
    s.Format(L"%d", v);
    return s;
}

}  // namespace

void UltrasoundDlg::BuildRows() {
    const k2210::UltrasoundTexts& t = k2210::ultrasound_texts();
    AddValueRow(t.ScaleMin, int_text(settings_.dbMin), kScaleMinRow, &settings_.dbMin);
    AddValueRow(t.ScaleMax, int_text(settings_.dbMax), kScaleMaxRow, &settings_.dbMax);
}

void UltrasoundDlg::ApplyEditedValue(const CString& text, unsigned rowId) {
    // Taken as typed: letters give 0 and the minimum may exceed the maximum.
    if (rowId == kScaleMinRow) settings_.dbMin = dialog_numbers::read_leading_int(text);
    if (rowId == kScaleMaxRow) settings_.dbMax = dialog_numbers::read_leading_int(text);
}
