#include "platform/settings/calib_checker.h"

#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include <json/json.h>

#include "core/files/filesystem.h"
#include "core/json/json_helpers.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/format/date_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/file_names.h"

namespace {

CalibChecker::State g_state = CalibChecker::kNotChecked;
SYSTEMTIME g_calibration{};
SYSTEMTIME g_expiration{};
std::wstring g_data_folder_override;

constexpr wchar_t kCoefficientsFile[] = L"calibration.cfg";

CString message_or_default(const CString& text, const wchar_t* english) {
    return text.IsEmpty() ? CString(english) : text;
}

// One date "year-month-day": each number by formatted input, the text up to
// and including the next "-" skipped after the year and the month.
void read_date(std::istream& in, SYSTEMTIME& date) {
    date = SYSTEMTIME{};
    unsigned short year = 0, month = 0, day = 0;
    if (!(in >> year)) return;
    date.wYear = year;
    in.ignore(std::numeric_limits<std::streamsize>::max(), '-');
    if (!(in >> month)) return;
    date.wMonth = month;
    in.ignore(std::numeric_limits<std::streamsize>::max(), '-');
    if (!(in >> day)) return;
    date.wDay = day;
}

CString date_text(const SYSTEMTIME& date) {
    if (date.wDay == 0) return L"???";
    return format_date(date.wYear, date.wMonth, date.wDay);
}

std::wstring coefficients_path() { return join_path(CalibChecker::DataFolder(), kCoefficientsFile); }

CString reading_error_text() {
    return message_or_default(k2210::messages_texts().ErrReadingCalibrationFile, L"Error while reading calibration file");
}

CString writing_error_text() {
    return message_or_default(k2210::messages_texts().ErrWritingCalibrationFile, L"Error while writing calibration file");
}

}  // namespace

void CalibChecker::SetDataFolder(const std::wstring& folder) { g_data_folder_override = folder; }

std::wstring CalibChecker::DataFolder() {
    return g_data_folder_override.empty() ? app_paths().data_dir : g_data_folder_override;
}

void CalibChecker::ResetForTests() {
    g_state = kNotChecked;
    g_calibration = SYSTEMTIME{};
    g_expiration = SYSTEMTIME{};
}

CalibChecker::State CalibChecker::GetState() { return g_state; }
const SYSTEMTIME& CalibChecker::CalibrationDate() { return g_calibration; }
const SYSTEMTIME& CalibChecker::ExpirationDate() { return g_expiration; }

CString CalibChecker::Check() {
    Logger& log = main_log();
    g_state = kChecking;
    const std::wstring path = join_path(DataFolder(), names::files::kCalibrationInfoFile);
    log.Log(0, L"Calibchecker: path = %s", path);

    SetLastError(0);
    std::FILE* f = host::open_stream(path.c_str(), "rb");
    if (!f) {
        host::set_last_error_from_errno();
        if (k2210::file_exists(path)) {
            const CString reason = last_error_text();
            log.Log(0, L"Calibchecker: error while opening calibration info (%s)", reason);
            return CString(L"Error while opening calibration info:\n") + reason;
        }
        g_state = kNoFile;
        log.Log(0, L"Calibchecker: file doesn't exist");
        return CString();
    }
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    bool read_failed = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    if (std::ferror(f)) {
        read_failed = true;
        host::set_last_error_from_errno();
    }
    std::fclose(f);

    std::istringstream in(read_failed ? std::string() : text);
    read_date(in, g_calibration);
    log.Log(0, L"Calibchecker: calibration date = %d-%d-%d", int(g_calibration.wYear), int(g_calibration.wMonth),
            int(g_calibration.wDay));
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    read_date(in, g_expiration);
    log.Log(0, L"Calibchecker: expiration date = %d-%d-%d", int(g_expiration.wYear), int(g_expiration.wMonth),
            int(g_expiration.wDay));

    if (g_expiration.wDay == 0) {
        const CString reason = GetLastError() != 0 ? last_error_text() : CString(L"bad format");
        log.Log(0, L"Calibchecker: failed (%s)", reason);
        return CString(L"Error while checkig calibration info:\n") + reason;
    }
    FILETIME expiration{};
    if (!SystemTimeToFileTime(&g_expiration, &expiration)) {
        log.Log(0, L"Calibchecker: unvalid date");
        return CString(L"Error while checkig calibration info:\nUnvalid date");
    }
    g_state = kChecked;
    SYSTEMTIME now_local{};
    GetLocalTime(&now_local);
    FILETIME now{};
    SystemTimeToFileTime(&now_local, &now);
    if (CompareFileTime(&now, &expiration) > 0) {
        log.Log(0, L"Calibchecker: : calibration is out of date");
        return message_or_default(k2210::messages_texts().CalibrationOutOfDate, L"Calibration is out of date");
    }
    log.Log(0, L"Calibchecker: : calibration is valid");
    return CString();
}

CString CalibChecker::GetCalibrationDateText() {
    if (g_state == kNotChecked) Check();
    if (g_state == kNoFile) return CString();
    return date_text(g_calibration);
}

CString CalibChecker::GetExpirationDateText() {
    if (g_state == kNotChecked) Check();
    if (g_state == kNoFile) return CString();
    return date_text(g_expiration);
}

void read_calibration_coefficients(const char* key, double& k, double& q) {
    Json::Value root;
    try {
        std::string messages;
        utils::check_ret(k2210::read_json_file(messages, coefficients_path(), root, false));
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        throw utils::UtilsError(reading_error_text(), L"Error while reading calibration file", e);
    }
    if (!key) return;
    const Json::Value* entry = k2210::json_find_cstr(root, key);
    if (!entry) return;
    if (const Json::Value* v = k2210::json_find_cstr(*entry, "K")) k2210::json_to_double(*v, k);
    if (const Json::Value* v = k2210::json_find_cstr(*entry, "Q")) k2210::json_to_double(*v, q);
}

void write_calibration_coefficients(const char* key, double k, double q) {
    if (!key) throw utils::UtilsError(writing_error_text(), L"Error while writing calibration file: no key");
    const std::wstring path = coefficients_path();
    Json::Value root;
    std::string messages;
    const k2210::Ret read = k2210::read_json_file(messages, path, root, false);
    if (read != k2210::NoError || (!root.isNull() && !root.isObject())) {
        // Keep what could not be read rather than overwrite every other key.
        const std::wstring damaged = path + L".damaged";
        const bool kept = k2210::move_file(nullptr, path, damaged);
        utils::UtilsError inner;
        inner.AddLine(kept ? CString(L"The unreadable file was kept as ") + damaged.c_str()
                           : CString(L"The unreadable file could not be set aside."));
        throw utils::UtilsError(writing_error_text(), L"Error while writing calibration file", inner);
    }
    if (root.isNull()) root = Json::Value(Json::objectValue);
    Json::Value& entry = root[key];
    if (!entry.isObject()) entry = Json::Value(Json::objectValue);
    k2210::json_assign_double(entry["K"], k);
    k2210::json_assign_double(entry["Q"], q);

    // Replaced as every settings file is: the new text reaches the disk under
    // a temporary name before the rename makes it the file, and the rename
    // reaches the disk too (move_file syncs the folder).
    const std::wstring temp = path + L".tmp";
    try {
        utils::check_ret(k2210::write_json_file(temp, root));
        if (!k2210::sync_file(temp)) {
            host::set_last_error_from_errno();
            throw utils::UtilsError(last_error_text(), CString());
        }
        if (!k2210::move_file(nullptr, temp, path)) throw utils::UtilsError(last_error_text(), CString());
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        std::remove(host::native_path(temp).c_str());
        throw utils::UtilsError(writing_error_text(), L"Error while writing calibration file", e);
    }
}

void TwoPointCalibration::AddPoint(double x, double y) {
    if (count_ >= 2) return;
    x_[count_] = x;
    y_[count_] = y;
    ++count_;
}

void TwoPointCalibration::GetCoefficients(double& k, double& q) const {
    k = x_[0] != x_[1] ? (y_[1] - y_[0]) / (x_[1] - x_[0]) : 0.0;
    q = y_[0] - k * x_[0];
}
