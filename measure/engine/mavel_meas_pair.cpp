#include "measure/engine/mavel_meas_pair.h"

#include <cmath>
#include <mutex>

#include "core/buffers/data_buffer.h"
#include "core/units/unit.h"

using namespace k2210;

namespace {

CellRecord measurement_node(std::int32_t type) {
    CellRecord node;
    MakeDefaultMeasCell(node);
    MeasRecord& meas = node.payload.measurement;
    meas.valid = 1;
    DataCellTypeParam& d = meas.definition;
    d.type = type;
    d.subtype = 0;
    d.ResetParamBlock(type);
    return node;
}

}  // namespace

CellRecord MavelMeasPair::OverallNode(std::uint8_t channel) {
    CellRecord node = measurement_node(DataTypeStat);
    StatParams& p = node.payload.measurement.definition.params.stat;
    p.detect = 0;
    p.fmin = 500.0f;
    p.channel = channel;
    p.samples = 65536;
    p.unit = units::G;
    p.trigger = false;
    p.avgnum = 1;
    p.fmax = 25600.0f;
    return node;
}

CellRecord MavelMeasPair::SpectrumNode(std::uint8_t channel) {
    CellRecord node = measurement_node(DataTypeSpec);
    SpecParams& p = node.payload.measurement.definition.params.spec;
    p.fmin = 10.0f;
    p.fmax = 25600.0f;
    p.channel = channel;
    p.lines = 25600;
    p.overlap = 0;
    p.window.type = WindowHanning;
    p.unit = units::G;
    p.avgnum = 1;
    return node;
}

MavelMeasPair::~MavelMeasPair() {
    overall_.Release();
    spectrum_.Release();
}

void MavelMeasPair::Build(std::uint8_t channel) {
    channel_ = channel;
    overall_.Reset(OverallNode(channel));
    spectrum_.Reset(SpectrumNode(channel));
    Restart();
}

void MavelMeasPair::Restart() {
    lastRecordTime_ = 0;
    newValue_ = true;
    hasValue_ = false;
    reference_ = 0.0;
    current_ = 0.0;
    if (DataBuffer* b = overall_.Get()) b->Clear();
    if (DataBuffer* b = spectrum_.Get()) b->Clear();
}

void MavelMeasPair::GetBuffers(std::vector<DataBuffer*>& out) const {
    out.clear();
    out.push_back(overall_.Get());
    out.push_back(spectrum_.Get());
}

void MavelMeasPair::Poll() {
    DataBuffer* b = overall_.Get();
    if (b == nullptr || !b->IsNewerThan(lastRecordTime_)) return;
    newValue_ = true;
    {
        std::lock_guard lock(b->GetLock());
        const double* values = b->GetArray(0);
        // A reading without a usable value (the no-value mark, a fault) counts as none.
        if (b->HasValue() && values != nullptr && b->GetValueCount() > 0 && std::isfinite(values[0]) &&
            std::fabs(values[0]) < 1e300) {
            hasValue_ = true;
            current_ = values[0];
        } else {
            hasValue_ = false;
            reference_ = 0.0;
            current_ = 0.0;
        }
    }
    if (reference_ <= 0.0) reference_ = current_;
}
