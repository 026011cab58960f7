#include "gui/graphs/axis_ticks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/graphs/transform.h"
#include "host/ui/dc.h"
#include "platform/format/date_format.h"
#include "platform/format/duration_text.h"
#include "platform/format/number_format.h"

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;
// The last absolute time (100-ns units) the date texts can show: the end of the year 9999.
constexpr double kLastTime = 2650467743999999999.0;

CString printf_text(const char* format, int decimals, double x, const char* tail = "") {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, decimals, x, tail);
    return CString(std::wstring(buf, buf + std::strlen(buf)).c_str());
}

// The step style's rounding of a raw step.
double style_step(int style, double raw) {
    switch (style) {
        case AxisTicks::StyleAngles:
            if (raw <= 10.0) return 10.0;
            if (raw <= 45.0) return 45.0;
            if (raw <= 90.0) return 90.0;
            return 180.0;
        case AxisTicks::StyleTens: {
            const double whole = std::trunc(raw);
            if (whole >= 0.0) return std::ceil(whole / 10.0) * 10.0;
            return std::trunc(whole / 10.0) * 10.0;
        }
        default:
            return nice_step_125(raw);
    }
}

// The duration steps of the time-of-day build, from 1 s to an hour.
constexpr double kDurationSteps[] = {1, 2, 5, 10, 20, 30, 60, 120, 300, 600, 900, 1800, 3600};

double duration_step(double raw) {
    if (raw < 1.0) return nice_step_125(raw);
    for (double s : kDurationSteps)
        if (s > raw) return s;
    return 3600.0 * nice_step_125(raw / 3600.0);
}

struct DateStepRow {
    double x;
    int tries;        // how many of the multiples are tried
    double multiples[4];
    double roundTo;   // seconds the first tick is rounded down to
    int labelUnit;
};

constexpr DateStepRow kDateSteps[] = {
    {0.001, 3, {1, 2, 5}, 1, 0},          {0.01, 3, {1, 2, 5}, 1, 0},
    {0.1, 3, {1, 2, 5}, 1, 0},            {1, 3, {1, 2, 5}, 60, 1},
    {10, 3, {1, 2, 3}, 60, 1},            {60, 3, {1, 2, 5}, 3600, 2},
    {600, 3, {1, 2, 3}, 3600, 2},         {3600, 4, {1, 2, 6, 12}, 86400, 2},
    {86400, 1, {1}, 86400, 4},            {604800, 3, {1, 2, 3}, 86400, 4},
    {6134400, 1, {1}, 86400, 4},          {15811200, 1, {1}, 86400, 5},
    {31536000, 3, {1, 2, 5}, 86400, 6},   {315360000, 3, {1, 2, 5}, 86400, 6},
};

// The snapped date step, its rounding and label unit.
void date_step(double raw, double& step, double& roundTo, int& labelUnit) {
    for (const DateStepRow& row : kDateSteps) {
        if (raw > row.x * row.multiples[row.tries - 1]) continue;
        for (int i = 0; i < row.tries; ++i) {
            if (row.x * row.multiples[i] >= raw) {
                step = row.x * row.multiples[i];
                break;
            }
        }
        roundTo = row.roundTo;
        labelUnit = row.labelUnit;
        return;
    }
    step = raw;
    roundTo = 86400;
    labelUnit = 6;
}

FILETIME filetime_of(std::int64_t t) {
    FILETIME ft;
    const auto u = static_cast<std::uint64_t>(t);
    ft.dwLowDateTime = static_cast<DWORD>(u & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(u >> 32);
    return ft;
}

}  // namespace

double nice_step_125(double raw) {
    if (!(raw > 0.0)) return 0.0;
    if (std::isinf(raw)) return raw;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / p;
    if (m <= 1.0) return p;
    if (m <= 2.0) return 2.0 * p;
    if (m <= 5.0) return 5.0 * p;
    return 10.0 * p;
}

int EffectiveDecimals(double x, int maxDecimals) {
    if (maxDecimals <= 0 || !std::isfinite(x)) return 0;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", maxDecimals, x);
    std::string s(buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    const std::size_t dot = s.rfind('.');
    if (dot == std::string::npos) return 0;
    return std::clamp(static_cast<int>(s.size() - dot - 1), 0, maxDecimals);
}

CString FormatTrimmed(double x) { return format_value_4(x); }

int GridCount(int n, int mode) {
    if (n <= 0) return 1;
    if (mode == 1 && n < 3) return n + 1;
    long long g = 3;
    while (g <= n) g *= 2;
    return static_cast<int>(std::min<long long>(g, INT32_MAX));
}

void FitPositiveRange(double& min, double& max) {
    if (max < min) {
        min = 0.0;
        max = 1.0;
        return;
    }
    if (max == 0.0) max = 1.0;
    const double tenth = max / 10.0;
    if (max - min < tenth) {
        min -= tenth / 2.0;
        max += tenth / 2.0;
    }
    if (min < 0.0) min = 0.0;
}

// --- AxisTicks

void AxisTicks::SetCreator(std::unique_ptr<AxeValuesCreator> creator) {
    creator_ = std::move(creator);
    Invalidate();
}

double AxisTicks::CreatorValue(double x) const {
    if (!creator_ || x == DBL_MAX) return x;
    return creator_->ScaleValue(x);
}

double AxisTicks::CreatorInverse(double x) const {
    if (!creator_ || x == DBL_MAX) return x;
    return creator_->InverseScaleValue(x);
}

void AxisTicks::Invalidate() {
    cachedMin_ = DBL_MAX;
    labels_.clear();
}

bool AxisTicks::Matches(int kind, int pixelStart, int pixelEnd, double min, double max) const {
    return cachedMin_ != DBL_MAX && lastKind_ == kind && pixelStart_ == pixelStart && pixelEnd_ == pixelEnd &&
           cachedMin_ == min && cachedMax_ == max;
}

int AxisTicks::TextSize(const CString& text) const {
    return horizontal_ ? static_cast<int>(dc_->GetTextExtent(text).cx) : labelHeight_;
}

bool AxisTicks::Begin(CDC& dc, int kind, int pixelStart, int pixelEnd, double min, double max) {
    ++builds_;
    labels_.clear();
    duration_ = false;
    lastKind_ = kind;
    pixelStart_ = pixelStart;
    pixelEnd_ = pixelEnd;
    cachedMin_ = min;
    cachedMax_ = max;
    if (pixelStart == pixelEnd || !(min <= max) || !std::isfinite(min) || !std::isfinite(max)) return false;
    dc_ = &dc;
    horizontal_ = pixelStart < pixelEnd;
    gap_ = horizontal_ ? 5 : 0;
    const CSize probe = dc.GetTextExtent(CString(L"88888"));
    labelWidth_ = std::max<int>(1, probe.cx);
    labelHeight_ = std::max<int>(1, probe.cy);
    spacing_ = horizontal_ ? labelWidth_ : std::max(1, labelHeight_ * 3 / 2);
    ResetPass();
    return true;
}

void AxisTicks::ResetPass() {
    minEndLabel_ = TickLabel();
    maxEndLabel_ = TickLabel();
    lowLimit_ = pixelStart_;
    highLimit_ = pixelEnd_;
    ascending_ = true;
    labels_.clear();
    current_.emphasised = false;
}

void AxisTicks::ChooseFormat(double min, double max, double step) {
    significant_ = false;
    scientific_ = false;
    decimals_ = 0;
    scale_ = 1.0;
    exponentText_.Empty();
    if (!(step > 0.0)) {
        significant_ = true;
        return;
    }
    const double m = std::max(std::fabs(min), std::fabs(max));
    if (m >= 0.001 && m <= 1e8) {
        decimals_ = EffectiveDecimals(step, 6);
        if (!horizontal_) {
            const double a = std::fabs(min), b = std::fabs(max);
            if (a > 0.0 && a != step) decimals_ = std::max(decimals_, EffectiveDecimals(a, decimals_ + 1));
            if (b > 0.0 && b != step && b != a) decimals_ = std::max(decimals_, EffectiveDecimals(b, decimals_ + 1));
        }
        return;
    }
    scientific_ = true;
    int e = static_cast<int>(std::floor(std::log10(m)));
    e = 3 * static_cast<int>(std::floor(e / 3.0));
    scale_ = std::pow(10.0, -e);
    char buf[16];
    std::snprintf(buf, sizeof buf, "e%+03d", e);
    exponentText_ = CString(std::wstring(buf, buf + std::strlen(buf)).c_str());
    decimals_ = EffectiveDecimals(step * scale_, 2);
}

CString AxisTicks::FormatLabel(double x) const {
    if (duration_) return format_axis_duration(x, durationMaxClass_, durationStepClass_);
    if (significant_) return format_value(x, 3, true, true, false, false);
    if (!scientific_) return printf_text("%.*f", decimals_, x);
    if (x == 0.0) return CString(L"0");
    CString s = printf_text("%.*f", decimals_, x * scale_);
    s += exponentText_;
    return s;
}

void AxisTicks::SetCurrent(const CString& text, int pixel, bool emphasised) {
    current_.text = text;
    current_.pixel = pixel;
    current_.pos = pixel;
    current_.emphasised = emphasised;
}

bool AxisTicks::Pack(bool forced, bool edgeFree) {
    const int lo = Lo(), hi = Hi();
    if (current_.pixel < lo || current_.pixel > hi) return true;
    const int size = TextSize(current_.text);
    int pos = current_.pixel - size / 2;
    edgeFree = edgeFree && horizontal_;
    TickLabel& lowEnd = horizontal_ ? minEndLabel_ : maxEndLabel_;
    TickLabel& highEnd = horizontal_ ? maxEndLabel_ : minEndLabel_;
    if (pos < lo && !edgeFree) {
        if (!forced) {
            if (!lowEnd.text.IsEmpty()) return false;
            lowEnd = current_;
            return true;
        }
        pos = lo;
    }
    if (pos + size > hi) {
        if (!forced) {
            if (!highEnd.text.IsEmpty()) return false;
            highEnd = current_;
            return true;
        }
        if (keepInside_) pos = hi - size;
    }
    // The free part: labels placed for rising values go on the side of the
    // larger values, those for falling values on the other side.
    int freeLo, freeHi;
    if (horizontal_) {
        freeLo = ascending_ ? lowLimit_ : lo;
        freeHi = ascending_ ? hi : highLimit_;
    } else {
        freeLo = ascending_ ? lo : highLimit_;
        freeHi = ascending_ ? lowLimit_ : hi;
    }
    if (!edgeFree && pos < freeLo) return false;
    if (keepInside_ && pos + size > freeHi) return false;
    // Whichever way the pass goes, no later label of either direction may
    // come nearer than the gap.
    if (horizontal_) {
        if (ascending_) {
            lowLimit_ = std::max(lowLimit_, pos + size + gap_);
            highLimit_ = std::min(highLimit_, pos - gap_);
        } else {
            highLimit_ = std::min(highLimit_, pos - gap_);
            lowLimit_ = std::max(lowLimit_, pos + size + gap_);
        }
    } else {
        lowLimit_ = std::min(lowLimit_, pos - gap_);
        highLimit_ = std::max(highLimit_, pos + size + gap_);
    }
    current_.pos = pos;
    labels_.push_back(current_);
    return true;
}

void AxisTicks::PackEndLabels(bool minEnd, bool maxEnd, double min, double max, int pixelMin, int pixelMax) {
    // The minimum end lies where the falling values went, the maximum where the rising ones did.
    if (minEnd) {
        ascending_ = false;
        if (!minEndLabel_.text.IsEmpty()) {
            current_ = minEndLabel_;
            Pack(true, true);
        } else if (!horizontal_) {
            SetCurrent(FormatLabel(min), pixelMin, min == 0.0);
            Pack(true, false);
        }
    }
    if (maxEnd) {
        ascending_ = true;
        if (!maxEndLabel_.text.IsEmpty()) {
            current_ = maxEndLabel_;
            Pack(true, false);
        } else if (!horizontal_) {
            SetCurrent(FormatLabel(max), pixelMax, max == 0.0);
            Pack(true, false);
        }
    }
}

void AxisTicks::ShowEnds(double min, double max, int pixelMin, int pixelMax, int pixelZero) {
    labels_.clear();
    ChooseFormat(min, max, std::min(std::fabs(min), std::fabs(max)));
    auto centred = [&](double v, int pixel, bool emphasised) {
        TickLabel l;
        l.text = FormatLabel(v);
        l.pixel = pixel;
        l.pos = pixel - TextSize(l.text) / 2;
        l.emphasised = emphasised;
        labels_.push_back(l);
    };
    centred(min, pixelMin, false);
    if (min < 0.0 && 0.0 < max) centred(0.0, pixelZero, true);
    centred(max, pixelMax, false);
}

void AxisTicks::Cull() {
    const int lo = Lo(), hi = Hi();
    labels_.erase(std::remove_if(labels_.begin(), labels_.end(),
                                 [&](const TickLabel& l) { return l.pixel < lo || l.pixel > hi; }),
                  labels_.end());
}

void AxisTicks::LinearLike(double min, double max, int style, bool timeOfDay) {
    double factor = 0.0, offset = 0.0;
    TransformLin3::MappingOf(min, max, pixelStart_, pixelEnd_, factor, offset);
    const auto pixelOf = [&](double v) { return round_pixel(TransformLin3::Evaluate(v, factor, offset)); };
    const int slots = std::abs(pixelEnd_ - pixelStart_) / spacing_;
    duration_ = timeOfDay;
    durationMaxClass_ = duration_class(max);
    bool done = false;
    double previous = -1.0;
    for (int n = slots; n >= 1 && !done; --n) {
        ResetPass();
        const double raw = (max - min) / n;
        const double step = timeOfDay ? duration_step(raw) : style_step(style, raw);
        if (!(step > 0.0) || max + step == max || min - step == min) break;
        if (step == previous) continue;
        previous = step;
        ChooseFormat(min, max, step);
        durationStepClass_ = duration_class(step);
        const auto label = [&](double v) { SetCurrent(FormatLabel(v), pixelOf(v), v == 0.0); };
        double first = 0.0;
        if (!(min <= 0.0 && 0.0 <= max)) {
            first = std::ceil(min / step) * step;
            while (first < min) first += step;
        }
        bool ok = true;
        ascending_ = true;
        for (long long k = 0; ok; ++k) {
            const double v = first + static_cast<double>(k) * step;
            if (v > max || (style == StyleUpToOne && v > 1.0)) break;
            label(v);
            ok = Pack(false, false);
        }
        ascending_ = false;
        for (long long k = 1; ok; ++k) {
            const double v = first - static_cast<double>(k) * step;
            if (v < min) break;
            label(v);
            ok = Pack(false, false);
        }
        if (ok) done = true;
    }
    if (!done) {
        ResetPass();
        ChooseFormat(min, max, 0.0);
        durationStepClass_ = durationMaxClass_;
    }
    const bool maxEnd = !(style == StyleUpToOne && max > 1.0);
    PackEndLabels(true, maxEnd, min, max, pixelStart_, pixelEnd_);
    if (showEnds_ && !timeOfDay && labels_.size() <= 3) ShowEnds(min, max, pixelStart_, pixelEnd_, pixelOf(0.0));
    Cull();
}

void AxisTicks::BuildLinear(CDC& dc, int pixelStart, int pixelEnd, double min, double max, int style) {
    if (!Begin(dc, KindLinear, pixelStart, pixelEnd, min, max)) return;
    LinearLike(min, max, style, false);
}

void AxisTicks::BuildTimeOfDay(CDC& dc, int pixelStart, int pixelEnd, double min, double max) {
    if (!Begin(dc, KindTimeOfDay, pixelStart, pixelEnd, min, max)) return;
    LinearLike(min, max, StyleDecimal, true);
}

void AxisTicks::BuildLogarithmic(CDC& dc, int pixelStart, int pixelEnd, double min, double max,
                                 const Transform& displayToPixel) {
    if (!Begin(dc, KindLogarithmic, pixelStart, pixelEnd, min, max)) return;
    ChooseFormat(min, max, 0.0);  // significant digits
    if (!(min > 0.0)) return;  // no decade below zero
    const double decades = std::log10(max) - std::log10(min);
    const int slots = std::max(1, std::abs(pixelEnd - pixelStart) / spacing_);
    const double d = std::ceil(decades / slots);
    double multiplier = d < 2.0 ? 10.0 : std::pow(10.0, d);
    int mantissas = d < 2.0 ? 3 : 1;
    constexpr double kMantissas[3] = {1.0, 2.0, 5.0};
    const double start = std::pow(10.0, std::floor(std::log10(min)));
    bool ok = false;
    while (!ok) {
        ResetPass();
        ok = true;
        for (double w = start; ok && w <= max; w *= multiplier) {
            for (int i = 0; i < mantissas && ok; ++i) {
                const double v = w * kMantissas[i];
                if (v < min || v > max) continue;
                SetCurrent(FormatLabel(v), round_pixel(displayToPixel.Apply(v)), false);
                ok = Pack(false, false);
            }
            if (std::isinf(w * multiplier)) break;
        }
        if (ok) break;
        if (mantissas == 3) mantissas = 1;
        else multiplier *= 10.0;
        if (multiplier >= 1e8) break;
    }
    if (!ok) ResetPass();
    PackEndLabels(true, true, min, max, pixelStart_, pixelEnd_);
    Cull();
}

void AxisTicks::BuildOrders(CDC& dc, int pixelStart, int pixelEnd, double min, double max) {
    if (!Begin(dc, KindOrders, pixelStart, pixelEnd, min, max)) return;
    double factor = 0.0, offset = 0.0;
    TransformLin3::MappingOf(min, max, pixelStart_, pixelEnd_, factor, offset);
    const auto pixelOf = [&](double v) { return round_pixel(TransformLin3::Evaluate(v, factor, offset)); };
    const double firstOrder = std::max(1.0, std::ceil(min));
    const double lastOrder = std::floor(max);
    if (lastOrder >= firstOrder) {
        // Each order is tried in turn (an orders axis holds a few hundred at
        // most); only a window of absurdly many looks at one per pixel.
        const double count = lastOrder - firstOrder + 1.0;
        const double stride =
            count <= 65536.0 ? 1.0 : std::max(1.0, std::ceil(count / std::max(1, std::abs(pixelEnd - pixelStart))));
        ascending_ = true;
        for (double order = firstOrder; order <= lastOrder; order += stride) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.0f", order);
            SetCurrent(CString(std::wstring(buf, buf + std::strlen(buf)).c_str()), pixelOf(order), false);
            Pack(true, false);
        }
    }
    if (min == 0.0) {
        ascending_ = false;
        SetCurrent(CString(L"1/2"), pixelOf(0.5), false);
        Pack(true, false);
    }
    Cull();
}

void AxisTicks::BuildDateTime(CDC& dc, int pixelStart, int pixelEnd, double min, double max,
                              std::int64_t timeBase) {
    if (!Begin(dc, KindDateTime, pixelStart, pixelEnd, min, max)) return;
    const double absMin = static_cast<double>(timeBase) + min * kTicksPerSecond;
    const double absMax = static_cast<double>(timeBase) + max * kTicksPerSecond;
    if (!(absMin >= 0.0) || !(absMax <= kLastTime)) return;  // no date can show it
    const auto tMin = static_cast<std::int64_t>(absMin);
    const auto tMax = static_cast<std::int64_t>(absMax);
    double factor = 0.0, offset = 0.0;
    TransformLin3::MappingOf(min, max, pixelStart_, pixelEnd_, factor, offset);
    const auto pixelOf = [&](std::int64_t t) {
        const double seconds = static_cast<double>(t - timeBase) / kTicksPerSecond;
        return round_pixel(TransformLin3::Evaluate(seconds, factor, offset));
    };
    // A vertical axis shows the date and time of both ends in two boxes each;
    // ticks keep clear of them.
    const int h = labelHeight_;
    const bool boxes = !horizontal_ && std::abs(pixelStart - pixelEnd) >= 4 * h;  // else they would overlap
    const auto endBoxes = [&] {
        if (!boxes) return;
        const FILETIME a = filetime_of(tMin), b = filetime_of(tMax);
        labels_.push_back({format_filetime_date(a), pixelStart_ - h, pixelStart_, false});
        labels_.push_back({format_filetime_time(a), pixelStart_ - 2 * h, pixelStart_, false});
        labels_.push_back({format_filetime_time(b), pixelEnd_, pixelEnd_, false});
        labels_.push_back({format_filetime_date(b), pixelEnd_ + h, pixelEnd_, false});
        lowLimit_ = pixelStart_ - 2 * h;
        highLimit_ = pixelEnd_ + 2 * h;
    };
    const int inset = boxes ? (5 * h) / 2 - 1 : 0;
    const int freeLo = Lo() + inset, freeHi = Hi() - inset;
    const int slots = std::abs(pixelEnd - pixelStart) / spacing_;
    double previous = -1.0;
    bool done = false;
    for (int n = slots; n >= 1 && !done; --n) {
        ResetPass();
        endBoxes();
        double step = 0.0, roundTo = 1.0;
        int unit = 0;
        date_step((max - min) / n, step, roundTo, unit);
        if (!(step > 0.0)) break;
        if (step == previous) continue;
        previous = step;
        const auto stepTicks = static_cast<std::int64_t>(std::llround(step * kTicksPerSecond));
        if (stepTicks <= 0) break;
        const auto roundTicks = static_cast<std::int64_t>(roundTo) * kTicksPerSecond;
        bool ok = true, first = true;
        ascending_ = true;
        for (std::int64_t t = tMin / roundTicks * roundTicks; ok && t < tMax; t += stepTicks) {
            const int pixel = pixelOf(t);
            if (pixel < freeLo || pixel > freeHi) continue;
            // Nor may a tick's box reach into the boxes of the ends.
            if (boxes && (pixel - h / 2 < pixelEnd_ + 2 * h || pixel - h / 2 + h > pixelStart_ - 2 * h)) continue;
            SetCurrent(format_axis_time_label(filetime_of(t), unit), pixel, false);
            ok = Pack(false, first);
            first = false;
        }
        if (ok) done = true;
    }
    if (!done) {
        ResetPass();
        endBoxes();
    }
    Cull();
}

bool AxisTicks::BuildWithCreator(CDC& dc, const GraphAxis& axis, double min, double max) {
    if (!creator_) return false;
    ++builds_;
    lastKind_ = KindCreator;
    labels_ = creator_->CreateLabels(dc, axis, min, max);
    return true;
}
