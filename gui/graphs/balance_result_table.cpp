#include "gui/graphs/balance_result_table.h"

#include <algorithm>
#include <initializer_list>

#include "gui/framework/text_fitting.h"
#include "gui/framework/text_table.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/balance_polar_painter.h"
#include "gui/graphs/picture_helpers.h"
#include "platform/format/numeric_text.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "project/balancer/project_balancer.h"

namespace {

constexpr int kRows = 5;

// The correction of a plane as the table shows it; no values before the first correction run.
k2210::CorrectionWeight plane_correction(const k2210::ProjectBalancer& project, int plane) {
    double mass = 0.0, angle = 0.0;
    if (!project.GetCorrection(project.PlaneCount(), plane, mass, angle)) return k2210::CorrectionWeight{};
    return project.GetTotalCorrection(plane);
}

}  // namespace

void BalanceResultTable::Draw(const RECT& rect, const k2210::ProjectBalancer& project) {
    if (dc_ == nullptr) return;
    CDC& dc = *dc_;
    CRect all(rect);
    dc.FillRect(&all, &theme::paperBrush);
    captionFont_ = &theme::fontMedium;
    valueFont_ = &theme::fontMediumBold;
    unitFont_ = &theme::fontSmall;

    const k2210::BalancerTexts& t = k2210::balancer_texts();
    CFont* old = dc.SelectObject(captionFont_);
    captionWidth_ = 0;
    // Room for every caption the balancing tables write, with a plane number and the colon.
    for (const CString* c : std::initializer_list<const CString*>{&t.Ampl, &t.Phase, &t.Speed, &t.DFA, &t.DFP, &t.Angle, &t.Effect, &t.Component,
                             &t.InitQuality, &t.InitUnbalance, &t.ResQuality, &t.ResUnbalance,
                             &k2210::common_texts().Mass})
        captionWidth_ = std::max(captionWidth_, static_cast<int>(dc.GetTextExtent(*c + L" 8:").cx));
    dc.SelectObject(valueFont_);
    valueWidth_ = dc.GetTextExtent(CString(L"+88.8e+88")).cx;
    lineHeight_ = text_height(dc);
    dc.SelectObject(old);
    massUnit_.Format(L"[%s]", format_unit_name(project.settings.massUnit).GetString());
    degreeUnit_ = L"[\u00B0]";

    if (project.PlaneCount() < 2) {
        DrawPlane(rect, project, 0);
        return;
    }
    const int middle = all.left + all.Width() / 2;
    DrawPlane(RECT{all.left, all.top, middle, all.bottom}, project, 0);
    DrawPlane(RECT{middle, all.top, all.right, all.bottom}, project, 1);
}

void BalanceResultTable::DrawRow(const RECT& plane, int line, const CString& caption, const CString& value,
                                 const CString& unit) {
    CDC& dc = *dc_;
    const int top = plane.bottom - line * lineHeight_, bottom = top + lineHeight_;
    const int captionEnd = plane.left + 5 + captionWidth_, valueEnd = captionEnd + valueWidth_;
    Tools::TableStrCell(caption, captionFont_, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, theme::ink)
        .Draw(dc, plane.left + 5, top, captionEnd, bottom);
    Tools::TableStrCell(value, valueFont_, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, theme::ink)
        .Draw(dc, captionEnd, top, valueEnd, bottom);
    Tools::TableStrCell(unit, unitFont_, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, theme::ink)
        .Draw(dc, valueEnd + 5, top, plane.right, bottom);
}

void BalanceResultTable::DrawPlane(const RECT& rect, const k2210::ProjectBalancer& project, int plane) {
    CDC& dc = *dc_;
    DcStateSaver saver;
    saver.SaveFromDc(&dc);
    const k2210::BalancerTexts& t = k2210::balancer_texts();

    dc.SelectObject(&theme::fontDialog);
    dc.SetTextColor(theme::ink);
    CString title;
    title.Format(L"%s %d", t.Plane.GetString(), plane + 1);
    CRect titleBox(rect.left, rect.top + 5, rect.right, rect.top + 5 + text_height(dc));
    dc.DrawText(title, &titleBox, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    const RECT picture{rect.left, titleBox.bottom, rect.right, rect.bottom - kRows * lineHeight_};

    // Plane 2's own count: 0 as plane 1, 1 a free position.
    const int count = project.ComponentCount(plane);
    const int rotation = project.GetRotationForPlane(plane);
    const bool against = project.settings.flagD != 0;
    const double trial = project.GetTrialAngle(plane);
    const k2210::CorrectionWeight w = plane_correction(project, plane);

    if (picture.bottom > picture.top) {
        BalancePolarPainter painter(&dc);
        painter.SetPictureFolder(pictureFolder_);
        if (count >= 3)
            painter.DrawComponents(picture, count, w.component[0], w.component[1], rotation, against, trial);
        else
            painter.DrawVectorArc(picture, w.angle, rotation, against, trial, false);
    }

    if (count >= 3) {
        for (int k = 0; k < 2; ++k) {
            const CString number = k == 0 ? CString(L" 1:") : CString(L" 2:");
            CString position;
            if (w.component[k] >= 1) position.Format(L"%d", w.component[k]);
            else position = L"-";
            DrawRow(rect, kRows - 2 * k, k2210::common_texts().Mass + number, format_graph_value(w.partMass[k], false),
                    massUnit_);
            DrawRow(rect, kRows - 1 - 2 * k, t.Component + number, position, CString());
        }
    } else {
        DrawRow(rect, 5, t.Angle + L":", format_phase(w.angle), degreeUnit_);
        DrawRow(rect, 4, k2210::common_texts().Mass + L":", format_graph_value(w.mass, false), massUnit_);
    }
    saver.Restore();
}
