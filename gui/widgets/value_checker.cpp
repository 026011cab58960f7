#include "gui/widgets/value_checker.h"

#include <ios>
#include <locale>
#include <sstream>

#include "host/codepage.h"

namespace {

// The stream failure under the platform's own words (this library adds the error code's text).
class StreamFailure : public std::ios_base::failure {
public:
    explicit StreamFailure(const char* text) : std::ios_base::failure(text), text_(text) {}
    const char* what() const noexcept override { return text_; }

private:
    const char* text_;
};

}  // namespace

ValueCheckerException::ValueCheckerException(const CString& message)
    : message_(message), utf8_(host::to_utf8(message.str())) {}

int TextToInt(const CString& text) {
    std::wistringstream in(text.str());
    in.imbue(std::locale::classic());
    int value = 0;
    in >> value;
    if (in.bad()) throw StreamFailure("ios_base::badbit set");
    if (in.fail()) throw StreamFailure("ios_base::failbit set");
    return value;
}

CString IntToText(int value) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return CString(out.str());
}
