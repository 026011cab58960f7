#include "measure/station/temperature_board.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "host/codepage.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/config_access.h"
#include "platform/settings/ini_key_text.h"
#include "platform/settings/module_settings.h"

namespace {

CString wide(const char* text) { return CString(host::ansi_to_wide(text).c_str()); }

const char* skip_space(const char* at, const char* end) {
    while (at != end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n')) ++at;
    return at;
}

}  // namespace

// ---------------------------------------------------------------- settings

void TemperatureBoardSettings::Load(const CString& file, const CString& section) {
    const wchar_t* s = section.GetString();
    const wchar_t* f = file.GetString();
    filePath = read_ini_string(s, L"file path", filePath.GetString(), f);
    fileLines = ini_read_int(s, L"lines", fileLines, f);
    filesCount = ini_read_int(s, L"files", filesCount, f);
    dcChannel = ini_read_int(s, L"dc channel", dcChannel, f);
    intervalSec = ini_read_int(s, L"delay[sec]", intervalSec, f);
    logLevel = ini_read_int(s, L"loglevel", logLevel, f);
}

void TemperatureBoardSettings::Save(const CString& file, const CString& section) const {
    const wchar_t* s = section.GetString();
    const wchar_t* f = file.GetString();
    write_ini_string(s, L"file path", filePath.GetString(), f);
    write_ini_string(s, L"lines", std::to_wstring(fileLines).c_str(), f);
    write_ini_string(s, L"files", std::to_wstring(filesCount).c_str(), f);
    write_ini_string(s, L"dc channel", std::to_wstring(dcChannel).c_str(), f);
    write_ini_string(s, L"delay[sec]", std::to_wstring(intervalSec).c_str(), f);
    write_ini_string(s, L"loglevel", std::to_wstring(logLevel).c_str(), f);
}

CString TemperatureBoardSettings::Text() const {
    CString text;
    text.Format(L"filePath=%s, fileLines=%d, filesCnt=%d, dcChannel=%d, intervalSec=%d, logLevel=%d", filePath,
                fileLines, filesCount, dcChannel, intervalSec, logLevel);
    return text;
}

// ---------------------------------------------------------------- the board

TemperatureBoard::TemperatureBoard(const CString& section, const SerialPortSettings& port,
                                   const TemperatureBoardSettings& settings)
    : settings_(settings) {
    channel_.SetPort(section, port);
    main_log().Log(0, L"%s com: %s", Name(), port.ToText());
    main_log().Log(0, L"%s setup: %s", Name(), settings_.Text());
}

TemperatureBoard::~TemperatureBoard() {
    // The worker uses everything below: it ends first.
    task_.Stop(kStopTimeoutMs);
}

void TemperatureBoard::Start() {
    main_log().Log(0, L"%s starting", Name());
    task_.Start([this] { Run(); });
}

void TemperatureBoard::RequestStop() {
    main_log().Log(0, L"%s stopping", Name());
    task_.RequestStop();
}

void TemperatureBoard::WaitFinished(DWORD timeoutMs) {
    task_.Stop(timeoutMs);
    main_log().Log(0, L"%s finished", Name());
}

int TemperatureBoard::MultiplexerPort() const { return settings_records().multiplexer.port; }

void TemperatureBoard::Run() {
    // At least a second between requests: a smaller interval would ask the
    // board (and, with the port missing, the log) without a pause.
    const long long seconds = settings_.intervalSec < 1 ? 1 : settings_.intervalSec;
    const DWORD wait = static_cast<DWORD>(std::min<long long>(seconds * 1000, 0x7FFFFFFF));
    error_ = false;
    const bool verbose = settings_.logLevel > 0 || main_log().GetLevel() > 0;
    // The multiplexer on the same port settles its own traffic first.
    if (channel_.Settings().port == MultiplexerPort()) task_.WaitStop(kSharedPortWaitMs);
    if (task_.ShouldRun()) ReadSample(true);
    while (task_.ShouldRun()) {
        if (task_.WaitStop(wait) == WAIT_OBJECT_0) break;
        ReadSample(verbose || error_);
    }
    fileLog_.reset();
}

bool TemperatureBoard::ParseAnswer(const char* answer, float& temperature, bool& separatorError) {
    separatorError = false;
    const char* end = answer + std::strlen(answer);
    // Like a formatted read, the numbers may follow white space (a line end
    // the board sent after its previous answer, say).
    answer = skip_space(answer, end);
    std::uint32_t code = 0;
    const auto hex = std::from_chars(answer, end, code, 16);
    if (hex.ec != std::errc() || hex.ptr == answer) return false;
    if (hex.ptr == end || *hex.ptr != ',') {
        separatorError = true;
        return false;
    }
    const char* number = skip_space(hex.ptr + 1, end);
    float value = 0.0f;
    const auto dec = std::from_chars(number, end, value, std::chars_format::general);
    if (dec.ec != std::errc() || dec.ptr == number || !std::isfinite(value)) return false;
    const char* rest = skip_space(dec.ptr, end);
    if (rest == end || *rest != ';') return false;
    temperature = value;
    return true;
}

void TemperatureBoard::ReadSample(bool log) {
    error_ = false;
    if (!channel_.Reserve(log, true, channel_.Settings().port != MultiplexerPort())) {
        error_ = true;
        return;
    }
    if (!task_.ShouldRun()) {
        channel_.Return(true);
        return;
    }
    static constexpr char kCommand[] = "TEMP;";
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A failed exchange is logged by the channel, which gives the port
        // back, except after an answer without ";" that reads as error 4
        // ("ERR:4..."): then it is given back here, or the port would stay
        // taken for every later sample and every other user of it.
        if (!channel_.Send(kCommand, 5, log)) {
            error_ = true;
            if (channel_.IsBorrowed()) channel_.Return(log);
            return;
        }
        const char* answer = channel_.Answer();
        float temperature = 0.0f;
        bool separator = false;
        if (!ParseAnswer(answer, temperature, separator)) {
            if (separator)
                main_log().Log(0, L"%s error while parsing separator: %s", Name(), wide(answer));
            else
                main_log().Log(0, L"%s error while parsing answer: %s", Name(), wide(answer));
            continue;
        }
        channel_.Return(log);
        holder_.Set(temperature);
        if (!fileLog_ && !settings_.filePath.IsEmpty() && settings_.fileLines > 0 && settings_.filesCount > 0) {
            main_log().Log(0, L"%s initilizing logger", Name());
            fileLog_ = std::make_unique<Logger>();
            try {
                fileLog_->Open(settings_.filePath, settings_.fileLines, settings_.filesCount, 1, "T");
                main_log().Log(0, L"%s logger initialized", Name());
            } catch (...) {
                // Measuring goes on without the files; the logger stays, so
                // the failing open is not retried at every sample.
            }
        }
        // The answer as received, less white space before it, which would
        // break the stamped line.
        if (fileLog_) fileLog_->WriteLine(skip_space(answer, answer + std::strlen(answer)));
        return;
    }
    error_ = true;
    channel_.Return(true);
}

// ---------------------------------------------------------------- free functions

std::unique_ptr<TemperatureBoard> CreateTemperatureBoardLogger(const CString& file) {
    const CString path = file.IsEmpty() ? CString(app_settings().CurrentPath().c_str()) : file;
    const CString section = TemperatureBoard::kSection;
    SerialPortSettings port;
    port.Load(section, path);
    if (port.port < 0) {
        main_log().Log(0, L"%s: not used", section);
        return nullptr;
    }
    TemperatureBoardSettings settings;
    settings.Load(path, section);
    return std::make_unique<TemperatureBoard>(section, port, settings);
}

void StopTemperatureBoardLogger(TemperatureBoard* board) {
    if (board == nullptr) return;
    board->RequestStop();
    board->WaitFinished(TemperatureBoard::kStopTimeoutMs);
}

bool temperature_channel_place(int dcChannel, int channelsPerBoard, int& board, int& channel) {
    if (dcChannel < 0 || channelsPerBoard <= 0) return false;
    board = dcChannel / channelsPerBoard;
    channel = dcChannel % channelsPerBoard;
    return true;
}
