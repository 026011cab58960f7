#include "platform/format/frequency_text.h"

#include <cmath>
#include <cstdint>

#include "core/defs/data_type.h"
#include "core/num/preferred_number.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/text_choice.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;

namespace {

// "%.1f" with trailing "0", then ".", then "," stripped.
void trimmed_1(CString& target, double x) {
    target.Format(L"%.1f", x);
    target.TrimRight(L'0');
    target.TrimRight(L'.');
    target.TrimRight(L',');
}

void band_into(CString& target, double hertz, bool allowZero, const CString& zeroText) {
    if (allowZero || hertz != 0.0) trimmed_1(target, hertz * format_settings::frequency_factor());
    else target = zeroText;
}

void label_with_unit(CString& target, const CString& text) {
    target.Format(L"%s [%s]", text, format_settings::frequency_symbol());
}

bool is_demod_type(int type) { return type == 12 || type == 13 || type == 14; }

}  // namespace

void format_frequency_value_into(CString& target, double hertz, int digits, bool trim) {
    format_value_into(target, hertz * format_settings::frequency_factor(), digits, trim, true, true, false);
}
CString format_frequency_value(double hertz, int digits, bool trim) {
    return returning(format_frequency_value_into, hertz, digits, trim);
}

void format_frequency_with_unit_into(CString& target, const float* hertz) {
    if (hertz == nullptr) target = kNullObjectText;
    else trimmed_1(target, *hertz * format_settings::frequency_factor());
    target += format_settings::frequency_symbol();
}
CString format_frequency_with_unit(const float* hertz) { return returning(format_frequency_with_unit_into, hertz); }

void format_band_frequency_into(CString& target, double hertz, bool allowZero) {
    band_into(target, hertz, allowZero, k2210::meas_dlg_texts().FminNone);
}
CString format_band_frequency(double hertz, bool allowZero) {
    CString s;
    format_band_frequency_into(s, hertz, allowZero);
    return s;
}
void format_band_frequency_into(CString& target, const float* hertz, bool allowZero) {
    if (hertz == nullptr) target = kNullObjectText;
    else format_band_frequency_into(target, static_cast<double>(*hertz), allowZero);
}
CString format_band_frequency(const float* hertz, bool allowZero) {
    CString s;
    format_band_frequency_into(s, hertz, allowZero);
    return s;
}

void format_band_frequency_or_fmax_into(CString& target, double hertz, bool allowZero) {
    band_into(target, hertz, allowZero, k2210::meas_dlg_texts().byfmax);
}
CString format_band_frequency_or_fmax(double hertz, bool allowZero) {
    CString s;
    format_band_frequency_or_fmax_into(s, hertz, allowZero);
    return s;
}
void format_band_frequency_or_fmax_into(CString& target, const float* hertz, bool allowZero) {
    if (hertz == nullptr) target = kNullObjectText;
    else format_band_frequency_or_fmax_into(target, static_cast<double>(*hertz), allowZero);
}
CString format_band_frequency_or_fmax(const float* hertz, bool allowZero) {
    CString s;
    format_band_frequency_or_fmax_into(s, hertz, allowZero);
    return s;
}

void format_frequency_value_0_into(CString& target, const float* hertz) {
    if (hertz == nullptr) {
        target = kNullObjectText;
        return;
    }
    const double factor = format_settings::frequency_factor();
    if (factor == 1.0) target.Format(L"%.2f", static_cast<double>(*hertz));
    else target.Format(L"%.0f", *hertz * factor);
}
CString format_frequency_value_0(const float* hertz) { return returning(format_frequency_value_0_into, hertz); }

void format_int_frequency_into(CString& target, const int* hertz) {
    if (hertz == nullptr) {
        target = kNullObjectText;
        return;
    }
    const double factor = format_settings::frequency_factor();
    if (factor == 1.0) target.Format(L"%d", *hertz);
    else trimmed_1(target, *hertz * factor);
}
CString format_int_frequency(const int* hertz) { return returning(format_int_frequency_into, hertz); }

void format_band_fmax_label_into(CString& target, int dataType) {
    const k2210::MeasDlgTexts& t = k2210::meas_dlg_texts();
    switch (dataType) {
    
        case k2210::DataTypeSpec: case k2210::DataTypeSpec2: case k2210::DataTypeFresp:
        case k2210::DataTypeCeps: label_with_unit(target, t.Range); break;
    
        case k2210::DataTypeEstat: case k2210::DataTypeEspec: case k2210::DataTypeEtime:
            label_with_unit(target, t.DemodFmax); break;
    default: label_with_unit(target, t.Fmax); break;
    }
}
CString format_band_fmax_label(int dataType) { return returning(format_band_fmax_label_into, dataType); }

void format_band_fmin_label_into(CString& target, int dataType) {
    const k2210::MeasDlgTexts& t = k2210::meas_dlg_texts();
    label_with_unit(target, is_demod_type(dataType) ? t.DemodFmin : t.Fmin);
}
CString format_band_fmin_label(int dataType) { return returning(format_band_fmin_label_into, dataType); }

void round_significant_text(CString& target, double x, int n) {
    if (x == 0.0) {
        target = L"0";
        return;
    }
    if (!std::isfinite(x)) {
        target.Format(L"%f", x);
        return;
    }
    const int k = static_cast<int>(std::ceil(std::log10(std::fabs(x))));
    const double s = std::pow(10.0, n - k);
    const double r = std::round(x * s);
    // Only a rounded value a 32-bit integer holds is divided back; a value too
    // small for the six decimals of "%f" (subnormals among them) prints as 0.
    if (std::isfinite(r) && r >= -2147483648.0 && r <= 2147483647.0) {
        target.Format(L"%f", static_cast<std::int32_t>(r) / s);
    } else if (std::fabs(x) < 5e-7) {
        target = L"0";
        return;
    } else {
        target.Format(L"%f", x);
    }
    target.TrimRight(L'0');
    target.TrimRight(L'.');
}

void format_scale_value(CString& target, double x) {
    round_significant_text(target, x, 3);
    if (!target.IsEmpty() && target[0] >= L'5' && target[0] <= L'9') round_significant_text(target, x, 2);
}

void format_scale_value_series(CString& target, double x, int series) {
    if (series % 2 != 0) target.Format(L"%.4f", k2210::round_to_preferred_number(x, series));
    else format_scale_value(target, x);
}

CString FormatBandCentre(double frequency, int bandsPerOctave) {
    if (bandsPerOctave % 2 != 0) return format_value_4(k2210::round_to_preferred_number(frequency, bandsPerOctave));
    CString s;
    format_scale_value(s, frequency);
    return s;
}

void format_value_by_unit_into(CString& target, double x, const k2210::Unit& unit) {
    if (is_no_value(x)) {
        target = kNoValueText;
        return;
    }
    namespace u = k2210::units;
    struct Fixed {
        k2210::Unit unit;
        int decimals;
    };
    // In this order; the first equal unit decides (degrees print as a phase).
    static const Fixed before_degree[] = {{u::G, 2}, {u::MPerS2, 1}, {u::MmPerS, 1}, {u::Ips, 3},
                                          {u::Mm, 3}, {u::Um, 1},    {u::Mil, 2},    {u::In, 1}};
    static const Fixed after_degree[] = {{u::Gram, 1}, {u::Kg, 3},  {u::Oz, 3},  {u::Hz, 1},
                                         {u::CPS, 1},  {u::RPM, 0}, {u::CPM, 0}};
    for (const Fixed& f : before_degree) {
        if (unit == f.unit) {
            target.Format(L"%.*f", f.decimals, x);
            return;
        }
    }
    if (unit == u::Degree) {
        format_phase_into(target, x);
        return;
    }
    for (const Fixed& f : after_degree) {
        if (unit == f.unit) {
            target.Format(L"%.*f", f.decimals, x);
            return;
        }
    }
    format_value_into(target, x, format_settings::precision_graph(), false, true, true, false);
}
CString format_value_by_unit(double x, const k2210::Unit& unit) { return returning(format_value_by_unit_into, x, unit); }
