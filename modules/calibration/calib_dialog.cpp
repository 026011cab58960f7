#include "modules/calibration/calib_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/files/filesystem.h"
#include "core/io/stream.h"
#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/dialogs/file_open_dlg.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/channel_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"

namespace {

const wchar_t* const kSensitivityCaption = L"Sensor Sensitivity";

CString int_text(long long v) {
    CString s;
    s.Format(L"%lld", v);
    return s;
}

// "???" for a flag byte that is neither 0 nor 1.
CString yes_no(std::uint8_t flag) {
    return flag > 1 ? CString(L"???") : flag != 0 ? k2210::common_texts().yes : k2210::common_texts().no;
}
CString on_off(std::uint8_t flag) {
    return flag > 1 ? CString(L"???") : flag != 0 ? k2210::common_texts().on : k2210::common_texts().off;
}

CString view_text(std::int32_t view) {
    switch (view) {
        case 0: return L"amplitude";
        case 1: return L"frequency";
        default: return L"???";
    }
}

// "%d" of a corner truncated towards zero; one beyond the int range shows the range's end, a NaN
// of a damaged settings file "???".
CString corner_text(double hz) {
    if (std::isnan(hz)) return L"???";
    return int_text(static_cast<long long>(std::clamp(hz, -2147483648.0, 2147483647.0)));
}

std::uint32_t magnitude(std::int32_t v) {
    return v < 0 ? static_cast<std::uint32_t>(0) - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}

}  // namespace

void CalibDialog::SetData(const KpSettings& settings) { SetData(settings, app_settings().AcChannelCount()); }

void CalibDialog::SetData(const KpSettings& settings, int channelCount) {
    settings_ = settings;
    channelCount_ = std::clamp(channelCount, 0, 256);
}

bool CalibDialog::HasDirectEdit(unsigned rowId) {
    switch (rowId) {
        case kSensitivityRow:
        case kSensorUnitRow:
        case kMeasUnitRow:
        case kMeasCountRow:
        case kMeasLengthRow:
        case kSettlingLengthRow:
        case kHighpassRow:
        case kLowpassRow: return true;
        case kCsvPathRow:
            ChooseCsvFile();
            return false;  // the rows are rebuilt
        default: return false;
    }
}

void CalibDialog::BuildRows() {
    const k2210::CalibDlgTexts& t = k2210::calib_dlg_texts();
    KpDeviceSettings& m = settings_.meas;
    auto plain = [this](const CString& caption, const CString& value, unsigned id) {
        AddRow(caption, value, id, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
    };
    AddValueRow(L"View", view_text(settings_.qm7.view), kViewRow, &settings_.qm7.view);
    plain(kSensitivityCaption, format_value(m.sensor.sensitivity, 4, true, true, false, false), kSensitivityRow);
    plain(L"Sensor Unit", m.sensor.unit, kSensorUnitRow);
    plain(L"Meas Unit", settings_.output.unit, kMeasUnitRow);
    AddValueRow(t.Channel, format_channel_number(&m.board.channel, 1), kChannelRow, &m.board.channel);
    CString sampling;
    sampling.Format(L"%s [%s]", k2210::meas_dlg_texts().SamplingFreq.GetString(),
                    format_settings::frequency_symbol().GetString());
    AddValueRow(sampling, format_int_frequency(&m.board.fsc), kSamplingRow, &m.board.fsc);
    AddValueRow(L"ICP", on_off(m.board.icp), kIcpRow, &m.board.icp);
    AddValueRow(L"Turn off hp", yes_no(m.board.turnOffHipass), kTurnOffHpRow, &m.board.turnOffHipass);
    AddValueRow(t.SettlingNS, int_text(m.proc.settlingLen), kSettlingLengthRow, &m.proc.settlingLen);
    AddValueRow(L"Use Settling Hann", int_text(m.proc.useSettlingHann), kSettlingHannRow, &m.proc.useSettlingHann);
    AddValueRow(t.MeasNS, int_text(m.proc.measLen), kMeasLengthRow, &m.proc.measLen);
    AddValueRow(t.NumberOfMeasurements, int_text(m.proc.measCnt), kMeasCountRow, &m.proc.measCnt);
    AddValueRow(t.UseDcCanceler, yes_no(m.filters.useDcCanceler), kDcCancelerRow, &m.filters.useDcCanceler);
    AddValueRow(t.UseFIR, yes_no(m.filters.useFir), kFirRow, &m.filters.useFir);
    AddValueRow(t.Highpass, corner_text(m.filters.hp), kHighpassRow, &m.filters.hp);
    AddValueRow(t.Lowpass, corner_text(m.filters.lp), kLowpassRow, &m.filters.lp);
    AddValueRow(t.Envelope, yes_no(m.filters.useEnvelope), kEnvelopeRow, &m.filters.useEnvelope);
    AddValueRow(t.ExportToCsv, on_off(settings_.qm7.exportCsv), kExportCsvRow, &settings_.qm7.exportCsv);
    plain(t.CsvPath, FittedCsvPath(t.CsvPath), kCsvPathRow);
}

CString CalibDialog::FittedCsvPath(const CString& caption) {
    const CString& path = settings_.qm7.csvPath;
    const MyListBoxStyle& style = Style();
    if (style.listWidth <= 0 || path.IsEmpty()) return path;
    // Where the list draws the value: on the large display in the column after the widest
    // label (at least a quarter of the list) behind the selection marker, else right-aligned
    // after the row's own label.
    int left = 0;
    if (theme::displayType >= 2) {
        left = style.listWidth / 4;
        for (int i = 0; i < GetCount(); ++i)
            if (const MyListBoxCell* r = Row(i)) left = std::max(left, r->labelWidth);
        left += kListMarkerWidth;
    } else {
        left = measure_text_with_font(style.boldLabelFont, caption + L":").cx + theme::textMargin +
               theme::cellPadding + kListColumnGap;
    }
    const int width = style.listWidth - left - theme::textMargin - 2 * theme::cellPadding;
    return FileOpenDlg::FitPath(path, width, style.valueFont);
}

void CalibDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    const k2210::CommonTexts& c = k2210::common_texts();
    switch (rowId) {
        case kViewRow:
            for (std::int32_t v = 0; v < 2; ++v) AddSubmenuValue(view_text(v), v);
            return;
        case kChannelRow:
            for (int i = 0; i < channelCount_; ++i) {
                const auto index = static_cast<std::uint8_t>(i);
                AddSubmenuValue(format_channel_number(&index, 1), index);
            }
            return;
        case kSamplingRow:
            for (std::int32_t fs : {196608, 65536, 32768}) AddSubmenuValue(format_int_frequency(&fs), fs);
            return;
        case kSettlingHannRow:
            for (std::int32_t v = 0; v < 2; ++v) AddSubmenuValue(int_text(v), v);
            return;
        case kIcpRow:
        case kExportCsvRow:
            AddSubmenuValue(c.on, std::uint8_t{1});
            AddSubmenuValue(c.off, std::uint8_t{0});
            return;
        case kTurnOffHpRow:
        case kDcCancelerRow:
        case kFirRow:
        case kEnvelopeRow:
            AddSubmenuValue(c.yes, std::uint8_t{1});
            AddSubmenuValue(c.no, std::uint8_t{0});
            return;
        default: return;  // typed rows and the CSV path
    }
}

void CalibDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    KpDeviceSettings& m = settings_.meas;
    switch (rowId) {
        case kSensitivityRow: {
            // The sensitivity divides every reading: 0 and unreadable texts are refused.
            double v = 0.0;
            if (!dialog_numbers::read_typed_number(text, v) || v == 0.0) {
                show_invalid_value_box(kSensitivityCaption, text);
                return;
            }
            m.sensor.sensitivity = v;
            return;
        }
        case kSensorUnitRow: m.sensor.unit = text; return;
        case kMeasUnitRow: settings_.output.unit = text; return;
        case kMeasCountRow: m.proc.measCnt = magnitude(dialog_numbers::read_leading_int(text)); return;
        case kMeasLengthRow: m.proc.measLen = magnitude(dialog_numbers::read_leading_int(text)); return;
        case kSettlingLengthRow: {
            const std::uint32_t n = magnitude(dialog_numbers::read_leading_int(text));
            m.proc.settlingLen = static_cast<std::int32_t>(std::min<std::uint32_t>(n, INT32_MAX));
            return;
        }
        case kHighpassRow: m.filters.hp = std::fabs(dialog_numbers::read_number_or_zero(text)); return;
        case kLowpassRow: m.filters.lp = std::fabs(dialog_numbers::read_number_or_zero(text)); return;
        default: return;
    }
}

void CalibDialog::ChooseCsvFile() {
    const k2210::CalibDlgTexts& t = k2210::calib_dlg_texts();
    FileOpenDlg chooser(t.CsvPath, FileOpenDlg::CsvFilters(), settings_.qm7.csvPath.str(),
                        csvFolder.empty() ? app_paths().data_dir : csvFolder);
    if (chooser.RunModal() != 1 || chooser.GetPath().empty()) return;
    const std::wstring path = chooser.GetPath();
    settings_.qm7.csvPath = path.c_str();
    if (!k2210::is_file(path) || k2210::file_size(path) == 0) return;
    if (question_box(t.CsvPath, t.DeleteOldDataQuestion) != msg_flags::kYes) return;
    k2210::StreamFile file;
    if (!file.Create(path.c_str()))
        message_box(k2210::messages_texts().Error, t.DataCouldNotBeDeleted);
}
