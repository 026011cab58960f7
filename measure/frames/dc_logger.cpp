#include "measure/frames/dc_logger.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>

#include "core/files/paths.h"
#include "core/text/text_operations.h"
#include "measure/frames/raw_frame_decoder.h"
#include "platform/base/logger.h"
#include "platform/settings/config_access.h"
#include "platform/settings/ini_key_text.h"

namespace {
constexpr int kMaxLogFiles = 100;
}  // namespace

int parse_int_text(const std::wstring& text) {
    std::wistringstream in(text);
    in.exceptions(std::ios::failbit | std::ios::badbit);
    int v = 0;
    in >> v;
    return v;
}

std::uint16_t parse_u16_text(const std::wstring& text) {
    std::wistringstream in(text);
    in.exceptions(std::ios::failbit | std::ios::badbit);
    unsigned short v = 0;
    in >> v;
    return v;
}

bool parse_int_list(std::vector<int>& list, const CString& text, const CString& separator) {
    bool ok = true;
    for (const CString& piece : k2210::split_text(text, separator)) {
        try {
            list.push_back(parse_int_text(std::wstring(piece.GetString())));
        } catch (const std::exception&) {
            main_log().Log(0, L"Error while parsing %s / %s", text, piece);
            ok = false;
        }
    }
    return ok;
}

int ini_get_int(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file) {
    const CString text = read_ini_string(section, key, L"", file);
    try {
        return parse_int_text(text.GetString());
    } catch (const std::exception&) {
        return def;
    }
}

int IniSection::GetInt(const wchar_t* key, int& value) const {
    value = ini_get_int(section_.c_str(), key, value, file_.c_str());
    return value;
}

void IniSection::GetString(const wchar_t* key, std::wstring& value) const {
    value = read_ini_string(section_.c_str(), key, value.c_str(), file_.c_str()).str();
}

int IniSectionPair::GetInt(const wchar_t* key, int& value) const {
    main_.GetInt(key, value);
    return override_.GetInt(key, value);
}

void IniSectionPair::GetString(const wchar_t* key, std::wstring& value) const {
    main_.GetString(key, value);
    override_.GetString(key, value);
}

DcLogger::DcLogger() = default;
DcLogger::~DcLogger() = default;

void DcLogger::Clear() {
    logger_.reset();
    channels_.clear();
    files_ = 0;
    path_.clear();
}

void DcLogger::Setup(const std::wstring& mainFile, const std::wstring& overrideFile, const std::wstring& logFolder,
                     int board, int perBoard, std::uint32_t blockLength, std::uint32_t rate) {
    Clear();
    const IniSectionPair ini(mainFile, overrideFile, L"LOG DC");
    std::wstring text;
    ini.GetString(L"channels", text);
    if (text.empty() || perBoard <= 0) return;
    std::vector<int> list;
    parse_int_list(list, text.c_str(), L",");
    std::wstring suffix;
    for (int g : list) {
        if (g < 0 || g / perBoard != board) continue;
        wchar_t part[32];
        std::swprintf(part, 32, L"%ls%02d", channels_.empty() ? L"_ch" : L"&", g + 1);
        suffix += part;
        channels_.push_back(g % perBoard);
    }
    if (channels_.empty()) return;
    int files = 2;
    ini.GetInt(L"files", files);
    // The logger looks at each file of the rotation when it opens: a number
    // from the file must not make that billions of them.
    files_ = std::clamp(files, 1, kMaxLogFiles);
    std::int64_t perSecond = 0;
    if (rate > 0 && blockLength > 0) {
        const std::int64_t blockTime = static_cast<std::int64_t>(blockLength) * 10000000 / rate;
        perSecond = blockTime > 0 ? 10000000 / blockTime : 0;
    }
    int interval = 0;
    ini.GetInt(L"interval sec", interval);
    blockCounter_ = 0;
    const std::int64_t bpi = std::max<std::int64_t>(0, static_cast<std::int64_t>(interval) * perSecond);
    blocksPerInterval_ = static_cast<int>(std::min<std::int64_t>(bpi, std::numeric_limits<int>::max()));
    int history = 3600;
    ini.GetInt(L"history sec", history);
    std::int64_t lines = blocksPerInterval_ != 0 && interval != 0 ? history / interval : history * perSecond;
    linesPerFile_ = static_cast<int>(std::clamp<std::int64_t>(lines, 0, std::numeric_limits<int>::max()));
    path_ = k2210::join_path(logFolder, L"dc" + suffix + L".log");
    logger_ = std::make_unique<Logger>();
    try {
        logger_->Open(path_.c_str(), linesPerFile_, files_, 1, CStringA());
    } catch (const std::exception&) {
        // The logger handles unwritable files itself; the measurement goes on.
    }
}

std::string DcLogger::FormatValues(const std::vector<double>& values) {
    std::string line;
    char cell[64];
    for (double v : values) {
        std::snprintf(cell, sizeof cell, "%9.1f;", v);
        line += cell;
    }
    return line;
}

void DcLogger::OnBlock(const RawFrameDecoder& decoder) {
    if (!logger_) return;
    if (blockCounter_ == 0) {
        std::vector<double> values;
        for (int c : channels_) values.push_back(decoder.dcValue(c));
        logger_->WriteLine(FormatValues(values).c_str());
    }
    if (++blockCounter_ >= blocksPerInterval_) blockCounter_ = 0;
}
