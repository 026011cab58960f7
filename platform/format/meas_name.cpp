#include "platform/format/meas_name.h"

#include <cstdint>

#include "core/params/point_direction_param.h"
#include "platform/format/channel_text.h"
#include "platform/format/enum_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/option_text.h"
#include "platform/localisation/fixed_texts.h"
#include "platform/localisation/text_sections.h"

namespace {

namespace fx = k2210::fixed_texts;
using Definition = k2210::DataCellTypeParam;

constexpr int kMaxCutLength = 49;

// The tokens of a name; each that reads a field prints "???" when the
// definition has none.
struct Tokens {
    const Definition& d;
    CString unit = format_settings::frequency_symbol();

    CString Ch(const std::uint8_t* channel) const { return format_channel_number(channel, 1); }
    CString Ch1() const { return Ch(d.Channel1Field()); }
    CString Pair() const { return Ch1() + L";" + Ch(d.Channel2Field()); }
    static CString F(const float* edge) { return format_band_frequency(edge, true); }
    static CString F(double edge) { return format_band_frequency(edge, true); }
    static CString N(const std::uint32_t* count) {
        if (count == nullptr) return kNullObjectText;
        CString s;
        s.Format(L"%d", *count);
        return s;
    }
    CString Det() const { return format_detect_kind(d.DetectField()); }
    CString Edges(const float* lower, const float* upper) const { return F(lower) + L"-" + F(upper) + unit; }

    CString Band() const {
        const float* lower = d.FminField();
        const float* upper = d.FmaxField();
        CString s;
        if (upper != nullptr && *upper != 0.0f) s = CString(L" ") + fx::kPrefixB + Edges(lower, upper);
        else if (lower != nullptr && *lower > 0.0f) s = CString(L" ") + fx::kPrefixBmin + F(lower) + unit;
        else s = CString(L" ") + fx::kPrefixB + k2210::meas_dlg_texts().FminNone;
        return s + L" " + fx::kPrefixFS + format_band_frequency(static_cast<double>(d.GetFs()), false) + unit;
    }
    CString VornBand(int type) const {
        const bool vornEdge = type == 7 || type == 8 || type == 48 || type == 50;
        const float* edge = vornEdge ? d.VornFminField() : d.DemodFilterField();
        if (edge == nullptr) return CString();
        if (*edge <= 0.0f) return CString(fx::kPrefixBmin) + k2210::meas_dlg_texts().FminNone + L" ";
        return CString(fx::kPrefixBmin) + F(edge) + unit + L" ";
    }
    CString Rs() const { return CString(d.IsSpeedControlled() ? L" R:" : L" NS:") + N(d.SamplesField()); }
    CString Range() const { return L" R:" + Edges(d.FminField(), d.FmaxField()); }
    CString ZoomRange() const {
        if (!d.IsZoom()) return Range();
        const float* span = d.FmaxField();
        const double start = d.GetAbscissaOffset();
        CString end = span != nullptr ? F(start + *span) : CString(kNullObjectText);
        return L" R:" + F(start) + L"-" + end + unit;
    }
    CString Lines() const { return CString(L" ") + fx::kPrefixL + N(d.LinesField()); }
    CString OrderPrefix() const {
        if (d.HasFixedFrequency()) return CString();
        return format_value_6_fixed(d.OrderField()) + L"x ";
    }
    CString Fixed() const {
        if (!d.HasFixedFrequency()) return CString();
        return L" f:" + format_frequency_or_speed(d.FixedFrequencyField()) + unit;
    }
    CString Fast() const {
        const std::int32_t* option = d.SamplingField();
        return option != nullptr && *option == 1 ? CString(L" fast") : CString();
    }
    CString Orders() const { return format_orders_range(d.OrdersField()); }
    CString VornTail(const CString& count) const {
        return CString(fx::kPrefixFS) + F(d.VornFsField()) + unit + L" " + count;
    }
    CString Coupling() const {
        const std::uint32_t* mode = d.ComponentField();
        if (mode == nullptr) return CString();
        switch (*mode) {
        case 0: return L" AC+DC";
        case 1: return L" AC";
        case 2: return L" DC";
        default: return L" ";
        }
    }
    CString PointDirection() const {
        const k2210::TalonPointParams* talon = d.GetTalonPointParams();
        if (talon == nullptr) return kNullObjectText;
        auto direction = static_cast<k2210::PointDirection>(static_cast<std::int32_t>(talon->direction));
        return k2210::ParamDstPointDirection(&direction).GetValueText();
    }
};

CString name_of(const Definition& d, bool useType, bool cut);

CString name_by_type(const Definition& d, int type, bool useType, bool cut) {
    const Tokens k{d};
    const CString ch = L" ch:";
    const CString vornCh = CString(L" ") + fx::kPrefixChannel + k.Ch1() + L" " + k.VornBand(type);
    const CString ns = CString(fx::kPrefixNS) + Tokens::N(d.SamplesField());
    const CString lines = CString(fx::kPrefixL) + Tokens::N(d.LinesField());
    const k2210::MeasDlgTexts& t = k2210::meas_dlg_texts();
    switch (type) {
    case k2210::DataTypeStat: return k.Det() + ch + k.Ch1() + k.Band() + k.Rs();
    case k2210::DataTypeTime: return L"time" + ch + k.Ch1() + k.Band() + k.Rs();
    case k2210::DataTypeOrbit: return L"orbit" + ch + k.Pair() + k.Band() + k.Rs();
    case k2210::DataTypeSpec: {
        const bool full = d.params.spec.full;
        return CString(full ? L"full spectrum" : L"spectrum") + ch + (full ? k.Pair() : k.Ch1()) + k.ZoomRange() +
               k.Lines();
    }
    case k2210::DataTypeSpec2: return L"spectrum" + ch + k.Pair() + k.Range() + k.Lines();
    case k2210::DataTypeSpeed: return L"speed";
    case k2210::DataTypeVorn: return L"vorn time" + vornCh + k.VornTail(ns);
    case k2210::DataTypeVorn2: return L"vorn" + ch + k.Pair() + L" " + k.VornTail(ns);
    case k2210::DataTypeOrda: return L"orders" + ch + k.Ch1() + L" " + k.Orders();
    case k2210::DataTypeAps: return k.OrderPrefix() + L"amp+phase" + ch + k.Ch1() + k.Fixed() + k.Fast();
    
        case k2210::DataTypeFresp:
            return L"frf" + ch + k.Ch1() + L"->" + k.Ch(d.Channel2Field()) + L" R:" + Tokens::F(d.FmaxField()) + k.unit + k.Lines();
    case k2210::DataTypeEstat:
        return CString(fx::kGDemod) + L" " + k.Det() + k.Coupling() + ch + k.Ch1() + L" " + fx::kPrefixB +
               k.Edges(d.DemodFilterField(), d.DemodFloat2Field()) + L" " + ns;
    
        case k2210::DataTypeEspec:
            return L"g-demod spectrum" + ch + k.Ch1() + L" R:" + Tokens::F(d.DemodSpecFloatField()) + k.unit + k.Lines();
    case k2210::DataTypeEtime:
        return L"g-demod time" + ch + k.Ch1() + L" " + fx::kPrefixB + k.Edges(d.DemodFilterField(), d.DemodFloat2Field()) +
               L" " + ns;
    case k2210::DataTypeDc: return L"dc" + ch + k.Ch1();
    case k2210::DataTypeCenterline: return L"center line" + ch + k.Pair();
    case k2210::DataTypeSmax: return L"Smax" + ch + k.Pair() + k.Band() + k.Rs();
    case k2210::DataTypeBinary: return L"binary input" + ch + format_channel_number_8(d.Channel1Field(), 1);
    case k2210::DataTypeOctave:
        return L"oct " + format_octave_resolution(d.OctaveResolutionField()) + L" R:" +
               format_octave_range(d.OctaveRangeField()) + k.unit + ch + k.Ch1();
    case k2210::DataTypeLevel: return L"L" + ch + k.Ch1();
    case k2210::DataTypeLeq: return L"Leq" + ch + k.Ch1();
    case k2210::DataTypeCeps: return L"cepstrum" + ch + k.Ch1() + k.Range() + k.Lines();
    case k2210::DataTypePelto: return L"pelto" + ch + k.Ch1();
    
        case k2210::DataTypePhaseShift:
            return k.OrderPrefix() + L"phase shift" + ch + k.Pair() + k.Fixed() + k.Fast();
    case k2210::DataTypeRecord: return L"record";
    case k2210::DataTypeIrTemperature: return L"ir temperature";
    case k2210::DataTypeUltrasound: return L"ultrasound";
    case k2210::DataTypeForbit: return L"filtered orbit" + ch + k.Pair() + L" " + k.Orders();
    case k2210::DataTypeOrdSpec: {
        const bool full = d.params.ord_spec.full;
        return CString(full ? L"order full spectrum" : L"order spectrum") + ch + (full ? k.Pair() : k.Ch1()) + k.Lines();
    }
    case k2210::DataTypeIrCamera: return t.DataTypeIRCamera;
    case k2210::DataTypePicture: return t.DataTypeImage;
    case k2210::DataTypeMcsa: {
        const bool* flag = d.McsaFlagField();
        const CString channels = flag != nullptr && *flag
                                     ? k.Ch1() + L";" + k.Ch(d.Channel2Field()) + L";" + k.Ch(d.Channel3Field())
                                     : k.Ch1();
        return L"mcsa" + ch + channels;
    }
    case k2210::DataTypeComplexSmax: return L"complex Smax" + ch + k.Pair() + k.Band() + k.Rs();
    case k2210::DataTypeDensity:
    case k2210::DataTypeMinMax:
        // The inner name is that of the base type; a wrapper inside a wrapper has none.
        if (!useType) return kUnknownValueText;
        return CString(type == 34 ? L"density - " : L"min/max - ") + name_of(d, false, cut);
    case k2210::DataTypeVornEtime: return L"vorn g-demod time" + vornCh + k.VornTail(ns);
    case k2210::DataTypeVornSpec: return L"vorn spectrum" + vornCh + k.VornTail(lines);
    case k2210::DataTypeVornEspec: return L"vorn g-demod spectrum" + vornCh + k.VornTail(lines);
    case k2210::DataTypeVornStat: return L"vorn " + k.Det() + vornCh + k.VornTail(ns);
    
        case k2210::DataTypeVornEstat:
            return CString(L"vorn ") + fx::kGDemod + L" " + k.Det() + vornCh + k.VornTail(ns);
    case k2210::DataTypeTalonPoint: return L"Talon point" + ch + k.Ch1() + L" " + k.PointDirection();
    case k2210::DataTypeVfdBearing: return L"vfd bearing" + ch + k.Ch1() + k.Band();
    
        case k2210::DataTypeVfdBearingSpec:
            return L"vfd bearing spectrum" + ch + k.Ch1() + (d.IsZoom() ? k.ZoomRange() : k.Band()) + k.Lines();
    default: return kUnknownValueText;
    }
}

CString name_of(const Definition& d, bool useType, bool cut) {
    CString name = d.IsManualEntry() ? CString(k2210::meas_dlg_texts().ManualEntry)
                                     : name_by_type(d, useType ? d.type : d.base_type, useType, cut);
    if (cut && name.GetLength() > kMaxCutLength) name.Truncate(kMaxCutLength);
    return name;
}

}  // namespace

void format_measurement_name_into(CString& target, const k2210::DataCellTypeParam& definition, bool useType,
                                  bool cut) {
    target = name_of(definition, useType, cut);
}
CString format_measurement_name(const k2210::DataCellTypeParam& definition, bool useType, bool cut) {
    return name_of(definition, useType, cut);
}
