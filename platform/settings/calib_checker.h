// The calibration validity check, the per-key linear calibration
// coefficients, and a two-point collector for such coefficients.
//
// "calibration.txt" in the data folder holds two lines, the calibration date
// and the expiration date, each as year-month-day. "calibration.cfg" holds a
// JSON object with one member per key, each {"K": gain, "Q": offset}.
#pragma once

#include <cstdint>
#include <string>

#include "host/cstring.h"
#include "host/time.h"

class CalibChecker {
public:
    enum State : std::int32_t { kNotChecked = 0, kNoFile = 1, kChecking = 2, kChecked = 3 };

    // The warning text, empty when the calibration is valid or there is no file.
    static CString Check();
    // The dates for display: empty when there is no file, "???" for a date
    // that could not be read. Run the check first when none ran yet.
    static CString GetCalibrationDateText();
    static CString GetExpirationDateText();

    static State GetState();
    static const SYSTEMTIME& CalibrationDate();
    static const SYSTEMTIME& ExpirationDate();

    // The folder holding the files; empty (the default) means the data folder
    // of the application paths. For tests and tools working on another tree.
    static void SetDataFolder(const std::wstring& folder);
    static std::wstring DataFolder();
    // Forgets the last check (state 0, no dates).
    static void ResetForTests();
};

// Reads K and Q of `key`; a missing file, member or number leaves the output
// as it was. Throws utils::UtilsError when the file cannot be read or parsed.
void read_calibration_coefficients(const char* key, double& k, double& q);
// Stores K and Q of `key`, keeping every other key. A missing file starts
// empty; a file that cannot be read or parsed is kept as "<file>.damaged" and
// the write is refused with a utils::UtilsError, so no coefficients are lost.
// The file is replaced through "<file>.tmp", never truncated in place.
void write_calibration_coefficients(const char* key, double k, double q);

class TwoPointCalibration {
public:
    void Reset() { count_ = 0; }
    // Ignored once two points are held.
    void AddPoint(double x, double y);
    std::int32_t GetPointCount() const { return count_; }
    bool IsComplete() const { return count_ == 2; }
    // K = (y1 - y0) / (x1 - x0), 0 when x0 equals x1; Q = y0 - K * x0.
    void GetCoefficients(double& k, double& q) const;

private:
    double x_[2]{};
    double y_[2]{};
    std::int32_t count_ = 0;
};
