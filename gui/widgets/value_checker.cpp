#include "gui/widgets/value_checker.h"

#include <ios>
#include <locale>
#include <sstream>

#include "host/codepage.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"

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

namespace {

template <class T>
T read_leading(const CString& text) {
    std::wistringstream in(text.str());
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    if (in.bad()) throw StreamFailure("ios_base::badbit set");
    if (in.fail()) throw StreamFailure("ios_base::failbit set");
    return value;
}

CString limit_as_text(double limit) { return format_value(limit, 3, true, true, true, false); }
CString limit_as_text(int limit) { return IntToText(limit); }

}  // namespace

int TextToInt(const CString& text) { return read_leading<int>(text); }
double TextToDouble(const CString& text) { return read_leading<double>(text); }

template <class T>
void ValueCheckerLimit<T>::Reject(const CString& relation) const {
    CString message;
    message.Format(L"%s %s", relation, limitText.IsEmpty() ? limit_as_text(limit) : limitText);
    throw ValueCheckerException(message);
}

template <class T>
void ValueCheckerLowLimitExcl<T>::Check(T value) {
    // Written so that a NaN, which compares false with everything, is refused.
    if (!(value > this->limit)) this->Reject(k2210::messages_texts().MustBeGreater);
}

template <class T>
void ValueCheckerHighLimitExcl<T>::Check(T value) {
    if (!(this->limit > value)) this->Reject(k2210::messages_texts().MustBeLess);
}

template class ValueCheckerLimit<int>;
template class ValueCheckerLimit<double>;
template class ValueCheckerLowLimitExcl<int>;
template class ValueCheckerLowLimitExcl<double>;
template class ValueCheckerHighLimitExcl<double>;

ValueCheckerLowLimitExcl<double>* MakeLowLimitCheckerDouble(double limit, const CString& limitText) {
    return new ValueCheckerLowLimitExcl<double>(limit, limitText);
}

ValueCheckerLowLimitExcl<int>* MakeLowLimitCheckerInt(int limit, const CString& limitText) {
    return new ValueCheckerLowLimitExcl<int>(limit, limitText);
}

CString IntToText(int value) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return CString(out.str());
}
