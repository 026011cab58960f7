#include "modules/calibration/board_calibration_record.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "measure/sources/usb/signal_source_hw.h"
#include "platform/base/logger.h"

namespace {

// Field offsets of the record.
constexpr std::size_t kIdentityAt = 0;
constexpr std::size_t kIdentityChars = 9;
constexpr std::size_t kAcFactorsAt = 10;
constexpr std::size_t kFurtherFactorsAt = 26;
constexpr std::size_t kDcFactorsAt = 50;
constexpr std::size_t kDcOffsetsAt = 66;
constexpr std::size_t kReserved74At = 74;
constexpr std::size_t kBatteryFactorAt = 75;
constexpr std::size_t kReserved525At = 525;

bool channel_ok(int channel) { return channel >= 0 && channel < BoardCalibrationRecord::kChannels; }

// Busy popup for the whole write, closed on every way out.
class BusyPopup {
public:
    BusyPopup(BoardFlashUi& ui, const CString& text) : ui_(ui) { ui_.ShowBusy(text); }
    ~BusyPopup() { ui_.CloseBusy(); }
    BusyPopup(const BusyPopup&) = delete;
    BusyPopup& operator=(const BusyPopup&) = delete;

private:
    BoardFlashUi& ui_;
};

// One flash read on a link of its own.
bool read_flash(std::uint8_t buffer[BoardCalibrationRecord::kBytes]) {
    SignalSourceHw link;
    return link.ReadFlash(buffer);
}

}  // namespace

float swap_float_bytes(float value) {
    return std::bit_cast<float>(__builtin_bswap32(std::bit_cast<std::uint32_t>(value)));
}

std::uint16_t swap_bytes16(std::uint16_t value) { return __builtin_bswap16(value); }

// ---------------------------------------------------------------- the record

BoardCalibrationRecord::BoardCalibrationRecord() {
    std::memcpy(bytes_.data() + kIdentityAt, "000000   ", kIdentityChars);
    for (int c = 0; c < kChannels; ++c) {
        PutFloat(kAcFactorsAt + 4 * c, 1.0f);
        PutFloat(kDcFactorsAt + 4 * c, 1.0f);
    }
    for (int i = 0; i < kFurtherFactors; ++i) PutFloat(kFurtherFactorsAt + 4 * i, 1.0f);
    bytes_[kReserved74At] = 39;
    PutFloat(kBatteryFactorAt, 1.0f);
    bytes_[kReserved525At] = 0x02;
    bytes_[kReserved525At + 1] = 0x00;
    UpdateChecksum();
}

BoardCalibrationRecord BoardCalibrationRecord::FromBytes(const std::uint8_t* bytes) {
    BoardCalibrationRecord r;
    std::memcpy(r.bytes_.data(), bytes, kBytes);
    return r;
}

float BoardCalibrationRecord::FloatAt(std::size_t offset) const {
    float stored;
    std::memcpy(&stored, bytes_.data() + offset, 4);
    return swap_float_bytes(stored);
}

void BoardCalibrationRecord::PutFloat(std::size_t offset, float value) {
    const float stored = swap_float_bytes(value);
    std::memcpy(bytes_.data() + offset, &stored, 4);
}

std::string BoardCalibrationRecord::Identity() const {
    return std::string(reinterpret_cast<const char*>(bytes_.data() + kIdentityAt), kIdentityChars);
}

float BoardCalibrationRecord::AcFactor(int channel) const {
    return channel_ok(channel) ? FloatAt(kAcFactorsAt + 4 * channel) : 0.0f;
}

float BoardCalibrationRecord::FurtherFactor(int index) const {
    return index >= 0 && index < kFurtherFactors ? FloatAt(kFurtherFactorsAt + 4 * index) : 0.0f;
}

float BoardCalibrationRecord::DcFactor(int channel) const {
    return channel_ok(channel) ? FloatAt(kDcFactorsAt + 4 * channel) : 0.0f;
}

std::int16_t BoardCalibrationRecord::DcOffsetCode(int channel) const {
    if (!channel_ok(channel)) return 0;
    std::uint16_t stored;
    std::memcpy(&stored, bytes_.data() + kDcOffsetsAt + 2 * channel, 2);
    return static_cast<std::int16_t>(swap_bytes16(stored));
}

double BoardCalibrationRecord::DcOffsetMv(int channel) const { return DcOffsetCode(channel) * kDcOffsetMvPerCode; }

float BoardCalibrationRecord::BatteryFactor() const { return FloatAt(kBatteryFactorAt); }

bool BoardCalibrationRecord::IsValidFactor(float factor) { return std::isfinite(factor) && factor > 0.0f; }

bool BoardCalibrationRecord::SetAcFactor(int channel, float factor) {
    if (!channel_ok(channel) || !IsValidFactor(factor)) return false;
    PutFloat(kAcFactorsAt + 4 * channel, factor);
    return true;
}

bool BoardCalibrationRecord::SetDcFactor(int channel, float factor) {
    if (!channel_ok(channel) || !IsValidFactor(factor)) return false;
    PutFloat(kDcFactorsAt + 4 * channel, factor);
    return true;
}

bool BoardCalibrationRecord::SetBatteryFactor(float factor) {
    if (!IsValidFactor(factor)) return false;
    PutFloat(kBatteryFactorAt, factor);
    return true;
}

bool BoardCalibrationRecord::SetDcOffsetVolts(int channel, double volts) {
    if (!channel_ok(channel) || !std::isfinite(volts)) return false;
    const double code = std::trunc(volts * 1000.0 / kDcOffsetMvPerCode);
    // Kept to 16 bits would wrap a large offset into a wrong one of the
    // other sign: such an offset is refused instead.
    if (code < std::numeric_limits<std::int16_t>::min() || code > std::numeric_limits<std::int16_t>::max())
        return false;
    const std::uint16_t stored = swap_bytes16(static_cast<std::uint16_t>(static_cast<std::int16_t>(code)));
    std::memcpy(bytes_.data() + kDcOffsetsAt + 2 * channel, &stored, 2);
    return true;
}

std::uint8_t BoardCalibrationRecord::ComputeChecksum() const {
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < kChecksumAt; ++i) x ^= bytes_[i];
    return x;
}

bool BoardCalibrationRecord::FactorsValid() const {
    for (int c = 0; c < kChannels; ++c)
        if (!IsValidFactor(AcFactor(c)) || !IsValidFactor(DcFactor(c))) return false;
    return IsValidFactor(BatteryFactor());
}

// ---------------------------------------------------------------- flash

bool ReadBoardCalibration(BoardCalibrationRecord& out, BoardFlashUi& ui) {
    std::uint8_t buffer[BoardCalibrationRecord::kBytes];
    if (!read_flash(buffer)) {
        ui.ShowMessage(board_flash_texts::kReadError);
        return false;
    }
    out = BoardCalibrationRecord::FromBytes(buffer);
    return true;
}

bool WriteBoardCalibration(const BoardCalibrationRecord& in, BoardFlashUi& ui) {
    BusyPopup busy(ui, board_flash_texts::kWriting);
    // A record holding factors the board cannot use (one read from a damaged
    // flash, say) is not written at all.
    if (!in.FactorsValid()) {
        main_log().Log(0, L"WriteBoardCalibration: invalid factors, nothing written");
        ui.ShowMessage(board_flash_texts::kInvalidValues);
        return false;
    }
    BoardCalibrationRecord written = in;
    written.UpdateChecksum();
    {
        SignalSourceHw link;
        if (!link.WriteFlash(written.Bytes().data())) {
            ui.ShowMessage(board_flash_texts::kReadError);
            return false;
        }
    }
    std::uint8_t readBack[BoardCalibrationRecord::kBytes];
    if (!read_flash(readBack)) {
        ui.ShowMessage(board_flash_texts::kReadError);
        return false;
    }
    if (std::memcmp(written.Bytes().data(), readBack, BoardCalibrationRecord::kBytes) != 0) {
        ui.ShowMessage(board_flash_texts::kVerifyError);
        return false;
    }
    ui.ShowMessage(board_flash_texts::kWritten);
    return true;
}

// ---------------------------------------------------------------- status stream

bool StartStatus(SignalSourceHw& link, bool tachoMode, float frequency) {
    return link.StartStatistics(tachoMode, frequency);
}

bool SetStatus(SignalSourceHw& link, bool tachoMode, float frequency) {
    return link.SetStatistics(tachoMode, frequency);
}

bool ReadStatus(SignalSourceHw& link, StatValues& values) {
    StatValues v;
    if (!link.ReadStatistics(v.strobePeriod, v.batteryRaw, v.tempInRaw, v.tempOutRaw)) return false;
    values = v;
    return true;
}

bool StopStatus(SignalSourceHw& link) { return link.StopStatistics(); }
