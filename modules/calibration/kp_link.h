// The calibration link's packets: ASCII text ended by ";", a command letter
// from the station and one status reply per packet ('1' done, '0' refused or
// not running, '?' unknown), with the result series as payload; and the
// opening of the USB-serial converter the station is connected through.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "modules/calibration/kp_settings.h"

class CommDevFtdi;
class CommThread;

// Packets are narrow ASCII text.
using CalibLinkPacket = std::string;

inline constexpr char kKpPacketEnd = ';';
inline constexpr char kKpReplyDone = '1';
inline constexpr char kKpReplyRefused = '0';
inline constexpr char kKpReplyUnknown = '?';
// The protocol version the instrument answers to 'v'.
inline constexpr const char* kKpProtocolVersion = "3";

// status, then ":" and the payload when there is one, then ";".
std::string make_kp_reply(char status, const std::string& payload);
// The text after the first ':' up to the next ';' (or the end); empty
// without ':'.
std::string extract_kp_payload(const std::string& packet);

// The count, a blank, then each value followed by a blank; six significant
// digits.
void write_kp_series(std::ostream& out, const std::vector<double>& series);
// The count, then that many numbers; false (series emptied) when the text
// holds fewer or malformed values or a count that cannot be allocated.
bool read_kp_series(std::istream& in, std::vector<double>& series);
// The RMS series, then the frequency series.
std::string format_kp_result(const KpResult& result);
// For a peer: the inverse of format_kp_result, with a fresh stamp. False when
// the payload is malformed (the result then holds what was read).
bool parse_kp_result(const std::string& payload, KpResult& result);

// Opens the converter by its description and sets the time-outs, 8 data
// bits, 1 stop bit, no parity and the baud rate; each failure is reported on
// the link ("Error open", "Error set timeouts", "Error set data
// characteristics", "Error set baud rate") and ends the opening. The link's
// ok flag tells the outcome.
void open_kp_port(CommDevFtdi& device, CommThread& link, const KpPortSettings& port, unsigned readTimeoutMs,
                  unsigned writeTimeoutMs);
// Closes the converter; "Error close" on the link when that fails.
void close_kp_port(CommDevFtdi& device, CommThread& link);
