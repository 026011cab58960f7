#include "core/defs/data_type_param.h"

#include <map>

#include <memory>

#include "core/params/param_texts.h"
#include "core/params/sample_rate_params.h"

namespace k2210 {

namespace data_type_texts {

TranslatableText& Type() { static TranslatableText t(L"Type"); return t; }
TranslatableText& Subtype() { static TranslatableText t(L"Subtype"); return t; }

namespace {

constexpr int kCodes = 55;

struct Names {
    const wchar_t* longText;
    const wchar_t* shortText;
    const wchar_t* comment;
};

// Codes without an entry show "undef" in both lists.
const std::map<int, Names>& names() {
    static const std::map<int, Names> table{
        {1, {L"overall", L"", nullptr}},
        {2, {L"time", L"time", nullptr}},
        {3, {L"orbit", L"orbit", nullptr}},
        {4, {L"spectrum", L"spec", nullptr}},
        {6, {nullptr, L"speed", nullptr}},  // long: the shared word "speed"
        {7, {L"VORN time", L"vorn time", nullptr}},
        {9, {L"orders", L"orders", nullptr}},
        {10, {L"amp+phase", L"amp+phase", nullptr}},
        {11, {L"frf", L"frf", nullptr}},
        {12, {L"g-demod overall", L"g-demod ", nullptr}},
        {13, {L"g-demod spectrum", L"g-demod spec", nullptr}},
        {14, {L"g-demod time", L"g-demod time", nullptr}},
        {15, {L"dc", L"dc", nullptr}},
        {16, {L"center line", L"center line", nullptr}},
        {17, {L"Smax", L"smax", nullptr}},
        {18, {L"binary input", L"bin", nullptr}},
        {19, {L"octave spectrum", L"oct spec", nullptr}},
        {20, {L"sound level", L"sound level", nullptr}},
        {21, {L"equivalent sound level", L"eq sound level", nullptr}},
        {22, {L"cepstrum", L"ceps", nullptr}},
        {23, {L"pelto", L"pelto", nullptr}},
        {24, {L"phase shift", L"phase shift", nullptr}},
        {25, {L"record", L"record", nullptr}},
        {26, {L"ir temperature", L"ir temperature", nullptr}},
        {27, {L"ultrasound", L"ultrasound", nullptr}},
        {28, {L"filtered orbit", L"forbit", nullptr}},
        {29, {L"order spectrum", L"ord spec", nullptr}},
        {30, {L"IR camera", L"ir camera", nullptr}},
        {31, {L"image", L"image", nullptr}},
        {32, {L"mcsa", L"mcsa", nullptr}},
        {33, {L"complex Smax", L"complex smax", nullptr}},
        {34, {L"density", L"density", nullptr}},
        {35, {L"min/max", L"min/max", L"min/max spectrum, min/max orders etc."}},
        {47, {L"VORN g-demod time", L"vorn g-demod time", nullptr}},
        {48, {L"Vorn spectrum", L"vorn spec", nullptr}},
        {49, {L"VORN g-demod spectrum", L"vorn g-demod spec", nullptr}},
        {50, {L"Vorn overall", L"vorn ", nullptr}},
        {51, {L"Vorn g-demod overall", L"vorn g-demod ", nullptr}},
        {52, {L"Talon point", L"Talon point", nullptr}},
        {53, {L"vfd bearing", L"vfd bearing", L"measurement of bearing with variable frequency drive"}},
        {54, {L"vfd bearing spectrum", L"vfd bearing spec", nullptr}},
    };
    return table;
}

// One text object per code and list, made once; "undef" where there is none.
struct TextLists {
    std::vector<std::unique_ptr<TranslatableText>> owned;
    std::vector<TranslatableText*> longTexts;
    std::vector<TranslatableText*> shortTexts;

    TextLists() : longTexts(kCodes, &param_texts::Undef()), shortTexts(kCodes, &param_texts::Undef()) {
        for (const auto& [code, n] : names()) {
            if (n.longText != nullptr) {
                owned.push_back(std::make_unique<TranslatableText>(n.longText, n.comment));
                longTexts[code] = owned.back().get();
            } else {
                longTexts[code] = &sample_rate_texts::Speed();
            }
            owned.push_back(std::make_unique<TranslatableText>(n.shortText));
            shortTexts[code] = owned.back().get();
        }
    }
};

TextLists& lists() {
    static TextLists l;
    return l;
}

}  // namespace

TranslatableText& Long(int code) {
    if (code < 0 || code >= kCodes) return param_texts::Undef();
    return *lists().longTexts[static_cast<std::size_t>(code)];
}

TranslatableText& Short(int code) {
    if (code < 0 || code >= kCodes) return param_texts::Undef();
    return *lists().shortTexts[static_cast<std::size_t>(code)];
}

}  // namespace data_type_texts

namespace {

using V = std::vector<DataType>;

V codes(std::initializer_list<int> list) {
    V v;
    for (int c : list) v.push_back(static_cast<DataType>(c));
    return v;
}

V join(std::initializer_list<V> parts) {
    V v;
    for (const V& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

struct ModeTables {
    std::map<std::int32_t, V> offered;
    std::map<std::int32_t, V> valid;
    std::map<std::int32_t, DataType> defaults;

    ModeTables() {
        const V mode1 = codes({23, 1, 4, 2, 13, 14, 12, 53, 10, 3, 28, 6, 7, 47, 49, 9, 29, 24, 15, 11, 19, 20, 21,
                               16, 17, 33, 22, 27, 25, 30, 31});
        V mode2;
        for (DataType t : mode1)
            if (t != 30 && t != 31) mode2.push_back(t);
        offered[0] = codes({23, 1, 4, 2, 13, 14, 12, 10, 3, 6, 7, 9, 24, 15, 26, 16, 17, 27, 25});
        offered[1] = mode1;
        offered[2] = mode2;
        offered[3] = codes({19, 20, 21});
        offered[4] = codes({23, 1, 4, 2, 13, 14, 12, 53, 10, 3, 28, 6, 7, 47, 49, 9, 29, 24, 15, 11, 19, 16, 17, 33,
                            22, 27, 25, 34, 35, 18});
        offered[5] = codes({1, 12, 53, 6, 15, 17});
        offered[6] = codes({4, 13, 49, 9, 29});
        offered[7] = codes({23, 1, 4, 2, 13, 14, 12, 53, 54, 10, 3, 28, 6, 50, 7, 48, 49, 47, 51, 9, 29, 24, 15, 11,
                            19, 20, 21, 16, 17, 33, 22, 27, 25, 30, 31, 34, 35, 18, 52});
        for (int m : {0, 3, 5, 6}) valid[m] = offered[m];
        valid[1] = join({codes({52, 48, 50, 51}), mode1, codes({34, 35, 18, 32, 54})});
        valid[2] = join({codes({52, 48, 50, 51}), mode2, codes({34, 35, 18, 32, 54})});
        valid[4] = join({codes({54, 52, 48, 50, 51}), mode2, codes({34, 35, 18})});
        valid[7] = join({offered[7], codes({32})});
        for (int m : {0, 1, 2, 4, 5}) defaults[m] = DataTypeStat;
        defaults[3] = DataTypeOctave;
        defaults[6] = DataTypeSpec;
        // Mode 7 has lists but was given no default: overall, as in the
        // other modes that offer it.
        defaults[7] = DataTypeStat;
    }
};

const ModeTables& tables() {
    static const ModeTables t;
    return t;
}

}  // namespace

const std::vector<DataType>* data_type_mode_values(std::int32_t mode) {
    const auto it = tables().valid.find(mode);
    return it == tables().valid.end() ? nullptr : &it->second;
}

const std::vector<DataType>* data_type_mode_offered(std::int32_t mode) {
    const auto it = tables().offered.find(mode);
    return it == tables().offered.end() ? nullptr : &it->second;
}

bool data_type_mode_default(std::int32_t mode, DataType& out) {
    const auto it = tables().defaults.find(mode);
    if (it == tables().defaults.end()) return false;
    out = it->second;
    return true;
}

CString ParamDstDataType::GetName() const {
    return (mode == 5 || mode == 6) ? data_type_texts::Subtype().Current() : data_type_texts::Type().Current();
}

DataType ParamDstDataType::GetDefault() const {
    DataType d{};
    if (!data_type_mode_default(mode, d)) throw Exceptions::UnknownConstrain(this);
    return d;
}

const std::vector<DataType>& ParamDstDataType::GetEnumValues() const {
    const std::vector<DataType>* v = data_type_mode_values(mode);
    if (v == nullptr) throw Exceptions::UnknownConstrain(this);
    return *v;
}

const std::vector<DataType>& ParamDstDataType::GetOfferedValues() const {
    const std::vector<DataType>* v = data_type_mode_offered(mode);
    if (v == nullptr) throw Exceptions::UnknownConstrain(this);
    return *v;
}

const std::vector<const TranslatableText*>& ParamDstDataType::GetEnumTexts() const {
    struct Vectors {
        std::vector<const TranslatableText*> longTexts;
        std::vector<const TranslatableText*> shortTexts;
        Vectors() {
            for (int code = 0; code < 55; ++code) {
                longTexts.push_back(&data_type_texts::Long(code));
                shortTexts.push_back(&data_type_texts::Short(code));
            }
        }
    };
    static const Vectors v;
    return shortTexts ? v.shortTexts : v.longTexts;
}

}  // namespace k2210
