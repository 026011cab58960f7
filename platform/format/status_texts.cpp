#include "platform/format/status_texts.h"

#include "core/datafile/record_header.h"
#include "platform/localisation/text_sections.h"

namespace {

namespace sb = k2210::status_bits;
constexpr DWORD kOverloadBits = sb::kLevelBits;
constexpr DWORD kIcpBits = sb::kIcpBits;

CString channel_list(const CString& word, const std::vector<BYTE>& channels) {
    CString r = word;
    r += L" ";
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (i) r += L", ";
        r.AppendFormat(L"%d", channels[i] + 1);
    }
    return r;
}

}  // namespace

CString bearing_db_error_text(int code) {
    // The section counts its entries from 1 ("E1" is code 0), the array from 0.
    const auto& t = k2210::bearing_database_error_texts();
    return (code >= 0 && code <= 8) ? t.texts[code] : t.texts[0];
}

void MeasStatusSummary::Add(DWORD flag, BYTE channel) {
    status_ |= flag;
    if (flag & kIcpBits) icp_.push_back(channel);
    if (flag & kOverloadBits) overload_.push_back(channel);
}

CString MeasStatusSummary::Text() const {
    const auto& e = k2210::error_texts();
    if (status_ & sb::kRetriggered) return e.Stream;
    if (status_ & sb::kRetriggeredWithData) return e.EndOfRec;
    if (status_ & kIcpBits) return channel_list(e.Icp, icp_);
    if (status_ & kOverloadBits) return channel_list(e.Overload, overload_);
    const struct {
        DWORD bit;
        const CString* text;
    } rules[] = {{sb::kLowSpeed, &e.LoSpeed},
                 {sb::kHighSpeed, &e.HiSpeed},
                 {sb::kUnstableLineFrequency, &e.UnstableLineFreq},
                 {sb::kUnstableAmplitude, &e.UnstableAmplitude},
                 {sb::kUnstablePhase, &e.UnstablePhase},
                 {sb::kUnstableSpeed, &e.UnstableSpeed},
                 {sb::kLineFrequencyError, &e.LineFreqError}};
    for (const auto& r : rules)
        if (status_ & r.bit) return *r.text;
    return CString();
}
