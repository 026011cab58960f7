// The fifteen soft keys around the content area and what they show: a bar
// of up to three pages of fifteen key records. The screen bar belongs to the
// current screen, the dialog bar to the modal dialog that runs; only the
// active one writes to the key windows. Ready-made layouts: the default
// dialog keys, the multi-tap text keypad and the numeric keypad; six hint
// labels between the arrow keys.
#pragma once

#include <array>
#include <memory>

#include "gui/framework/my_button.h"
#include "gui/framework/soft_key_record.h"
#include "gui/framework/static_display.h"
#include "platform/localisation/alphabet_keys.h"

// The fifteen key windows in bar order.
class BtnWindows {
public:
    static constexpr int kCount = 15;
    // The virtual key each index sends.
    static constexpr std::array<UINT, kCount> kKeys = {VK_F10, VK_TAB, VK_ESCAPE, VK_F2, VK_F3,  VK_F5,  VK_F6, VK_F7,
                                                       VK_F8,  VK_F9, VK_RIGHT,  VK_LEFT, VK_RETURN, VK_DOWN, VK_UP};
    BtnWindows() = default;
    ~BtnWindows();
    BtnWindows(const BtnWindows&) = delete;
    BtnWindows& operator=(const BtnWindows&) = delete;

    // Destroys any existing key windows, then makes the fifteen on the theme's soft-key rectangles.
    void Create(CWnd* parent);
    void DestroyAll();
    CMyButton* Button(int index);  // null when out of range or not created
    // The index of a virtual key, -1 for none.
    static int IndexOf(UINT virtualKey);

private:
    std::array<CMyButton, kCount> buttons_;
};

class SoftButtonBar {
public:
    static constexpr int kKeys = BtnWindows::kCount;
    static constexpr int kMaxPages = 3;

    void Init(BtnWindows* windows);
    void ClearPage(int page, int enabled, bool repeatableAll);
    void SetPageCount(int n);
    void SetPageCountEnabled(int n);
    void SetButton(int index, IconBitmap* picture, const CString* catalogueText, bool enabled, int page = 0);
    void SetButtonText(int index, IconBitmap* picture, const CString& text, bool enabled, int page = 0);
    void SetButtonState(int index, bool enabled, int page = 0);
    void SetButtonIcon(int index, IconBitmap* picture, int page = 0);
    void SetButtonLabel(int index, const CString* catalogueText, int page = 0);
    void SetButtonOwnText(int index, const CString& text, int page = 0);
    void SetDefaultButtons(bool leftEnabled, bool rightEnabled, bool upEnabled, bool downEnabled);
    void SetCurrentPage(int n);
    void NextPage();
    void Redraw(bool onlyChanged);
    void Relabel();

    // The keypads.
    void SetTextKeyboard(bool tabEnabled, const CString& excludedCharacters, bool withUpDown, bool upperCasePage);
    void SetNumericKeyboard(bool tabEnabled, bool colonSet);
    void SetupKeyboardPages(bool tabEnabled, bool withUpDown, int pages);
    void LoadKeyTexts(const CString& excludedCharacters);
    void SetNumericKeyTexts(bool colonSet);
    void ApplyKeyTexts();
    void ApplyUpperKeyTexts();

    int page_count() const { return pageCount_; }
    int current_page() const { return currentPage_; }
    int last_page() const { return pageCount_ - 1; }
    BtnWindows* windows() const { return windows_; }
    const SoftKeyRecord& record(int index, int page = 0) const { return records_[page][index]; }
    SoftKeyRecord& record_ref(int index, int page) { return records_[page][index]; }
    const k2210::KeyText* lower_key_texts() const { return keyTexts_.lower; }
    const k2210::KeyText* upper_key_texts() const { return keyTexts_.upper; }
    // Page count, current page, windows and records (not the key texts): what a nested dialog saves.
    void CopyKeysFrom(const SoftButtonBar& other);
    bool SameKeys(const SoftButtonBar& other) const;

private:
    friend class BtnKeyboardSwitcher;
    bool Valid(int index, int page) const { return index >= 0 && index < kKeys && page >= 0 && page < kMaxPages; }
    // Gives the key window the record when this bar is active, the page is current and it differs.
    void RedrawKey(int index, int page, bool onlyChanged = true);
    void ApplyTexts(const k2210::KeyText* texts, int page);

    int pageCount_ = 0;
    BtnWindows* windows_ = nullptr;
    std::array<std::array<SoftKeyRecord, kKeys>, kMaxPages> records_{};
    k2210::KeyTextSets keyTexts_;
    int currentPage_ = 0;
};

// Switches to the dialog bar for a modal run and back; the destructor does not restore.
class BtnKeyboardSwitcher {
public:
    virtual ~BtnKeyboardSwitcher() = default;
    void Activate();
    void Restore();

private:
    bool saved_ = false;
    SoftButtonBar savedBar_;
};

SoftButtonBar& screen_bar();
SoftButtonBar& dialog_bar();
bool& dialog_bar_active();
SoftButtonBar& active_bar();
bool IsActive(const SoftButtonBar& bar);
BtnWindows& btn_windows();
// An empty catalogue text: a label that shows nothing.
const CString& empty_text();

bool IsSoftKeyEnabled(const SoftButtonBar& bar, UINT virtualKey);
bool is_arrow_key(UINT virtualKey);
// Down 0, F2 1, F3 2, F5 3 ... F9 7, Right 8, Left 9; 12 for any other key.
int digit_of_soft_key(UINT virtualKey);
// The key index of each digit of the keypads.
int soft_key_of_digit(int digit);

// The arrow keys of the screen bar's first page show the current arrow images and no text.
void update_arrow_buttons();

// The six hint labels between the arrow keys: 1 the whole gap between Left and Right, 2 and 3 its
// halves; 4 to 6 the same between Up and Down.
std::array<MyStaticDisplay, 6>& arrow_hints();
void create_arrow_hints();
void destroy_arrow_hints();
void set_left_right_hint(const CString& text);
void set_left_right_hints(const CString& leftText, const CString& rightText);
void set_up_down_hint(const CString& text);
void set_up_down_hints(const CString& upText, const CString& downText);
void show_arrow_hints(bool show);
void set_arrow_hint_font(CFont* font);
