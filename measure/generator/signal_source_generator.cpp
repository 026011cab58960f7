#include "measure/generator/signal_source_generator.h"

#include <cmath>
#include <string>

#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "measure/generator/generator_factory.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/frame_format.h"
#include "measure/sources/source_registry.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/paths/app_paths.h"

std::unique_ptr<SignalSource> make_generator_source(const SourceRequest&) {
    return std::make_unique<SignalSourceGenerator>();
}

std::int32_t generator_ac_code(double v) {
    if (std::isnan(v)) return 0;
    return computed_sample_code(v);
}

std::uint16_t generator_dc_word(double v) {
    if (std::isnan(v)) return 0;
    const float x = static_cast<float>(v) * 32768.0f / 24100.0f;
    if (x >= 32767.0f) return frames::kDcOverloadWord;
    if (x <= -32768.0f) return 0x8000;
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(x));
}

SignalSourceGenerator::SignalSourceGenerator() : ComputedSignalSource({.name = L"GENERATOR"}) {
    main_log().Log(-1, L"SignalSourceGenerator ctor");
}

SignalSourceGenerator::~SignalSourceGenerator() {
    main_log().Log(-1, L"SignalSourceGenerator dtor");
    StopReading();
}

bool SignalSourceGenerator::Connect() {
    Disconnect();
    return true;
}

bool SignalSourceGenerator::Setup() {
    ComputedSignalSource::Setup();
    const k2210::TachoSensor& t = setup_.tachoSensor;
    edge_.Init(static_cast<double>(t.trigThreshold) * 1000.0, t.trigEdge != 0);
    return true;
}

void SignalSourceGenerator::LoadFile(const std::wstring& path) {
    try {
        std::string messages;
        Json::Value root;
        const k2210::Ret r = k2210::read_json_file(messages, path, root, true);
        if (r == k2210::CompatibilityError) throw utils::UtilsError(CString(host::from_utf8(messages).c_str()), CString());
        utils::check_ret(r);
        auto build = [&root](GeneratorPtr& slot, const std::string& key) {
            slot.reset();
            const Json::Value* m = k2210::json_find(root, key);
            if (m && !m->isNull()) slot = CreateGenerator(*m);
        };
        for (int c = 1; c <= 4; ++c) build(ac_[c - 1], "AC" + std::to_string(c));
        for (int c = 1; c <= 4; ++c) build(dc_[c - 1], "DC" + std::to_string(c));
        build(tacho_, "TACHO");
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        throw utils::UtilsError(CString(L"SignalSourceGenerator: Error while loading generator file ") + path.c_str(),
                                CString(), e);
    }
}

bool SignalSourceGenerator::StartTransfer(std::uint32_t) {
    StopReading();
    BeginTransfer();
    if (!entry_ || entry_->name.empty()) {
        main_log().Log(0, L"SignalSourceGenerator: Error Generator file not entered");
        if (status_) status_->ReportError(10, false, CString());
        return false;
    }
    try {
        LoadFile(join_path(generator_dir(), entry_->name));
    } catch (const utils::UtilsError& e) {
        if (status_) status_->ReportError(10, false, e.Text(L"\n"));
        return false;
    } catch (const std::exception& e) {
        const CString text(host::from_utf8(e.what()).c_str());
        main_log().Log(0, L"SignalSourceGenerator: Error while loading generator file %s: %s", entry_->name.c_str(), text);
        if (status_) status_->ReportError(10, false, text);
        return false;
    }
    const double frameRate = fs_ / (8.0 * setup_.blockLength);
    for (const GeneratorPtr& g : ac_)
        if (g) g->Prepare(fs_, nullptr);
    if (tacho_) tacho_->Prepare(fs_, nullptr);
    for (const GeneratorPtr& g : dc_)
        if (g) g->Prepare(frameRate, nullptr);
    const k2210::TachoSensor& t = setup_.tachoSensor;
    edge_.Init(static_cast<double>(t.trigThreshold) * 1000.0, t.trigEdge != 0);
    return AllocAndRead();
}

bool SignalSourceGenerator::FillBlock(std::uint8_t* block, std::uint32_t len) {
    const auto& enabled = setup_.format.acChannels;
    int n = 0;
    for (int k = 0; k < 4; ++k)
        if (enabled[k]) ++n;
    if (len != frames::frame_size(n, setup_.blockLength)) return false;
    std::uint32_t w = 0;
    for (std::uint32_t g = 0; g < setup_.blockLength; ++g) {
        std::uint8_t bits = 0;
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 4; ++k) {
                // A channel that is not measured still advances.
                const double v = ac_[k] ? ac_[k]->Next() : 0.0;
                if (!enabled[k]) continue;
                frames::put_sample24(block + w, generator_ac_code(v));
                w += 3;
            }
            if (tacho_ && edge_.Step(tacho_->Next())) bits |= static_cast<std::uint8_t>(1u << j);
        }
        block[w++] = bits;
    }
    std::uint16_t words[4];
    for (int c = 0; c < 4; ++c) words[c] = generator_dc_word(dc_[c] ? dc_[c]->Next() : 0.0);
    frames::build_header(block + w, frameNumber_, 0, words);
    ++frameNumber_;
    ++framesProduced_;
    return true;
}
