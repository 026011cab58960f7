#include "platform/base/logger.h"

#include <sys/stat.h>

#include <cstdint>
#include <stdexcept>

#include "core/text/encoding.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/bounded_log.h"
#include "platform/base/error_texts.h"
#include "platform/base/product_identity.h"
#include "platform/base/folders.h"
#include "platform/base/path_text.h"
#include "platform/base/utils_error.h"

namespace {

// Last modification in whole seconds, or nothing when the file is not there.
bool modification_seconds(const CString& path, std::int64_t& seconds) {
    struct stat st {};
    if (::stat(host::native_path(path.view()).c_str(), &st) != 0) return false;
    seconds = static_cast<std::int64_t>(st.st_mtime);
    return true;
}

// Logging leaves the caller's last error as it was.
struct KeepLastError {
    DWORD code = GetLastError();
    ~KeepLastError() { SetLastError(code); }
};

}  // namespace

Logger::Logger() { format_buffer_.reserve(kFormatBufferChars); }

Logger::~Logger() { Close(); }

void Logger::Open(const CString& path, int lines_per_file, int file_count, BYTE mirror, const CStringA& name) {
    CSingleLock lock(&lock_, true);
    CloseFileKeepState();
    base_.Empty();
    extension_.Empty();
    lines_per_file_ = lines_per_file;
    file_count_ = file_count;
    mirror_ = mirror;
    name_ = name.IsEmpty() ? CStringA(k2210::to_utf8(file_title(path))) : name;

    auto [stem, extension] = split_extension(path);
    if (extension.FindOneOf(L"\\/") >= 0) {
        // The last dot lies in a folder name: the file itself has no
        // extension. Numbering there would point into a folder that does
        // not exist, and every line would be lost.
        stem = path;
        extension.Empty();
    }
    base_ = stem;
    extension_ = extension;

    // Continue the file written last; on a tie the lower index wins.
    current_index_ = 1;
    std::int64_t latest = 0;
    for (int i = 1; i <= file_count_; ++i) {
        std::int64_t seconds = 0;
        if (modification_seconds(FileName(i), seconds) && seconds > latest) {
            latest = seconds;
            current_index_ = i;
        }
    }

    line_count_ = 0;
    current_path_ = FileName(current_index_);
    std::FILE* f = host::open_stream(current_path_.GetString(), "r");
    last_open_time_ = GetTickCount();
    open_attempted_ = true;
    if (f) {
        char block[4096];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
            for (std::size_t k = 0; k < n; ++k) {
                if (block[k] == '\n') ++line_count_;
            }
        }
        std::fclose(f);
    }
    open_attempted_ = false;

    folder_ = folder_part(path);
    if (!folder_.IsEmpty()) {
        try {
            create_folder_tree(folder_, true);
        } catch (const utils::UtilsErrorUserAbort&) {
            throw;
        } catch (const utils::UtilsError& e) {
            throw utils::UtilsError(L"Logger: Error while creating logger", L"Logger: Error while creating logger", e);
        }
    }
}

void Logger::Log(int level, const wchar_t* text) {
    KeepLastError keep;
    CSingleLock lock(&lock_, true);
    if (!IsLevelEnabledLocked(level)) return;
    BeginLine();
    AppendTimestamp(line_, seconds_only_);
    AppendWide(text);
    EndLine();
}

void Logger::LogFormatted(int level, const wchar_t* format, const host::FmtArg* args, std::size_t count) {
    KeepLastError keep;
    CSingleLock lock(&lock_, true);
    if (!IsLevelEnabledLocked(level)) return;
    BeginLine();
    AppendTimestamp(line_, seconds_only_);
    host::format_wide(format_buffer_, format ? format : L"", args, count, kFormatBufferChars);
    AppendWide(format_buffer_.c_str());
    EndLine();
}

void Logger::AppendWide(const wchar_t* text) { line_ += k2210::to_utf8(text); }

void Logger::WriteLine(const char* utf8) {
    KeepLastError keep;
    CSingleLock lock(&lock_, true);
    BeginLine();
    AppendTimestamp(line_, seconds_only_);
    if (utf8) line_ += utf8;
    EndLine();
}

void Logger::WriteRaw(const char* utf8) {
    KeepLastError keep;
    CSingleLock lock(&lock_, true);
    BeginLine();
    line_.clear();
    if (utf8) line_ += utf8;
    EndLine();
}

void Logger::LogCountedByKey(int level, const CString& text) {
    KeepLastError keep;
    CSingleLock lock(&lock_, true);
    if (!IsLevelEnabledLocked(level)) return;
    Repeat& entry = repeats_[text.str()];
    const DWORD now = GetTickCount();
    if (entry.tick != 0 && static_cast<DWORD>(now - entry.tick) <= kOpenPauseMs) {
        ++entry.count;
        return;
    }
    entry.tick = now;
    BeginLine();
    AppendTimestamp(line_, seconds_only_);
    if (entry.count != 0) {
        line_ += std::to_string(entry.count);
        line_ += "x ";
        entry.count = 0;
    }
    AppendWide(text.GetString());
    EndLine();
}

void Logger::LogLastError(const CString& text) {
    const DWORD e = GetLastError();
    Log(0, L"%s Err %d, %s", text, static_cast<int>(e), win32_error_text(e));
}

bool Logger::IsLevelEnabled(int level) {
    CSingleLock lock(&lock_, true);
    return IsLevelEnabledLocked(level);
}

bool Logger::IsLevelEnabledLocked(int level) const {
    if (level == -1) level = default_level_;
    return threshold_ >= level;
}

int Logger::GetLevel() {
    CSingleLock lock(&lock_, true);
    return threshold_;
}

void Logger::SetLevel(int threshold) {
    CSingleLock lock(&lock_, true);
    threshold_ = threshold;
}

void Logger::SetDefaultLevel(int level) {
    CSingleLock lock(&lock_, true);
    default_level_ = level;
}

void Logger::SetCloseAfterEachLine() {
    CSingleLock lock(&lock_, true);
    close_after_each_line_ = true;
    CloseFileKeepState();
}

void Logger::SetHeader(const CStringA& header) {
    if (header.IsEmpty()) throw std::invalid_argument("Logger::SetHeader: the header is empty");
    CSingleLock lock(&lock_, true);
    header_ = header.str();
    if (header_.back() != '\n') header_ += '\n';
}

void Logger::CloseFile() {
    CSingleLock lock(&lock_, true);
    CloseFileKeepState();
    open_attempted_ = false;
}

void Logger::CloseFileKeepState() {
    CSingleLock lock(&lock_, true);
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void Logger::Reset() {
    CSingleLock lock(&lock_, true);
    CloseFileKeepState();
    base_.Empty();
    extension_.Empty();
}

void Logger::Close() {
    CSingleLock lock(&lock_, true);
    CloseFileKeepState();
    repeats_.clear();
    line_.clear();
    error_text_.clear();
    header_.clear();
}

bool Logger::MayOpen() const {
    return !(open_attempted_ && static_cast<DWORD>(GetTickCount() - last_open_time_) <= kOpenPauseMs);
}

bool Logger::WriteDirect(const char* utf8) {
    if (!file_ || !utf8) return false;
    const std::size_t n = std::char_traits<char>::length(utf8);
    if (std::fwrite(utf8, 1, n, file_) != n || std::fflush(file_) != 0) return false;
    ++line_count_;
    return true;
}

CString Logger::FileName(int index) const {
    CString name;
    if (!base_.IsEmpty()) name.Format(L"%s_(%d)%s", base_, index, extension_);
    return name;
}

void Logger::ShareLine(const std::string& text) {
    // Lock order: this logger, then the in-memory log.
    if (mirror_ == 0 || !engine_build() || !sending_logs()) return;
    in_memory_log().Add(name_.str(), text, error_text_);
}

void Logger::BeginLine() {
    if (line_count_ < lines_per_file_) return;
    ++current_index_;
    line_count_ = 0;
    if (current_index_ > file_count_) current_index_ = 1;
    CloseFileKeepState();
    current_path_ = FileName(current_index_);
    file_ = host::open_stream(current_path_.GetString(), "w");
    last_open_time_ = GetTickCount();
    open_attempted_ = true;
    if (file_ && WriteHeaderIfDue(true)) ShareLine(header_);
}

void Logger::AppendTimestamp(std::string& target, bool seconds_only) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    char stamp[48];
    if (seconds_only) {
        std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d;", st.wYear, st.wMonth, st.wDay, st.wHour,
                      st.wMinute, st.wSecond);
    } else {
        std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d.%03d;", st.wYear, st.wMonth, st.wDay,
                      st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    }
    target = stamp;
}

void Logger::EndLine() {
    if (line_.empty()) return;
    if (line_.back() != '\n') line_ += '\n';
    // The engine build keeps the line in memory too, written or not
    // (ShareLine before the line is cleared, on every path).

    if (!file_) {
        if (!close_after_each_line_ && open_attempted_ &&
            static_cast<DWORD>(GetTickCount() - last_open_time_) <= kOpenPauseMs) {
            // Paused after a failed open or write: the line is dropped.
            error_text_.clear();
            ShareLine(line_);
            line_.clear();
            return;
        }
        OpenFile("a", true);
    }

    error_text_.clear();
    const char* failure = nullptr;
    if (file_) {
        const std::size_t written = std::fwrite(line_.data(), 1, line_.size(), file_);
        if (written == line_.size() && std::fflush(file_) == 0) {
            ++line_count_;
            if (close_after_each_line_) CloseFileKeepState();
            ShareLine(line_);
            line_.clear();
            return;
        }
        host::set_last_error_from_errno();
        failure = "Error while writing to log file ";
    } else {
        failure = "Error while opening log file ";
    }

    const DWORD code = GetLastError();
    AppendTimestamp(error_text_, seconds_only_);
    error_text_ += failure;
    error_text_ += k2210::to_utf8(current_path_);
    error_text_ += ": ";
    error_text_ += std::to_string(static_cast<int>(code));
    error_text_ += ", ";
    error_text_ += k2210::to_utf8(win32_error_text(code));
    error_text_ += '\n';

    // A secondary log reports into the main log (lock order: this one, then
    // the main log); the main log's own failures go nowhere.
    Logger& main = main_log();
    if (this != &main) main.WriteLine(error_text_.c_str());
    CloseFileKeepState();
    ShareLine(line_);
    line_.clear();
}

void Logger::OpenFile(const char* mode, bool write_header) {
    CloseFileKeepState();
    current_path_ = FileName(current_index_);
    file_ = host::open_stream(current_path_.GetString(), mode);
    last_open_time_ = GetTickCount();
    open_attempted_ = true;
    if (file_ && WriteHeaderIfDue(write_header)) ShareLine(header_);
}

bool Logger::WriteHeaderIfDue(bool write_header) {
    if (!write_header || header_.empty() || line_count_ != 0) return false;
    if (std::fwrite(header_.data(), 1, header_.size(), file_) != header_.size() || std::fflush(file_) != 0) return false;
    line_count_ = 1;
    return true;
}

Logger& main_log() {
    // Made on first use and never destroyed: static objects destroyed at exit may still log.
    static Logger* const log = new Logger();
    return *log;
}

void log_error_code(DWORD code, const CString& text) {
    const CString label = text.IsEmpty() ? CString(L"Last error") : text;
    main_log().Log(0, L"%s: %d (%s)", label, static_cast<int>(code), win32_error_text(code));
}

void log_last_error(const CString& text) {
    const DWORD code = GetLastError();
    log_error_code(code, text);
}

CString format_filetime(const FILETIME& ft, bool seconds_only) {
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    CString text;
    if (seconds_only) {
        text.Format(L"%04d/%02d/%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    } else {
        text.Format(L"%04d/%02d/%02d %02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                    st.wSecond, st.wMilliseconds);
    }
    return text;
}

CStringA format_filetime_a(const FILETIME& ft, bool seconds_only) {
    return CStringA(k2210::to_utf8(format_filetime(ft, seconds_only)));
}

void apply_log_level_setting(std::optional<int> loglevel) {
    if (loglevel) main_log().SetLevel(*loglevel);
}
