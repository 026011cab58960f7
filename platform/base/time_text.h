// Dates and times as text and back: time stamps, times of day, durations,
// and the hour of the 12-hour clock.
#pragma once

#include <cstdint>
#include <ostream>

#include "host/cstring.h"
#include "host/time.h"
#include "host/win_types.h"

// --- time stamps ("YYYY/MM/DD hh:mm:ss.mmm"; in streams "YYYY-MM-DD ...")

CString datetime_text(const SYSTEMTIME& t);
CString datetime_text_from_filetime(const FILETIME& t);
CString now_text();
CStringA datetime_text_a(const SYSTEMTIME& t);
CStringA datetime_text_a_from_filetime(const FILETIME& t);
CStringA now_text_a();
void write_filetime(std::ostream& out, const FILETIME& t);
void write_systime(std::ostream& out, const SYSTEMTIME& t);

std::uint32_t parse_time_text(const CString& text);
CString duration_text(std::uint32_t ms);

class TimeOfDay {
public:
    TimeOfDay() = default;
    explicit TimeOfDay(std::uint32_t ms) : ms_(ms) {}
    explicit TimeOfDay(const CString& text) : ms_(parse_time_text(text)) {}
    TimeOfDay(std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds, std::uint32_t ms)
        : ms_(hours * 3600000u + minutes * 60000u + seconds * 1000u + ms) {}

    std::uint32_t Milliseconds() const { return ms_; }
    std::uint32_t Seconds() const { return ms_ / 1000; }
    std::uint32_t Hours() const { return ms_ / 3600000; }
    std::uint32_t Minutes() const { return (ms_ % 3600000) / 60000; }
    std::uint32_t Secs() const { return (ms_ % 3600000 % 60000) / 1000; }
    CString Format(bool hide_zero_hours, bool hide_zero_seconds) const;

private:
    std::uint32_t ms_ = 0;
};

// --- the 12-hour clock

// A 12-hour clock hour (brought into 1..12 first) to the 24-hour hour.
void set_hour_from_12h(SYSTEMTIME& time, bool pm);
