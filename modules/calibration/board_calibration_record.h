// The measuring board's calibration record: 528 bytes in the board's flash,
// multi-byte values big-endian. The record keeps the bytes as the board gave
// them (what this program does not use stays as read) and reads and writes
// its fields at their offsets.
//
// The flash operations work on unit 0, each with a temporary link of its own,
// and report to the user through a `BoardFlashUi` (the service screens give
// the busy popup and the message boxes). The status stream operations run on
// a link the caller has connected.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/cstring.h"

class SignalSourceHw;

// The byte order the board uses for its floats and 16-bit codes, both ways.
float swap_float_bytes(float value);
std::uint16_t swap_bytes16(std::uint16_t value);

class BoardCalibrationRecord {
public:
    static constexpr std::size_t kBytes = 528;
    static constexpr std::size_t kChecksumAt = 527;
    static constexpr int kChannels = 4;
    static constexpr int kFurtherFactors = 6;
    // One step of a DC offset code.
    static constexpr double kDcOffsetMvPerCode = 0.7354736328125;

    // A new record: identity "000000   ", factors 1.0, offsets 0, the
    // reserved bytes as the board expects them, checksum set.
    BoardCalibrationRecord();
    // The record of `kBytes` bytes as a board stores them.
    static BoardCalibrationRecord FromBytes(const std::uint8_t* bytes);

    const std::array<std::uint8_t, kBytes>& Bytes() const { return bytes_; }

    std::string Identity() const;
    float AcFactor(int channel) const;
    float FurtherFactor(int index) const;
    float DcFactor(int channel) const;
    std::int16_t DcOffsetCode(int channel) const;
    double DcOffsetMv(int channel) const;
    float BatteryFactor() const;

    // A factor must be finite and above 0 and an offset's code must fit in
    // 16 bits; anything else (or a channel out of range) is refused with
    // false and the record stays as it was.
    bool SetAcFactor(int channel, float factor);
    bool SetDcFactor(int channel, float factor);
    bool SetBatteryFactor(float factor);
    // volts x 1000 / one step, truncated toward zero.
    bool SetDcOffsetVolts(int channel, double volts);

    // The XOR of bytes 0 to 526.
    std::uint8_t ComputeChecksum() const;
    std::uint8_t Checksum() const { return bytes_[kChecksumAt]; }
    void UpdateChecksum() { bytes_[kChecksumAt] = ComputeChecksum(); }
    // The AC, DC and battery factors may be written to a board.
    bool FactorsValid() const;

    static bool IsValidFactor(float factor);

private:
    float FloatAt(std::size_t offset) const;
    void PutFloat(std::size_t offset, float value);

    std::array<std::uint8_t, kBytes> bytes_{};
};

// What the flash operations show: a busy popup around the whole write, and
// modal messages with an OK button.
class BoardFlashUi {
public:
    virtual ~BoardFlashUi() = default;
    virtual void ShowBusy(const CString& text) = 0;
    virtual void CloseBusy() = 0;
    virtual void ShowMessage(const CString& text) = 0;
};

namespace board_flash_texts {
inline constexpr const wchar_t* kReadError = L"Error while reading flash!";
inline constexpr const wchar_t* kVerifyError = L"Error while verification!";
inline constexpr const wchar_t* kWriting = L"Writing";
inline constexpr const wchar_t* kWritten = L"Writing successful";
inline constexpr const wchar_t* kInvalidValues = L"Invalid calibration values, nothing written!";
}  // namespace board_flash_texts

// Reads the record of unit 0; "Error while reading flash!" and false on failure.
bool ReadBoardCalibration(BoardCalibrationRecord& out, BoardFlashUi& ui);
// Writes a copy with a fresh checksum to unit 0, reads it back and compares
// all 528 bytes; true only when they match.
bool WriteBoardCalibration(const BoardCalibrationRecord& in, BoardFlashUi& ui);

// The board's status report.
struct StatValues {
    std::uint16_t batteryRaw = 0;    // at 18
    std::uint16_t tempInRaw = 0;     // at 26
    std::uint16_t tempOutRaw = 0;    // at 28
    std::uint32_t strobePeriod = 0;  // at 30
};

// The status stream on a connected link; false when the link reports an
// error. Mode: tacho, else a strobe frequency when above 0, else plain.
bool StartStatus(SignalSourceHw& link, bool tachoMode, float frequency);
bool SetStatus(SignalSourceHw& link, bool tachoMode, float frequency);
bool ReadStatus(SignalSourceHw& link, StatValues& values);
bool StopStatus(SignalSourceHw& link);
