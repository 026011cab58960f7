#include "dsp/channel_filter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/file_io.h"
#include "platform/paths/app_paths.h"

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
