// Section and key names of the online configuration, serial-link and
// system-relay settings, the calibrator's settings text, the calibration
// settings file, and the fixed labels of the stroboscope test screen.
#pragma once

#include <array>
#include <cstdint>

namespace names::online {

// Queue section of "online.cfg", keys in reading order.
inline constexpr wchar_t kQueueSection[] = L"Queue";
inline constexpr wchar_t kUseQueue[] = L"use queue";
inline constexpr wchar_t kOptimalPacket[] = L"optimal packet";
inline constexpr wchar_t kMemoryPackets[] = L"memory packets";
inline constexpr wchar_t kFilePackets[] = L"file packets";
inline constexpr wchar_t kReportingInterval[] = L"reporting interval [sec]";

// The queue values the program-wide online configuration starts with, and
// which are set again before every load of the online configuration.
struct QueueStartValues {
    std::int32_t use_queue = 1;
    std::int64_t optimal_packet = 50000000;
    std::int32_t memory_packets = 10;
    std::int32_t file_packets = 200;
    std::int32_t reporting_interval_sec = 86400;
};

// Regulator section and its keys in reading order ("condtion" is spelled so
// in the files and must stay readable).
inline constexpr wchar_t kRegulatorSection[] = L"Regulator";
inline constexpr std::array<const wchar_t*, 25> kRegulatorKeys = {
    L"all readings",
    L"check heads",
    L"short dynamic max samples",
    L"statics interval save",
    L"short dynamics interval save",
    L"long dynamics interval save",
    L"adaptive",
    L"interval check changes",
    L"interval check runups",
    L"min",
    L"rel",
    L"abs",
    L"n max abs",
    L"n max rel",
    L"n min rel",
    L"signs rel",
    L"runups max",
    L"runups min",
    L"log",
    L"log lines",
    L"param",
    L"summary interval [sec]",
    L"delay after min [sec]",
    L"always save first after condtion",
    L"min interval [sec]",
};

// Server section of "online.cfg": where the two listeners accept clients.
// The bind address defaults to the loopback address; "0.0.0.0" serves every
// local address. "allowed peers" is a list of IPv4 addresses separated by
// "," or ";"; empty allows every peer.
inline constexpr wchar_t kServerSection[] = L"Server";
inline constexpr wchar_t kBindAddress[] = L"bind address";
inline constexpr wchar_t kAllowedPeers[] = L"allowed peers";
inline constexpr wchar_t kFirstPort[] = L"port 1";
inline constexpr wchar_t kSecondPort[] = L"port 2";
inline constexpr wchar_t kDefaultBindAddress[] = L"127.0.0.1";
inline constexpr std::int32_t kDefaultFirstPort = 37161;
inline constexpr std::int32_t kDefaultSecondPort = 37163;

// System relay of an online I/O board.
inline constexpr wchar_t kWdt[] = L"wdt";
inline constexpr wchar_t kKeepVals[] = L"keep vals";
inline constexpr wchar_t kTurnOffWhenIcpError[] = L"turn off when icp error";
inline constexpr wchar_t kOnlineBoardSection[] = L"ONLINE BOARD";
inline constexpr wchar_t kOnlineBoard2Section[] = L"ONLINE BOARD 2";

// Engine build settings.
inline constexpr wchar_t kOnlineSection[] = L"ONLINE";
inline constexpr wchar_t kAlwaysDisableWd[] = L"always disable wd";
// [STATION] "shared memory group": the group that may use the station's
// shared-memory blocks besides their owner; empty: the owner only.
inline constexpr wchar_t kStationSection[] = L"STATION";
inline constexpr wchar_t kSharedMemoryGroup[] = L"shared memory group";

// Serial link.
inline constexpr wchar_t kPort[] = L"port";
inline constexpr wchar_t kBaud[] = L"baud";

// Calibrator settings text: "key=value,key=value".
inline constexpr wchar_t kCalibratorPairSeparator[] = L",";
inline constexpr wchar_t kCalibratorValueSeparator[] = L"=";

// Calibration settings file "calib.cfg", headers in writing order.
inline constexpr wchar_t kCalibSettingsFile[] = L"calib.cfg";
inline constexpr wchar_t kCalibConnection[] = L"[connection]";
inline constexpr wchar_t kCalibDevice[] = L"[device]";
inline constexpr wchar_t kCalibOutput[] = L"[output]";
inline constexpr wchar_t kCalibQm7[] = L"[qm7]";
inline constexpr std::array<const wchar_t*, 4> kCalibSections = {kCalibConnection, kCalibDevice, kCalibOutput,
                                                                 kCalibQm7};

// Stroboscope test screen (not translated).
inline constexpr wchar_t kStroboTacho[] = L"TACHO";
inline constexpr wchar_t kStroboUser[] = L"USER";
inline constexpr wchar_t kStroboHz[] = L"Hz";
inline constexpr wchar_t kStroboRpm[] = L"RPM";

}  // namespace names::online
