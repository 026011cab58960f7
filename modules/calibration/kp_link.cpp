#include "modules/calibration/kp_link.h"

#include <limits>
#include <locale>
#include <sstream>

#include "platform/system/ports/comm_dev.h"
#include "platform/system/ports/comm_thread.h"

std::string make_kp_reply(char status, const std::string& payload) {
    std::string reply(1, status);
    if (!payload.empty()) {
        reply += ':';
        reply += payload;
    }
    reply += kKpPacketEnd;
    return reply;
}

std::string extract_kp_payload(const std::string& packet) {
    const std::size_t colon = packet.find(':');
    if (colon == std::string::npos) return {};
    const std::size_t end = packet.find(kKpPacketEnd, colon + 1);
    return packet.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
}

void write_kp_series(std::ostream& out, const std::vector<double>& series) {
    out << series.size() << ' ';
    for (double v : series) out << v << ' ';
}

bool read_kp_series(std::istream& in, std::vector<double>& series) {
    series.clear();
    unsigned long long count = 0;
    if (!(in >> count)) return false;
    // Values are appended as they are read: a count beyond the text fails at
    // the end of the text, not at an allocation.
    for (unsigned long long i = 0; i < count; ++i) {
        double v = 0.0;
        if (!(in >> v)) {
            series.clear();
            return false;
        }
        series.push_back(v);
    }
    return true;
}

std::string format_kp_result(const KpResult& result) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    write_kp_series(out, result.rms);
    write_kp_series(out, result.freq);
    return out.str();
}

bool parse_kp_result(const std::string& payload, KpResult& result) {
    result = KpResult{};
    result.stamp = next_kp_stamp();
    std::istringstream in(payload);
    in.imbue(std::locale::classic());
    return read_kp_series(in, result.rms) && read_kp_series(in, result.freq);
}

void open_kp_port(CommDevFtdi& device, CommThread& link, const KpPortSettings& port, unsigned readTimeoutMs,
                  unsigned writeTimeoutMs) {
    if (!device.Open(port.descriptor)) {
        link.ReportError(L"Error open");
        return;
    }
    if (!device.SetTimeouts(readTimeoutMs, writeTimeoutMs)) {
        link.ReportError(L"Error set timeouts");
        return;
    }
    // 8 data bits, 1 stop bit (the library's code 0), no parity.
    if (!device.SetDataCharacteristics(8, 0, 0)) {
        link.ReportError(L"Error set data characteristics");
        return;
    }
    if (!device.SetBaudRate(port.baud)) link.ReportError(L"Error set baud rate");
}

void close_kp_port(CommDevFtdi& device, CommThread& link) {
    if (!device.Close()) link.ReportError(L"Error close");
}
