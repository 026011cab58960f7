// The field-balancing report: an RTF template ("bal1_templ.rtf" for one
// plane, "bal2_templ.rtf" for two) copied byte by byte into "<name>.rtf",
// each placeholder "$&KEY args&&" replaced by the project's text or, for
// "VECTOR n", by the plane's polar vector diagram as a PNG picture.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/cstring.h"

namespace k2210 {
class ProjectBalancer;
}

namespace balancing {

inline constexpr const wchar_t* kBalReportTemplateFolder = L"QM7template";
inline constexpr const wchar_t* kBalReportTemplate1 = L"bal1_templ.rtf";
inline constexpr const wchar_t* kBalReportTemplate2 = L"bal2_templ.rtf";

class BalReport {
public:
    BalReport();
    virtual ~BalReport();
    BalReport(const BalReport&) = delete;
    BalReport& operator=(const BalReport&) = delete;

    // Writes "<folder>\<project name>.rtf" (the folder is created with its
    // parents). True when the template was found and copied whole and every
    // write and the close succeeded; on a failure after the file was opened
    // the partial file is removed.
    bool Write(const std::wstring& folder, k2210::ProjectBalancer& project);

    // The template of `planes` planes: the data folder's "QM7template" first,
    // then the one beside the program; empty when neither exists.
    static std::wstring FindTemplate(int planes);

    // The placeholder's replacement; false keeps the placeholder as it was.
    bool ReplaceKey(const char* key, int length, std::wstring& text);

    std::wstring RunText(int run, int plane) const;
    std::wstring EffectText(int run, int plane) const;
    std::wstring CorrectionText(int run, int plane) const;
    std::wstring DynamicFactorText(int run, int plane) const;
    std::wstring TrialWeightText(int plane) const;
    std::wstring QualityText(int run, int plane) const;
    std::wstring TotalQualityText(int run) const;
    std::wstring SpeedText() const;

protected:
    bool ProcessTemplate(const std::wstring& templatePath, const std::wstring& reportPath);
    void PutChar(char c);
    void WriteVectorPicture(int plane);
    void WriteText(const std::wstring& text);
    void WriteBytes(const char* bytes, std::size_t count);
    void WriteHex(const std::uint8_t* bytes, std::size_t count);
    void WriteRaw(const std::string& s) { WriteBytes(s.data(), s.size()); }

private:
    std::string out_;       // the report made so far
    bool writing_ = false;  // a report is being made
    k2210::ProjectBalancer* project_ = nullptr;
    std::int32_t lastCompleteRun_ = -1;
    bool quality_ = false;  // the first correction run's section has begun
    char buffer_[256] = {};
    std::int32_t fill_ = 0;
    bool collecting_ = false;
    bool failed_ = false;  // a part could not be made: the report is not whole
};

// A replacement text as RTF: plain ASCII as itself (backslash and braces escaped, a line
// break as \line, a tab as \tab), every other character as \uN (N its UTF-16 code unit,
// signed) followed by a one-character stand-in for readers without Unicode as \'hh: its
// byte of code page 1252, a look-alike, or "?".
std::string rtf_text(const std::wstring& text);

// Writes the report and gives the message box's text: "Balancing Report
// saved" or "Balancing Report not saved".
CString write_balancing_report(const std::wstring& folder, k2210::ProjectBalancer& project);

}  // namespace balancing
