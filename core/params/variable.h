// The items of a parameter's choice list. An item either holds one value of
// a type (VariableTemplate<T>) or is the user item, which stands for a value
// the user types. Parameters find their own items by a dynamic cast to
// VariableTemplate<T> of their exact value type.
#pragma once

#include <iterator>
#include <memory>
#include <vector>

#include "host/cstring.h"

namespace k2210 {

class Variable {
public:
    virtual ~Variable() = default;
    virtual bool IsUser() const { return false; }
    // The text in use of "user"; typed items are written by their parameter.
    virtual CString ToText() const;
};

template <class T>
class VariableTemplate : public Variable {
public:
    explicit VariableTemplate(const T& value) : value(value) {}
    T value;
};

class VariableUser : public Variable {
public:
    bool IsUser() const override { return true; }
};

// A user item that also chooses the unit of a typed time: 0 minutes, 1 seconds.
class VariableTimeUnit : public VariableUser {
public:
    explicit VariableTimeUnit(int code) : code_(code) {}
    CString ToText() const override;
    int GetCode() const { return code_; }

private:
    int code_;
};

using VariablePtr = std::shared_ptr<Variable>;
using VariableList = std::vector<VariablePtr>;

// One item per value in range order (a reverse range gives the largest
// first), then the user item when asked.
template <class It>
VariableList MakeChoiceList(It begin, It end, bool withUserItem) {
    using T = typename std::iterator_traits<It>::value_type;
    VariableList list;
    for (It it = begin; it != end; ++it) list.push_back(std::make_shared<VariableTemplate<T>>(static_cast<T>(*it)));
    if (withUserItem) list.push_back(std::make_shared<VariableUser>());
    return list;
}

// Every element of a in order, then those of b, in order, not found in a
// (repeats inside b stay).
template <class T>
std::vector<T> UnionOf(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> result(a);
    for (const T& x : b) {
        bool found = false;
        for (const T& y : a)
            if (y == x) { found = true; break; }
        if (!found) result.push_back(x);
    }
    return result;
}

// More lists fold from the right: UnionOf(a, b, c) = UnionOf(a, UnionOf(b, c)).
template <class T, class... Rest>
std::vector<T> UnionOf(const std::vector<T>& a, const std::vector<T>& b, const Rest&... rest) {
    static_assert(sizeof...(Rest) <= 4, "up to six lists");
    return UnionOf(a, UnionOf(b, rest...));
}

}  // namespace k2210
