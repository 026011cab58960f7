// The keypad link manager. The keypad reaches the program as ordinary key
// presses, so every call returns at once without effect and the link is
// never busy; the calls stay so that their order and arguments are fixed.
#pragma once

#include "host/win_types.h"

class UsbManager {
public:
    void OnKeypadKey(int) {}
    void OnLinkChange(int) {}
    void Command(int, int) {}
    void SetKeypadOption(BYTE) {}
    void SetBacklight(bool) {}
    void OnTimer() {}
    bool IsBusy() const { return false; }
};

UsbManager& usb_manager();
