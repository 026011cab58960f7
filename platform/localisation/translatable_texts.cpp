#include "platform/localisation/translatable_texts.h"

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
    case 1: return Short ? &t.dtShort1 : &t.dt1;
    case 2: return Short ? &t.dtShort2 : &t.dt2;
    case 3: return Short ? &t.dtShort3 : &t.dt3;
    case 4: return Short ? &t.dtShort4 : &t.dt4;
    case 6: return Short ? &t.dtShort6 : &t.dt6;
    case 7: return Short ? &t.dtShort7 : &t.dt7;
    case 9: return Short ? &t.dtShort9 : &t.dt9;
    case 10: return Short ? &t.dtShort10 : &t.dt10;
    case 11: return Short ? &t.dtShort11 : &t.dt11;
    case 12: return Short ? &t.dtShort12 : &t.dt12;
    case 13: return Short ? &t.dtShort13 : &t.dt13;
    case 14: return Short ? &t.dtShort14 : &t.dt14;
    case 15: return Short ? &t.dtShort15 : &t.dt15;
    case 16: return Short ? &t.dtShort16 : &t.dt16;
    case 17: return Short ? &t.dtShort17 : &t.dt17;
    case 18: return Short ? &t.dtShort18 : &t.dt18;
    case 19: return Short ? &t.dtShort19 : &t.dt19;
    case 20: return Short ? &t.dtShort20 : &t.dt20;
    case 21: return Short ? &t.dtShort21 : &t.dt21;
    case 22: return Short ? &t.dtShort22 : &t.dt22;
    case 23: return Short ? &t.dtShort23 : &t.dt23;
    case 24: return Short ? &t.dtShort24 : &t.dt24;
    case 25: return Short ? &t.dtShort25 : &t.dt25;
    case 26: return Short ? &t.dtShort26 : &t.dt26;
    case 27: return Short ? &t.dtShort27 : &t.dt27;
    case 28: return Short ? &t.dtShort28 : &t.dt28;
    case 29: return Short ? &t.dtShort29 : &t.dt29;
    case 30: return Short ? &t.dtShort30 : &t.dt30;
    case 31: return Short ? &t.dtShort31 : &t.dt31;
    case 32: return Short ? &t.dtShort32 : &t.dt32;
    case 33: return Short ? &t.dtShort33 : &t.dt33;
    case 34: return Short ? &t.dtShort34 : &t.dt34;
    case 35: return Short ? &t.dtShort35 : &t.dt35;
    case 47: return Short ? &t.dtShort47 : &t.dt47;
    case 48: return Short ? &t.dtShort48 : &t.dt48;
    case 49: return Short ? &t.dtShort49 : &t.dt49;
    case 50: return Short ? &t.dtShort50 : &t.dt50;
    case 51: return Short ? &t.dtShort51 : &t.dt51;
    case 52: return Short ? &t.dtShort52 : &t.dt52;
    case 53: return Short ? &t.dtShort53 : &t.dt53;
    case 54: return Short ? &t.dtShort54 : &t.dt54;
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
