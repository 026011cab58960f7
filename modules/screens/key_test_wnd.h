// KeyboardTest: the service window that shows which keys are held down right
// now, to check the instrument keypad and the keyboards. It lists the last
// five held keys (by their panel names while the key panel is in use, else by
// their virtual-key codes) and ends with Escape.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/framework/my_dialog.h"
#include "host/cstring.h"

class KeyboardTest : public MyDialog {
public:
    static constexpr int kKeyFont = 29, kHintFont = 11;
    static constexpr int kShownKeys = 5;

    KeyboardTest() = default;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The held keys in the order they went down (each once).
    const std::vector<std::uint32_t>& held_keys() const { return held_; }
    // What the window shows: the last held keys' names, one a line; empty for none.
    CString HeldText() const;

protected:
    bool OnInitDialog() override;
    void OnPaint() override;

private:
    // Drops every key the system no longer reports as down (a key-up may have gone elsewhere).
    void DropReleased();

    std::vector<std::uint32_t> held_;
};

// "Keyboard Test\nPress a button"
const CString& key_test_hint();
// The names of the on-screen key panel's keys by key index ("F2" ... "HOME").
const CString& key_panel_key_name(int index);
