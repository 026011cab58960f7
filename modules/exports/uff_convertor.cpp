#include "modules/exports/uff_convertor.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/defs/data_type.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/ret.h"
#include "modules/exports/export_paths.h"

namespace {

enum Kind { kNone, kTime, kSpectrum, kFresp };

Kind kind_of(std::int32_t type) {
    switch (type) {
        case k2210::DataTypeTime:
        case k2210::DataTypeEtime:
            return kTime;
        case k2210::DataTypeSpec:
        case k2210::DataTypeEspec:
        case k2210::DataTypeVfdBearingSpec:
            return kSpectrum;
        case k2210::DataTypeFresp:
            return kFresp;
        default:
            return kNone;
    }
}

// The values of a time or spectrum buffer and their count.
std::pair<const double*, int> plain_values(k2210::DataBuffer& buffer) {
    const double* values = buffer.GetDisplayData();
    const int count = values ? std::max(buffer.GetDisplayCount(), 0) : 0;
    return {values, count};
}

float field_or_zero(const float* p) { return p ? *p : 0.0f; }
int channel_number(const std::uint8_t* p) { return p ? *p + 1 : 0; }

}  // namespace

bool is_uff_type(std::int32_t type) { return kind_of(type) != kNone; }

bool can_export_uff(const k2210::DataBuffer* buffer) {
    return buffer != nullptr && is_uff_type(buffer->GetDefinition().EffectiveType()) &&
           (buffer->HasValue() || buffer->GetRecordCount() > 0);
}

UffConvertor::~UffConvertor() { StopWorker(); }

bool UffConvertor::Setup(k2210::DataBuffer* buffer, const std::wstring& path) {
    buffer_ = buffer;
    path_ = path;
    datasets_ = buffer && buffer->GetDefinition().EffectiveType() == k2210::DataTypeFresp ? 2 : 1;
    return true;
}

void UffConvertor::Report(const CString& text) { AskUi(text, 0x21, CString()); }

void UffConvertor::Run() {
    if (buffer_ != nullptr) {
        if (current_) {
            SetTotal(datasets_);
            SetDone(0);
            for (int i = 0; i < datasets_; ++i) {
                if (!WriteCurrent(*buffer_, i)) break;
                SetDone(i + 1);
            }
        } else {
            const int records = buffer_->GetRecordCount();
            SetTotal(static_cast<std::int64_t>(datasets_) * records);
            SetDone(0);
            k2210::Ret r = k2210::NoError;
            // The folder is replaced whole: it must be a folder of its own.
            // The new one is written beside it and takes its place only once
            // every record is in it; until then the old folder stays.
            const std::wstring fresh = path_ + k2210::kTempSuffix;
            if (!export_paths::is_replaceable_folder(path_)) r = k2210::InvalidPath;
            if (r == k2210::NoError) {
                k2210::recover_dir_replace(path_);
                r = k2210::delete_path(fresh, nullptr);  // what an interrupted export left
            }
            if (r == k2210::NoError) r = k2210::create_dir_tree(fresh);
            bool whole = false;
            if (r != k2210::NoError) {
                Report(k2210::ret_text(r));
            } else if (std::unique_ptr<k2210::DataBuffer> copy = buffer_->CopyWithRecords()) {
                folder_ = fresh;
                whole = true;
                for (int k = 0; k < records && whole; ++k) {
                    if (!copy->SelectRecord(k)) {
                        Report(CString(L"Data not loaded"));
                        whole = false;
                        break;
                    }
                    for (int i = 0; i < datasets_; ++i) {
                        // A failed dataset ends the walk: its report is the only one.
                        if (!WriteDataset(copy.get(), i)) {
                            whole = false;
                            break;
                        }
                        SetDone(static_cast<std::int64_t>(k) * datasets_ + i + 1);
                    }
                }
            } else {
                Report(CString(L"Data not loaded"));
            }
            writer_.Discard();
            if (whole) {
                r = k2210::replace_dir_safe(fresh, path_);
                if (r != k2210::NoError) Report(k2210::ret_text(r));
            }
            if (k2210::file_exists(fresh)) k2210::delete_path(fresh, nullptr);
        }
    }
    writer_.Close();
    Processor::Finish();
}

bool UffConvertor::WriteCurrent(k2210::DataBuffer& buffer, int dataset) {
    std::wstring path = path_;
    if (dataset == 1 && datasets_ == 2) path = export_paths::insert_before_extension(path, L"_coh");
    return WriteFile(buffer, path, dataset);
}

bool UffConvertor::WriteDataset(k2210::DataBuffer* record, int dataset) {
    if (record == nullptr) {
        Report(CString(L"ti == NULL"));
        return false;
    }
    std::wstring name = export_paths::record_time_name(record->GetHeader().GetTime());
    if (dataset == 1 && datasets_ == 2) name += L"_coh";
    return WriteFile(*record, k2210::join_path(folder_, name + L".uff"), dataset);
}

bool UffConvertor::WriteFile(k2210::DataBuffer& buffer, const std::wstring& path, int dataset) {
    const k2210::DataCellTypeParam& definition = buffer.GetDefinition();
    if (!WriteHeader(path, definition, buffer.GetHeader().GetTimeFt(), dataset)) {
        Report(k2210::ret_text(writer_.Error() != k2210::NoError ? writer_.Error() : k2210::FileDescriptor));
        return false;
    }
    {
        switch (kind_of(definition.EffectiveType())) {
            case kTime:
                WriteTimeDataset(buffer);
                break;
            case kSpectrum:
                WriteSpectrumDataset(buffer);
                break;
            case kFresp:
                if (dataset == 0) WriteFrfDataset(buffer);
                else WriteCoherenceDataset(buffer);
                break;
            case kNone:
                break;
        }
        writer_.WriteDelimiter();
    }
    return Finish();
}

bool UffConvertor::Finish() {
    // Closed here, so that a failing flush is reported with its file.
    const bool closed = writer_.Close();
    if (closed && writer_.Error() == k2210::NoError) return true;
    Report(k2210::ret_text(writer_.Error() != k2210::NoError ? writer_.Error() : k2210::Write));
    return false;
}

bool UffConvertor::WriteHeader(const std::wstring& path, const k2210::DataCellTypeParam& definition,
                               const FILETIME& time, int dataset) {
    if (!writer_.Create(path)) return false;
    writer_.WriteDatasetStart(58);
    writer_.WriteText(MakeTitle(definition, dataset));
    writer_.WriteNone();
    writer_.WriteDate(time);
    writer_.WriteNone();
    writer_.WriteNone();
    return true;
}

void UffConvertor::WriteOrdinateRecord(const std::string& label, const k2210::Unit* unit, bool rms, bool force) {
    int characteristic = 1;
    std::string unitsLabel;
    if (unit != nullptr && !unit->IsEmpty()) {
        switch (unit->GetQuantity()) {
            case k2210::QuantityLength: characteristic = 8; break;
            case k2210::QuantityVelocity: characteristic = 11; break;
            case k2210::QuantityAcceleration: characteristic = 12; break;
            case k2210::QuantityTemperature: characteristic = 5; break;
            case k2210::QuantityFrequency: characteristic = 19; break;
            case k2210::QuantityMass: characteristic = 16; break;
            case k2210::QuantityTime: characteristic = 17; break;
            case k2210::QuantityPressure: characteristic = 15; break;
            case k2210::QuantityForce: characteristic = force ? 13 : 9; break;
            default: characteristic = 1; break;
        }
        unitsLabel = unit->ToKey();
        if (rms) unitsLabel += " RMS";
    }
    writer_.WriteAxisRecord(characteristic, label, unitsLabel);
}

void UffConvertor::WriteTimeDataset(k2210::DataBuffer& buffer) {
    const auto [values, count] = plain_values(buffer);
    const k2210::DataCellTypeParam& d = buffer.GetDefinition();
    writer_.WriteFunctionRecord(1);
    writer_.WriteDataFormRecord(2, count, 1, 0.0, d.GetAbscissaStep(), 0.0);
    writer_.WriteAxisRecord(17, "Time", "Seconds");
    WriteOrdinateRecord("Y", d.GetUnit(), false, true);
    writer_.WriteNoneAxisRecord();
    writer_.WriteNoneAxisRecord();
    writer_.WriteValues(values, count, 1.0);
}

void UffConvertor::WriteSpectrumDataset(k2210::DataBuffer& buffer) {
    const auto [values, count] = plain_values(buffer);
    const k2210::DataCellTypeParam& d = buffer.GetDefinition();
    writer_.WriteFunctionRecord(12);
    writer_.WriteDataFormRecord(2, count, 1, buffer.GetHeader().GetAbscissaStart(), d.GetAbscissaStep(), 0.0);
    writer_.WriteAxisRecord(18, "Frequency", "Hz");
    WriteOrdinateRecord("Amplitude", d.GetUnit(), true, true);
    writer_.WriteNoneAxisRecord();
    writer_.WriteNoneAxisRecord();
    writer_.WriteValues(values, count, 1.0);
}

void UffConvertor::WriteFrfDataset(k2210::DataBuffer& buffer) {
    const std::vector<double*> arrays = buffer.GetArrays();
    const bool have = arrays.size() >= 2 && arrays[0] && arrays[1];
    const int count = have ? std::max(buffer.GetValueCount(), 0) : 0;
    const k2210::Unit out = buffer.GetSensorUnit(1), in = buffer.GetSensorUnit(0);
    writer_.WriteFunctionRecord(4);
    writer_.WriteDataFormRecord(5, count, 1, 0.0, buffer.GetDefinition().GetAbscissaStep(), 0.0);
    writer_.WriteAxisRecord(18, "Frequency", "Hz");
    WriteOrdinateRecord("Out", &out, false, false);
    WriteOrdinateRecord("In", &in, false, true);
    writer_.WriteNoneAxisRecord();
    if (have) writer_.WritePairs(arrays[0], arrays[1], count);
}

void UffConvertor::WriteCoherenceDataset(k2210::DataBuffer& buffer) {
    const std::vector<double*> arrays = buffer.GetArrays();
    const bool have = arrays.size() >= 3 && arrays[2];
    const int count = have ? std::max(buffer.GetValueCount(), 0) : 0;
    writer_.WriteFunctionRecord(6);
    writer_.WriteDataFormRecord(2, count, 1, 0.0, buffer.GetDefinition().GetAbscissaStep(), 0.0);
    writer_.WriteAxisRecord(18, "Frequency", "Hz");
    writer_.WriteAxisRecord(1, "Coherence", "/");
    writer_.WriteNoneAxisRecord();
    writer_.WriteNoneAxisRecord();
    if (have) writer_.WriteValues(arrays[2], count, 1.0);
}

std::string UffConvertor::MakeTitle(const k2210::DataCellTypeParam& d, int dataset) const {
    char text[256];
    const int ch1 = channel_number(d.GetChannel1()), ch2 = channel_number(d.GetChannel2());
    const double lower = field_or_zero(d.GetFmin()), upper = field_or_zero(d.GetFmax());
    // The demodulation types keep their band in the demodulation filter's edges.
    const double demodLower = field_or_zero(d.GetDemodFilter()), demodUpper = field_or_zero(d.GetDemodFloat2());
    switch (d.EffectiveType()) {
        case k2210::DataTypeTime:
            std::snprintf(text, sizeof text, "TIME WAVEFORM ch:%d B:%g-%gHz", ch1, lower, upper);
            break;
        case k2210::DataTypeEtime:
            std::snprintf(text, sizeof text, "DEMOD TIME WAVEFORM ch:%d B:%g-%gHz", ch1, demodLower, demodUpper);
            break;
        case k2210::DataTypeEspec:
            std::snprintf(text, sizeof text, "DEMOD SPECTRUM ch:%d B:%g-%gHz", ch1, demodLower, demodUpper);
            break;
        case k2210::DataTypeSpec:
        case k2210::DataTypeVfdBearingSpec:
            if (d.EffectiveType() == k2210::DataTypeSpec && d.IsFullSpectrum())
                std::snprintf(text, sizeof text, "FULL SPECTRUM ch:%d, %d B:%g-%gHz", ch1, ch2, lower, upper);
            else if (d.IsZoom())
                std::snprintf(text, sizeof text, "SPECTRUM ch:%d B:%g-%gHz", ch1, d.GetZoomStart(),
                              d.GetZoomStart() + upper);
            else
                std::snprintf(text, sizeof text, "SPECTRUM ch:%d B:%g-%gHz", ch1, lower, upper);
            break;
        case k2210::DataTypeFresp:
            std::snprintf(text, sizeof text, dataset == 0 ? "FRF ch:%d,%d B:%gHz" : "COHERENCE ch:%d,%d B:%gHz", ch1,
                          ch2, upper);
            break;
        default:
            text[0] = 0;
            break;
    }
    return text;
}
