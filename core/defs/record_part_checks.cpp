#include "core/defs/record_part_checks.h"

#include <algorithm>
#include <iterator>

#include "core/params/limits.h"

namespace k2210 {

namespace {
bool fail(std::vector<ParamIssue>* issues, std::int32_t kind, std::int32_t code) {
    if (issues != nullptr) issues->emplace_back(kind, code);
    return false;
}
}  // namespace

bool check_record_rate(raw::RecordFormat& part, bool correct, std::vector<ParamIssue>* issues) {
    static constexpr std::uint32_t kRates[] = {32,   64,   128,  256,   512,   1024,  2048,
                                               4096, 8192, 16384, 32768, 65536, 196608};
    if (std::find(std::begin(kRates), std::end(kRates), part.rate) != std::end(kRates)) return true;
    if (correct) {
        part.rate = 65536;
        return true;
    }
    return fail(issues, ParamIssue::kNotAllowed, 104);
}

bool check_trigger_part(raw::RecordSettings& part, bool correct, float maxPretrigger,
                        std::vector<ParamIssue>* issues) {
    const raw::RecordSettings defaults;
    bool ok = true;
    if (!(part.recordLength >= 0.0f)) {
        if (correct) part.recordLength = defaults.recordLength;
        else ok = fail(issues, ParamIssue::kNegative, 110);
    }
    if (part.startOfRecord < 0 || part.startOfRecord >= 3) {
        if (correct) part.startOfRecord = 0;
        else ok = fail(issues, ParamIssue::kNotAllowed, 111);
    }
    if (!(part.pretrigger >= 0.0f)) {
        if (correct) part.pretrigger = defaults.pretrigger;
        else ok = fail(issues, ParamIssue::kNegative, 114);
    }
    if (part.pretrigger > maxPretrigger) {
        if (correct && defaults.pretrigger <= maxPretrigger) {
            part.pretrigger = defaults.pretrigger;
        } else {
            if (issues != nullptr)
                issues->emplace_back(ParamIssue::kMaximumExceeded, 114, make_limit_value<float>(2, maxPretrigger));
            ok = false;
        }
    }
    if (part.startOfRecord == 2) {
        if (part.trigLevel == 0.0f) {
            if (correct) part.trigLevel = defaults.trigLevel;
            else ok = fail(issues, ParamIssue::kRecording, 112);
        }
        if (part.trigChannel >= 4) {
            if (correct) part.trigChannel = defaults.trigChannel;
            else return fail(issues, ParamIssue::kNotAllowed, 113);
        }
    }
    return ok;
}

}  // namespace k2210
