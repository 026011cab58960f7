// Time-stamped text lines in a rotating set of numbered log files.
//
// A line is "<local time stamp>;<text>\n" in UTF-8, written and flushed at
// once. A message is written when the logger's threshold is at least its
// level; level -1 stands for the default level. The files are <base>_(N)<ext>
// for N = 1..file count; when one is full the next is emptied and used, after
// the last comes the first again. After a failed open no new open is tried
// for an hour and lines are dropped meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "host/cstring.h"
#include "host/format.h"
#include "host/sync.h"
#include "host/time.h"
#include "host/win_types.h"

class Logger {
public:
    static constexpr std::size_t kFormatBufferChars = 4096;
    static constexpr DWORD kOpenPauseMs = 3600000;

    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Prepares the set of files and picks the one to continue (the one
    // modified last); creates the folder. Opens nothing for writing: the
    // first line appends to the chosen file. Throws utils::UtilsError when
    // the folder cannot be made (utils::UtilsErrorUserAbort passes through).
    void Open(const CString& path, int lines_per_file, int file_count, BYTE mirror, const CStringA& name);

    // The text is written as it is, of any length, "%" included.
    void Log(int level, const wchar_t* text);
    void Log(int level, const CString& text) { Log(level, text.GetString()); }
    // printf-style with the Windows wide rules; the result is cut to 4095 characters.
    template <class A0, class... A>
    void Log(int level, const wchar_t* format, const A0& a0, const A&... a) {
        const host::FmtArg args[] = {host::fmt_arg(a0), host::fmt_arg(a)...};
        LogFormatted(level, format, args, 1 + sizeof...(A));
    }

    // One line of UTF-8 text with time stamp, no level check.
    void WriteLine(const char* utf8);
    // One line of UTF-8 text without time stamp, no level check.
    void WriteRaw(const char* utf8);
    // A repeated message is written at most once an hour, prefixed with the
    // number of repeats held back ("5x text").
    void LogCountedByKey(int level, const CString& text);
    // "%s Err %d, %s" with the text, the last error and its message, level 0.
    void LogLastError(const CString& text);

    bool IsLevelEnabled(int level);
    // For callers that already hold the lock.
    bool IsLevelEnabledLocked(int level) const;
    int GetLevel();
    void SetLevel(int threshold);
    void SetDefaultLevel(int level);

    void SetSecondsOnly() { seconds_only_ = true; }
    void SetCloseAfterEachLine();
    bool IsCloseAfterEachLine() const { return close_after_each_line_; }
    // Written at the top of every new file; a line break is added when missing.
    // An empty header throws std::invalid_argument.
    void SetHeader(const CStringA& header);

    // Closes the file and ends the pause: the next line reopens at once.
    void CloseFile();
    // Closes the file and keeps the pause state.
    void CloseFileKeepState();
    // Closes the file and forgets the path; lines are lost until Open.
    void Reset();
    // Destruction: closes the file and frees the state.
    void Close();
    // False within an hour of a failed open attempt.
    bool MayOpen() const;
    // With a file open: writes the text, flushes, counts a line on success.
    bool WriteDirect(const char* utf8);
    // "<base>_(<index>)<ext>", empty when no base is set.
    CString FileName(int index) const;

    // Building blocks of a line; the caller holds the lock.
    void BeginLine();
    static void AppendTimestamp(std::string& target, bool seconds_only);
    void EndLine();
    void OpenFile(const char* mode, bool write_header);

    // State, for callers and tests.
    const CString& CurrentPath() const { return current_path_; }
    int CurrentIndex() const { return current_index_; }
    int LineCount() const { return line_count_; }
    int LinesPerFile() const { return lines_per_file_; }
    int FileCount() const { return file_count_; }
    const CStringA& Name() const { return name_; }
    // The engine build copies the lines of a mirrored log into the in-memory
    // log under its name while [LOG] "use sending logs" is on.
    BYTE MirrorFlag() const { return mirror_; }
    bool IsFileOpen() const { return file_ != nullptr; }
    CCriticalSection& Lock() { return lock_; }

private:
    struct Repeat {
        DWORD tick = 0;
        DWORD count = 0;
    };

    void ShareLine(const std::string& text);
    void LogFormatted(int level, const wchar_t* format, const host::FmtArg* args, std::size_t count);
    void AppendWide(const wchar_t* text);
    bool WriteHeaderIfDue(bool write_header);

    CString folder_;
    CString base_;
    CString extension_;
    CString current_path_;
    int lines_per_file_ = 0;
    int file_count_ = 0;
    BYTE mirror_ = 0;
    CStringA name_;
    int line_count_ = 0;
    int current_index_ = 0;
    bool close_after_each_line_ = false;
    bool seconds_only_ = false;
    std::wstring format_buffer_;
    std::string line_;
    std::string error_text_;
    int threshold_ = 0;
    int default_level_ = 0;
    std::FILE* file_ = nullptr;
    CCriticalSection lock_;
    DWORD last_open_time_ = 0;
    bool open_attempted_ = false;
    std::string header_;
    std::map<std::wstring, Repeat> repeats_;
};

// The process-wide main log, made on first use. It is never destroyed, so that
// code running at process exit can still log; the C library closes its file.
Logger& main_log();

// "%s: %d (%s)" of the text ("Last error" when empty), the last error code and
// its message, into the main log at level 0.
void log_last_error(const CString& text = CString());
void log_error_code(DWORD code, const CString& text = CString());

// "YYYY/MM/DD hh:mm:ss.mmm" (or without ".mmm"); the FILETIME's own calendar
// fields, no conversion to local time.
CString format_filetime(const FILETIME& ft, bool seconds_only);
CStringA format_filetime_a(const FILETIME& ft, bool seconds_only);

// The settings loader's part for the logger: a "loglevel" value of section
// "LOG" becomes the main log's threshold; a missing value keeps the threshold.
inline constexpr const wchar_t* kLogSettingsSection = L"LOG";
inline constexpr const wchar_t* kLogLevelKey = L"loglevel";
void apply_log_level_setting(std::optional<int> loglevel);
