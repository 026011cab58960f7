// The bearing of every AC channel ("BEARING<n>") and the list of the bearings
// used last ("BEARING RECENTLY USED <n>").
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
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

void set_designation(k2210::BearingData& d, const std::wstring& text) {
    const std::size_t n = std::min(text.size(), k2210::kBearingTypeSize - 1);
    std::wmemset(d.type, 0, k2210::kBearingTypeSize);
    text.copy(d.type, n);
}

}  // namespace

void AppSettings::LoadBearings(bool reset) {
    Instrument& table = instrument();
    for (int i = 0; i < AcChannelCount(); ++i) {
        const k2210::BearingGeometry* current = table.GetBearing(i);
        k2210::BearingGeometry b = reset || !current ? k2210::BearingGeometry::Default() : *current;
        const std::wstring s = numbered_section(kBearing, i + 1);
        b.source = static_cast<std::uint8_t>(GetEnum(s, L"source", k2210::BearingNone, 3));
        b.data.ident = GetInt(s, L"ident", b.data.ident);
        set_designation(b.data, GetString(s, L"type", L""));
        b.rotOut = GetBool(s, L"rot out", b.rotOut != 0) ? 1 : 0;
        b.data.flags = GetInt(s, L"flags", b.data.flags);
        b.data.Nb = GetDouble(s, L"Nb", b.data.Nb);
        b.data.Bd = GetDouble(s, L"Bd", b.data.Bd);
        b.data.Pd = GetDouble(s, L"Pd", b.data.Pd);
        b.data.Ca = GetDouble(s, L"Ca", b.data.Ca);
        b.data.FTF = GetDouble(s, L"FTF", b.data.FTF);
        b.data.BSF = GetDouble(s, L"BSF", b.data.BSF);
        b.data.BPFO = GetDouble(s, L"BPFO", b.data.BPFO);
        b.data.BPFI = GetDouble(s, L"BPFI", b.data.BPFI);
        table.SetBearing(i, &b);
    }
}

void AppSettings::SaveBearings() {
    if (!HasFile()) return;
    const Instrument& table = instrument();
    for (int i = 0; i < AcChannelCount(); ++i) {
        const k2210::BearingGeometry* b = table.GetBearing(i);
        if (!b) continue;
        const std::wstring s = numbered_section(kBearing, i + 1);
        SetInt(s, L"source", b->source);
        SetInt(s, L"ident", b->data.ident);
        SetString(s, L"type", std::wstring(b->data.type, wcsnlen(b->data.type, k2210::kBearingTypeSize)));
        SetInt(s, L"rot out", b->rotOut);
        SetInt(s, L"flags", b->data.flags);
        SetDouble(s, L"Nb", b->data.Nb);
        SetDouble(s, L"Bd", b->data.Bd);
        SetDouble(s, L"Pd", b->data.Pd);
        SetDouble(s, L"Ca", b->data.Ca);
        SetDouble(s, L"FTF", b->data.FTF);
        SetDouble(s, L"BSF", b->data.BSF);
        SetDouble(s, L"BPFO", b->data.BPFO);
        SetDouble(s, L"BPFI", b->data.BPFI);
    }
    SaveIfWriteThrough();
}

void AppSettings::LoadRecentBearings() {
    if (!IsMainFile()) return;
    std::vector<k2210::BearingData>& list = instrument().recentBearings;
    list.clear();
    for (std::size_t n = 1; n <= Instrument::kRecentBearingsCapacity; ++n) {
        const std::wstring s = list_section(kRecent, static_cast<int>(n));
        const std::wstring type = GetString(s, L"type", L"");
        if (type.empty()) continue;
        k2210::BearingData d;
        set_designation(d, type);
        d.ident = GetInt(s, L"ident", 0);
        d.flags = GetInt(s, L"flags", 0);
        d.Nb = GetDouble(s, L"Nb", 0.0);
        d.Bd = GetDouble(s, L"Bd", 0.0);
        d.Pd = GetDouble(s, L"Pd", 0.0);
        d.Ca = GetDouble(s, L"Ca", 0.0);
        d.FTF = GetDouble(s, L"FTF", 0.0);
        d.BSF = GetDouble(s, L"BSF", 0.0);
        d.BPFO = GetDouble(s, L"BPFO", 0.0);
        d.BPFI = GetDouble(s, L"BPFI", 0.0);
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
    for (std::size_t k = 0; k < count; ++k) {
        const k2210::BearingData& d = list[k];
        const std::wstring s = list_section(kRecent, static_cast<int>(k + 1));
        SetString(s, L"type", std::wstring(d.type, wcsnlen(d.type, k2210::kBearingTypeSize)));
        SetInt(s, L"ident", d.ident);
        SetInt(s, L"flags", d.flags);
        SetDouble(s, L"Nb", d.Nb);
        SetDouble(s, L"Bd", d.Bd);
        SetDouble(s, L"Pd", d.Pd);
        SetDouble(s, L"Ca", d.Ca);
        SetDouble(s, L"FTF", d.FTF);
        SetDouble(s, L"BSF", d.BSF);
        SetDouble(s, L"BPFO", d.BPFO);
        SetDouble(s, L"BPFI", d.BPFI);
    }
    // The unused entries go from the configuration itself (not only from the
    // file on disk), so that the next whole-file save cannot bring them back.
    for (std::size_t k = count + 1; k <= Instrument::kRecentBearingsCapacity; ++k)
        Cfg().RemoveSection(list_section(kRecent, static_cast<int>(k)));
    SaveIfWriteThrough();
}
