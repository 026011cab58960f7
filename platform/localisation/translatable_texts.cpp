#include "platform/localisation/translatable_texts.h"

#include "core/defs/data_type.h"
#include "platform/localisation/text_sections.h"

namespace k2210 {

namespace detail {
TranslatableTexts& unbound_translatable_texts() {
    static TranslatableTexts texts;
    return texts;
}
}  // namespace detail

const TranslatableTexts& translatable_texts() {
    // Building the sections binds the constants.
    static const bool bound = !catalogue_sections().empty();
    (void)bound;
    return detail::unbound_translatable_texts();
}

namespace {

constexpr int kDataTypeCodes = 55;

template <bool Short>
const TranslatableText* data_type_entry(int code) {
    const TranslatableTexts& t = translatable_texts();
    switch (code) {
    case DataTypeStat: return Short ? &t.dtShort1 : &t.dt1;
    case DataTypeTime: return Short ? &t.dtShort2 : &t.dt2;
    case DataTypeOrbit: return Short ? &t.dtShort3 : &t.dt3;
    case DataTypeSpec: return Short ? &t.dtShort4 : &t.dt4;
    case DataTypeSpeed: return Short ? &t.dtShort6 : &t.dt6;
    case DataTypeVorn: return Short ? &t.dtShort7 : &t.dt7;
    case DataTypeOrda: return Short ? &t.dtShort9 : &t.dt9;
    case DataTypeAps: return Short ? &t.dtShort10 : &t.dt10;
    case DataTypeFresp: return Short ? &t.dtShort11 : &t.dt11;
    case DataTypeEstat: return Short ? &t.dtShort12 : &t.dt12;
    case DataTypeEspec: return Short ? &t.dtShort13 : &t.dt13;
    case DataTypeEtime: return Short ? &t.dtShort14 : &t.dt14;
    case DataTypeDc: return Short ? &t.dtShort15 : &t.dt15;
    case DataTypeCenterline: return Short ? &t.dtShort16 : &t.dt16;
    case DataTypeSmax: return Short ? &t.dtShort17 : &t.dt17;
    case DataTypeBinary: return Short ? &t.dtShort18 : &t.dt18;
    case DataTypeOctave: return Short ? &t.dtShort19 : &t.dt19;
    case DataTypeLevel: return Short ? &t.dtShort20 : &t.dt20;
    case DataTypeLeq: return Short ? &t.dtShort21 : &t.dt21;
    case DataTypeCeps: return Short ? &t.dtShort22 : &t.dt22;
    case DataTypePelto: return Short ? &t.dtShort23 : &t.dt23;
    case DataTypePhaseShift: return Short ? &t.dtShort24 : &t.dt24;
    case DataTypeRecord: return Short ? &t.dtShort25 : &t.dt25;
    case DataTypeIrTemperature: return Short ? &t.dtShort26 : &t.dt26;
    case DataTypeUltrasound: return Short ? &t.dtShort27 : &t.dt27;
    case DataTypeForbit: return Short ? &t.dtShort28 : &t.dt28;
    case DataTypeOrdSpec: return Short ? &t.dtShort29 : &t.dt29;
    case DataTypeIrCamera: return Short ? &t.dtShort30 : &t.dt30;
    case DataTypePicture: return Short ? &t.dtShort31 : &t.dt31;
    case DataTypeMcsa: return Short ? &t.dtShort32 : &t.dt32;
    case DataTypeComplexSmax: return Short ? &t.dtShort33 : &t.dt33;
    case DataTypeDensity: return Short ? &t.dtShort34 : &t.dt34;
    case DataTypeMinMax: return Short ? &t.dtShort35 : &t.dt35;
    case DataTypeVornEtime: return Short ? &t.dtShort47 : &t.dt47;
    case DataTypeVornSpec: return Short ? &t.dtShort48 : &t.dt48;
    case DataTypeVornEspec: return Short ? &t.dtShort49 : &t.dt49;
    case DataTypeVornStat: return Short ? &t.dtShort50 : &t.dt50;
    case DataTypeVornEstat: return Short ? &t.dtShort51 : &t.dt51;
    case DataTypeTalonPoint: return Short ? &t.dtShort52 : &t.dt52;
    case DataTypeVfdBearing: return Short ? &t.dtShort53 : &t.dt53;
    case DataTypeVfdBearingSpec: return Short ? &t.dtShort54 : &t.dt54;
    default: return &t.undef;
    }
}

}  // namespace

const TranslatableText& data_type_name(int code) {
    return *data_type_entry<false>(code >= 0 && code < kDataTypeCodes ? code : 0);
}

const TranslatableText& data_type_short_name(int code) {
    return *data_type_entry<true>(code >= 0 && code < kDataTypeCodes ? code : 0);
}

}  // namespace k2210
