#include "measure/generator/generator_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <memory>

#include "core/borders/semicolon_line_reader.h"
#include "core/datafile/record_playback.h"
#include "core/files/paths.h"
#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/frames/raw_frame_decoder.h"
#include "measure/generator/generator_factory.h"
#include "measure/generator/generator_json.h"
#include "measure/sources/playback/board_playback.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/generator_names.h"

namespace gn = names::generator;
using namespace generator_json;

// --------------------------------------------------------------- file watch

void GeneratorFileWatch::Prepare(double sampleRate, const std::wstring& path) {
    native_ = host::native_path(path);
    stored_ = INT64_MIN;
    interval_ = std::max<std::int32_t>(0, generator_math::round_to_int32(std::trunc(sampleRate)));
    counter_ = interval_;
}

bool GeneratorFileWatch::Due() {
    if (counter_ < interval_) {
        ++counter_;
        return false;
    }
    counter_ = 0;
    struct stat st {};
    seen_ = ::stat(native_.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime)
                                              : static_cast<std::int64_t>(std::time(nullptr));
    return seen_ != stored_;
}

// ---------------------------------------------------------------- from file

namespace {

// The "from file" generators running on this thread, outermost first: a
// file that leads back to one of them would build itself without end.
constexpr int kMaxFileChain = 64;
struct FileChain {
    const std::string* keys[kMaxFileChain] = {};
    int depth = 0;
};
FileChain& file_chain() {
    thread_local FileChain chain;
    return chain;
}

bool in_file_chain(const std::string& key) {
    const FileChain& c = file_chain();
    if (c.depth >= kMaxFileChain) return true;
    for (int i = 0; i < c.depth; ++i)
        if (*c.keys[i] == key) return true;
    return false;
}

constexpr const wchar_t* kFileError = L"Error while creating generator from file: ";

}  // namespace

void GeneratorFromFile::Prepare(double sampleRate, const Generator*) {
    rate_ = sampleRate;
    silent_ = !(sampleRate > 0.0);
    current_.reset();
    key_ = generator_file_key(path);
    watch_.Prepare(sampleRate, path);
}

void GeneratorFromFile::Reload() {
    current_.reset();
    try {
        if (in_file_chain(key_))
            throw utils::UtilsError(CString(kFileError) + path.c_str(),
                                    L"The file leads back to a generator file already in use.");
        Json::Value content;
        try {
            std::string messages;
            const k2210::Ret r = k2210::read_json_file(messages, path, content, true);
            if (r == k2210::CompatibilityError) throw utils::UtilsError(CString(host::from_utf8(messages).c_str()), CString());
            utils::check_ret(r);
        } catch (const utils::UtilsErrorUserAbort&) {
            throw;
        } catch (const utils::UtilsError& e) {
            throw utils::UtilsError(CString(kFileError) + path.c_str(), CString(), e);
        }
        GeneratorPtr g = CreateGenerator(content);
        g->Prepare(rate_, nullptr);
        current_ = std::move(g);
    } catch (...) {
        // Silence until the file changes and loads; the error logged itself.
        current_.reset();
    }
}

double GeneratorFromFile::Next() {
    if (silent_) return 0.0;
    if (watch_.Due()) {
        Reload();
        watch_.Accept();
    }
    if (!current_) return 0.0;
    FileChain& chain = file_chain();
    const bool pushed = chain.depth < kMaxFileChain;
    if (pushed) chain.keys[chain.depth++] = &key_;
    const double v = current_->Next();
    if (pushed) --chain.depth;
    return v;
}

void GeneratorFromFile::Save(Json::Value& d) const {
    write_type(d, gn::kFromFile);
    write_path(d, gn::kPath, path);
}

void GeneratorFromFile::Load(const Json::Value& d) { path = read_path(d, gn::kPath); }

// ---------------------------------------------------------------- sine list

namespace {

double read_field(const std::string& line, std::size_t& at) {
    const std::size_t end = std::min(line.find(';', at), line.size());
    std::size_t b = at;
    while (b < end && (line[b] == ' ' || line[b] == '\t')) ++b;
    if (b < end && line[b] == '+') ++b;
    double v = 0.0;
    const auto r = std::from_chars(line.data() + b, line.data() + end, v);
    if (r.ec != std::errc() || !std::isfinite(v)) v = 0.0;
    at = end < line.size() ? end + 1 : end;
    return v;
}

}  // namespace

bool read_sine_list(const std::wstring& path, std::vector<SineListLine>& lines) {
    lines.clear();
    std::ifstream in(host::native_path(path), std::ios::binary);
    if (!in) return false;
    k2210::SemicolonLineReader reader(in);
    while (reader.NextLine()) {
        if (reader.LineCount() <= 2) continue;  // the two header lines
        const std::string& line = reader.Line();
        std::size_t at = 0;
        SineListLine l;
        l.frequency = read_field(line, at);
        l.amplitude = read_field(line, at);
        l.phase = read_field(line, at);
        lines.push_back(l);
    }
    return true;
}

namespace {

GeneratorSine sine_component(double amplitude, double frequency, double phase, double rate) {
    GeneratorSine s;
    s.amplitude = amplitude;
    s.frequency = frequency;
    s.phase = phase;
    s.Prepare(rate, nullptr);
    return s;
}

}  // namespace

void GeneratorSines::Prepare(double sampleRate, const Generator*) {
    rate_ = sampleRate;
    silent_ = !(sampleRate > 0.0);
    components_.clear();
    watch_.Prepare(sampleRate, path);
}

void GeneratorSines::Reload() {
    components_.clear();
    std::vector<SineListLine> lines;
    if (!read_sine_list(path, lines)) return;
    components_.reserve(lines.size());
    for (const SineListLine& l : lines) components_.push_back(sine_component(2.0 * l.amplitude, l.frequency, l.phase, rate_));
}

double GeneratorSines::Next() {
    if (silent_) return 0.0;
    if (watch_.Due()) {
        Reload();
        watch_.Accept();
    }
    double v = 0.0;
    for (GeneratorSine& c : components_) v += c.Next();
    return v;
}

void GeneratorSines::Save(Json::Value& d) const {
    write_type(d, gn::kSines);
    write_path(d, gn::kPath, path);
}

void GeneratorSines::Load(const Json::Value& d) { path = read_path(d, gn::kPath); }

void GeneratorSinesFft::Prepare(double sampleRate, const Generator*) {
    rate_ = sampleRate;
    silent_ = !(sampleRate > 0.0);
    table_.clear();
    index_ = 0;
    watch_.Prepare(sampleRate, path);
}

void GeneratorSinesFft::Reload() {
    table_.clear();
    index_ = 0;
    std::vector<SineListLine> lines;
    read_sine_list(path, lines);
    std::vector<GeneratorSine> components;
    components.reserve(lines.size());
    for (const SineListLine& l : lines)
        components.push_back(sine_component(2.0 * std::fabs(l.amplitude), l.frequency, l.amplitude < 0.0 ? 180.0 : 0.0, rate_));
    table_.assign(kTableSize, 0.0);
    for (double& t : table_)
        for (GeneratorSine& c : components) t += c.Next();
}

double GeneratorSinesFft::Next() {
    if (silent_) return 0.0;
    if (watch_.Due()) {
        Reload();
        watch_.Accept();
    }
    if (index_ >= table_.size()) {
        if (table_.empty()) return 0.0;
        index_ = 0;
    }
    return table_[index_++];
}

void GeneratorSinesFft::Save(Json::Value& d) const {
    write_type(d, gn::kSinesFft);
    write_path(d, gn::kPath, path);
}

void GeneratorSinesFft::Load(const Json::Value& d) { path = read_path(d, gn::kPath); }

// -------------------------------------------------------------- from record

void GeneratorFromRecord::ReadSlice() {
    auto fail = [this](const wchar_t* why) {
        main_log().Log(0, L"GeneratorFromRecord: record %s: %s", name.c_str(), why);
        samples_.clear();
    };
    // The name comes from a description file: a record of the recorder
    // folder only, never a way out of it.
    if (!k2210::stays_inside_folder(name)) return fail(L"is not a record name of the recorder folder");
    const std::wstring folder = k2210::recorder_dir(app_paths().data_dir);
    std::shared_ptr<k2210::RecordPlayback> record = open_record(folder, name, false);
    if (!record) return fail(L"cannot be opened");
    const k2210::raw::RecordingSetup& setup = record->PlaybackSetup();
    // The decoder sizes its arrays by the declared block: only a block no
    // recorder exceeds, and only when the record holds one.
    const std::uint64_t bytes = setup.GetBlockBytes();
    if (bytes == 0 || bytes > k2210::raw::kMaxBlockBytes) return fail(L"has no readable frame format");
    if (record->Duration() == 0) return fail(L"holds no whole block");
    RawFrameDecoder decoder;
    decoder.Reset();
    if (!decoder.Setup(setup, record->HeaderFirst(), false, false) || bytes != decoder.FrameSize())
        return fail(L"has no readable frame format");
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(bytes), 0);
    if (!record->StartPlayback(0)) return fail(L"cannot be read");
    const bool read = record->ReadFrame(frame.data(), static_cast<std::uint32_t>(bytes));
    record->StopPlayback();
    if (!read) return fail(L"cannot be read");
    decoder.DecodeFrame(frame.data());
    int channel = -1;
    for (int c = 0; c < 4 && channel < 0; ++c)
        if (setup.GetAcFlag(c)) channel = c;
    if (channel < 0) return fail(L"has no channel");
    const std::uint32_t n = decoder.blockLength();
    const std::uint32_t first = std::min(sample1, n), end = std::min(sample2, n);
    if (end <= first) return fail(L"holds no values in the slice");
    const double* values = decoder.channelData(channel);
    samples_.assign(values + first, values + end);
}

void GeneratorFromRecord::Prepare(double sampleRate, const Generator*) {
    position_ = 0;
    samples_.clear();
    period_ = 0;
    if (!(sampleRate > 0.0)) return;
    ReadSlice();
    period_ = samples_.size() + static_cast<std::uint64_t>(delay);
}

double GeneratorFromRecord::Next() {
    if (samples_.empty()) return 0.0;
    const std::uint64_t i = position_ < period_ ? position_ : 0;
    position_ = i + 1;
    return i < samples_.size() ? samples_[i] : 0.0;
}

void GeneratorFromRecord::Save(Json::Value& d) const {
    write_type(d, gn::kFromRecord);
    write_path(d, gn::kName, name);
    write_uint(d, gn::kSample1, sample1);
    write_uint(d, gn::kSample2, sample2);
    write_uint(d, gn::kDelay, delay);
}

void GeneratorFromRecord::Load(const Json::Value& d) {
    name = read_path(d, gn::kName);
    read_uint(d, gn::kSample1, sample1);
    read_uint(d, gn::kSample2, sample2);
    read_uint(d, gn::kDelay, delay);
}
