// The rotating text log of chosen channels' DC values, configured in the
// section "LOG DC" (overridable by "scriptEx.cfg"), and the small INI
// readers it uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/cstring.h"

class Logger;
class RawFrameDecoder;

// Reads one integer from the start of the text; throws std::ios_base::failure
// when there is none. The rest of the text is ignored.
int parse_int_text(const std::wstring& text);
std::uint16_t parse_u16_text(const std::wstring& text);
// Splits at the separator and appends every piece that reads as a number;
// a piece that does not is logged ("Error while parsing %s / %s") and
// skipped. False when any piece failed.
bool parse_int_list(std::vector<int>& list, const CString& text, const CString& separator);
// The key's integer, or `def` for a missing key or a text without a number.
int ini_get_int(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file);

class IniSection {
public:
    IniSection(const std::wstring& file, const std::wstring& section) : file_(file), section_(section) {}
    int GetInt(const wchar_t* key, int& value) const;
    void GetString(const wchar_t* key, std::wstring& value) const;

private:
    std::wstring file_;
    std::wstring section_;
};

// The same section in the main file and in an override file; the override
// wins where it has the key.
class IniSectionPair {
public:
    IniSectionPair(const std::wstring& mainFile, const std::wstring& overrideFile, const std::wstring& section)
        : main_(mainFile, section), override_(overrideFile, section) {}
    int GetInt(const wchar_t* key, int& value) const;
    void GetString(const wchar_t* key, std::wstring& value) const;

private:
    IniSection main_;
    IniSection override_;
};

class DcLogger {
public:
    DcLogger();
    ~DcLogger();
    // Reads the configuration and opens the log when this board has channels
    // in it. `logFolder` is the log folder ("QM7log" of the data folder).
    void Setup(const std::wstring& mainFile, const std::wstring& overrideFile, const std::wstring& logFolder,
               int boardNumber, int channelsPerBoard, std::uint32_t blockLength, std::uint32_t rate);
    void Clear();
    // Block end: a line when the counter is 0, then the counter moves on.
    void OnBlock(const RawFrameDecoder& decoder);
    void ResetCounter() { blockCounter_ = 0; }
    // "<stamp>" is the logger's; this is the part after it.
    static std::string FormatValues(const std::vector<double>& values);

    bool Active() const { return logger_ != nullptr; }
    const std::vector<int>& Channels() const { return channels_; }
    const std::wstring& Path() const { return path_; }
    int BlocksPerInterval() const { return blocksPerInterval_; }
    int LinesPerFile() const { return linesPerFile_; }
    int FilesInRotation() const { return files_; }
    Logger* Log() const { return logger_.get(); }

private:
    std::unique_ptr<Logger> logger_;
    std::vector<int> channels_;
    int blockCounter_ = 0;
    int blocksPerInterval_ = 0;
    int linesPerFile_ = 0;
    int files_ = 0;
    std::wstring path_;
};
