// The on-screen instrument key panel for hosts without the keypad: nineteen
// keys in three framed panels with five pair labels, driven by one model of
// key layouts (records, commands, pair labels). Every modal run pushes the
// model and starts from an empty layout; popping brings the outer one back.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <vector>

#include "gui/framework/ftion.h"
#include "gui/framework/my_button.h"
#include "gui/framework/soft_key_record.h"
#include "gui/framework/static_display.h"
#include "platform/localisation/alphabet_keys.h"

#include "gui/framework/icon_bitmap.h"

class KeyboardPanelKeys {
public:
    static constexpr int kKeys = 19, kPairs = 5;
    // The virtual key of each index.
    static constexpr std::array<UINT, kKeys> kVirtualKeys = {
        VK_F2,  VK_F3, VK_F4,   VK_F5,    VK_F6,     VK_F7,  VK_F8, VK_F9,   VK_F10, VK_F11,
        VK_ESCAPE, VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN, VK_RETURN, VK_BACK, VK_TAB, VK_HOME};
    using Layout = std::vector<SoftKeyRecord>;
    using KeyTexts = std::vector<k2210::KeyText>;
    using Commands = std::map<UINT, Ftion*>;

    KeyboardPanelKeys();

    void SetKey(int index, const CString* catalogueText, bool enabled, IconBitmap* picture, Ftion* command);
    void SetKeyText(int index, const CString& text, bool enabled, IconBitmap* picture, Ftion* command);
    void DisableKey(int index) { SetKey(index, nullptr, false, nullptr, nullptr); }
    void SetKeyPair(int n, const CString& label, bool enabled1, Ftion* command1, bool enabled2, Ftion* command2);
    void SetKeyPairAlt(int n, const CString& label, bool enabled1, Ftion* command1, bool enabled2, Ftion* command2);
    void SetPairLabel(int n, const CString& text);
    void ClearPairLabel(int n);
    void ClearPairLabels();
    void SetKeyCommand(int index, bool enabled, Ftion* command);
    void SetKeyCommandByCode(UINT virtualKey, bool enabled, Ftion* command);
    void ClearAll();
    void ClearSideKeys();        // keys 0 to 5
    void ClearBottomKeys();      // keys 6 to 9
    void ClearNavigationKeys();  // keys 10 to 18
    void ClearAllCommands();
    // Unbinds the command from every key, in the current model and in every pushed one: its
    // owner calls this as it goes, so that no key runs a command that no longer exists.
    void Forget(const Ftion* command);

    bool IsKeySet(int index) const;
    bool IsKeyEnabled(UINT virtualKey) const;
    static int KeyIndexOf(UINT virtualKey);
    Ftion* GetCommand(int index) const;
    Ftion* GetCommandByCode(UINT virtualKey) const;
    CString GetKeyText(int index) const;

    // True when the key was consumed: a disabled panel key, or a key with a command (run on the
    // press, and for a repeatable command on every fourth auto-repeat).
    bool HandleKey(UINT virtualKey, LPARAM lParam);

    void Reset();
    void SetTextLayouts(const CString& excludedCharacters, bool numeric, bool lowerCase, bool upperCase, bool plain,
                        bool colonSet);
    void SetNumericLayout() { SetTextLayouts(CString(), true, false, false, false, false); }
    void SetCurrentLayout(int i);
    void NextLayout();
    void Refresh();
    void Push();
    void Pop();

    int current_layout() const { return current_; }
    int layout_count() const { return static_cast<int>(layouts_.size()); }
    const SoftKeyRecord& record(int index) const { return layouts_[static_cast<std::size_t>(current_)][static_cast<std::size_t>(index)]; }
    const Commands& commands() const { return commands_[static_cast<std::size_t>(current_)]; }
    const KeyTexts& key_texts() const { return keyTexts_[static_cast<std::size_t>(current_)]; }
    // The key texts of any layout, or null for a layout that does not exist.
    const KeyTexts* key_texts_of(int layout) const {
        return layout >= 0 && layout < static_cast<int>(keyTexts_.size()) ? &keyTexts_[static_cast<std::size_t>(layout)]
                                                                         : nullptr;
    }
    const CString& pair_label(int n) const { return pairLabels_[static_cast<std::size_t>(n)]; }
    std::size_t stack_depth() const { return stack_.size(); }

private:
    struct Snapshot {
        int current;
        std::vector<Layout> layouts;
        std::vector<KeyTexts> keyTexts;
        std::vector<Commands> commands;
        int spare;
        std::array<CString, kPairs> pairLabels;
    };
    SoftKeyRecord& Record(int index) { return layouts_[static_cast<std::size_t>(current_)][static_cast<std::size_t>(index)]; }
    void ApplyKey(int index);
    void ShowLabel(int n);
    void SetCommandEntry(UINT virtualKey, bool enabled, Ftion* command);
    void SetPair(int n, const CString& label, bool enabled1, Ftion* command1, bool enabled2, Ftion* command2,
                 IconBitmap* first, IconBitmap* second);
    void ClearRange(int from, int to);
    static Layout NewLayout();

    int current_ = 0;
    std::vector<Layout> layouts_;
    std::vector<KeyTexts> keyTexts_;
    std::vector<Commands> commands_;
    int spare_ = 0;
    std::array<CString, kPairs> pairLabels_;
    std::deque<Snapshot> stack_;
    int repeatCounter_ = 0;
};

// One framed panel of keys.
class KeyboardPanel : public CWnd {
public:
    // Orientation: 0 side panel (open to the left edge), 1 bottom panel (open to the bottom), 2 the
    // navigation panel (open to the right).
    void SetLayout(const std::vector<int>& positions, int orientation);

protected:
    void OnPaint() override;

private:
    std::vector<int> positions_;
    int orientation_ = 0;
};

KeyboardPanelKeys& keyboard_panel_keys();
// Set once the panel exists: every user of the keys then binds them to the panel.
bool& key_panel_shown();
// 0 on a key's press, n on its n-th repeated run.
int& key_repeat_count();

// The panel's windows: three panels, nineteen keys, five pair labels.
struct KeyboardPanelWindows {
    std::array<KeyboardPanel, 3> panels;
    std::array<CMyButton, KeyboardPanelKeys::kKeys> keys;
    std::array<MyStaticDisplay, KeyboardPanelKeys::kPairs> labels;
    // The key pictures (Escape ... Home) and the pair pictures LU, LD, LL, LR, BU, BD, BL, BR.
    std::array<IconBitmap, 9> keyPictures;
    // The same faces faded, for the keys while disabled.
    std::array<IconBitmap, 9> disabledKeyPictures;
    std::array<IconBitmap, 8> pairPictures;
};
KeyboardPanelWindows& keyboard_panel_windows();

// Builds the three panels on the main window from the window geometry, resets the model and
// sets the key-panel-shown flag.
void create_keyboard_panel();
// Destroys the panel's windows and clears the flag.
void destroy_keyboard_panel();
// The bottom panel's rectangle in the main window.
CRect bottom_panel_rect();
// When the panel is shown: WM_SCREEN_REFRESH sent to the main window (its result), or
// WM_SCREEN_UPDATE posted.
LRESULT notify_keyboard_panel();
void post_screen_update();
