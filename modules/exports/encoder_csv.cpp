#include "modules/exports/encoder_csv.h"

#include <charconv>

#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/frames/raw_frame_decoder.h"

namespace Tools {

namespace {

// The stream's default number form: six significant digits (printf's "%g",
// which to_chars gives without the locale lookups of printf).
void append_number(std::string& text, double value) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (r.ec == std::errc()) text.append(buffer, r.ptr);
}

}  // namespace

k2210::Ret EncoderCsv::Begin(const std::wstring& path, const k2210::raw::RecordingSetup& setup) {
    if (out_.is_open()) out_.close();
    out_.clear();
    out_.open(host::native_path(path), std::ios::binary | std::ios::trunc);
    if (!out_.is_open()) return k2210::FileDescriptor;
    setup_ = setup;
    std::string text = "fs:" + std::to_string(setup.GetRate()) + ";\r\n";
    for (int i = 0; i < 4; ++i)
        if (setup.GetAcFlag(i))
            text += "AC" + std::to_string(i + 1) + "[" + host::to_utf8(setup.sensors[i].GetUnit().ToText()) + "];";
    for (int j = 0; j < 4; ++j)
        if (setup.GetDcFlag(j))
            text += "DC" + std::to_string(j + 1) + "[" + host::to_utf8(setup.dcSensors[j].unit.ToText()) + "];";
    if (setup.GetExtraFlag(0)) text += "TRIG;";
    text += "\r\n";
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out_.fail() ? k2210::Write : k2210::NoError;
}

k2210::Ret EncoderCsv::Encode(const RawFrameDecoder& block) {
    const std::uint32_t n = block.blockLength();
    text_.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        for (int c = 0; c < 4; ++c)
            if (setup_.GetAcFlag(c)) {
                append_number(text_, block.channelData(c)[i]);
                text_ += ';';
            }
        for (int c = 0; c < 4; ++c)
            if (setup_.GetDcFlag(c)) {
                append_number(text_, block.dcValue(c));
                text_ += ';';
            }
        if (setup_.GetExtraFlag(0)) text_ += block.binary()[i] != 0 ? "1;" : "0;";
        text_ += "\r\n";
    }
    if (!text_.empty()) out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    return out_.fail() ? k2210::Write : k2210::NoError;
}

bool EncoderCsv::End() {
    out_.close();
    return out_.fail();
}

}  // namespace Tools
