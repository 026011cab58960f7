#include "modules/balancing/vtool_comparison.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/codepage.h"
#include "modules/balancing/adv_balancer_algorithm.h"
#include "platform/base/utils_error.h"

namespace balancing {

namespace {

std::string fixed2w6(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%6.2f", v);
    return buf;
}

std::string count4(int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4d", v);
    return buf;
}

}  // namespace

VtoolComparison::VtoolComparison(int points, int planes, ExternalBalancer* other, std::wstring dataFolder)
    : points_(points), planes_(planes), other_(other), dataFolder_(std::move(dataFolder)) {}

void VtoolComparison::SendInput(const CString& text) {
    if (other_ == nullptr || nextBox_ < 0 || static_cast<std::size_t>(nextBox_) >= other_->InputCount()) return;
    std::string narrow;
    if (!host::to_code_page(CP_THREAD_ACP, std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())),
                            narrow))
        throw std::invalid_argument("VtoolComparison: the text cannot be converted");
    current_.inputs.push_back(narrow);
    other_->SetInput(static_cast<std::size_t>(nextBox_), narrow);
    ++nextBox_;
}

void VtoolComparison::ResetCase() {
    nextBox_ = 0;
    current_ = VtoolCase();
}

double VtoolComparison::ParseBoxText(std::string text) {
    if (text.size() > kBoxTextLimit) text.resize(kBoxTextLimit);
    std::replace(text.begin(), text.end(), ',', '.');
    // The "C" rules whatever the process locale: the other program writes a decimal point.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0.0;
    in >> v;
    return in.fail() ? 0.0 : v;
}

void VtoolComparison::Compare(const std::vector<PolarValue>& weights, const std::vector<PolarValue>& residuals) {
    if (other_ == nullptr || weights.empty() || other_->OutputCount() != 2 * weights.size()) return;
    ++tested_;
    nextBox_ = 0;
    VtoolCase& c = current_;

    std::vector<PolarValue> external;
    double largest = 0.0;
    for (std::size_t j = 0; j < weights.size(); ++j) {
        PolarValue v;
        v.magnitude = ParseBoxText(other_->GetOutput(static_cast<std::size_t>(nextBox_++)));
        v.angle = ParseBoxText(other_->GetOutput(static_cast<std::size_t>(nextBox_++)));
        external.push_back(v);
        largest = std::max(largest, std::abs(polar_to_complex(v.magnitude, v.angle)));
    }
    c.maxError1 = c.maxError2 = 0.0;
    for (std::size_t j = 0; j < weights.size(); ++j) {
        const std::complex<double> own = polar_to_complex(weights[j].magnitude, weights[j].angle);
        const std::complex<double> other = polar_to_complex(external[j].magnitude, external[j].angle);
        const double e1 = std::abs(own - other) / std::abs(other) * 100.0;
        const double e2 = std::abs(own - other) / largest * 100.0;
        c.ownWeights.push_back(weights[j].magnitude);
        c.ownWeights.push_back(weights[j].angle);
        c.externalWeights.push_back(external[j].magnitude);
        c.externalWeights.push_back(external[j].angle);
        c.error1.push_back(e1);
        c.error2.push_back(e2);
        c.maxError1 = j == 0 ? e1 : std::max(c.maxError1, e1);
        c.maxError2 = j == 0 ? e2 : std::max(c.maxError2, e2);
    }

    c.ownResiduals = residuals;
    double u = 0.0, t = 0.0;
    for (std::size_t i = 0; i < other_->ResidualCount(); ++i) {
        PolarValue v;
        v.magnitude = ParseBoxText(other_->GetResidual(i));
        v.angle = 0.0;
        c.externalResiduals.push_back(v);
        u = std::max(u, v.magnitude);
    }
    for (const PolarValue& r : residuals) t = std::max(t, r.magnitude);
    c.residualError = (t - u) / u * 100.0;

    const double e1 = c.maxError1, e2 = c.maxError2, re = c.residualError;
    const bool holds[14] = {e1 > 1, e1 > 5, e1 > 10, e2 > 1, e2 > 5, e2 > 10, re > 0,
                            re > 5, re > 10, re > 25, re <= 0, re <= -5, re <= -10, re <= -25};
    for (int k = 0; k < 14; ++k)
        if (holds[k]) ++counters_[k];

    const auto at = std::find_if(worst_.begin(), worst_.end(),
                                 [&](const VtoolCase& w) { return !(w.residualError > c.residualError); });
    if (at != worst_.end()) {
        worst_.insert(at, c);
        if (worst_.size() > kWorstCases) worst_.resize(kWorstCases);
    } else if (worst_.size() < kWorstCases) {
        worst_.push_back(c);
    }

    WriteStatistics();
    nextBox_ = 0;
    current_ = VtoolCase();
}

std::wstring VtoolComparison::GetStatisticsPath() const {
    wchar_t name[64];
    std::swprintf(name, 64, L"vtools_%dx%d.txt", points_, planes_);
    return k2210::join_path(k2210::join_path(dataFolder_, L"vtools"), name);
}

void VtoolComparison::WriteStatistics() const {
    const std::wstring folder = k2210::join_path(dataFolder_, L"vtools");
    if (!k2210::ensure_dir(folder))
        throw utils::UtilsError(CString(L"Folder could not be created."), CString(folder.c_str()));
    std::ostringstream out;
    const std::string tested = "tested: " + count4(tested_);
    const int* k = counters_;
    out << tested << ", residual error >0%: " << count4(k[6]) << ", residual error >+5%: " << count4(k[7])
        << ", residual error >+10%: " << count4(k[8]) << ", residual error >+25%: " << count4(k[9]) << "\n";
    out << tested << ", residual error <0%: " << count4(k[10]) << ", residual error <-5%: " << count4(k[11])
        << ", residual error <-10%: " << count4(k[12]) << ", residual error <-25%: " << count4(k[13]) << "\n";
    out << tested << ", error1 >1%: " << count4(k[0]) << ", error1 >5%: " << count4(k[1])
        << ", error1 >10%: " << count4(k[2]) << "\n";
    out << tested << ", error2 >1%: " << count4(k[3]) << ", error2 >5%: " << count4(k[4])
        << ", error2 >10%: " << count4(k[5]) << "\n";
    for (const VtoolCase& c : worst_) {
        out << "\n";
        out << "residual error [%]: " << fixed2w6(c.residualError) << ", \n";
        out << "input: ";
        for (const std::string& s : c.inputs) out << s << ", ";
        out << "\noutputTarvel:  ";
        for (double v : c.ownWeights) out << fixed2w6(v) << ", ";
        for (const PolarValue& r : c.ownResiduals) out << fixed2w6(r.magnitude) << ", ";
        out << "\noutputVtool:  ";
        for (double v : c.externalWeights) out << fixed2w6(v) << ", ";
        for (const PolarValue& r : c.externalResiduals) out << fixed2w6(r.magnitude) << ", ";
        out << "\nerrorPercent1: ";
        for (double v : c.error1) out << fixed2w6(v) << ", ";
        out << "\nerrorPercent2: ";
        for (double v : c.error2) out << fixed2w6(v) << ", ";
        out << "\n";
    }
    std::ofstream file(host::to_utf8(GetStatisticsPath()), std::ios::binary | std::ios::trunc);
    file << out.str();
}

}  // namespace balancing
