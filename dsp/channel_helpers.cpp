#include "dsp/channel_helpers.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/file_io.h"
#include "platform/paths/app_paths.h"

// ---- EdgeDetector ----------------------------------------------------------------

void EdgeDetector::Init(double level) { Init(level, level < 0.0); }

void EdgeDetector::Init(double level, bool falling) {
    rising_ = !falling;
    autoRearm_ = true;
    armed_ = true;
    level_ = level;
    rearmLevel_ = 0.0;
    previous_ = level;
}

void EdgeDetector::InitHysteresis(double level, double h) {
    rising_ = level >= 0.0;
    autoRearm_ = false;
    armed_ = true;
    level_ = level;
    previous_ = level;
    rearmLevel_ = rising_ ? level - h : level + h;
}

void EdgeDetector::SetHysteresis(double h) {
    autoRearm_ = false;
    rearmLevel_ = rising_ ? level_ - h : level_ + h;
}

void EdgeDetector::Arm() {
    previous_ = level_;
    armed_ = true;
}

bool EdgeDetector::Step(double x) {
    if (armed_) {
        const bool crossing = rising_ ? (x >= level_ && previous_ < level_) : (x <= level_ && previous_ > level_);
        previous_ = x;
        if (crossing) armed_ = autoRearm_;
        return crossing;
    }
    armed_ = rising_ ? (x < rearmLevel_) : (x > rearmLevel_);
    previous_ = x;
    return false;
}

// ---- DcBlocker ---------------------------------------------------------------------

double DcBlocker::PoleFor(double fs) {
    // exp(-2 pi 0.1 / R) for the three rate classes R = 32768, 65536, 196608.
    if (fs <= 32768) return 0.9999808254239848;
    if (fs <= 65536) return 0.9999904126660344;
    return 0.9999968042117985;
}

void DcBlocker::Init(double* samples, int length, double fs) {
    samples_ = samples;
    length_ = samples ? length : 0;
    Init(fs);
}

void DcBlocker::Init(double fs) {
    const double taps[6] = {1.0, -1.0, 0.0, 1.0, -PoleFor(fs), 0.0};
    filter_.InitBiquad(taps, 1);
}

bool DcBlocker::Run() { return samples_ && length_ > 0 && filter_.FilterInPlace(samples_, length_); }

bool DcBlocker::FilterInPlace(double* v, int n) { return filter_.FilterInPlace(v, n); }

void DcBlocker::Free() {
    filter_.Free();
    samples_ = nullptr;
    length_ = 0;
}

// ---- ChannelFilter -------------------------------------------------------------------

namespace {

struct CoefEntry {
    double key = 0.0;
    double taps[30] = {};
    double preGain = 1.0;
    double postGain = 1.0;
};

// Lines of a text file; lines that begin with a blank, a tab or nothing are
// skipped. A trailing CR (a file written on Windows) is dropped.
class CoefLines {
public:
    explicit CoefLines(std::FILE* f) : f_(f) {}
    bool Next(std::string* line) {
        for (;;) {
            line->clear();
            int c;
            bool any = false;
            while ((c = std::fgetc(f_)) != EOF) {
                any = true;
                if (c == '\n') break;
                line->push_back(static_cast<char>(c));
            }
            if (!any) return false;
            if (!line->empty() && line->back() == '\r') line->pop_back();
            if (line->empty() || (*line)[0] == ' ' || (*line)[0] == '\t') continue;
            return true;
        }
    }

private:
    std::FILE* f_;
};

// White-space separated tokens, each a whole number for strtod (exponents
// included); false when a token is not a number or the count differs.
bool parse_numbers(const std::string& line, double* out, int expected) {
    int count = 0;
    const char* p = line.c_str();
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
        if (!*p) break;
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(p, &end);
        if (end == p || (*end && *end != ' ' && *end != '\t' && *end != '\r') || !std::isfinite(v)) return false;
        if (count >= expected) return false;
        out[count++] = v;
        p = end;
    }
    return count == expected;
}

// One block after its key line: five tap lines, an unused line, two gains.
bool read_block(CoefLines& lines, CoefEntry* e) {
    std::string line;
    for (int s = 0; s < 5; ++s)
        if (!lines.Next(&line) || !parse_numbers(line, e->taps + 6 * s, 6)) return false;
    if (!lines.Next(&line)) return false;
    return lines.Next(&line) && parse_numbers(line, &e->preGain, 1) && lines.Next(&line) &&
           parse_numbers(line, &e->postGain, 1);
}

enum class Lookup { Found, NotFound, Unreadable };

Lookup find_entry(const std::wstring& path, double x, bool nearestAtEnd, CoefEntry* out) {
    std::FILE* f = host::open_stream(path.c_str(), "r");
    if (!f) return Lookup::Unreadable;
    CoefLines lines(f);
    CoefEntry prev, cur;
    bool havePrev = false;
    Lookup result = Lookup::NotFound;
    std::string line;
    while (lines.Next(&line)) {
        if (!parse_numbers(line, &cur.key, 1) || !read_block(lines, &cur)) {
            result = Lookup::Unreadable;  // a malformed block: no guessing at the taps
            break;
        }
        const double p = havePrev ? prev.key : 0.0;
        const double k = cur.key;
        if (k == x || (p <= x && x <= k)) {
            // Between two entries the nearer one; a tie takes the upper.
            *out = (havePrev && p != 0.0 && k != x && k - x > x - p) ? prev : cur;
            result = Lookup::Found;
            break;
        }
        prev = cur;
        havePrev = true;
    }
    std::fclose(f);
    if (result == Lookup::NotFound && havePrev && nearestAtEnd) {
        *out = prev;
        result = Lookup::Found;
    }
    return result;
}

}  // namespace

std::wstring ChannelFilter::FilePath(const wchar_t* name) const {
    const std::wstring folder = folder_.empty() ? app_paths().filter_coef_dir : folder_;
    return join_path(folder, name);
}

bool ChannelFilter::Load(const std::wstring& path, double key, bool nearestAtEnd) {
    Free();
    CoefEntry e;
    if (!std::isfinite(key) || find_entry(path, key, nearestAtEnd, &e) != Lookup::Found) return false;
    InitFromTaps(e.taps, e.preGain, e.postGain);
    return filter_.IsValid();
}

bool ChannelFilter::InitHighpass(double fs, double f, int kind, double scale1, double scale2) {
    static const wchar_t* const files[] = {L"HP.txt", L"IHP.txt", L"IIHP.txt"};
    if (kind < 0 || kind > 2 || !(fs > 0.0)) {
        Free();
        return false;
    }
    const double ratio = 65536.0 / fs;
    if (!Load(FilePath(files[kind]), f * ratio, true)) return false;
    kind_ = kind;
    integrationScale_ = 1.0;
    if (kind == 1) {
        integrationScale_ = scale1;
        postGain_ *= scale1 * ratio;
    } else if (kind == 2) {
        integrationScale_ = scale2;
        postGain_ *= scale2 * ratio * ratio;
    }
    return true;
}

bool ChannelFilter::InitLowpass(double fs, double f) {
    if (!(f > 0.0) || !(fs / f > 2.5)) {
        Free();
        return false;
    }
    if (!Load(FilePath(L"LP.txt"), f * 65536.0 / fs, true)) return false;
    kind_ = 0;
    integrationScale_ = 1.0;
    return true;
}

bool ChannelFilter::InitFromFile(const std::wstring& path, double key) { return Load(path, key, false); }

void ChannelFilter::InitFromTaps(const double* taps, double preGain, double postGain) {
    for (int i = 0; i < 30; ++i) taps_[i] = taps[i];
    for (int s = 0; s < 5; ++s) {
        if (taps_[6 * s] == 0.0) taps_[6 * s] = 1.0;
        if (taps_[6 * s + 3] == 0.0) taps_[6 * s + 3] = 1.0;
    }
    preGain_ = preGain;
    postGain_ = postGain;
    filter_.InitBiquad(taps_, 5);
}

bool ChannelFilter::Apply(const double* src, double* dst, int n) {
    if (!filter_.IsValid() || !src || !dst || n < 1) return false;
    ippsMulC_64f(src, preGain_, dst, n);
    if (!filter_.FilterInPlace(dst, n)) return false;
    ippsMulC_64f_I(postGain_, dst, n);
    return true;
}

bool ChannelFilter::ApplyInPlace(double* v, int n) { return Apply(v, v, n); }

void ChannelFilter::Free() {
    filter_.Free();
    preGain_ = postGain_ = 1.0;
}

// ---- tacho ---------------------------------------------------------------------------

bool PulseDivider::Step(bool edge) {
    fired_ = false;
    if (!edge) return false;
    if (++counter_ >= divisor_) {
        counter_ = 0;
        fired_ = true;
    }
    return fired_;
}

void TachoCounter::Configure(double fs, double pulsesPerRevolution, double fMin, int glitchFactor, int maxRejected) {
    fs_ = fs;
    glitchFactor_ = glitchFactor;
    maxRejected_ = maxRejected;
    double ppr = pulsesPerRevolution >= 1.0 ? pulsesPerRevolution : 1.0;
    divider_.reset();
    if (ppr != 1.0 && ppr == std::floor(ppr) && ppr <= INT_MAX) {
        divider_ = std::make_unique<PulseDivider>(static_cast<int>(ppr));
        ppr = 1.0;
    }
    pulsesPerRevolution_ = ppr;
    const double t = fMin > 0.0 ? std::trunc(fs / (ppr * fMin) + 0.5) : INFINITY;
    timeoutSamples_ = (std::isfinite(t) && t < INT_MAX) ? static_cast<int>(t) : INT_MAX;
    Reset();
    changed_ = false;
}

void TachoCounter::Reset() {
    started_ = false;
    lastRate_ = previousRate_ = rate_ = 0.0;
    samplesSincePulse_ = 0;
    lastPeriod_ = 0;
    glitchPosition_ = 0;
    rejected_ = 0;
    if (divider_) divider_->Clear();
}

bool TachoCounter::Step(bool edge, bool* pulse) {
    if (samplesSincePulse_ < INT_MAX) ++samplesSincePulse_;
    bool fired = false;
    if (edge) {
        if (!started_) {
            started_ = true;
            samplesSincePulse_ = 0;
        } else {
            changed_ = true;
            if (static_cast<long long>(samplesSincePulse_ - glitchPosition_) * glitchFactor_ < lastPeriod_) {
                glitchPosition_ = samplesSincePulse_;
                if (++rejected_ >= maxRejected_) Reset();
            } else {
                glitchPosition_ = 0;
                rejected_ = 0;
                fired = divider_ ? divider_->Step(true) : true;
                if (fired && samplesSincePulse_ > 0) {
                    const double f = fs_ / samplesSincePulse_;
                    if (lastPeriod_ == 0) {
                        lastRate_ = rate_ = f;
                    } else {
                        previousRate_ = f;
                        rate_ = (f + lastRate_) / 2.0;
                        lastRate_ = f;
                    }
                    lastPeriod_ = samplesSincePulse_;
                    samplesSincePulse_ = 0;
                }
            }
        }
    } else if (samplesSincePulse_ > timeoutSamples_) {
        Reset();
        changed_ = true;
        if (pulse) *pulse = false;
        return true;
    }
    if (pulse) *pulse = fired;
    return false;
}

// ---- DecayFollower and BlockHop --------------------------------------------------------

void DecayFollower::Init(double fs) {
    factor_ = fs > 0.0 ? std::exp(-212.7659574468085 / fs) : 0.0;
    value_ = 0.0;
}

double DecayFollower::Step(double x) {
    value_ = x > value_ ? x : value_ * factor_;
    return value_;
}

void DecayFollower::StepArray(double* v, int n) {
    if (!v) return;
    for (int i = 0; i < n; ++i) v[i] = Step(v[i]);
}

void BlockHop::Step() {
    if (++count_ >= every_) {
        total_ += step_;
        ++blocks_;
        count_ = 0;
        ready_ = true;
    } else {
        ready_ = false;
    }
}

void BlockHop::Reset() {
    count_ = total_ = blocks_ = 0;
    ready_ = true;
}
