// The checkers that decide whether a typed number is taken: each refuses a
// value by throwing ValueCheckerException with the reason, and a compound runs
// the checkers it owns in order. Also the integer text conversions the number
// entries read and show their int values with.
//
// The exclusive limits say "must be greater than" / "must be less than" with the
// limit's text or number. The entries' texts are read as a wide stream reads them.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/cstring.h"

// A refused value: the message says why ("must be greater than 0").
class ValueCheckerException : public std::exception {
public:
    explicit ValueCheckerException(const CString& message);
    const CString& GetMessage() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    CString message_;
    std::string utf8_;
};

template <class T>
class ValueChecker {
public:
    virtual ~ValueChecker() = default;
    // Returns when the value is accepted; throws ValueCheckerException when it is refused.
    virtual void Check(T value) = 0;
};

// Every owned checker in the order they were added; the first refusal ends the check.
template <class T>
class ValueCheckerCompound : public ValueChecker<T> {
public:
    ValueCheckerCompound() = default;
    ValueCheckerCompound(const ValueCheckerCompound&) = delete;
    ValueCheckerCompound& operator=(const ValueCheckerCompound&) = delete;

    // Takes the checker over; null is ignored.
    void Add(ValueChecker<T>* checker) {
        if (checker) checkers_.emplace_back(checker);
    }
    void Add(std::unique_ptr<ValueChecker<T>> checker) {
        if (checker) checkers_.push_back(std::move(checker));
    }
    void Clear() { checkers_.clear(); }
    bool IsEmpty() const { return checkers_.empty(); }
    int GetCount() const { return static_cast<int>(checkers_.size()); }

    void Check(T value) override {
        for (const auto& c : checkers_) c->Check(value);
    }

private:
    std::vector<std::unique_ptr<ValueChecker<T>>> checkers_;
};

// A checker against one limit; it owns the refusal message: the relation, a blank and the
// limit text (the limit itself as a number when the text is empty: 3 significant digits for a
// double, the decimal text for an int).
template <class T>
class ValueCheckerLimit : public ValueChecker<T> {
public:
    ValueCheckerLimit(T limitValue, const CString& text) : limit(limitValue), limitText(text) {}

    T limit;
    CString limitText;

protected:
    [[noreturn]] void Reject(const CString& relation) const;
};

// Accepts a value strictly greater than the limit ("must be greater than"); a NaN is refused.
template <class T>
class ValueCheckerLowLimitExcl : public ValueCheckerLimit<T> {
public:
    using ValueCheckerLimit<T>::ValueCheckerLimit;
    void Check(T value) override;
};

// Accepts a value strictly less than the limit ("must be less than"); a NaN is refused.
template <class T>
class ValueCheckerHighLimitExcl : public ValueCheckerLimit<T> {
public:
    using ValueCheckerLimit<T>::ValueCheckerLimit;
    void Check(T value) override;
};

extern template class ValueCheckerLimit<int>;
extern template class ValueCheckerLimit<double>;
extern template class ValueCheckerLowLimitExcl<int>;
extern template class ValueCheckerLowLimitExcl<double>;
extern template class ValueCheckerHighLimitExcl<double>;

// New low-limit checkers for a page to add to an entry's compound (which then owns them).
ValueCheckerLowLimitExcl<double>* MakeLowLimitCheckerDouble(double limit, const CString& limitText);
ValueCheckerLowLimitExcl<int>* MakeLowLimitCheckerInt(int limit, const CString& limitText);

// The leading integer of the text, as a wide input stream reads it: leading blanks skipped,
// reading stops where the number cannot go on, the rest is ignored ("12ab" gives 12). No number
// (empty text, a letter first, out of the int range) throws std::ios_base::failure.
int TextToInt(const CString& text);
// The leading number of the text under the same rules ("2.5 mm" gives 2.5, "1e3" 1000); no
// number throws std::ios_base::failure.
double TextToDouble(const CString& text);
// The decimal text of the value ("-42").
CString IntToText(int value);
