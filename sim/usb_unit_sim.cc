// The simulated unit's command handling and frame stream. (A .cc file: it is
// built only into the shared library, not into the sim folder's library.)
#include "sim/usb_unit_sim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <thread>

#include "sim/config_text.h"

namespace usb_unit_sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAcMvPerCount = 13800.0 / 8388608.0;
constexpr double kDcMvPerCount = 24100.0 / 32768.0;
constexpr std::uint32_t kGroups = 1024;
constexpr std::uint32_t kHeader = 16;

std::mutex g_log_lock;

std::string hex(const std::uint8_t* p, std::size_t n) {
    std::string out;
    char b[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        if (i) out += ' ';
        out += b;
    }
    return out;
}

bool parse_number(const std::string& text, double& out) {
    std::istringstream in(text);
    in >> out;
    return !in.fail();
}

bool parse_long(const std::string& text, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    if (end == text.c_str()) return false;
    out = v;
    return true;
}

// "name<digit>" -> (name, digit); digit -1 when there is none.
std::pair<std::string, int> split_key(const std::string& key) {
    if (!key.empty() && key.back() >= '0' && key.back() <= '9')
        return {key.substr(0, key.size() - 1), key.back() - '0'};
    return {key, -1};
}

void put_be32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

std::uint8_t xor_of(const std::uint8_t* p, std::size_t n) {
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < n; ++i) x ^= p[i];
    return x;
}

}  // namespace

double Speed::HzAt(double t) const {
    if (rampSeconds <= 0.0 || t >= rampSeconds) return toHz;
    if (t <= 0.0) return fromHz;
    return fromHz + (toHz - fromHz) * t / rampSeconds;
}

double Speed::Revolutions(double t) const {
    if (rampSeconds <= 0.0) return toHz * t;
    if (t <= 0.0) return fromHz * t;
    const double r = std::min(t, rampSeconds);
    const double during = fromHz * r + (toHz - fromHz) * r * r / (2.0 * rampSeconds);
    return during + toHz * (t - r);
}

Config parse_config(const std::string& text, std::vector<std::string>* errors) {
    Config cfg;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool otherSection = false;  // another peer's section (a converter): not the units'
    auto fail = [&](const std::string& why) {
        if (errors) errors->push_back("line " + std::to_string(lineNo) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        line = sim_config::clean_line(line);
        if (line.empty()) continue;
        if (line == "[unit]") {
            UnitConfig u;
            const std::size_t n = cfg.units.size();
            if (n > 0) {
                u.description = "QM7_" + std::to_string(n);
                u.serial = "QM7SIM" + std::string(n < 10 ? "0" : "") + std::to_string(n);
            }
            cfg.units.push_back(u);
            otherSection = false;
            continue;
        }
        if (line.front() == '[') {
            otherSection = true;
            continue;
        }
        if (otherSection) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            fail("no '='");
            continue;
        }
        const std::string key = sim_config::trim(line.substr(0, eq));
        const std::string value = sim_config::trim(line.substr(eq + 1));
        if (key == "log") {
            cfg.logPath = value;
            continue;
        }
        if (cfg.units.empty()) {
            fail("key before the first [unit]");
            continue;
        }
        UnitConfig& u = cfg.units.back();
        UnitSignal& sig = u.signal;
        const auto [name, index] = split_key(key);
        double d = 0.0;
        long l = 0;
        if (key == "description") u.description = value;
        else if (key == "serial") u.serial = value;
        else if (name == "sine" && index >= 0 && index < 4) {
            // Repeatable: each line adds a tone.
            Tone tone;
            std::istringstream v(value);
            if (v >> tone.hz >> tone.rmsMv && tone.hz >= 0.0) sig.channels[index].sines.push_back(tone);
            else fail("sine: Hz and RMS mV");
        } else if (name == "order" && index >= 0 && index < 4) {
            OrderTone tone;
            std::istringstream v(value);
            if (!(v >> tone.order >> tone.rmsMv) || tone.order <= 0.0) {
                fail("order: order (above 0), RMS mV and an optional phase in degrees");
                continue;
            }
            if (!(v >> tone.phaseDeg)) {
                if (!v.eof()) {
                    fail("order: the phase is not a number");
                    continue;
                }
                tone.phaseDeg = 0.0;
            }
            sig.channels[index].orders.push_back(tone);
        } else if (name == "burst" && index >= 0 && index < 4) {
            Burst b;
            std::istringstream v(value);
            if (v >> b.hz >> b.peakMv >> b.decaySeconds >> b.intervalSeconds && b.decaySeconds > 0.0 &&
                b.intervalSeconds > 0.0)
                sig.channels[index].bursts.push_back(b);
            else fail("burst: Hz, peak mV, decay seconds and interval seconds (both above 0)");
        } else if (key == "speed") {
            std::istringstream v(value);
            Speed sp;
            if (!(v >> sp.fromHz) || sp.fromHz < 0.0) {
                fail("speed: Hz, or from Hz, to Hz and seconds");
                continue;
            }
            sp.toHz = sp.fromHz;
            double to = 0.0;
            if (v >> to) {
                sp.toHz = to;
                if (!(v >> sp.rampSeconds) || sp.toHz < 0.0 || sp.rampSeconds <= 0.0) {
                    fail("speed: a ramp needs from Hz, to Hz and seconds above 0");
                    continue;
                }
            } else if (!v.eof()) {
                fail("speed: Hz, or from Hz, to Hz and seconds");
                continue;
            }
            sig.speed = sp;
        } else if (key == "tacho" && parse_long(value, l) && l >= 0 && l <= 1000) sig.tachoPulses = static_cast<int>(l);
        else if (name == "noise" && index >= 0 && index < 4 && parse_number(value, d)) sig.channels[index].noiseRmsMv = d;
        else if (name == "offset" && index >= 0 && index < 4 && parse_number(value, d)) sig.channels[index].offsetMv = d;
        else if (name == "dc" && index >= 0 && index < 4 && parse_number(value, d)) sig.dcMv[index] = d;
        else if (name == "factor" && index >= 0 && index < 6 && parse_number(value, d)) u.factors[index] = static_cast<float>(d);
        else if (key == "pulse" && parse_number(value, d)) sig.pulseHz = d;
        else if (key == "paced" && parse_long(value, l)) u.paced = l != 0;
        else if (key == "order" && parse_long(value, l)) u.channelOrder = static_cast<std::uint8_t>(l);
        else if (key == "icp_state" && parse_long(value, l)) u.icpState = static_cast<int>(l & 0xFF);
        else if (key == "answer_ef" && parse_long(value, l)) u.answerEf = static_cast<int>(l);
        else if (key == "bad_checksum" && parse_long(value, l)) u.badChecksum = static_cast<int>(l);
        else if (key == "silent" && parse_long(value, l)) u.silent = l != 0;
        else if (key == "stall_after" && parse_long(value, l)) u.stallAfter = l;
        else if (key == "fail_open" && parse_long(value, l)) u.failOpen = l != 0;
        else if (key == "flash") u.flashPath = value;
        else if (key == "flash_refuse" && parse_long(value, l)) u.flashRefuse = static_cast<int>(l);
        else if (key == "flash_corrupt_at" && parse_long(value, l)) u.flashCorruptAt = l;
        else if (key == "status_battery" && parse_long(value, l)) u.statusBattery = l & 0xFFFF;
        else if (key == "status_temp_in" && parse_long(value, l)) u.statusTempIn = l & 0xFFFF;
        else if (key == "status_temp_out" && parse_long(value, l)) u.statusTempOut = l & 0xFFFF;
        else if (key == "status_strobe" && parse_long(value, l)) u.statusStrobe = l & 0xFFFFFFFFL;
        else if (key == "refuse_strobe" && parse_long(value, l)) u.refuseStrobe = l;
        else fail("unknown key or bad value: " + key);
    }
    return cfg;
}

Unit::Unit(UnitConfig config) : cfg_(std::move(config)) {
    if (cfg_.flashPath.empty()) return;
    // A missing or short image file leaves the flash erased (zeros).
    if (std::FILE* f = std::fopen(cfg_.flashPath.c_str(), "rb")) {
        std::uint8_t image[kFlashBytes];
        if (std::fread(image, 1, kFlashBytes, f) == kFlashBytes) std::memcpy(flash_, image, kFlashBytes);
        std::fclose(f);
    }
}

void Unit::StoreFlash(const std::uint8_t* data) {
    std::memcpy(flash_, data, sizeof flash_);
    if (cfg_.flashCorruptAt >= 0 && cfg_.flashCorruptAt < static_cast<long>(sizeof flash_)) {
        flash_[cfg_.flashCorruptAt] ^= 0x01;
        Note("U: (flash byte " + std::to_string(cfg_.flashCorruptAt) + " changed)");
    }
    if (cfg_.flashPath.empty()) return;
    std::FILE* f = std::fopen(cfg_.flashPath.c_str(), "wb");
    if (f == nullptr || std::fwrite(flash_, 1, sizeof flash_, f) != sizeof flash_) Note("U: (flash file not written)");
    if (f) std::fclose(f);
}

void Unit::Note(const std::string& line) {
    if (!log_) return;
    std::lock_guard g(g_log_lock);
    std::fprintf(log_, "%s %s\n", cfg_.description.c_str(), line.c_str());
    std::fflush(log_);
}

void Unit::SetTimeouts(std::uint32_t readMs, std::uint32_t) {
    std::lock_guard g(lock_);
    readTimeoutMs_ = readMs;
}

std::uint32_t Unit::Queued() {
    std::lock_guard g(lock_);
    return static_cast<std::uint32_t>(out_.size());
}

void Unit::Answer(std::vector<std::uint8_t> bytes) {
    if (cfg_.silent) {
        Note("U: (silent)");
        return;
    }
    Note("U: " + hex(bytes.data(), bytes.size()));
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

std::uint32_t Unit::Write(const std::uint8_t* data, std::uint32_t n) {
    std::lock_guard g(lock_);
    if (n > 0 && data[0] == 0x09 && cfg_.refuseStrobe > 0 && ++strobePackets_ == cfg_.refuseStrobe) {
        Note("U: (strobe packet refused)");
        return 0;
    }
    Note("H: " + hex(data, n));
    if (expectFlashBlock_ && n == sizeof flash_) {
        StoreFlash(data);
        expectFlashBlock_ = false;
        return n;
    }
    Command(data, n);
    return n;
}

void Unit::Command(const std::uint8_t* p, std::uint32_t n) {
    if (n < 3) return;
    const std::uint8_t code = p[0];
    const std::uint32_t L = p[2];
    // A packet whose length byte or checksum is wrong is ignored, as the
    // firmware would.
    if (L >= n || xor_of(p, L) != p[L]) {
        Note("U: (bad packet ignored)");
        return;
    }
    switch (code) {
    case 0x05: {
        const std::uint8_t rateBits = p[3] & 0xFC;
        rate_ = rateBits == 0x90 ? 196608 : rateBits == 0x48 ? 65536 : 32768;
        highPass_ = (p[3] & 0x03) != 0;
        channelBits_ = p[4] & 0xF0;
        icpBits_ = p[4] & 0x0F;
        for (int i = 0; i < 4; ++i) order_[i] = (cfg_.channelOrder >> (6 - 2 * i)) & 3;
        risingEdge_ = (p[7] & 0x01) != 0;
        binaryLead_ = rate_ == 196608 ? 5 : rate_ == 65536 ? 9 : 12;
        std::vector<std::uint8_t> a(62, 0);
        a[0] = 0x05;
        a[1] = 0x05;
        a[4] = cfg_.icpState >= 0 ? static_cast<std::uint8_t>(cfg_.icpState) : icpBits_;
        a[6] = cfg_.channelOrder;
        for (int i = 0; i < 6; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &cfg_.factors[i], 4);
            put_be32(&a[13 + 4 * i], bits);
        }
        if (cfg_.answerEf > 0) {
            --cfg_.answerEf;
            a[1] = 0xEF;
        }
        a[61] = xor_of(a.data(), 61);
        if (cfg_.badChecksum > 0) {
            --cfg_.badChecksum;
            a[61] ^= 0x5A;
        }
        Answer(std::move(a));
        break;
    }
    case 0xDE: {
        std::vector<std::uint8_t> a(16, 0);
        std::memcpy(a.data(), "QM7 START", 9);
        Answer(std::move(a));
        if (cfg_.silent) break;
        if (reload_) {
            UnitSignal fresh;
            if (reload_(fresh)) {
                cfg_.signal = fresh;
                Note("U: (signal read again)");
            }
        }
        streaming_ = true;
        frame_.clear();
        framePos_ = 0;
        framesSent_ = 0;
        sampleIndex_ = 0;
        bytesStreamed_ = 0;
        frameNumber_ = 0;
        tachoEdges_ = TachoEdgesUpTo(static_cast<double>(binaryLead_) - 1.0);
        streamStart_ = std::chrono::steady_clock::now();
        break;
    }
    case 0xDD:
    case 0xB4:
        if (streaming_) Note("U: stream stopped after " + std::to_string(framesSent_) + " frames");
        streaming_ = false;
        frame_.clear();
        framePos_ = 0;
        if (code == 0xB4) out_.clear();
        break;
    case 0x09:
        // Mode 0 ends the report stream; any other starts or changes it.
        statsMode_ = p[4];
        if (statsMode_ == 0) out_.clear();
        break;
    case 0xAE: {
        std::vector<std::uint8_t> a(62, 0);
        a[0] = a[1] = 0xAE;
        if (cfg_.flashRefuse > 0) {
            --cfg_.flashRefuse;
            a[0] = 0x00;
        }
        Answer(std::move(a));
        break;
    }
    case 0xFD:
        Answer(std::vector<std::uint8_t>(flash_, flash_ + sizeof flash_));
        break;
    case 0xFE:
        expectFlashBlock_ = true;
        break;
    default:
        Note("U: (unknown command)");
        break;
    }
}

std::uint32_t Unit::FrameBytes() const {
    int n = 0;
    for (int c = 0; c < 4; ++c)
        if (channelBits_ & (0x80 >> c)) ++n;
    return (24 * n + 1) * kGroups + kHeader;
}

double Unit::BytesPerSecond() const { return static_cast<double>(FrameBytes()) * rate_ / (8.0 * kGroups); }

std::int64_t Unit::TachoEdgesUpTo(double sample) const {
    const UnitSignal& sig = cfg_.signal;
    // Rising edges at whole pulses of the rotation, falling ones half a pulse later.
    const double pulses = sig.speed.Revolutions(sample / rate_) * sig.tachoPulses + (risingEdge_ ? 0.0 : 0.5);
    return static_cast<std::int64_t>(std::floor(pulses));
}

bool Unit::BinaryBit(std::uint64_t n) {
    const UnitSignal& sig = cfg_.signal;
    if (sig.tachoPulses > 0) {
        // One mark on the sample at (or just after) each edge.
        const std::int64_t edges = TachoEdgesUpTo(static_cast<double>(n + binaryLead_));
        const bool mark = edges != tachoEdges_;
        tachoEdges_ = edges;
        return mark;
    }
    if (sig.pulseHz > 0.0) return std::fmod(static_cast<double>(n) / rate_ * sig.pulseHz, 1.0) < 0.5;
    return false;
}

double Unit::AnalogueMv(int c, double t, double revolutions, std::normal_distribution<double>& gauss) {
    const ChannelSignal& s = cfg_.signal.channels[c];
    double mv = s.offsetMv;
    for (const Tone& tone : s.sines)
        if (tone.rmsMv != 0.0) mv += tone.rmsMv * std::sqrt(2.0) * std::sin(2.0 * kPi * tone.hz * t);
    for (const OrderTone& tone : s.orders) {
        // The turns' fraction keeps the angle small however long the stream runs. Taking the
        // whole turns off is exact, as fmod by 1 is, at a fraction of its cost (it ran per
        // sample, tone and channel).
        const double whole = tone.order * revolutions;
        const double turns = whole - std::trunc(whole);
        mv += tone.rmsMv * std::sqrt(2.0) * std::cos(2.0 * kPi * turns + tone.phaseDeg * kPi / 180.0);
    }
    for (const Burst& b : s.bursts) {
        // The hits still ringing: older ones have died away below 1e-13.
        const double last = std::floor(t / b.intervalSeconds);
        for (double k = last; k >= 0.0; k -= 1.0) {
            const double dt = t - k * b.intervalSeconds;
            if (dt > 30.0 * b.decaySeconds) break;
            mv += b.peakMv * std::exp(-dt / b.decaySeconds) * std::sin(2.0 * kPi * b.hz * dt);
        }
    }
    if (s.noiseRmsMv != 0.0) mv += s.noiseRmsMv * gauss(noise_);
    return mv;
}

void Unit::NextFrame() {
    frame_.assign(FrameBytes(), 0);
    framePos_ = 0;
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::size_t at = 0;
    for (std::uint32_t g = 0; g < kGroups; ++g) {
        std::uint8_t binary = 0;
        for (int k = 0; k < 8; ++k) {
            const double t = static_cast<double>(sampleIndex_) / rate_;
            const double revolutions = cfg_.signal.speed.Revolutions(t);
            for (int pos = 0; pos < 4; ++pos) {
                const int c = order_[pos];
                if (!(channelBits_ & (0x80 >> c))) continue;
                const double mv = AnalogueMv(c, t, revolutions, gauss);
                const double factor = cfg_.factors[c] != 0.0f ? cfg_.factors[c] : 1.0;
                double code = std::trunc(mv / kAcMvPerCount / factor);
                code = std::clamp(code, -8388607.0, 8388607.0);
                const std::int32_t v = static_cast<std::int32_t>(code);
                frame_[at++] = static_cast<std::uint8_t>(v);
                frame_[at++] = static_cast<std::uint8_t>(v >> 8);
                frame_[at++] = static_cast<std::uint8_t>(v >> 16);
            }
            if (BinaryBit(sampleIndex_)) binary |= static_cast<std::uint8_t>(1u << k);
            ++sampleIndex_;
        }
        frame_[at++] = binary;
    }
    std::uint8_t* h = &frame_[at];
    h[0] = 'Q';
    h[1] = 'M';
    h[2] = '7';
    h[3] = frameNumber_++;
    for (int c = 0; c < 4; ++c) {
        const double raw = std::round(cfg_.signal.dcMv[c] / kDcMvPerCount);
        const std::int32_t w = raw >= 32767.0 ? 0x7FFF : raw <= -32768.0 ? -32768 : static_cast<std::int32_t>(raw);
        h[7 + 2 * c] = static_cast<std::uint8_t>((w >> 8) & 0xFF);
        h[8 + 2 * c] = static_cast<std::uint8_t>(w & 0xFF);
    }
    h[15] = xor_of(h, 15);
    ++framesSent_;
    Note("U: frame " + hex(h, kHeader));
}

std::uint32_t Unit::Read(std::uint8_t* out, std::uint32_t n) {
    using clock = std::chrono::steady_clock;
    std::uint32_t timeout;
    {
        std::lock_guard g(lock_);
        timeout = readTimeoutMs_;
    }
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout);
    std::uint32_t got = 0;
    for (;;) {
        {
            std::lock_guard g(lock_);
            if (statsMode_ != 0 && out_.empty() && !cfg_.silent) {
                // One report per read: a counter at 30, and the mode at 18, 26 and 28.
                std::vector<std::uint8_t> r(62, 0);
                r[0] = r[1] = 0x09;
                put_be32(&r[30], ++statsCount_);
                r[19] = r[27] = r[29] = statsMode_;
                auto put16 = [&r](int at, long v) {
                    if (v < 0) return;
                    r[at] = static_cast<std::uint8_t>(v >> 8);
                    r[at + 1] = static_cast<std::uint8_t>(v);
                };
                put16(18, cfg_.statusBattery);
                put16(26, cfg_.statusTempIn);
                put16(28, cfg_.statusTempOut);
                if (cfg_.statusStrobe >= 0) put_be32(&r[30], static_cast<std::uint32_t>(cfg_.statusStrobe));
                out_.insert(out_.end(), r.begin(), r.end());
            }
            while (got < n && !out_.empty()) {
                out[got++] = out_.front();
                out_.pop_front();
            }
            while (streaming_ && got < n) {
                if (framePos_ >= frame_.size()) {
                    if (cfg_.stallAfter >= 0 && framesSent_ >= cfg_.stallAfter) break;
                    NextFrame();
                }
                std::size_t take = std::min<std::size_t>(n - got, frame_.size() - framePos_);
                if (cfg_.paced) {
                    const double elapsed = std::chrono::duration<double>(clock::now() - streamStart_).count();
                    const double allowed = elapsed * BytesPerSecond() - static_cast<double>(bytesStreamed_);
                    if (allowed < 1.0) break;
                    take = std::min<std::size_t>(take, static_cast<std::size_t>(allowed));
                }
                std::memcpy(out + got, &frame_[framePos_], take);
                framePos_ += take;
                bytesStreamed_ += take;
                got += static_cast<std::uint32_t>(take);
            }
        }
        const auto now = clock::now();
        if (got == n || now >= deadline) return got;
        std::this_thread::sleep_for(std::min<clock::duration>(std::chrono::milliseconds(2), deadline - now));
    }
}

}  // namespace usb_unit_sim
