#include "gui/graphs/display_widgets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "gui/framework/mem_bitmap.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/numeric_text.h"
#include "platform/localisation/text_sections.h"
#include "services/ui/angle_draw.h"
#include "services/ui/pictures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void make_region(CRgn& rgn, const CRect& r) {
    rgn.DeleteObject();
    rgn.CreateRectRgn(r.left, r.top, r.right, r.bottom);
}

// (trunc(cos a * r), -trunc(sin a * r)) from the centre; a in degrees, counter-clockwise.
CPoint polar(CPoint centre, double r, double a) {
    const double rad = a * kPi / 180.0;
    return CPoint(centre.x + static_cast<int>(std::trunc(std::cos(rad) * r)),
                  centre.y - static_cast<int>(std::trunc(std::sin(rad) * r)));
}

bool no_value(float v) { return !(v < FLT_MAX); }

}  // namespace

// --- Display

void Display::SetRect(const RECT& rect) {
    outer_ = rect;
    make_region(outerRgn_, outer_);
    inner_ = outer_;
    if (framed_) inner_.DeflateRect(3, 3);
    make_region(innerRgn_, inner_);
    OnRectChanged();
}

void Display::SetFramed(bool framed) {
    if (framed == framed_) return;
    framed_ = framed;
    SetRect(outer_);
}

void Display::DrawFrame(CDC* dc) {
    if (!framed_) return;
    dc->FrameRgn(&outerRgn_, &graph_colors().graphNotSelectedBrush, 3, 3);
}

void Display::SelectClip(CDC* dc) { dc->SelectClipRgn(&innerRgn_); }

void Display::ClearClip(CDC* dc) { dc->SelectClipRgn(nullptr); }

// --- DisplayText

DisplayText::DisplayText() : font_(&theme::fontText) {}

int DisplayText::HeightForLines(int lines) const { return lines * font_height(font_) + (framed_ ? 12 : 6); }

void DisplayText::Draw(CDC* dc, const CString& text, bool singleLine) {
    DrawFrame(dc);
    SelectClip(dc);
    CFont* old = dc->SelectObject(font_);
    dc->SetTextColor(colour_);
    dc->SetBkMode(TRANSPARENT);
    CRect work = inner_;
    work.DeflateRect(3, 3);
    CString shown = text;
    if (singleLine) {
        const CSize size = measure_text(*dc, shown);
        if (size.cx > work.Width() || size.cy > work.Height()) {
            const int index = font_fit_index(theme::fontTable, *dc, work.Width(), work.Height(), shown, 29);
            if (index >= 0)
                dc->SelectObject(font_from_table(theme::fontTable, index));
            else
                shown = L"-";
        }
        dc->DrawText(shown, &work, DT_SINGLELINE | DT_VCENTER);
    } else {
        CSize size = wrap_text(*dc, shown, work.Width(), false);
        if (size.cx > work.Width() || size.cy > work.Height()) {
            shown = text;
            dc->SelectObject(&theme::fontSmall);
            wrap_text(*dc, shown, work.Width(), true);
        }
        dc->DrawText(shown, &work, DT_WORDBREAK);
    }
    dc->SelectObject(old);
    ClearClip(dc);
}

// --- DisplayValue

void DisplayValue::SetLabel(const CString& symbol, const CString& index) {
    parts_[kSymbol] = DisplayValuePart{};
    parts_[kSymbol].text = symbol;
    parts_[kIndex] = DisplayValuePart{};
    parts_[kIndex].text = index;
    parts_[kIndex].fontOffset = -6;
    parts_[kIndex].baseline = true;
    parts_[kEquals] = DisplayValuePart{};
    parts_[kEquals].text = L" = ";
}

void DisplayValue::SetUnit(const CString& unit) {
    parts_[kSpace] = DisplayValuePart{};
    parts_[kSpace].text = L" ";
    parts_[kUnit] = DisplayValuePart{};
    parts_[kUnit].text = unit;
}

void DisplayValue::Fit(CDC* dc) {
    // Room round the value in proportion to the box: large digits 5 pixels off the frame looked
    // as if they touched it.
    const int pad = std::max(5, inner_.Height() / 10);
    const int W = inner_.Width() - 2 * pad;
    const int H = inner_.Height() - 2 * pad;
    if (baseIndex_ < 0) baseIndex_ = 29;
    // Fonts only shrink from the last fit; once even the smallest failed (-1), the next draw starts over.
    while (true) {
        bool fits = true;
        int total = 0;
        for (DisplayValuePart& p : parts_) {
            p.font = font_from_table(theme::fontTable, baseIndex_ + p.fontOffset);
            dc->SelectObject(p.font);
            SIZE text{}, probe{};
            GetTextExtentPoint32W(dc->GetSafeHdc(), p.text.GetString(), p.text.GetLength(), &text);
            p.height = text.cy;
            if (text.cy > H) {
                fits = false;
                break;
            }
            GetTextExtentPoint32W(dc->GetSafeHdc(), p.probe.GetString(), p.probe.GetLength(), &probe);
            p.width = std::max(text.cx, probe.cx);
            total += p.width;
            if (total > W) {
                fits = false;
                break;
            }
        }
        if (fits) return;
        --baseIndex_;
        if (baseIndex_ < 0) return;
    }
}

void DisplayValue::Draw(CDC* dc, double value) {
    DrawFrame(dc);
    SelectClip(dc);
    CFont* old = dc->GetCurrentFont();
    DisplayValuePart& v = parts_[kValue];
    v.text = value >= DBL_MAX || !std::isfinite(value) ? CString(L"-") : format_graph_value(value, false);
    v.probe = L"-888.88";
    v.fontOffset = 0;
    v.baseline = false;
    v.format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    Fit(dc);

    int x = inner_.left;
    const int y0 = (inner_.top + inner_.bottom) / 2;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        DisplayValuePart& p = parts_[i];
        int y = y0;
        if (p.baseline && i > 0) {
            const DisplayValuePart& prev = parts_[i - 1];
            dc->SelectObject(prev.font);
            TEXTMETRICW tm{};
            dc->GetTextMetrics(&tm);
            y = prev.rect.bottom - tm.tmDescent;
        }
        p.rect = CRect(x, y - p.height / 2, x + p.width, y - p.height / 2 + p.height);
        x = p.rect.right;
    }
    const int dx = (inner_.right - x) / 2;
    for (DisplayValuePart& p : parts_) p.rect.OffsetRect(dx, 0);

    dc->SetTextColor(colour_);
    dc->SetBkMode(TRANSPARENT);
    for (DisplayValuePart& p : parts_) {
        dc->SelectObject(p.font);
        CRect r = p.rect;
        dc->DrawText(p.text, &r, p.format | DT_SINGLELINE);
    }
    dc->SelectObject(old);
    ClearClip(dc);
}

// --- DisplayIcon

void DisplayIcon::Place(const RECT& rect) {
    SetRect(rect);
    int s = 0;
    if (icon_ != nullptr) {
        const SIZE size = icon_->GetSize();
        // Never taller than the box: a low box would have its icon run into what lies below.
        if (size.cx > 0 && size.cy > 0)
            s = std::min({static_cast<int>(size.cx), static_cast<int>(size.cy), inner_.Width() / 2, inner_.Height()});
    }
    s = std::max(s, 0);
    iconRect_ = CRect(inner_.left, inner_.top, inner_.left + s, inner_.top + s);
}

void DisplayIcon::DrawIcon(CDC* dc) {
    DrawFrame(dc);
    if (icon_ != nullptr && iconRect_.Width() > 0) icon_->DrawTransparent(*dc, iconRect_, RGB(0, 0, 0));
}

// --- LevelBars

void LevelBars::SetRect(const RECT& r) {
    rect = r;
    barWidth = rect.Width() / kBars - 1;
    widthRemainder = rect.Width() % kBars;
    heightStep = rect.Height() / kBars;
    heightRemainder = rect.Height() % kBars;
}

void LevelBars::Draw(CDC* dc, int lit) const {
    int wr = widthRemainder;
    int hr = heightRemainder;
    int left = rect.left;
    int right = left + barWidth;
    int top = rect.bottom - heightStep;
    for (int i = 0; i < kBars; ++i) {
        // The first (width mod 20) bars are a pixel wider, the first (height mod 20) steps a pixel higher.
        if (wr > 0) {
            ++right;
            --wr;
        }
        if (hr > 0) {
            --top;
            --hr;
        }
        left = std::min(left, static_cast<int>(rect.right));
        right = std::min(right, static_cast<int>(rect.right));
        top = std::max(top, static_cast<int>(rect.top));
        CRect bar(left, top, right, rect.bottom);
        CBrush* brush = i < lit ? &theme::levelBarBrushes[static_cast<std::size_t>(i)] : &theme::levelBarOffBrush;
        dc->FillRect(&bar, brush);
        left = right + 1;
        right = left + barWidth;
        top -= heightStep;
    }
}

int LevelBars::LitCount(int level) {
    if (level <= 0) return 0;
    return std::min(kBars, 1 + level * kBars / 255);
}

// --- DisplayIconBars

void DisplayIconBars::PlaceWithLabel(const RECT& rect, bool labelAbove) {
    Place(rect);
    const int h = font_height(font_from_table(theme::fontTable, 2));
    labelRect_ = CRect(iconRect_.right, inner_.top, inner_.right, inner_.top + h);
    barArea_ = inner_;
    if (labelAbove) barArea_.top = inner_.top + h;
    bars_.SetRect(barArea_);
}

namespace {

void draw_in_table_font(CDC* dc, const CString& text, const CRect& rect, int index) {
    CFont* old = dc->SelectObject(font_from_table(theme::fontTable, index));
    dc->SetBkMode(TRANSPARENT);
    CRect r = rect;
    dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SelectObject(old);
}

}  // namespace

void DisplayIconBars::Draw(CDC* dc, const CString& label, int lit) {
    DrawIcon(dc);
    if (!label.IsEmpty()) draw_in_table_font(dc, label, labelRect_, 2);
    bars_.Draw(dc, lit);
}

void DisplayIconBars::DrawLevelOrUndefined(CDC* dc, const CString& label, BYTE level) {
    if (level != 0) {
        Draw(dc, label, LevelBars::LitCount(level));
        return;
    }
    DrawIcon(dc);
    if (!label.IsEmpty()) draw_in_table_font(dc, label, labelRect_, 2);
    draw_in_table_font(dc, k2210::meas_dlg_texts().undef, barArea_, 4);
}

// --- DisplayIconIso

void DisplayIconIso::Place(const RECT& rect) {
    DisplayIcon::Place(rect);
    int r = font_height(&theme::fontSmall);
    const int H = inner_.Height();
    if (2 * r > H) r = H / 2;
    const int top = inner_.top + H / 2 - r;
    const int left = iconRect_.right + r;
    disc_ = CRect(left, top, left + 2 * r, top + 2 * r);
}

const wchar_t* DisplayIconIso::ZoneLetter(int zone) {
    switch (zone) {
    case 2: return L"B";
    case 3: return L"C";
    case 4: return L"D";
    default: return L"A";
    }
}

CBrush* DisplayIconIso::ZoneBrush(int zone) {
    switch (zone) {
    case 3: return &theme::statusWarningBrush;
    case 4: return &theme::statusAlarmBrush;
    default: return &theme::statusOkBrush;  // zones A and B share the green
    }
}

void DisplayIconIso::Draw(CDC* dc, const CString& label, const CString& valueText, int zone) {
    DrawIcon(dc);
    // Off the frame, as the text widget keeps its lines: flush with it they touched its line.
    CRect work = inner_;
    work.DeflateRect(4, 2);
    CFont* old = dc->SelectObject(&theme::fontSmall);
    dc->SetBkMode(TRANSPARENT);
    const int h = text_height(*dc);
    // The standard by its name ("20816" alone means nothing to a user), only over a zone it names.
    const bool anyZone = !label.IsEmpty() || !valueText.IsEmpty() || zone != 0;
    if (anyZone && inner_.Height() > 3 * h) {
        CRect r = work;
        dc->DrawText(CString(L"ISO 20816"), &r, DT_SINGLELINE | DT_RIGHT);
        work.top += h;
    }
    if (inner_.Height() > 2 * h || valueText.IsEmpty()) {
        CRect r = work;
        dc->DrawText(label, &r, DT_SINGLELINE | DT_RIGHT);
    }
    {
        CRect r = work;
        dc->DrawText(valueText, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    }
    if (zone != 0) {
        CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
        CBrush* oldBrush = dc->SelectObject(ZoneBrush(zone));
        dc->Ellipse(&disc_);
        dc->SelectObject(&theme::fontTextBold);
        dc->SetTextColor(graph_colors().semaphoreNotice);
        CRect r = disc_;
        dc->DrawText(CString(ZoneLetter(zone)), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (oldPen != nullptr) dc->SelectObject(static_cast<CPen*>(oldPen));
        dc->SelectObject(oldBrush);
    }
    dc->SelectObject(old);
}

// --- DisplayPhasorDiagram

DisplayPhasorDiagram::DisplayPhasorDiagram() : angleFont_(&theme::fontSmallBold), labelFont_(&theme::fontText) {}

void DisplayPhasorDiagram::SetPhaseColor(int phase, COLORREF colour) {
    if (phase >= 0 && phase < 3) colours_[static_cast<std::size_t>(phase)] = colour;
}

POINT DisplayPhasorDiagram::Steady(POINT& stored, POINT fresh) {
    if (std::abs(fresh.x - stored.x) <= 5 && std::abs(fresh.y - stored.y) <= 5) return stored;
    stored = fresh;
    return fresh;
}

void DisplayPhasorDiagram::Draw(CDC* dc, float angle12, float angle23, float angle31, bool againstRotation) {
    DrawFrame(dc);
    SelectClip(dc);
    CFont* old = dc->SelectObject(labelFont_);
    dc->SetBkMode(TRANSPARENT);
    const CSize im = measure_text(*dc, CString(L"IM"));
    margin_ = std::max(im.cx, im.cy) + 3;
    CRect work = inner_;
    work.DeflateRect(margin_, margin_);
    const int side = std::max(0, std::min(work.Width(), work.Height()));
    centre_ = CPoint(work.left + work.Width() / 2, work.top + work.Height() / 2);
    radius_ = side / 2;
    placed_.clear();
    DrawPhasor(dc, 0, 0.0f, angle12, againstRotation);
    DrawPhasor(dc, 1, angle12, angle23, againstRotation);
    // The third phasor sits where the first two angles lead; without either there is none.
    DrawPhasor(dc, 2, no_value(angle12) || no_value(angle23) ? FLT_MAX : angle12 + angle23, angle31, againstRotation);
    dc->SelectObject(old);
    ClearClip(dc);
}

void DisplayPhasorDiagram::DrawPhasor(CDC* dc, int i, float a, float v, bool againstRotation) {
    if (no_value(a)) return;
    const std::size_t k = static_cast<std::size_t>(i);
    const CPoint tip = polar(centre_, radius_, a);
    utils::draw_line_with_arrows(*dc, colours_[k], 1.0f, centre_, tip, 3.0f, 0.0f);

    static const wchar_t* const kLabels[3] = {L"I\u2081", L"I\u2082", L"I\u2083"};
    POINT pos = Steady(labels_[k], polar(centre_, radius_ + 3, a));
    dc->SetTextColor(colours_[k]);
    dc->SelectObject(labelFont_);
    DrawApart(dc, CString(kLabels[i]), pos);

    if (no_value(v)) return;
    pos = Steady(angleTexts_[k], polar(centre_, margin_ + 3, a + v / 2.0f));
    dc->SetTextColor(graph_colors().cursor);
    dc->SelectObject(angleFont_);
    // An angle that rounds to zero reads 0.0, never "-0.0".
    CString text = format_angle_1(std::fabs(v) < 0.05f ? 0.0f : v);
    text += againstRotation ? L"\u00B0\u1D2C\u1D3F" : L"\u00B0\u1D42\u1D3F";
    DrawApart(dc, text, pos);

    // The arc runs between the two phasors, 10° short of each: a smaller angle has no room for it
    // (it was drawn backwards, a stray tick under the arrows).
    if (std::fabs(v) <= 20.0f) return;
    const int s = utils::angle_direction(a, a + v);
    const float start = a + 10.0f * static_cast<float>(s);
    const float sweep = v >= 0 ? v - 20.0f : v + 20.0f;
    const CRect box(centre_.x - margin_, centre_.y - margin_, centre_.x + margin_, centre_.y + margin_);
    // The drawing layer counts angles clockwise.
    utils::draw_arc_with_arrows(*dc, graph_colors().graphNotSelected, 1.0f, box, -start, -sweep, 3.0f, 0.0f);
}

void DisplayPhasorDiagram::DrawApart(CDC* dc, const CString& text, POINT anchor) {
    CRect box = utils::text_box_at_angle(anchor, utils::vector_angle(anchor, centre_) + 180.0f, measure_text(*dc, text));
    const int step = std::max(1, box.Height());
    const auto clear = [this](const CRect& b) {
        CRect common;
        return std::none_of(placed_.begin(), placed_.end(), [&](const CRect& r) { return ::IntersectRect(&common, &r, &b) != 0; });
    };
    const auto inside = [this](const CRect& b) {
        return b.top >= inner_.top && b.bottom <= inner_.bottom && b.left >= inner_.left && b.right <= inner_.right;
    };
    // Line by line above and below its place, then in a column beside it, first within the
    // diagram, else anywhere clear: on a low diagram six texts on one spot ran past its top edge
    // and were cut there.
    const int beside = box.Width() + 4;
    CRect chosen = box;
    bool found = false;
    for (int pass = 0; pass < 2 && !found; ++pass)
        for (const int dx : {0, beside, -beside})
            for (int k = 0; k < 13 && !found; ++k) {
                CRect candidate = box;
                candidate.OffsetRect(dx, (k + 1) / 2 * step * (k % 2 != 0 ? -1 : 1));
                if (clear(candidate) && (pass == 1 || inside(candidate))) {
                    chosen = candidate;
                    found = true;
                }
            }
    box = chosen;
    placed_.push_back(box);
    dc->DrawText(text, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

// --- PieDiagram

void PieDiagram::SetRect(const RECT& r) {
    const CRect rect(r);
    centre_ = CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    const int side = std::min(rect.Width(), rect.Height());
    const int left = centre_.x - side / 2;
    const int top = centre_.y - side / 2;
    square_ = CRect(left, top, left + side, top + side);
}

void PieDiagram::SetValues(const std::vector<double>& values) {
    angles_.clear();
    double sum = 0.0;
    for (double v : values) sum += v;
    // No slices for an empty set, a zero sum or one that is no number.
    if (values.empty() || sum == 0.0 || !std::isfinite(sum)) return;
    for (double v : values) angles_.push_back(v * 2.0 * kPi / sum);
}

void PieDiagram::Draw(CDC* dc) const {
    GraphColors& colours = graph_colors();
    CBrush* oldBrush = dc->SelectObject(&colours.backgroundBrush);
    CPen* oldPen = dc->SelectObject(&colours.cursorPen);
    dc->Ellipse(&square_);
    const auto radial = [this](double angle) {
        return CPoint(centre_.x + static_cast<int>(std::trunc(std::cos(angle) * 10000.0)),
                      centre_.y - static_cast<int>(std::trunc(std::sin(angle) * 10000.0)));
    };
    double a = kPi / 2.0;
    const CPoint top = radial(kPi / 2.0);
    for (std::size_t i = 0; i < angles_.size(); ++i) {
        if (angles_[i] < 0.026179938779914945) continue;  // thinner than 1.5 degrees
        if (a >= 7.853981633974483) break;
        if (i < brushes_.size()) dc->SelectObject(brushes_[i]);
        dc->Pie(&square_, radial(a), top);
        a += angles_[i];
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
