#include "modules/analysis/mavel_model.h"

#include <cmath>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/data_buffer.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "core/units/unit.h"

MavelModel::MavelModel()
    : level_(std::make_unique<k2210::DataBufferHolder>()), spectrum_(std::make_unique<k2210::DataBufferHolder>()) {}

MavelModel::~MavelModel() = default;

void MavelModel::Configure(std::uint8_t channel) {
    channel_ = channel;
    k2210::DataCellTypeParam level = k2210::make_overall_definition(0, channel);
    k2210::StatParams& l = level.params.stat;
    l.fmin = kLevelFmin;
    l.fmax = kLevelFmax;
    l.samples = kLevelSamples;
    l.unit = k2210::units::G;
    l.trigger = false;
    l.avgnum = 1;
    level_->Create(level, 1);
    k2210::DataCellTypeParam spectrum = k2210::make_spectrum_definition(kSpectrumLines, kSpectrumFmax, channel);
    k2210::SpecParams& sp = spectrum.params.spec;
    sp.fmin = kSpectrumFmin;
    sp.overlap = 0;
    sp.window.type = k2210::WindowHanning;
    sp.unit = k2210::units::G;
    sp.avgnum = 1;
    spectrum_->Create(spectrum, 2);
    lastTime_ = 0;
    newData_ = false;
    hasValue_ = false;
    reference_ = current_ = 0.0;
}

std::vector<k2210::DataBuffer*> MavelModel::GetBuffers() const {
    std::vector<k2210::DataBuffer*> out;
    for (k2210::DataBuffer* b : {LevelBuffer(), SpectrumBuffer()})
        if (b != nullptr) out.push_back(b);
    return out;
}

k2210::DataBuffer* MavelModel::LevelBuffer() const { return level_->Get(); }
k2210::DataBuffer* MavelModel::SpectrumBuffer() const { return spectrum_->Get(); }

void MavelModel::Update() {
    k2210::DataBuffer* b = LevelBuffer();
    if (b == nullptr || !b->IsNewerThan(lastTime_)) return;
    newData_ = true;
    {
        std::lock_guard lock(b->GetLock());
        auto* scalars = dynamic_cast<k2210::DataBufferScalars*>(b);
        const double v = scalars != nullptr ? scalars->GetValue(0) : 0.0;
        // A reading without a usable level (the no-value mark, a fault) counts as none.
        if (b->HasValue() && std::isfinite(v) && std::fabs(v) < 1e300) {
            hasValue_ = true;
            current_ = v;
        } else {
            hasValue_ = false;
            reference_ = 0.0;
            current_ = 0.0;
        }
    }
    if (!(reference_ > 0.0)) reference_ = current_;
}

void MavelModel::Reset() {
    lastTime_ = 0;
    newData_ = false;
    hasValue_ = false;
    reference_ = current_ = 0.0;
    for (k2210::DataBuffer* b : GetBuffers()) {
        std::lock_guard lock(b->GetLock());
        b->Clear();
    }
}
