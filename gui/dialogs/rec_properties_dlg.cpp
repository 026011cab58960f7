#include "gui/dialogs/rec_properties_dlg.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/num/freq_range.h"
#include "platform/files/record_wav.h"
#include "platform/format/channel_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "project/recorder/project_recorder.h"

namespace {

CString five_digits(double x) { return format_value(x, 5, true, true, false, false); }

// False for a time no calendar holds (a damaged setup's start time).
bool calendar(const FILETIME& t, SYSTEMTIME& st) {
    st = SYSTEMTIME{};
    return FileTimeToSystemTime(&t, &st) != FALSE;
}

std::uint64_t ticks(const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

int recording_frequency_range(std::int32_t samplingHz) {
    std::size_t count = 0;
    const k2210::FreqRangeRow* rows = k2210::freq_range_table(&count);
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].fs >= samplingHz) return static_cast<int>(rows[i].fmax);
    return 0;
}

CString recording_date_text(const FILETIME& start) {
    SYSTEMTIME st;
    if (!calendar(start, st)) return L"???";
    const int year = st.wYear < 100 ? st.wYear + 2000 : st.wYear;
    CString s;
    switch (format_settings::date_format()) {
        case 1: s.Format(L"%04d/%02d/%02d", year, st.wMonth, st.wDay); break;
        case 2: s.Format(L"%02d/%02d/%04d", st.wMonth, st.wDay, year); break;
        default: s.Format(L"%02d.%02d.%04d", st.wDay, st.wMonth, year); break;
    }
    return s;
}

CString recording_time_text(const FILETIME& start) {
    SYSTEMTIME st;
    if (!calendar(start, st)) return L"???";
    CString s;
    if (format_settings::date_format() != 2) {
        s.Format(L"%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
    } else if (st.wHour < 12) {
        s.Format(L"%02d:%02d:%02da.m.", st.wHour == 0 ? 12 : st.wHour, st.wMinute, st.wSecond);
    } else {
        s.Format(L"%02d:%02d:%02dp.m.", st.wHour > 12 ? st.wHour - 12 : st.wHour, st.wMinute, st.wSecond);
    }
    return s;
}

void RecPropertiesDlg::SetData(const k2210::raw::RecordingSetup* setup, std::uint64_t length,
                               std::uint8_t triggersLost) {
    readOnly = true;
    if (setup != nullptr) setup_ = *setup;
    length_ = length;
    triggersLost_ = triggersLost;
}

void RecPropertiesDlg::AddInfoRow(const CString& caption, const CString& value, const CString& unitText) {
    AddRow(caption, value, kRowId, nullptr, nullptr, 0, L"", unitText, 0, true, L"", L"", {});
}

void RecPropertiesDlg::BuildRows() {
    const k2210::RecordDlgTexts& t = k2210::record_dlg_texts();
    const k2210::CommonTexts& c = k2210::common_texts();
    if (length_ == 0) {
        AddInfoRow(t.NoData, L"");
        return;
    }
    // A damaged setup's rate beyond the int range shows as the range's end (and no frequency range).
    const std::int32_t fs = static_cast<std::int32_t>(std::min<std::uint32_t>(setup_.format.rate, INT32_MAX));
    const int range = recording_frequency_range(fs);
    CString caption, rangeText;
    caption.Format(L"%s [%s]", k2210::meas_dlg_texts().SamplingFreq.GetString(),
                   format_settings::frequency_symbol().GetString());
    rangeText.Format(L"%s=%s%s", t.FrequencyRange.GetString(), format_int_frequency(&range).GetString(),
                     format_settings::frequency_symbol().GetString());
    AddInfoRow(caption, format_int_frequency(&fs), rangeText);

    FILETIME start;
    start.dwLowDateTime = static_cast<DWORD>(setup_.startTime & 0xffffffffu);
    start.dwHighDateTime = static_cast<DWORD>(setup_.startTime >> 32);
    if (ticks(start) != 0) {
        AddInfoRow(t.Date, recording_date_text(start));
        AddInfoRow(t.Time, recording_time_text(start));
    }

    const std::uint64_t seconds = length_ / 10000000u;
    CString length;
    length.Format(L"%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    AddInfoRow(t.Length, length);

    const int board = static_cast<int>(setup_.format.group);
    for (int i = 0; i < 4; ++i) {
        CString value = c.off;
        if (setup_.GetAcFlag(i)) {
            const k2210::Sensor& s = setup_.sensors[i];
            value.Format(L"%s/%s [mV / %s]", c.on.GetString(), five_digits(s.sensitivity).GetString(),
                         format_unit_name(s.GetUnit()).GetString());
        }
        AddInfoRow(format_ac_channel_label(i, board), value);
    }
    for (int i = 0; i < 4; ++i) {
        CString value = c.off;
        if (setup_.GetDcFlag(i)) {
            const k2210::DcSensor& s = setup_.dcSensors[i];
            value.Format(L"%s/%s [mV / %s], %s [mV]", c.on.GetString(), five_digits(s.sensitivity).GetString(),
                         format_unit_name(s.unit).GetString(), five_digits(s.offset).GetString());
        }
        AddInfoRow(format_dc_channel_label(i, board), value);
    }
    AddInfoRow(c.Speed, setup_.HasExtraChannel() ? c.on : c.off);
    if (triggersLost_ != 0) AddInfoRow(t.TrigsLost, L"");
}

bool show_recorder_properties(const std::wstring& dir, const std::wstring& name) {
    k2210::ProjectRecorder project;
    if (project.Open(dir, name) != k2210::NoError) return false;
    RecPropertiesDlg dlg;
    dlg.SetData(&project.format.setup, project.GetTotalDuration(), 0);
    dlg.RunModal(true);
    project.Close();
    return true;
}

bool show_wav_properties(const std::wstring& name) {
    const std::shared_ptr<RecordWav> wav = open_wav_record(name);
    if (!wav) return false;
    RecPropertiesDlg dlg;
    dlg.SetData(&wav->PlaybackSetup(), wav->GetDuration(), 0);
    dlg.RunModal(true);
    return true;
}
