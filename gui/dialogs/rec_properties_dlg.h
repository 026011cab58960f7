// RecPropertiesDlg: the properties of one recording shown read only on the
// parameter-list screen: sampling frequency and frequency range in the
// frequency unit, start date and time in the date format, length, the
// recorded AC and DC inputs with their sensors, the speed input and lost
// triggers. Nothing is edited and nothing is returned; any closing key ends
// the view.
//
// An empty recording shows "No Data".
#pragma once

#include <cstdint>
#include <string>

#include "core/datafile/raw_record.h"
#include "gui/framework/param_list_screen.h"

class RecPropertiesDlg : public ModalParamDlg {
public:
    static constexpr unsigned kRowId = 999;

    // Switches to the view-only mode; the setup is copied when one is given.
    // length in 100-ns units; triggersLost non-zero when the recording lost triggers.
    void SetData(const k2210::raw::RecordingSetup* setup, std::uint64_t length, std::uint8_t triggersLost);

    void BuildRows() override;

private:
    void AddInfoRow(const CString& caption, const CString& value, const CString& unitText = CString());

    k2210::raw::RecordingSetup setup_;
    std::uint64_t length_ = 0;
    std::uint8_t triggersLost_ = 0;
};

// The frequency range of a sampling frequency (12 for 32 Hz up to 90000 for
// 196608 Hz, 0 above).
int recording_frequency_range(std::int32_t samplingHz);
// The start time's date and time as the dialog shows them in the configured
// date format ("12:15:00a.m." in the 12-hour form); "???" for a time beyond
// the calendar.
CString recording_date_text(const FILETIME& start);
CString recording_time_text(const FILETIME& start);

// The owners: the recorder project `name` of the folder `dir`, or the WAV
// file `name` of the wav folder, opened and shown. False when it does not
// open (the WAV reader has shown why).
bool show_recorder_properties(const std::wstring& dir, const std::wstring& name);
bool show_wav_properties(const std::wstring& name);
