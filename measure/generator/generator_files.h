// Generators whose signal comes from outside their description: a JSON
// description file that is rebuilt whenever it changes ("from file"), a
// sine-list file summed sample by sample ("sines") or through a table
// ("sines fft"), and a slice of a recorder's record ("from record").
//
// The file kinds read their file lazily in Next and look at its time once
// every rate + 1 samples; a changed (or missing) file is read again. The
// time check allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "measure/generator/generator.h"

// The key under which a generator file is known while it is being built or
// run: its canonical path where it can be resolved, else the normal path.
std::string generator_file_key(const std::wstring& path);

// The watch of a file's last-write time (whole seconds; a missing file reads
// as now, so it is tried again at every check).
class GeneratorFileWatch {
public:
    void Prepare(double sampleRate, const std::wstring& path);
    // True when the check is due and the file's time differs from the one
    // stored; the new time is stored by Changed's caller through Accept.
    bool Due();
    void Accept() { stored_ = seen_; }

private:
    std::string native_;
    std::int64_t stored_ = INT64_MIN;  // never read
    std::int64_t seen_ = 0;
    std::int32_t counter_ = 0;
    std::int32_t interval_ = 0;
};

class GeneratorFromFile : public Generator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;
    // Builds the generator from the file; any failure leaves none (silence)
    // and logs "Error while creating generator from file: " with the path.
    void Reload();

    std::wstring path;
    const Generator* Current() const { return current_.get(); }

private:
    GeneratorPtr current_;
    double rate_ = 0.0;
    bool silent_ = false;
    std::string key_;
    GeneratorFileWatch watch_;
};

class GeneratorSine;

// Components of a sine-list file: two header lines, then one line per
// component, "frequency;amplitude;phase" (a missing or bad field reads 0).
struct SineListLine {
    double frequency = 0.0;
    double amplitude = 0.0;
    double phase = 0.0;
};
// False when the file cannot be opened.
bool read_sine_list(const std::wstring& path, std::vector<SineListLine>& lines);

class GeneratorSines : public Generator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;
    void Reload();

    std::wstring path;
    std::size_t ComponentCount() const { return components_.size(); }

private:
    std::vector<GeneratorSine> components_;
    double rate_ = 0.0;
    bool silent_ = false;
    GeneratorFileWatch watch_;
};

// The sum of the file's components played from a table of 65536 samples;
// each component starts at phase 0 (180 for a negative amplitude).
class GeneratorSinesFft : public Generator {
public:
    static constexpr std::size_t kTableSize = 65536;

    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;
    void Reload();

    std::wstring path;
    const std::vector<double>& Table() const { return table_; }

private:
    std::vector<double> table_;
    std::size_t index_ = 0;
    double rate_ = 0.0;
    bool silent_ = false;
    GeneratorFileWatch watch_;
};

// Values [sample1, sample2) of the first channel of the record's first
// block, then `delay` zeros, repeated sample for sample (the rate is not
// used). A record that cannot be read, or a slice outside the block's
// values, gives what the block holds of it (possibly nothing: silence).
class GeneratorFromRecord : public Generator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;

    std::wstring name;
    std::uint32_t sample1 = 0;
    std::uint32_t sample2 = 0;
    std::uint32_t delay = 0;
    const std::vector<double>& Samples() const { return samples_; }

private:
    void ReadSlice();

    std::vector<double> samples_;
    std::uint64_t period_ = 0;
    std::uint64_t position_ = 0;
};
