// User texts of status and error codes: the one-line summary of a
// measurement run's status and the bearing database's error texts, both from
// the current language's text sections.
#pragma once

#include <vector>

#include "host/cstring.h"
#include "host/win_types.h"

// For 0..8 the text of the bearing database's error entry "E1".."E9" (entry
// code + 1, counted from 1), otherwise the text of code 0 ("E1").
CString bearing_db_error_text(int code);

// The status of a measurement run: the OR of every flag added, and the
// channels (0-based) that reported an ICP error or an overload.
class MeasStatusSummary {
public:
    void Add(DWORD flag, BYTE channel);
    CString Text() const;

    DWORD Status() const { return status_; }
    const std::vector<BYTE>& IcpChannels() const { return icp_; }
    const std::vector<BYTE>& OverloadChannels() const { return overload_; }

private:
    DWORD status_ = 0;
    std::vector<BYTE> icp_;
    std::vector<BYTE> overload_;
};
