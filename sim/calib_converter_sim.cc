// The simulated USB-serial converter. (A .cc file: built only into the
// shared library of the simulated units.)
#include "sim/calib_converter_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>

#include "sim/config_text.h"

namespace calib_converter_sim {

namespace {

std::mutex g_log_lock;

bool parse_long(const std::string& text, long& out) {
    std::istringstream in(text);
    in >> out;
    return !in.fail();
}

}  // namespace

std::vector<ConverterConfig> parse_converters(const std::string& text, std::vector<std::string>* errors) {
    std::vector<ConverterConfig> out;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        line = sim_config::clean_line(line);
        if (line.empty()) continue;
        if (line.front() == '[') {
            inside = line == "[converter]";
            if (inside) {
                ConverterConfig c;
                c.serial = "FTSIM" + std::string(out.size() < 9 ? "00" : "0") + std::to_string(out.size() + 1);
                out.push_back(c);
            }
            continue;
        }
        if (!inside) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            if (errors) errors->push_back("line " + std::to_string(lineNo) + ": no '='");
            continue;
        }
        const std::string key = sim_config::trim(line.substr(0, eq));
        const std::string value = sim_config::trim(line.substr(eq + 1));
        ConverterConfig& c = out.back();
        long l = 0;
        if (key == "description") c.description = value;
        else if (key == "serial") c.serial = value;
        else if (key == "device") c.device = value;
        else if (key == "fail_open" && parse_long(value, l)) c.failOpen = l != 0;
        else if (key == "fail_timeouts" && parse_long(value, l)) c.failTimeouts = l != 0;
        else if (key == "fail_data" && parse_long(value, l)) c.failData = l != 0;
        else if (key == "fail_baud" && parse_long(value, l)) c.failBaud = l != 0;
        else if (key == "fail_write" && parse_long(value, l)) c.failWrite = l != 0;
        else if (key == "short_write" && parse_long(value, l)) c.shortWrite = l != 0;
        else if (key == "fail_read_after" && parse_long(value, l)) c.failReadAfter = l;
        else if (errors) errors->push_back("line " + std::to_string(lineNo) + ": unknown key or bad value: " + key);
    }
    return out;
}

Converter::~Converter() { Close(); }

void Converter::Note(const std::string& line) {
    if (!log_) return;
    std::lock_guard g(g_log_lock);
    std::fprintf(log_, "%s %s\n", cfg_.description.c_str(), line.c_str());
    std::fflush(log_);
}

std::uint32_t Converter::Open() {
    std::lock_guard g(lock_);
    if (cfg_.failOpen || cfg_.device.empty()) return kDeviceNotOpened;
    // Non-blocking: a write waits for room only up to the write time-out.
    const int fd = ::open(cfg_.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return kDeviceNotOpened;
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    fd_ = fd;
    reads_ = 0;
    return kOk;
}

void Converter::Close() {
    std::lock_guard g(lock_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::uint32_t Converter::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    std::lock_guard g(lock_);
    if (cfg_.failTimeouts) return kIoError;
    readTimeoutMs_ = readMs;
    writeTimeoutMs_ = writeMs;
    return kOk;
}

std::uint32_t Converter::SetDataCharacteristics(std::uint8_t bits, std::uint8_t stop, std::uint8_t parity) {
    Note("data characteristics " + std::to_string(bits) + " " + std::to_string(stop) + " " + std::to_string(parity));
    return cfg_.failData ? kIoError : kOk;
}

std::uint32_t Converter::SetBaudRate(std::uint32_t baud) {
    Note("baud " + std::to_string(baud));
    return cfg_.failBaud ? kIoError : kOk;
}

std::uint32_t Converter::Read(std::uint8_t* out, std::uint32_t n, std::uint32_t& done) {
    done = 0;
    std::lock_guard g(lock_);
    if (fd_ < 0) return kDeviceNotOpened;
    if (cfg_.failReadAfter >= 0 && reads_ >= cfg_.failReadAfter) return kIoError;
    ++reads_;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(readTimeoutMs_);
    while (done < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        const ssize_t got = ::read(fd_, out + done, n - done);
        if (got > 0) {
            done += static_cast<std::uint32_t>(got);
            continue;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The peer closed its side: like an unplugged cable, nothing comes.
        if (left <= 0) break;
        ::usleep(1000);
    }
    return kOk;
}

std::uint32_t Converter::Write(const std::uint8_t* data, std::uint32_t n, std::uint32_t& done) {
    done = 0;
    std::lock_guard g(lock_);
    if (fd_ < 0) return kDeviceNotOpened;
    if (cfg_.failWrite) return kIoError;
    const std::uint32_t want = cfg_.shortWrite ? n / 2 : n;
    // Like the converter: a peer that takes nothing within the write
    // time-out leaves the write short, without an error.
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(writeTimeoutMs_);
    while (done < want) {
        const ssize_t w = ::write(fd_, data + done, want - done);
        if (w > 0) {
            done += static_cast<std::uint32_t>(w);
            continue;
        }
        if (w < 0 && errno != EINTR && errno != EAGAIN) return kIoError;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    return kOk;
}

std::uint32_t Converter::Queued() {
    std::lock_guard g(lock_);
    int n = 0;
    if (fd_ >= 0 && ::ioctl(fd_, FIONREAD, &n) != 0) n = 0;
    return static_cast<std::uint32_t>(n);
}

}  // namespace calib_converter_sim
