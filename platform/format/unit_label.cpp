#include "platform/format/unit_label.h"

#include "platform/format/enum_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;

namespace {

CString db_reference_text(double reference) { return format_value(reference, 3, true, true, true, false); }

CString symbol(const k2210::Unit& unit) { return CString(unit.ToText()); }

// A detector of 1 to 3 as it is, else the default detector when that is 1 to 3, else RMS.
int resolved_detector(int detector) {
    if (detector >= 1 && detector <= 3) return detector;
    const int d = format_settings::default_detector();
    return d >= 1 && d <= 3 ? d : 3;
}

CString ratio_word(bool frequency) {
    return formatting::lower_case(frequency ? k2210::meas_dlg_texts().Frequency : k2210::common_texts().Speed);
}

}  // namespace

void format_unit_long_name_into(CString& target, const k2210::Unit* unit) {
    if (unit == nullptr) {
        target = kNullObjectText;
        return;
    }
    if (unit->id == 0) {
        target.Empty();
        return;
    }
    if (unit->IsUser()) {
        format_unit_name_into(target, unit);
        return;
    }
    const k2210::CommonTexts& t = k2210::common_texts();
    const bool knownId = unit->id > 0 && unit->id < k2210::kUnitCount;
    const CString name = knownId ? t.unitNames[unit->id] : CString(kUnknownValueText);
    if (unit->prefix == k2210::kPrefixNone) {
        target = name;
    } else {
        const bool knownPrefix = unit->prefix >= 0 && unit->prefix < k2210::kPrefixCount;
        target = (knownPrefix ? t.prefixNames[unit->prefix] : CString(kUnknownValueText)) + name;
    }
    target.Replace(L"^2", L"\u00B2");
    target.Replace(L"^3", L"\u00B3");
}
CString format_unit_long_name(const k2210::Unit* unit) { return returning(format_unit_long_name_into, unit); }

void format_unit_description_into(CString& target, const k2210::Unit* unit) {
    const CString longName = format_unit_long_name(unit);
    const CString shortName = format_unit_name(unit);
    if (longName == shortName) target = longName;
    else target.Format(L"%s [%s]", longName, shortName);
}
CString format_unit_description(const k2210::Unit* unit) { return returning(format_unit_description_into, unit); }
CString format_unit_description(const k2210::Unit& unit) { return format_unit_description(&unit); }

void format_unit_db_reference_into(CString& target, const k2210::Unit* unit) {
    if (unit == nullptr) target.Empty();
    else target.Format(L"%s / %s", format_unit_name(unit), db_reference_text(unit->GetDbReference()));
}
CString format_unit_db_reference(const k2210::Unit* unit) { return returning(format_unit_db_reference_into, unit); }

CString format_db_unit_label(const k2210::SignalUnit& unit) {
    const k2210::Unit& second = unit.GetNumeratorUnit();
    const bool ratio = second.id != 0;
    CString label = ratio ? symbol(second) + L" / " + symbol(unit.GetDenominatorUnit()) : symbol(unit.GetUnit());
    if (unit.GetDetection() != 0) label += L" " + format_detector(unit.GetDetection());
    if (unit.GetMetric() == k2210::AxeDb) {
        if (!ratio) label += L" / " + db_reference_text(unit.GetDbReference());
        CString db;
        db.Format(L"dB (%s)", label);
        return db;
    }
    return label;
}

void format_quantity_label_into(CString& target, const k2210::Unit* unit, const int* detector, const int* scale,
                                bool empty, bool db, bool withReference, const wchar_t* text) {
    if (empty) {
        target.Empty();
        return;
    }
    const CString name = text != nullptr ? CString(text) : unit != nullptr ? format_unit_name(unit) : CString();
    if (db || (scale != nullptr && *scale == 2)) {
        if (unit != nullptr && withReference) target.Format(L"dB (%s / %s)", name, db_reference_text(unit->GetDbReference()));
        else target = L"dB";
        return;
    }
    if (unit == nullptr) target.Empty();
    else if (detector != nullptr) target.Format(L"%s %s", name, format_detector(resolved_detector(*detector)));
    else target = name;
}
CString format_quantity_label(const k2210::Unit* unit, const int* detector, const int* scale, bool empty, bool db,
                             bool withReference, const wchar_t* text) {
    return returning(format_quantity_label_into, unit, detector, scale, empty, db, withReference, text);
}

void build_axis_label(CString& target, const k2210::Unit* unit, const int* detection, int scaleKind,
                      const AxisLabelOptions& options) {
    if (unit == nullptr || options.peakValueKind) {
        target.Empty();
    } else if (options.unitOnly) {
        target = format_unit_name(unit);
    } else if (options.cepstrum) {
        target = scaleKind == 2 ? CString(L"dB") : format_unit_name(unit);
    } else if (scaleKind != 2 && detection == nullptr) {
        target = format_unit_name(unit);
    } else {
        target = format_quantity_label(unit, detection, &scaleKind, false, false, true, nullptr);
    }
}

void format_unit_detection_label_into(CString& target, const k2210::Unit* unit, const int* detection,
                                      const wchar_t* text) {
    if (unit == nullptr) {
        target.Empty();
        return;
    }
    const CString name = text != nullptr ? CString(text) : format_unit_name(unit);
    if (detection != nullptr) target.Format(L"%s %s", name, format_detect_kind(detection));
    else target = name;
}
CString format_unit_detection_label(const k2210::Unit* unit, const int* detection, const wchar_t* text) {
    return returning(format_unit_detection_label_into, unit, detection, text);
}

void format_detector_into(CString& target, const int* detector) {
    if (detector == nullptr) {
        target = kNullObjectText;
        return;
    }
    const int d = *detector == 0 ? format_settings::default_detector() : *detector;
    const k2210::MeasDlgTexts& t = k2210::meas_dlg_texts();
    formatting::choose_text_into(target, d, {{1, t.Detect0P}, {2, t.DetectPP}, {3, t.DetectRMS}});
}
CString format_detector(const int* detector) { return returning(format_detector_into, detector); }
CString format_detector(int detector) { return format_detector(&detector); }

CString format_quantity_name(const int* code) {
    const k2210::CommonTexts& t = k2210::common_texts();
    CString s;
    formatting::choose_text_into(s, code,
                             {{0, L"-"},
                              {1, L"-"},
                              {2, t.DisplacementLength},
                              {3, t.Velocity},
                              {4, t.Acceleration},
                              {5, t.Temperature},
                              {6, t.Voltage},
                              {7, t.Speed},
                              {8, t.Mass},
                              {9, t.Time},
                              {10, t.Pressure},
                              {11, t.Force},
                              {12, t.Power},
                              {13, t.Current},
                              {14, t.Angle},
                              {15, t.Percent},
                              {16, t.Area},
                              {17, t.Volume},
                              {18, t.VolumetricFlow},
                              {19, t.Torque},
                              {20, t.Energy},
                              {22, k2210::balancer_texts().Unbalance}});
    return s;
}

void format_caption_with_unit_into(CString& target, const wchar_t* caption, const k2210::Unit* unit) {
    target.Format(L"%s [%s]", caption != nullptr ? caption : L"", unit != nullptr ? format_unit_name(unit) : CString(L"-"));
}

CString format_value_ratio(const wchar_t* text, bool frequency) {
    CString s;
    s.Format(L"%s / %s", ratio_word(frequency), text != nullptr ? text : L"");
    return s;
}

void format_value_ratio_into(CString& target, const int* n, bool frequency) {
    if (n == nullptr) target = kNullObjectText;
    else target.Format(L"%s / %d", ratio_word(frequency), *n);
}
CString format_value_ratio(const int* n, bool frequency) { return returning(format_value_ratio_into, n, frequency); }
