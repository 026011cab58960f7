// A simulated USB-serial converter behind the USB-serial library's entry
// points, bridged to a pseudo-terminal: what the program writes to the
// converter comes out at the terminal, and what a peer (the simulated
// calibration station) writes to the terminal's other side is read from the
// converter, with the converter's read time-out. Built only into the shared
// library of the simulated units (usb_unit_d2xx.cc serves its handles).
//
// Configured by "[converter]" sections in the file the simulated units read
// (see README.md): description, serial, device (the terminal's path) and the
// faults fail_open, fail_timeouts, fail_data, fail_baud, fail_write,
// short_write and fail_read_after.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace calib_converter_sim {

struct ConverterConfig {
    std::string description = "USB Serial Converter";
    std::string serial = "FTSIM001";
    std::string device;  // the pseudo-terminal the converter is bridged to
    bool failOpen = false;
    bool failTimeouts = false;
    bool failData = false;
    bool failBaud = false;
    bool failWrite = false;   // every write fails with an I/O error
    bool shortWrite = false;  // writes take only the first half of the bytes
    long failReadAfter = -1;  // reads after this many succeed fail; -1 never
};

// The "[converter]" sections of the simulated units' file; other sections
// are skipped. Unknown keys and bad values go to `errors`.
std::vector<ConverterConfig> parse_converters(const std::string& text, std::vector<std::string>* errors = nullptr);

// The library's status codes the converter answers with.
enum Status : std::uint32_t { kOk = 0, kDeviceNotOpened = 3, kIoError = 4, kInvalidParameter = 6, kOtherError = 18 };

class Converter {
public:
    explicit Converter(ConverterConfig config) : cfg_(std::move(config)) {}
    ~Converter();

    const ConverterConfig& Config() const { return cfg_; }
    void SetLog(std::FILE* log) { log_ = log; }
    void Note(const std::string& line);

    // Opens the terminal; a fault or a terminal that cannot be opened fails.
    std::uint32_t Open();
    void Close();
    std::uint32_t SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs);
    std::uint32_t SetDataCharacteristics(std::uint8_t bits, std::uint8_t stop, std::uint8_t parity);
    std::uint32_t SetBaudRate(std::uint32_t baud);
    // Up to n bytes within the read time-out; fewer (or none) is no failure.
    std::uint32_t Read(std::uint8_t* out, std::uint32_t n, std::uint32_t& done);
    // Fewer bytes than asked (no failure) when the peer takes none within
    // the write time-out.
    std::uint32_t Write(const std::uint8_t* data, std::uint32_t n, std::uint32_t& done);
    std::uint32_t Queued();

private:
    ConverterConfig cfg_;
    std::mutex lock_;
    std::FILE* log_ = nullptr;
    int fd_ = -1;
    std::uint32_t readTimeoutMs_ = 0;
    std::uint32_t writeTimeoutMs_ = 0;
    long reads_ = 0;
};

}  // namespace calib_converter_sim
