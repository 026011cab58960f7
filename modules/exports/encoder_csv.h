// The block encoders of record conversion: an encoder writes one recording
// in another format, one decoded block at a time; a creator makes a fresh
// encoder per recording. `EncoderCsv` writes semicolon-separated text: the
// rate line, the column line (AC and DC channels with their units, one TRIG
// column per marker channel) and one line per sample instant, CR LF.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "core/datafile/raw_record.h"
#include "core/ret.h"

class RawFrameDecoder;

namespace Tools {

class Encoder {
public:
    virtual ~Encoder() = default;
    // The output file name for a base name.
    virtual std::wstring FileName(const std::wstring& base) = 0;
    // Creates the output and writes its header: 0, 24 write failed, 26 not opened.
    virtual k2210::Ret Begin(const std::wstring& path, const k2210::raw::RecordingSetup& setup) = 0;
    // Appends one decoded block: 0 or 24.
    virtual k2210::Ret Encode(const RawFrameDecoder& block) = 0;
    // Closes the output; true when its stream had failed.
    virtual bool End() = 0;
};

class EncoderCreator {
public:
    virtual ~EncoderCreator() = default;
    virtual std::shared_ptr<Encoder> Create() = 0;
};

class EncoderCsv : public Encoder {
public:
    std::wstring FileName(const std::wstring& base) override { return base + L".csv"; }
    k2210::Ret Begin(const std::wstring& path, const k2210::raw::RecordingSetup& setup) override;
    k2210::Ret Encode(const RawFrameDecoder& block) override;
    bool End() override;

private:
    std::ofstream out_;
    k2210::raw::RecordingSetup setup_;
    std::string text_;  // one block's lines, written at once
};

class EcoderCsvCreator : public EncoderCreator {
public:
    std::shared_ptr<Encoder> Create() override { return std::make_shared<EncoderCsv>(); }
};

}  // namespace Tools
