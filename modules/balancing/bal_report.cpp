#include "modules/balancing/bal_report.h"

#include "platform/localisation/text_sections.h"
#include "project/balancer/project_balancer.h"

namespace balancing {

BalReport::BalReport() = default;
BalReport::~BalReport() {
    if (file_ != nullptr) std::fclose(file_);
}

bool BalReport::Write(const std::wstring&, k2210::ProjectBalancer&) { return false; }
std::wstring BalReport::FindTemplate(int) { return std::wstring(); }
bool BalReport::ReplaceKey(const char*, int, std::wstring&) { return false; }
std::wstring BalReport::RunText(int, int) const { return std::wstring(); }
std::wstring BalReport::EffectText(int, int) const { return std::wstring(); }
std::wstring BalReport::CorrectionText(int, int) const { return std::wstring(); }
std::wstring BalReport::DynamicFactorText(int, int) const { return std::wstring(); }
std::wstring BalReport::TrialWeightText(int) const { return std::wstring(); }
std::wstring BalReport::QualityText(int, int) const { return std::wstring(); }
std::wstring BalReport::TotalQualityText(int) const { return std::wstring(); }
std::wstring BalReport::SpeedText() const { return std::wstring(); }
bool BalReport::ProcessTemplate(const std::wstring&, const std::wstring&) { return false; }
void BalReport::PutChar(char) {}
void BalReport::WriteVectorPicture(int) {}
void BalReport::WriteText(const std::wstring&) {}
void BalReport::WriteBytes(const char*, std::size_t) {}
void BalReport::WriteHex(const std::uint8_t*, std::size_t) {}

CString write_balancing_report(const std::wstring& folder, k2210::ProjectBalancer& project) {
    BalReport report;
    const bool ok = report.Write(folder, project);
    CString message;
    const auto& protocol = k2210::balancer_protocol_texts();
    message.Format((ok ? protocol.Saved : protocol.NotSaved).GetString(),
                   k2210::menu_balancer_texts().BalancingReport.GetString());
    return message;
}

}  // namespace balancing
