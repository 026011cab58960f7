// The bearing of every AC channel ("BEARING<n>") and the list of the bearings
// used last ("BEARING RECENTLY USED <n>").
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/setting_field.h"
#include "platform/settings/settings_sections.h"

namespace {

constexpr wchar_t kBearing[] = L"BEARING";
constexpr wchar_t kRecent[] = L"BEARING RECENTLY USED";

bool same_number(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Ident, designation and the eight numbers; the flags do not count.
bool same_recent_entry(const k2210::BearingData& a, const k2210::BearingData& b) {
    return a.ident == b.ident && std::wcscmp(a.type, b.type) == 0 && same_number(a.Nb, b.Nb) &&
           same_number(a.Bd, b.Bd) && same_number(a.Pd, b.Pd) && same_number(a.Ca, b.Ca) &&
           same_number(a.FTF, b.FTF) && same_number(a.BSF, b.BSF) && same_number(a.BPFO, b.BPFO) &&
           same_number(a.BPFI, b.BPFI);
}

k2210::BearingData& data_of(k2210::BearingData& d) { return d; }
const k2210::BearingData& data_of(const k2210::BearingData& d) { return d; }
k2210::BearingData& data_of(k2210::BearingGeometry& b) { return b.data; }
const k2210::BearingData& data_of(const k2210::BearingGeometry& b) { return b.data; }

template <class R>
void set_designation(R& record, const std::wstring& text) {
    k2210::BearingData& d = data_of(record);
    const std::size_t n = std::min(text.size(), k2210::kBearingTypeSize - 1);
    std::wmemset(d.type, 0, k2210::kBearingTypeSize);
    text.copy(d.type, n);
}

using K = SettingKind;
using k2210::BearingData;
using k2210::BearingGeometry;

// The designation, cut to the record's text.
template <class R>
void load_designation(const SettingField<R>&, const Tools::Config& c, const std::wstring& s,
                      const std::wstring& key, R& record, const R&) {
    set_designation(record, c.Find(s, key, L""));
}

template <class R>
void save_designation(const SettingField<R>&, Tools::Config& c, const std::wstring& s,
                      const std::wstring& key, const R& record) {
    const BearingData& d = data_of(record);
    c.SetValue(s, key, std::wstring(d.type, wcsnlen(d.type, k2210::kBearingTypeSize)));
}

constexpr SettingField<BearingGeometry> kBearingFields[] = {
    setting<&BearingGeometry::source>(L"source", K::Enum, 3),
    setting<&BearingGeometry::data, &BearingData::ident>(L"ident", K::Int),
    custom_setting(L"type", &load_designation<BearingGeometry>, &save_designation<BearingGeometry>),
    setting<&BearingGeometry::rotOut>(L"rot out", K::FlagNumber),
    setting<&BearingGeometry::data, &BearingData::flags>(L"flags", K::Int),
    setting<&BearingGeometry::data, &BearingData::Nb>(L"Nb", K::Double),
    setting<&BearingGeometry::data, &BearingData::Bd>(L"Bd", K::Double),
    setting<&BearingGeometry::data, &BearingData::Pd>(L"Pd", K::Double),
    setting<&BearingGeometry::data, &BearingData::Ca>(L"Ca", K::Double),
    setting<&BearingGeometry::data, &BearingData::FTF>(L"FTF", K::Double),
    setting<&BearingGeometry::data, &BearingData::BSF>(L"BSF", K::Double),
    setting<&BearingGeometry::data, &BearingData::BPFO>(L"BPFO", K::Double),
    setting<&BearingGeometry::data, &BearingData::BPFI>(L"BPFI", K::Double),
};

// An entry of the recent list; one without a designation is no entry.
constexpr SettingField<BearingData> kRecentFields[] = {
    custom_setting(L"type", &load_designation<BearingData>, &save_designation<BearingData>),
    setting<&BearingData::ident>(L"ident", K::Int),
    setting<&BearingData::flags>(L"flags", K::Int),
    setting<&BearingData::Nb>(L"Nb", K::Double),
    setting<&BearingData::Bd>(L"Bd", K::Double),
    setting<&BearingData::Pd>(L"Pd", K::Double),
    setting<&BearingData::Ca>(L"Ca", K::Double),
    setting<&BearingData::FTF>(L"FTF", K::Double),
    setting<&BearingData::BSF>(L"BSF", K::Double),
    setting<&BearingData::BPFO>(L"BPFO", K::Double),
    setting<&BearingData::BPFI>(L"BPFI", K::Double),
};
constexpr std::size_t kRecentTypeField = 0;

// What a recent entry holds for a missing key: nothing, not the factory values.
BearingData empty_recent_entry() {
    BearingData d;
    d.Nb = d.Bd = d.Pd = 0.0;
    return d;
}

}  // namespace

void AppSettings::LoadBearings(bool reset) {
    Instrument& table = instrument();
    for (int i = 0; i < AcChannelCount(); ++i) {
        const k2210::BearingGeometry* current = table.GetBearing(i);
        k2210::BearingGeometry b = reset || !current ? k2210::BearingGeometry::Default() : *current;
        // A section without "source" means no bearing, whatever the record held.
        b.source = k2210::BearingNone;
        load_settings(Cfg(), numbered_section(kBearing, i + 1), kBearingFields, b, b);
        table.SetBearing(i, &b);
    }
}

void AppSettings::SaveBearings() {
    if (!HasFile()) return;
    const Instrument& table = instrument();
    for (int i = 0; i < AcChannelCount(); ++i) {
        if (const k2210::BearingGeometry* b = table.GetBearing(i))
            save_settings(Cfg(), numbered_section(kBearing, i + 1), kBearingFields, *b);
    }
    SaveIfWriteThrough();
}

void AppSettings::LoadRecentBearings() {
    if (!IsMainFile()) return;
    std::vector<k2210::BearingData>& list = instrument().recentBearings;
    list.clear();
    const k2210::BearingData empty = empty_recent_entry();
    for (std::size_t n = 1; n <= Instrument::kRecentBearingsCapacity; ++n) {
        const std::wstring s = list_section(kRecent, static_cast<int>(n));
        if (GetString(s, kRecentFields[kRecentTypeField].key, L"").empty()) continue;
        k2210::BearingData d;
        load_settings(Cfg(), s, kRecentFields, d, empty);
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const k2210::BearingData& e) { return same_recent_entry(e, d); });
        if (it != list.end()) {
            // The entry keeps its own values and becomes the newest.
            std::rotate(it, it + 1, list.end());
            continue;
        }
        if (list.size() >= Instrument::kRecentBearingsCapacity) list.erase(list.begin());
        list.push_back(d);
    }
}

void AppSettings::SaveRecentBearings() {
    if (!HasFile() || !IsMainFile()) return;
    const std::vector<k2210::BearingData>& list = instrument().recentBearings;
    const std::size_t count = std::min(list.size(), Instrument::kRecentBearingsCapacity);
    for (std::size_t k = 0; k < count; ++k)
        save_settings(Cfg(), list_section(kRecent, static_cast<int>(k + 1)), kRecentFields, list[k]);
    // The unused entries go from the configuration itself (not only from the
    // file on disk), so that the next whole-file save cannot bring them back.
    for (std::size_t k = count + 1; k <= Instrument::kRecentBearingsCapacity; ++k)
        Cfg().RemoveSection(list_section(kRecent, static_cast<int>(k)));
    SaveIfWriteThrough();
}
