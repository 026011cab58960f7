#include "core/records/cell_names.h"

#include <algorithm>
#include <cstring>

#include "core/defs/data_type.h"
#include "core/files/paths.h"
#include "core/records/cell_record.h"
#include "host/format.h"

namespace k2210 {

namespace {

template <class... A>
std::string fmt(const char* format, const A&... a) {
    const host::FmtArg args[sizeof...(A) + 1] = {host::FmtArg(a)..., host::FmtArg(0)};
    std::string out;
    host::format_narrow(out, format, args, sizeof...(A));
    return out;
}

template <class... A>
std::wstring wfmt(std::size_t limit, const wchar_t* format, const A&... a) {
    const host::FmtArg args[sizeof...(A) + 1] = {host::FmtArg(a)..., host::FmtArg(0)};
    std::wstring out;
    host::format_wide(out, format, args, sizeof...(A), limit);
    return out;
}

// Reads of the definition's fields; a field the type lacks reads as 0.
struct Fields {
    const DataCellTypeParam& d;
    int ch() const { return d.GetChannel1() ? *d.GetChannel1() + 1 : 0; }
    int ch2() const { return d.GetChannel2() ? *d.GetChannel2() + 1 : 0; }
    double fmin() const { return d.GetFmin() ? *d.GetFmin() : 0.0; }
    double fmax() const { return d.GetFmax() ? *d.GetFmax() : 0.0; }
    int samples() const { return d.GetSamples() ? static_cast<int>(*d.GetSamples()) : 0; }
    int lines() const { return d.GetLines() ? static_cast<int>(*d.GetLines()) : 0; }
    double vornFs() const { return d.GetVornFs() ? *d.GetVornFs() : 0.0; }
    double vornFmin() const { return d.GetVornFmin() ? *d.GetVornFmin() : 0.0; }
    bool revolutions() const { return d.GetTrigControl() != nullptr && *d.GetTrigControl(); }
    double frequency() const { return d.GetFixedFrequency() ? *d.GetFixedFrequency() : 0.0; }
    std::string unit() const { return d.GetUnit() ? d.GetUnit()->ToKey() : std::string(); }
};

// The measurement part for data type `code`, read through the definition's
// accessors (which follow the effective type).
std::string part_for(const DataCellTypeParam& d, std::int32_t code) {
    const Fields f{d};
    const DefinitionParams& p = d.params;
    const char* countKey = f.revolutions() ? "R" : "NS";
    switch (code) {
        case DataTypeStat:
            return fmt("stat_ch:%d_B:%g-%g_%s:%d_%s", f.ch(), f.fmin(), f.fmax(), countKey, f.samples(), f.unit());
        case DataTypeTime:
            return fmt("time_ch:%d_B:%g-%g_%s:%d_%s", f.ch(), f.fmin(), f.fmax(), countKey, f.samples(), f.unit());
        case DataTypeOrbit:
            return fmt("orbit_ch:%d;%d_B:%g_%s:%d_%s", f.ch(), f.ch2(), f.fmax(), countKey, f.samples(), f.unit());
        case DataTypeSpec:
            return fmt("spec_ch:%d_B:%g-%g_L:%d_%s", f.ch(), f.fmin(), f.fmax(), f.lines(), f.unit());
        case DataTypeSpec2:
            return fmt("spec2_ch:%d;%d_B:%g-%g_L:%d_%s", f.ch(), f.ch2(), f.fmin(), f.fmax(), f.lines(), f.unit());
        case DataTypeSpeed: return fmt("speed_ch:%d_%s", f.ch(), f.unit());
        case DataTypeVorn: return fmt("vorn_ch:%d_FS:%g_NS:%d_%s", f.ch(), f.vornFs(), f.samples(), f.unit());
        case DataTypeVorn2:
            return fmt("vorn2_ch:%d;%d_FS:%g_NS:%d_%s", f.ch(), f.ch2(), f.vornFs(), f.samples(), f.unit());
        case DataTypeOrda: return fmt("orda_ch:%d_%s", f.ch(), f.unit());
        case DataTypeAps:
            if (f.frequency() > 0) return fmt("aps_ch:%d_f:%g", f.ch(), f.frequency());
            return fmt("aps_ch:%d_%s", f.ch(), f.unit());
        case DataTypeFresp: return fmt("fresp_ch:%d;%d_B:%g_L:%d", f.ch(), f.ch2(), f.fmax(), f.lines());
        case DataTypeEstat:
            return fmt("estat_ch:%d_B:%g-%g_NS:%d_%s", f.ch(), p.estat.env_fmin, p.estat.env_fmax, f.samples(),
                       f.unit());
        case DataTypeEspec:
            return fmt("espec_ch:%d_B:%g-%g_L:%d_%s", f.ch(), p.espec.env_fmin, p.espec.env_fmax, f.lines(), f.unit());
        case DataTypeEtime:
            return fmt("etime_ch:%d_B:%g-%g_NS:%d_%s", f.ch(), p.etime.env_fmin, p.etime.env_fmax, f.samples(),
                       f.unit());
        case DataTypeDc: return fmt("dc_ch:%d_%s", f.ch(), f.unit());
        case DataTypeCenterline: return fmt("centerline_ch:%d;%d_%s", f.ch(), f.ch2(), f.unit());
        case DataTypeSmax:
            return fmt("smax_ch:%d;%d_B:%g_%s:%d_%s", f.ch(), f.ch2(), f.fmax(), countKey, f.samples(), f.unit());
        case DataTypeBinary: return fmt("binary_ch:%d", f.ch());
        case DataTypeOctave:
            return fmt("octave_1/%d_ch:%d_%s", p.octave.GetBandsPerOctave(), f.ch(), f.unit());
        case DataTypeLevel:
        case DataTypeLeq: return fmt("L_1/%d_ch:%d_%s", p.octave.GetBandsPerOctave(), f.ch(), f.unit());
        case DataTypeCeps:
            return fmt("ceps_ch:%d_B:%g-%g_L:%d_%s", f.ch(), f.fmin(), f.fmax(), f.lines(), f.unit());
        case DataTypePelto: return fmt("pelto_ch:%d", f.ch());
        case DataTypePhaseShift:
            if (f.frequency() > 0) return fmt("phaseshift_ch:%d;%d_f:%g", f.ch(), f.ch2(), f.frequency());
            return fmt("phaseshift_ch:%d;%d_f:speed", f.ch(), f.ch2());
        case DataTypeRecord: return "record";
        case DataTypeUltrasound: return "ultrasound";
        case DataTypeForbit: return fmt("forbit_ch:%d,%d_%s", f.ch(), f.ch2(), f.unit());
        case DataTypeOrdSpec: return fmt("ordspec_ch:%d_%s", f.ch(), f.unit());
        case DataTypeComplexSmax:
            return fmt("complex_smax_ch:%d;%d_B:%g_%s:%d_%s", f.ch(), f.ch2(), f.fmax(), countKey, f.samples(),
                       f.unit());
        case DataTypeDensity:
        case DataTypeMinMax: {
            std::string head = code == DataTypeDensity ? fmt("density_d:%usec_i:%u_bpi:%u_", d.duration, d.density_interval,
                                                 d.bands_per_interval)
                                          : fmt("minmax_d:%usec_", d.duration);
            // A wrapper over a wrapper has no base part.
            if (d.base_type != DataTypeDensity && d.base_type != DataTypeMinMax) head += part_for(d, d.base_type);
            return head;
        }
        case DataTypeVornEtime:
            return fmt("vorn_etime_ch:%d_Bmin:%g_FS:%g_NS:%d_%s", f.ch(), p.etime.env_fmin, p.etime.env_fmax,
                       f.samples(), f.unit());
        case DataTypeVornSpec:
            return fmt("vorn_spec_ch:%d_Bmin:%g_FS:%g_L:%d_%s", f.ch(), p.vorn_spec.fmin, f.vornFs(), f.lines(),
                       f.unit());
        case DataTypeVornEspec:
            return fmt("vorn_espec_ch:%d_Bmin:%g_FS:%g_L:%d_%s", f.ch(), p.vorn_spec.fmin, f.vornFs(), f.lines(),
                       f.unit());
        case DataTypeVornStat:
            return fmt("vorn_stat_ch:%d_Bmin:%g_FS:%g_NS:%d_%s", f.ch(), p.vorn_stat.fmin, f.vornFs(), f.samples(),
                       f.unit());
        case DataTypeVornEstat:
            return fmt("vorn_estat_ch:%d_Bmin:%g_FS:%g_NS:%d_%s", f.ch(), p.vorn_stat.fmin, f.vornFs(), f.samples(),
                       f.unit());
        case DataTypeTalonPoint: return fmt("talonpoint_ch:%d", f.ch());
        case DataTypeVfdBearing:
            return fmt("vfd_bearing_ch:%d_B:%g-%g_%s", f.ch(), f.fmin(), f.fmax(), f.unit());
        case DataTypeVfdBearingSpec:
            return fmt("vfd_bearing_spec_ch:%d_B:%g-%g_L:%d_%s", f.ch(), f.fmin(), f.fmax(), f.lines(), f.unit());
        default: return std::string();
    }
}

}  // namespace

std::string measurement_name_part(const DataCellTypeParam& definition) { return part_for(definition, definition.type); }

std::size_t CellDisplayName(const CellRecord& cell, char* buffer, std::size_t size, bool withPrefix) {
    if (buffer == nullptr || size == 0) return 0;
    std::string text;
    switch (cell.payload.kind) {
        case Root: text = fmt("%03u_root", cell.id); break;
        case Machine: text = fmt("%03u_machine", cell.id); break;
        case MeasPlace: text = fmt("%03u_measplace", cell.id); break;
        case Measurement: {
            const DataCellTypeParam& d = cell.payload.measurement.definition;
            if (withPrefix) {
                text = fmt("%03u_", cell.id) + part_for(d, d.type);
            } else {
                const std::int32_t base = d.EffectiveType();
                if (base != 34 && base != 35) text = part_for(d, base);
            }
            break;
        }
        default: break;
    }
    // The micro and degree signs of unit keys become plain letters.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) == 0xB5) c = 'u';
        if (static_cast<unsigned char>(c) == 0xB0) c = 'o';
    }
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return n;
}

std::string CellRecord::GetDisplayNameA() const {
    char buffer[511];
    const std::size_t n = CellDisplayName(*this, buffer, sizeof buffer, true);
    return std::string(buffer, n);
}

void CellRecord::RefreshName(std::uint32_t codePage) {
    CellDisplayName(*this, name, kCellNameSize, true);
    nameCodePage = codePage;
}

std::wstring TimeStampName(const FILETIME& time) {
    SYSTEMTIME st{};
    if (!FileTimeToSystemTime(&time, &st)) st = SYSTEMTIME{};
    return wfmt(31, L"%04d_%02d_%02d_%02d_%02d_%02d_%03d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond, st.wMilliseconds);
}

namespace {
std::wstring numbered(const wchar_t* format, std::uint32_t id, std::size_t limit) { return wfmt(limit, format, id); }
}  // namespace

std::wstring ProjectBordersDir(const std::wstring& p) { return join_path(p, L"borders"); }
std::wstring ProjectDataDir(const std::wstring& p) { return join_path(p, L"data"); }
std::wstring DataFileInDataDir(const std::wstring& p, std::uint32_t id) {
    return join_path3(p, L"data", numbered(L"Data_%05d.bin", id, 31));
}
std::wstring DataFileIn(const std::wstring& p, std::uint32_t id) { return join_path(p, numbered(L"Data_%05d.bin", id, 256)); }
std::wstring ProjectImagesDir(const std::wstring& p) { return join_path(p, L"images"); }
std::wstring ImageDir(const std::wstring& p, std::uint32_t id) {
    return join_path3(p, L"images", numbered(L"Images_%05d", id, 31));
}
std::wstring ImagePath(const std::wstring& p, std::uint32_t id, const FILETIME& t) {
    return join_path(ImageDir(p, id), TimeStampName(t));
}
std::wstring ProjectNoticesDir(const std::wstring& p) { return join_path(p, L"notices"); }
std::wstring NoticesFileInNoticesDir(const std::wstring& p, std::uint32_t id) {
    return join_path3(p, L"notices", numbered(L"Notices_%05d.txt", id, 31));
}
std::wstring NoticesFileIn(const std::wstring& p, std::uint32_t id) {
    return join_path(p, numbered(L"Notices_%05d.txt", id, 256));
}
std::wstring ProjectRecordsDir(const std::wstring& p) { return join_path(p, L"records"); }
std::wstring RecordsDir(const std::wstring& p, std::uint32_t id) {
    return join_path3(p, L"records", numbered(L"Records_%05d", id, 31));
}
std::wstring RecordsDirIn(const std::wstring& p, std::uint32_t id) { return join_path(p, numbered(L"Records_%05d", id, 256)); }
std::wstring RecordPath(const std::wstring& p, std::uint32_t id, const FILETIME& t) {
    return join_path(RecordsDir(p, id), TimeStampName(t));
}
std::wstring ProjectRefDir(const std::wstring& p) { return join_path(p, L"ref"); }
std::wstring RefFileInRefDir(const std::wstring& p, std::uint32_t id) {
    return join_path3(p, L"ref", numbered(L"Ref_%05d.bin", id, 31));
}
std::wstring RefFileIn(const std::wstring& p, std::uint32_t id) { return join_path(p, numbered(L"Ref_%05d.bin", id, 256)); }

}  // namespace k2210
