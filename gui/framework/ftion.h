// Callback objects: an action plus its repeat flag, handed around as key
// commands and widget handlers. The binder owns them; holders keep plain
// `Ftion*` pointers and drop them before the binder dies.
//
// `FtionVoid<T>` and `FtionBool<T>` bind an object and one of its member
// functions; any other callable goes straight into a `Ftion`. An empty one
// (nothing bound, or a null object or member) does nothing and reports
// failure, so a holder never calls through null.
#pragma once

#include <functional>
#include <utility>

class Ftion {
public:
    using Action = std::function<bool()>;

    Ftion() = default;
    explicit Ftion(Action action, bool repeatable_ = false) : repeatable(repeatable_), action_(std::move(action)) {}

    // Runs the action; the result is of no use to callers.
    void Call() { (void)CallBool(); }
    // Runs the action and reports success; false when nothing is bound.
    bool CallBool() { return action_ ? action_() : false; }
    bool IsEmpty() const { return !action_; }

    // When set, a held key runs the command again (every fourth auto-repeat).
    bool repeatable = false;

protected:
    Action action_;
};

// A member function without a result; `CallBool` reports success once it ran.
template <class T>
class FtionVoid : public Ftion {
public:
    using Member = void (T::*)();
    FtionVoid() = default;
    FtionVoid(T* object, Member member, bool repeatable_ = false) { Set(object, member, repeatable_); }
    void Set(T* object, Member member, bool repeatable_ = false) {
        repeatable = repeatable_;
        if (object == nullptr || member == nullptr) {
            action_ = nullptr;
            return;
        }
        action_ = [object, member] {
            (object->*member)();
            return true;
        };
    }
};

// A member function that reports success itself.
template <class T>
class FtionBool : public Ftion {
public:
    using Member = bool (T::*)();
    FtionBool() = default;
    FtionBool(T* object, Member member, bool repeatable_ = false) { Set(object, member, repeatable_); }
    void Set(T* object, Member member, bool repeatable_ = false) {
        repeatable = repeatable_;
        if (object == nullptr || member == nullptr) {
            action_ = nullptr;
            return;
        }
        action_ = [object, member] { return (object->*member)(); };
    }
};
