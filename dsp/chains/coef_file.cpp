#include "dsp/chains/coef_file.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "host/file_io.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"

namespace SignalAnalysis {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

[[noreturn]] void format_error(const std::wstring& path) {
    main_log().Log(0, L"ERROR READ FILTER COEFS %s FORMAT", path);
    throw std::runtime_error("");
}

// Reads lines of the file, skipping those the format ignores.
class LineReader {
public:
    LineReader(std::FILE* f, const std::wstring& path) : f_(f), path_(path) {}

    // False at the end of the file.
    bool Next(std::string& line) {
        for (;;) {
            line.clear();
            int c;
            bool any = false;
            while ((c = std::fgetc(f_)) != EOF) {
                any = true;
                if (c == '\n') break;
                line.push_back(static_cast<char>(c));
            }
            if (!any) return false;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > static_cast<std::size_t>(kCoefLineMax)) format_error(path_);
            if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;
            return true;
        }
    }

private:
    std::FILE* f_;
    const std::wstring& path_;
};

// Every white-space separated token as a finite number; false when a token is
// not one number as a whole.
bool parse_numbers(const std::string& line, std::vector<double>& out) {
    out.clear();
    const char* p = line.c_str();
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') return true;
        const char* end = p;
        while (*end != '\0' && *end != ' ' && *end != '\t') ++end;
        const std::string token(p, end);
        char* stop = nullptr;
        errno = 0;
        const double v = std::strtod(token.c_str(), &stop);
        if (stop != token.c_str() + token.size() || !std::isfinite(v)) return false;
        out.push_back(v);
        p = end;
    }
}

double single_number(const std::string& line, const std::wstring& path) {
    std::vector<double> v;
    if (!parse_numbers(line, v) || v.size() != 1) format_error(path);
    return v[0];
}

// The eight lines after a key line.
void read_block_body(LineReader& reader, CoefBlock& block, const std::wstring& path) {
    std::string line;
    std::vector<double> v;
    for (int s = 0; s < 5; ++s) {
        if (!reader.Next(line) || !parse_numbers(line, v) || v.size() != 6) format_error(path);
        for (int i = 0; i < 6; ++i) block.sections[s * 6 + i] = v[i];
    }
    if (!reader.Next(line)) format_error(path);  // not used
    if (!reader.Next(line)) format_error(path);
    block.inputGain = single_number(line, path);
    if (!reader.Next(line)) format_error(path);
    block.outputGain = single_number(line, path);
}

std::unique_ptr<std::FILE, FileCloser> open_coef_file(const std::wstring& path) {
    std::unique_ptr<std::FILE, FileCloser> file(host::open_stream(path.c_str(), "r"));
    if (!file) {
        const CString reason = last_error_text();
        main_log().Log(0, L"ERROR READ FILTER COEFS %s (%s)", path, reason);
        throw std::runtime_error("");
    }
    return file;
}

}  // namespace

CoefBlock read_coef_block(const std::wstring& path, float key) {
    const auto file = open_coef_file(path);
    LineReader reader(file.get(), path);
    std::string line;
    CoefBlock previous;  // the last block read (key p)
    bool havePrevious = false;
    while (reader.Next(line)) {
        CoefBlock current;
        const double key_value = single_number(line, path);
        // A key beyond the float range has no float to compare with.
        if (!(std::fabs(key_value) <= static_cast<double>(FLT_MAX))) format_error(path);
        current.key = static_cast<float>(key_value);
        read_block_body(reader, current, path);
        const float t = key, e = current.key;
        const float p = havePrevious ? previous.key : 0.0f;
        if (e == t) return current;
        if (p <= t && t <= e) {
            if (!havePrevious || p == 0.0f) return current;
            return (e - t <= t - p) ? current : previous;
        }
        previous = current;
        havePrevious = true;
    }
    if (!havePrevious) format_error(path);
    return previous;
}

std::vector<CoefBlock> read_coef_blocks(const std::wstring& path) {
    const auto file = open_coef_file(path);
    LineReader reader(file.get(), path);
    std::vector<CoefBlock> blocks;
    std::string line;
    while (reader.Next(line)) {
        CoefBlock b;
        b.key = static_cast<float>(single_number(line, path));
        read_block_body(reader, b, path);
        blocks.push_back(b);
    }
    if (blocks.empty()) format_error(path);
    return blocks;
}

}  // namespace SignalAnalysis
