// The temperature board: an outside board on a serial port that answers
// "TEMP;" with "<hex>,<temperature>;". While a measurement run is going, one
// worker asks it every few seconds, keeps the last temperature for one DC
// input channel (the run's decoder shows it in place of the measured DC
// value) and writes every good answer, stamped, into rotating log files of
// its own. It never talks to the user interface.
#pragma once

#include <memory>

#include "host/cstring.h"
#include "measure/frames/raw_frame_decoder.h"
#include "measure/station/serial_port.h"
#include "platform/threads/task.h"

class Logger;

// The channel's holder: the worker writes it, the board's module thread reads
// it, both under its lock; FLT_MAX until the first good answer.
using TemperatureHolder = TemperatureSource;

struct TemperatureBoardSettings {
    CString filePath;            // "file path": empty = no log files
    std::int32_t fileLines = 100000;  // "lines"
    std::int32_t filesCount = 2;      // "files"
    std::int32_t dcChannel = -1;      // "dc channel": global DC channel, -1 = none
    std::int32_t intervalSec = 60;    // "delay[sec]"
    std::int32_t logLevel = 0;        // "loglevel"

    // Missing or unreadable keys keep the current values.
    void Load(const CString& file, const CString& section);
    void Save(const CString& file, const CString& section) const;
    CString Text() const;
};

class TemperatureBoard {
public:
    static constexpr const wchar_t* kSection = L"TEMPERATURE BOARD";
    static constexpr DWORD kStopTimeoutMs = 5000;
    static constexpr DWORD kSharedPortWaitMs = 2000;

    TemperatureBoard(const CString& section, const SerialPortSettings& port, const TemperatureBoardSettings& settings);
    ~TemperatureBoard();
    TemperatureBoard(const TemperatureBoard&) = delete;
    TemperatureBoard& operator=(const TemperatureBoard&) = delete;

    // Starts the worker (the run's start).
    void Start();
    // The two halves of the stop: ask, then wait at most `timeoutMs`.
    void RequestStop();
    void WaitFinished(DWORD timeoutMs);

    int GetDcChannel() const { return settings_.dcChannel; }
    TemperatureHolder* GetTemperatureHolder() { return &holder_; }
    const CString& Name() const { return channel_.Name(); }
    const TemperatureBoardSettings& Settings() const { return settings_; }
    // The last sample failed.
    bool HasError() const { return error_; }

    // One request and its answer (the worker's step; tests call it directly).
    void ReadSample(bool log);

    // The answer's temperature: a hexadecimal integer, directly a ",", a finite
    // decimal number, directly the ";". `separatorError` tells which of the two
    // log texts a failure takes.
    static bool ParseAnswer(const char* answer, float& temperature, bool& separatorError);

private:
    void Run();
    int MultiplexerPort() const;

    TemperatureBoardSettings settings_;
    SerialChannel channel_;
    TemperatureHolder holder_;
    std::unique_ptr<Logger> fileLog_;
    std::atomic<bool> error_{false};
    // Last: the worker goes before anything it uses.
    Task task_;
};

// The board of the current settings file's "TEMPERATURE BOARD" section (or of
// `file` when given), or null when its port is below 0 ("%s: not used").
std::unique_ptr<TemperatureBoard> CreateTemperatureBoardLogger(const CString& file = CString());
// Stop and wait for the worker; nothing for null.
void StopTemperatureBoardLogger(TemperatureBoard* board);
// Where a global DC channel lies: board index and channel on that board;
// false for a negative channel or no channels per board.
bool temperature_channel_place(int dcChannel, int channelsPerBoard, int& board, int& channel);
