#include "platform/system/devices/usb_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(UsbManager, KeypadLinkIsNeverBusy) {
    UsbManager& m = usb_manager();
    m.OnKeypadKey(1);
    m.OnLinkChange(4);
    m.Command(2, 6);
    m.SetKeypadOption(3);
    m.OnTimer();
    EXPECT_FALSE(m.IsBusy());
    EXPECT_EQ(&m, &usb_manager());
}

}  // namespace
