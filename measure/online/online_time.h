// Time stamps of the online service: local time as FILETIME units and its
// text form in logs and answers.
#pragma once

#include <cstdint>
#include <string>

// Local time now as FILETIME units (the clock tests may replace).
std::uint64_t online_local_now();
// "%04d/%02d/%02d %02d:%02d:%02d.%03d" of a FILETIME value, no zone conversion.
std::string online_time_text(std::uint64_t t);
