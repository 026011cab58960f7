#include "platform/system/ports/comm_dev.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "host/codepage.h"

namespace {

constexpr const char* kComPrefix = "\\\\.\\com";

}  // namespace

bool CommDev::OpenComPort(int number) { return Open(kComPrefix + std::to_string(number)); }

// ------------------------------------------------------------------- FTDI

CommDevFtdi::~CommDevFtdi() { Close(); }

std::string CommDevFtdi::StatusText() const { return host::to_utf8(std::wstring(ftdi_status_text(status_).GetString())); }

bool CommDevFtdi::Open(const std::string& description) {
    Close();
    name_ = description;
    if (!is_ftdi_loaded()) {
        status_ = FT_DEVICE_NOT_OPENED;
        return false;
    }
    std::string text = description;
    status_ = FtdiApi.OpenEx(text.data(), FT_OPEN_BY_DESCRIPTION, &handle_);
    if (status_ != FT_OK) handle_ = nullptr;
    return status_ == FT_OK;
}

bool CommDevFtdi::Close() {
    if (handle_ == nullptr) return status_ == FT_OK;
    status_ = is_ftdi_loaded() ? FtdiApi.Close(handle_) : FT_INVALID_HANDLE;
    handle_ = nullptr;
    return status_ == FT_OK;
}

bool CommDevFtdi::Read(void* buffer, DWORD length, DWORD& done) {
    done = 0;
    if (status_ != FT_OK) return false;
    if (handle_ == nullptr) {
        status_ = FT_INVALID_HANDLE;
        return false;
    }
    status_ = FtdiApi.Read(handle_, buffer, length, &done);
    return status_ == FT_OK;
}

bool CommDevFtdi::Write(const void* buffer, DWORD length, DWORD& done) {
    done = 0;
    if (status_ != FT_OK) return false;
    if (handle_ == nullptr) {
        status_ = FT_INVALID_HANDLE;
        return false;
    }
    status_ = FtdiApi.Write(handle_, const_cast<void*>(buffer), length, &done);
    return status_ == FT_OK;
}

#define K2_FTDI_SETTER(call)              \
    if (status_ != FT_OK) return false;   \
    if (handle_ == nullptr) {             \
        status_ = FT_INVALID_HANDLE;      \
        return false;                     \
    }                                     \
    status_ = call;                       \
    return status_ == FT_OK

bool CommDevFtdi::SetTimeouts(ULONG readMs, ULONG writeMs) { K2_FTDI_SETTER(FtdiApi.SetTimeouts(handle_, readMs, writeMs)); }
bool CommDevFtdi::SetUsbParameters(ULONG in, ULONG out) { K2_FTDI_SETTER(FtdiApi.SetUSBParameters(handle_, in, out)); }
bool CommDevFtdi::SetLatencyTimer(BYTE ms) { K2_FTDI_SETTER(FtdiApi.SetLatencyTimer(handle_, ms)); }
bool CommDevFtdi::SetBaudRate(ULONG baud) { K2_FTDI_SETTER(FtdiApi.SetBaudRate(handle_, baud)); }
bool CommDevFtdi::SetDataCharacteristics(BYTE wordLength, BYTE stopBits, BYTE parity) {
    K2_FTDI_SETTER(FtdiApi.SetDataCharacteristics(handle_, wordLength, stopBits, parity));
}
#undef K2_FTDI_SETTER

// ----------------------------------------------------------------- serial

CommDevSerial::~CommDevSerial() { Close(); }

std::string CommDevSerial::StatusText() const {
    if (status_ == 0) return "Success";
    return statusText_.empty() ? std::string(std::strerror(status_)) : statusText_;
}

bool CommDevSerial::Open(const std::string& name) {
    Close();
    statusText_.clear();
    name_ = name;
    std::string path = name;
    // "\\.\comN": the port's path comes from the settings, never from the name.
    const std::size_t prefix = std::strlen(kComPrefix);
    if (name.size() > prefix && strncasecmp(name.c_str(), kComPrefix, prefix) == 0) {
        int number = 0;
        bool digits = true;
        for (std::size_t i = prefix; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9' || number > 100000) {
                digits = false;
                break;
            }
            number = number * 10 + (name[i] - '0');
        }
        path = digits ? com_port_path(number) : std::string();
        if (path.empty()) {
            status_ = ENODEV;
            statusText_ = (digits ? "COM" + std::to_string(number) : name) + " has no device in the [COM PORTS] settings";
            return false;
        }
    }
    if (path.empty()) {
        status_ = ENOENT;
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status_ = errno;
        return false;
    }
    // No sharing: a second open of the port by another process fails.
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        status_ = errno;
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        status_ = errno;
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    fd_ = fd;
    status_ = 0;
    return true;
}

namespace {

speed_t baud_constant(DWORD baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        case 460800: return B460800;
        case 921600: return B921600;
        default: return 0;
    }
}

}  // namespace

bool CommDevSerial::ConfigureLine(DWORD baud) {
    if (fd_ < 0) {
        status_ = EBADF;
        return false;
    }
    const speed_t speed = baud_constant(baud);
    if (speed == 0) {
        status_ = EINVAL;
        statusText_ = "unsupported baud rate " + std::to_string(baud);
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) {
        status_ = errno;
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
        status_ = errno;
        return false;
    }
    // A pseudo-terminal has no modem lines: that is no failure.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIS, &lines);
    return true;
}

bool CommDevSerial::Close() {
    if (fd_ < 0) return status_ == 0;
    statusText_.clear();
    if (::close(fd_) == 0) status_ = 0;
    else status_ = errno;
    fd_ = -1;
    return status_ == 0;
}

bool CommDevSerial::Read(void* buffer, DWORD length, DWORD& done) {
    done = 0;
    if (status_ != 0) return false;
    if (fd_ < 0) {
        status_ = EBADF;
        return false;
    }
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(readTimeoutMs_);
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (done < length) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0) {
            if (errno == EINTR) continue;
            status_ = errno;
            return false;
        }
        if (r == 0) break;
        const ssize_t n = ::read(fd_, out + done, length - done);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            status_ = errno;
            return false;
        }
        // A hung-up line reads as end of file: the device is gone, which is
        // a failure of the link, not a quiet time-out.
        if (n == 0) {
            if (p.revents & (POLLHUP | POLLERR)) {
                status_ = EIO;
                return false;
            }
            continue;
        }
        done += static_cast<DWORD>(n);
    }
    return true;
}

bool CommDevSerial::Write(const void* buffer, DWORD length, DWORD& done) {
    done = 0;
    if (status_ != 0) return false;
    if (fd_ < 0) {
        status_ = EBADF;
        return false;
    }
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(writeTimeoutMs_);
    while (done < length) {
        if (writeTimeoutMs_ != 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd_, POLLOUT, 0};
            const int r = ::poll(&p, 1, static_cast<int>(left));
            if (r < 0) {
                if (errno == EINTR) continue;
                status_ = errno;
                return false;
            }
            if (r == 0) break;
        }
        const ssize_t n = ::write(fd_, in + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            status_ = errno;
            return false;
        }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    return true;
}
