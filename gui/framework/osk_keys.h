// The touch keyboard's keys: what each kind does when pressed, held and
// released, when it lights up, how it fits the keyboard font and draws its
// face. The keyboard (osk_window.h) owns the keys, lays them out and routes
// the finger to them; the keys change its state and post what they type to
// the focused window, as a hardware keyboard would.
#pragma once

#include <cstdint>

#include "gui/framework/text_fitting.h"
#include "host/cstring.h"
#include "host/ui/dc.h"
#include "host/ui/types.h"

class MyOsk2;

class MyOskKey {
public:
    explicit MyOskKey(int w) : width(w) {}
    virtual ~MyOskKey() = default;
    MyOskKey(const MyOskKey&) = delete;
    MyOskKey& operator=(const MyOskKey&) = delete;

    virtual bool IsRowSeparator() const { return false; }
    virtual void OnPress(MyOsk2&) {}
    virtual void OnRelease(MyOsk2&) {}
    virtual void OnHold(MyOsk2&) {}
    virtual bool IsHighlighted(const MyOsk2&) const { return false; }
    // Lowers `index` until the key's label fits its rectangle.
    virtual void FitFont(CDC&, const FontTable&, int&) const {}
    virtual void Draw(CDC&, const MyOsk2&) const {}

    std::int32_t width;  // 100 = one standard key
    RECT rect{};

protected:
    // Face and frame, pressed colour when lit; the label centred on one line.
    void DrawFace(CDC& dc, const MyOsk2& osk, const CString& label) const;
    void Fit(CDC& dc, const FontTable& fonts, int& index, const CString& label) const;
};

class MyOskRowSeparator : public MyOskKey {
public:
    MyOskRowSeparator() : MyOskKey(0) {}
    bool IsRowSeparator() const override { return true; }
};

class MyOskEmptyKey : public MyOskKey {
public:
    explicit MyOskEmptyKey(int w) : MyOskKey(w) {}
    void Draw(CDC& dc, const MyOsk2& osk) const override;
};

// The first character is typed; the rest are offered by a long press.
class MyOskSymbolsKey : public MyOskKey {
public:
    MyOskSymbolsKey(int w, const CString& s) : MyOskKey(w), symbols(s) {}
    void OnPress(MyOsk2& osk) override;
    void OnRelease(MyOsk2& osk) override;
    void OnHold(MyOsk2& osk) override;
    bool IsHighlighted(const MyOsk2& osk) const override;
    void FitFont(CDC& dc, const FontTable& fonts, int& index) const override;
    void Draw(CDC& dc, const MyOsk2& osk) const override;
    // The small digit in the corner: the first decimal digit among the alternatives, or 0.
    wchar_t Hint() const;

    CString symbols;
};

// Posts key-down and key-up of a virtual key; repeats while held unless it is
// an Enter or Escape deferred to the release.
class MyOskCodeKey : public MyOskKey {
public:
    // The Esc key's built-in label, drawn as a cross rather than as text.
    static constexpr const wchar_t* kEscGlyph = L"\u2573";

    MyOskCodeKey(int w, std::uint16_t c, const CString& l) : MyOskKey(w), code(c), label(l) {}
    void OnPress(MyOsk2& osk) override;
    void OnRelease(MyOsk2& osk) override;
    void OnHold(MyOsk2& osk) override;
    bool IsHighlighted(const MyOsk2& osk) const override;
    void FitFont(CDC& dc, const FontTable& fonts, int& index) const override;
    void Draw(CDC& dc, const MyOsk2& osk) const override;
    bool Deferred(const MyOsk2& osk) const;

    std::uint16_t code;
    CString label;
};

class MyOskShiftKey : public MyOskKey {
public:
    explicit MyOskShiftKey(int w) : MyOskKey(w) {}
    void OnPress(MyOsk2& osk) override;
    void OnRelease(MyOsk2& osk) override;
    bool IsHighlighted(const MyOsk2& osk) const override;
    void FitFont(CDC& dc, const FontTable& fonts, int& index) const override;
    void Draw(CDC& dc, const MyOsk2& osk) const override;
};

// The page key: letters and symbols.
class MyOskNumKey : public MyOskKey {
public:
    explicit MyOskNumKey(int w) : MyOskKey(w) {}
    void OnPress(MyOsk2& osk) override;
    void OnRelease(MyOsk2& osk) override;
    bool IsHighlighted(const MyOsk2& osk) const override;
    void FitFont(CDC& dc, const FontTable& fonts, int& index) const override;
    void Draw(CDC& dc, const MyOsk2& osk) const override;
};
