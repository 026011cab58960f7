#include "core/borders/border_curves.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>

#include "core/borders/semicolon_line_reader.h"
#include "core/signal/signal.h"
#include "host/file_io.h"

namespace k2210 {
namespace {

// One field up to the next ";", read as a number followed by anything.
bool read_field(SemicolonLineReader& reader, double& value) {
    std::string field;
    if (!std::getline(reader.Fields(), field, ';')) {
        reader.Fail();
        return false;
    }
    field += ' ';  // a well-formed field then ends before the end of its text
    std::istringstream in(field);
    in.imbue(std::locale::classic());
    in >> value;
    if (!in.good() || reader.Fields().fail()) reader.Fail();
    return reader.Ok();
}

}  // namespace

BorderCurves::BorderCurves(std::vector<std::wstring> files, Signal* packet, double step, std::int32_t count)
    : files_(std::move(files)), packet_(packet), step_(step), count_(std::max(count, 0)) {}

std::wstring BorderCurves::CurrentFile() const { return index_ < files_.size() ? files_[index_] : std::wstring(); }

void BorderCurves::Next() {
    ++index_;
    if (index_ >= files_.size()) index_ = 0;
}

Ret BorderCurves::Load() {
    const Ret code = LoadPath(CurrentFile());
    loaded_ = code == NoError;
    return code;
}

Ret BorderCurves::LoadFile(const std::wstring& path) { return LoadPath(path); }

Ret BorderCurves::LoadPath(const std::wstring& path) {
    if (path.empty()) return FileDescriptor;
    std::ifstream in(host::native_path(path));
    if (!in.is_open()) return FileDescriptor;
    return Parse(in);
}

Ret BorderCurves::Parse(std::istream& input) {
    if (packet_ == nullptr) return BadArg;
    std::vector<double>& lower = packet_->PrepareComponentVector(kLower);
    std::vector<double>& upper = packet_->PrepareComponentVector(kUpper);
    lower.clear();
    upper.clear();
    const std::size_t count = static_cast<std::size_t>(count_);
    double previousLower = -DBL_MAX, previousUpper = DBL_MAX;
    double lastPosition = -1.0;

    SemicolonLineReader reader(input);
    if (!reader.NextLine()) return NoData;
    while (reader.NextLine()) {
        double x = 0.0, low = 0.0, high = 0.0;
        if (!read_field(reader, x) || !read_field(reader, low) || !read_field(reader, high)) {
            errorLine_ = reader.LineCount();
            return CompatibilityError;
        }
        const double position = std::round(std::fabs(x / step_));  // half away from zero
        if (!std::isfinite(position) || position <= lastPosition) {
            errorLine_ = reader.LineCount();
            return CompatibilityError;
        }
        lastPosition = position;
        // A point at or beyond the last value has nothing to bound.
        if (position >= static_cast<double>(count)) continue;
        const auto p = static_cast<std::size_t>(position);
        while (lower.size() < p) {
            lower.push_back(previousLower);
            upper.push_back(previousUpper);
        }
        lower.push_back(low);
        upper.push_back(high);
        previousLower = low;
        previousUpper = high;
    }
    while (lower.size() < count) {
        lower.push_back(-DBL_MAX);
        upper.push_back(DBL_MAX);
    }
    return input.eof() ? NoError : Read;
}

bool BorderCurves::Check(std::vector<bool>& inside) const {
    if (!loaded_ || packet_ == nullptr) return true;
    const std::vector<double>& v = packet_->GetComponent(kValues);
    const std::vector<double>& l = packet_->GetComponent(kLower);
    const std::vector<double>& u = packet_->GetComponent(kUpper);
    const std::size_t n = l.size();
    const std::size_t compared = std::min({n, v.size(), u.size()});
    inside.assign(n, true);
    bool all = true;
    for (std::size_t i = 0; i < compared; ++i) {
        const bool in = !(v[i] < l[i]) && !(v[i] > u[i]);
        inside[i] = in;
        all = all && in;
    }
    return all;
}

}  // namespace k2210
