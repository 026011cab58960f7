#include "modules/calculator/units_layer.h"

#include <algorithm>
#include <exception>

#include "core/files/filesystem.h"
#include "core/files/safe_file.h"
#include "core/io/stream.h"
#include "core/json/json_helpers.h"
#include "core/units/unit_value.h"
#include "gui/framework/layout_grid.h"
#include "host/codepage.h"
#include "modules/calculator/converter_styles.h"
#include "platform/base/utils_error.h"
#include "platform/format/unit_label.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"

namespace u = k2210::units;
using k2210::Unit;

const k2210::UnitQuantity UnitsLayer::kQuantities[14] = {
    k2210::QuantityLength,   k2210::QuantityVelocity, k2210::QuantityAcceleration, k2210::QuantityFrequency,
    k2210::QuantityMass,     k2210::QuantityTime,     k2210::QuantityPressure,     k2210::QuantityForce,
    k2210::QuantityPower,    k2210::QuantityAngle,    k2210::QuantityArea,         k2210::QuantityVolume,
    k2210::QuantityTorque,   k2210::QuantityUnbalance};

namespace {

constexpr wchar_t kSwapLabel[] = L"\u21C4";

CString quantity_text(const k2210::UnitQuantity& q) {
    const int code = q;
    return format_quantity_name(&code);
}

// A unit of the file; ids and prefixes outside the table become the empty unit.
Unit unit_from_json(const Json::Value& v) {
    Unit unit;
    unit.FromJson(v);
    if (unit.id < 0 || unit.id >= k2210::kUnitCount || unit.prefix < 0 || unit.prefix >= k2210::kPrefixCount)
        return Unit();
    return unit;
}

Json::Value unit_to_json(const Unit& unit) {
    Json::Value v(Json::objectValue);
    unit.ToJson(v);
    return v;
}

void show_file_error(const CString& first, k2210::Ret code, const std::string& messages) {
    const std::shared_ptr<utils::UtilsError> inner = utils::make_error_from_ret(code);
    utils::UtilsError error = inner ? utils::UtilsError(first, CString(), *inner) : utils::UtilsError(first, CString());
    if (!messages.empty()) error.AddLine(CString(host::from_utf8(messages)));
    error.Show();
}

CString page_title() { return k2210::calculator_texts().UnitsConverter; }

}  // namespace

std::wstring UnitsLayer::DefaultMemoryPath() { return join_path(app_paths().data_dir, L"units"); }

UnitsLayer::UnitMemory UnitsLayer::DefaultMemory() {
    const Unit none = u::Empty;
    return UnitMemory{
        {2, {u::Um, {u::Mil}}},
        {3, {u::MmPerS, {u::Ips}}},
        {4, {u::MPerS2, {u::G}}},
        {5, {u::DegC, {u::DegF}}},
        {6, {u::MV, {u::V}}},
        {7, {u::Hz, {u::RPM}}},
        {8, {u::Kg, {u::Oz}}},
        {9, {u::S, {u::Min}}},
        {10, {u::Pa, {u::Psi}}},
        {11, {u::N, {Unit(108, k2210::kPrefixNone)}}},
        {12, {u::W, {Unit(91, k2210::kPrefixNone)}}},
        {13, {u::MA, {u::A}}},
        {14, {u::Degree, {Unit(41, k2210::kPrefixNone)}}},
        {16, {Unit(79, k2210::kPrefixNone), {Unit(86, k2210::kPrefixNone)}}},
        {17, {Unit(55, k2210::kPrefixNone), {Unit(63, k2210::kPrefixNone)}}},
        {18, {none, {u::G}}},
        {19, {Unit(88, k2210::kPrefixNone), {Unit(90, k2210::kPrefixNone)}}},
        {20, {Unit(99, k2210::kPrefixNone), {Unit(103, k2210::kPrefixNone)}}},
    };
}

UnitsLayer::UnitsLayer(std::wstring path) : memory(DefaultMemory()), memoryPath(std::move(path)) {
    ftQuantity.Set(this, &UnitsLayer::OnQuantityChosen);
    ftFromValue.Set(this, &UnitsLayer::OnFromChanged);
    ftFromUnit.Set(this, &UnitsLayer::OnFromChanged);
    ftToUnit.Set(this, &UnitsLayer::OnFromChanged);
    for (int k = 0; k < kToCount; ++k) {
        ftToValue[k] = Ftion([this, k] {
            OnToValue(k);
            return true;
        });
        ftSwap[k] = Ftion([this, k] {
            OnSwap(k);
            return true;
        });
    }
    from.digits = kDigits;
    for (auto& t : to) t.digits = kDigits;
    ReadMemory();
}

UnitsLayer::~UnitsLayer() {
    StoreCurrent();
    WriteMemory();
}

void UnitsLayer::ReadMemory() {
    std::string messages;
    Json::Value root;
    const k2210::Ret code = k2210::read_json_file(messages, memoryPath, root, false);
    if (code != 0) {
        show_file_error(page_title() + L": Error while reading units", code, messages);
        return;
    }
    if (!root.isObject()) return;
    try {
        for (const std::string& name : root.getMemberNames()) {
            const Json::Value& member = root[name];
            const std::int32_t q = TextToInt(CString(host::from_utf8(name)));
            UnitRecord& record = memory[q];
            if (const Json::Value* f = k2210::json_find_cstr(member, "from")) record.from = unit_from_json(*f);
            if (const Json::Value* t = k2210::json_find_cstr(member, "to"); t && t->isArray()) {
                record.to.clear();
                for (Json::ArrayIndex i = 0; i < t->size(); ++i) record.to.push_back(unit_from_json((*t)[i]));
            }
        }
    } catch (const std::exception&) {
        // A member that does not read ends the reading; the records read so far stay.
    }
}

void UnitsLayer::WriteMemory() {
    // A JSON object keeps its members in name order ("10" before "2"); the memory goes out in
    // ascending quantity order, each record as the JSON writer writes it, one level in.
    std::string text = "{";
    for (const auto& [q, record] : memory) {
        Json::Value item(Json::objectValue);
        item["from"] = unit_to_json(record.from);
        Json::Value list(Json::arrayValue);
        for (const Unit& t : record.to) list.append(unit_to_json(t));
        item["to"] = list;
        std::string body = k2210::json_file_text(item);
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
        std::string indented;
        for (char c : body) {
            indented += c;
            if (c == '\n') indented += '\t';
        }
        text += text.size() == 1 ? "\r\n\t\"" : ",\r\n\t\"";
        text += std::to_string(q) + "\" : " + indented;
    }
    text += text.size() == 1 ? "}\r\n" : "\r\n}\r\n";

    // Written beside the file first and put in its place by the safe replace, so that a write
    // that fails leaves the previous memory whole.
    const std::wstring fresh = memoryPath + L".new";
    k2210::Ret code = k2210::NoError;
    {
        k2210::StreamFile file;
        if (!file.Create(fresh.c_str()))
            code = k2210::FileDescriptor;
        else if (!file.Write(text.data(), static_cast<std::uint32_t>(text.size())) || file.Commit() != 0)
            code = k2210::Write;
        file.Close();
    }
    if (code == 0) code = k2210::copy_file_replace_safe(fresh, memoryPath, nullptr);
    k2210::delete_file(nullptr, fresh);
    if (code != 0) show_file_error(page_title() + L": Error while writing units", code, std::string());
}

int UnitsLayer::OnCreate(LPCREATESTRUCT cs) {
    if (CalculatorLayer::OnCreate(cs) != 0) return -1;
    layout.Clear();
    const float weights[] = {2, 1.5f, 0.5f, 1, 0.5f, 2, 1.5f};
    LayoutGrid grid(SplitByWeights(100, 3, 3, weights, 7), SplitEvenly(100, 0, 3, 16));
    const auto range = [&grid](std::uint32_t c0, std::uint32_t r0, std::uint32_t c1, std::uint32_t r1) {
        GridRect r;
        grid.GetRangeRect(c0, r0, c1, r1, r);
        return r;
    };

    namespace cs = converter_styles;
    const smart::Display::Style titleStyle = cs::Text(DT_CENTER | DT_VCENTER, true);
    const smart::Display::Style labelStyle = cs::Text(DT_LEFT | DT_BOTTOM);
    const smart::Display::Style field = cs::Field(), selector = cs::Selector(), button = cs::Button();
    const smart::Display::Style unitStyle = cs::Text(DT_LEFT | DT_VCENTER);
    const smart::ValueEntry<double>::Styles entryStyles{field, unitStyle};
    const CRect none(0, 0, 0, 0);
    const auto& t = k2210::calculator_texts();

    if (!title.Create(this, none, titleStyle, t.UnitsConverter)) return -1;
    Place(&title, range(0, 0, 7, 1));
    if (!quantity.Create(this, none, selector, CString())) return -1;
    quantity.showMarker = true;
    quantity.valueText = &quantity_text;
    quantity.SetItems(kQuantities, 14);
    quantity.SetEditText(t.UnitsConverter);
    quantity.SetOnChanged(&ftQuantity);
    Place(&quantity, range(0, 2, 3, 3));

    if (!fromLabel.Create(this, none, labelStyle, t.From)) return -1;
    Place(&fromLabel, grid.GetCellRect(0, 4));
    if (!from.Create(this, none, none, entryStyles, u::Empty, t.From, &ftFromValue, &ftFromUnit)) return -1;
    Place(&from.number, grid.GetCellRect(0, 5));
    Place(&from.unit, grid.GetCellRect(1, 5));
    for (int k = 0; k < kToCount; ++k) {
        const std::uint32_t row = 5 + 2 * k;
        if (!to[k].Create(this, none, none, none, entryStyles, labelStyle, u::Empty, k == 0 ? t.To : CString(),
                          &ftToValue[k], &ftToUnit))
            return -1;
        Place(&to[k].display, grid.GetCellRect(5, row - 1));
        Place(&to[k].number, grid.GetCellRect(5, row));
        Place(&to[k].unit, grid.GetCellRect(6, row));
        if (!swap[k].Create(this, none, button, kSwapLabel)) return -1;
        swap[k].SetOnChanged(&ftSwap[k]);
        Place(&swap[k], grid.GetCellRect(3, row));
    }
    layout.ApplyAll();
    quantity.SetValue(k2210::QuantityLength);
    SelectQuantity();
    return 0;
}

void UnitsLayer::SelectQuantity() {
    from.Clear();
    for (auto& t : to) t.Clear();
    StoreCurrent();
    currentQuantity = quantity.value;
    units.clear();
    k2210::list_units(units, currentQuantity, k2210::SystemBoth);
    unitsWithEmpty = units;
    unitsWithEmpty.push_back(u::Empty);
    from.unit.SetItems(units.data(), static_cast<int>(units.size()));
    for (auto& t : to) t.unit.SetItems(unitsWithEmpty.data(), static_cast<int>(unitsWithEmpty.size()));
    UnitRecord& record = memory[currentQuantity];
    // From always counts in a unit of the quantity (the empty unit would show its number
    // unconverted in every To field); a remembered one it does not have gives way.
    if (std::find(units.begin(), units.end(), record.from) == units.end() && !units.empty()) {
        const UnitMemory defaults = DefaultMemory();
        const auto d = defaults.find(currentQuantity);
        const bool known = d != defaults.end() && std::find(units.begin(), units.end(), d->second.from) != units.end();
        record.from = known ? d->second.from : units.front();
    }
    from.SetUnit(record.from);
    for (int k = 0; k < kToCount; ++k)
        to[k].SetUnit(k < static_cast<int>(record.to.size()) ? record.to[k] : Unit(u::Empty));
}

void UnitsLayer::StoreCurrent() {
    if (currentQuantity == k2210::QuantityNone) return;
    UnitRecord& record = memory[currentQuantity];
    record.from = from.unit.value;
    record.to.clear();
    for (const auto& t : to) record.to.push_back(t.unit.value);
}

void UnitsLayer::OnQuantityChosen() {
    SelectQuantity();
    FitDisplayFonts();
}

void UnitsLayer::CopyFromToAllBut(int skip) {
    for (int k = 0; k < kToCount; ++k)
        if (k != skip) CopyEntryValueSimple(from, to[k]);
    FitDisplayFonts();
}

void UnitsLayer::OnFromChanged() { CopyFromToAllBut(-1); }

void UnitsLayer::OnToValue(int k) {
    CopyEntryValueSimple(to[k], from);
    CopyFromToAllBut(k);
}

void UnitsLayer::OnSwap(int k) {
    // A field switched off has no unit to give: From would be left without one, and every To
    // field would show From's number unconverted.
    if (to[k].unit.value.IsEmpty()) return;
    const Unit fromUnit = from.unit.value;
    from.SetUnit(to[k].unit.value);
    to[k].SetUnit(fromUnit);
    CopyFromToAllBut(-1);
}
