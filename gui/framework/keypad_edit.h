// MyDisplay: the instrument's one-line (or multi-line) edit. Besides normal
// typing it lets the user type letters with the instrument's ten character
// keys as on a phone keypad (multi-tap: pressing a key again steps through its
// letters, holding it steps every half second), reports focus changes to its
// parent (WM_DISPLAY_FOCUS) and reads its text back as a number. The keys come
// from the on-screen key panel or from the soft-button bar, both seen through
// MyDisplay::KeyboardInterface.
#pragma once

#include <cstdint>
#include <memory>

#include "host/ui/controls.h"
#include "platform/localisation/alphabet_keys.h"

class MyDisplay : public CEdit {
public:
    class KeyboardInterface {
    public:
        virtual ~KeyboardInterface() = default;
        virtual void NextSet() = 0;
        virtual int LastSetIndex() const = 0;
        virtual int CurrentSet() const = 0;
        // The ten key entries of a set; null when the set has none.
        virtual const k2210::KeyText* SetTable(int set) const = 0;
        // 0 to 9 for a character key, anything else for the rest.
        virtual int KeyIndex(UINT code) const = 0;
        virtual UINT SwitchKeyCode() const = 0;
        virtual bool IsKeyEnabled(UINT code) const = 0;
        // In this set the keys are not typed as characters.
        virtual bool IsNumberSet(int set) const = 0;
        virtual UINT TranslateKey(int set, UINT code) const = 0;
    };
    static constexpr UINT_PTR kConfirmTimer = 0;  // 1 s after the release: the candidate stands
    static constexpr UINT_PTR kHoldTimer = 1;     // the key is held: the next character

    MyDisplay() = default;
    ~MyDisplay() override;

    BOOL Create(CWnd* parent, CFont* font, COLORREF textColour, CBrush* focusBrush, CBrush* normalBrush,
                DWORD extraStyle, int maxLength, int x, int y, int width, int height, bool multiline,
                bool selectAllOnFocus);

    // The text as a number; the no-value marker (DBL_MAX, FLT_MAX) when none can be read or it
    // is out of range.
    double GetDouble();
    float GetFloat();
    // False when no number, or one out of the int range, was read.
    bool GetInt(int& out);
    void SetText(const CString& text);
    void SelectAll();
    void CaretToEnd();
    void AppendLine(const CString& text);
    void NewLine();
    void ScrollCaret() {}  // the text is kept in view by the painting

    BOOL PreTranslateMessage(MSG* msg) override;

    COLORREF textColour = 0;
    CBrush* focusBrush = nullptr;
    CBrush* normalBrush = nullptr;
    bool modified = false;
    std::int32_t maxLength = 0;
    bool multiline = false;
    bool selectAllOnFocus = false;
    bool clickWhenUnfocused = false;
    CFont* font = nullptr;
    bool keyHeld = false;
    std::int32_t pendingKey = -1;
    std::int32_t tapCount = 0;
    std::unique_ptr<KeyboardInterface> keyboard;

protected:
    void OnTimer(UINT_PTR id) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnPaint() override;

private:
    // A multi-line edit's rows, the caret (a text index, -1 for none) on its own.
    void PaintLines(CDC& dc, const CString& text, const CRect& area, int caret);
    void TypeKey(int index, int set);
    void ConfirmCandidate();
    void ResetPending();
};

// The two sources of the character keys.
class KeyboardInterfaceNew : public MyDisplay::KeyboardInterface {
public:
    void NextSet() override;
    int LastSetIndex() const override;
    int CurrentSet() const override;
    const k2210::KeyText* SetTable(int set) const override;
    int KeyIndex(UINT code) const override;
    UINT SwitchKeyCode() const override;
    bool IsKeyEnabled(UINT code) const override;
    bool IsNumberSet(int set) const override;
    UINT TranslateKey(int set, UINT code) const override;
};

class KeyboardInterfaceOld : public MyDisplay::KeyboardInterface {
public:
    void NextSet() override;
    int LastSetIndex() const override;
    int CurrentSet() const override;
    const k2210::KeyText* SetTable(int set) const override;
    int KeyIndex(UINT code) const override;
    UINT SwitchKeyCode() const override;
    bool IsKeyEnabled(UINT code) const override;
    bool IsNumberSet(int set) const override;
    UINT TranslateKey(int set, UINT code) const override;
};
