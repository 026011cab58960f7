// Callback objects: an object and one of its member functions behind a common
// base, handed around as key commands and widget handlers. The binder owns
// them; holders keep plain pointers and drop them before the binder dies.
#pragma once

class Ftion {
public:
    explicit Ftion(bool repeatable_ = false) : repeatable(repeatable_) {}
    virtual ~Ftion() = default;
    // Runs the bound member; the result is of no use to callers.
    virtual void Call() = 0;
    // Runs the bound member and reports success.
    virtual bool CallBool() = 0;

    // When set, a held key runs the command again (every fourth auto-repeat).
    bool repeatable;
};

template <class T>
class FtionVoid : public Ftion {
public:
    using Member = void (T::*)();
    FtionVoid() = default;
    FtionVoid(T* object, Member member, bool repeatable_ = false)
        : Ftion(repeatable_), object_(object), member_(member) {}
    void Set(T* object, Member member, bool repeatable_ = false) {
        object_ = object;
        member_ = member;
        repeatable = repeatable_;
    }
    void Call() override { (object_->*member_)(); }
    bool CallBool() override {
        (object_->*member_)();
        return true;
    }
    T* object() const { return object_; }

private:
    T* object_ = nullptr;
    Member member_ = nullptr;
};

template <class T>
class FtionBool : public Ftion {
public:
    using Member = bool (T::*)();
    FtionBool() = default;
    FtionBool(T* object, Member member, bool repeatable_ = false)
        : Ftion(repeatable_), object_(object), member_(member) {}
    void Set(T* object, Member member, bool repeatable_ = false) {
        object_ = object;
        member_ = member;
        repeatable = repeatable_;
    }
    void Call() override { (object_->*member_)(); }
    bool CallBool() override { return (object_->*member_)(); }
    T* object() const { return object_; }

private:
    T* object_ = nullptr;
    Member member_ = nullptr;
};
