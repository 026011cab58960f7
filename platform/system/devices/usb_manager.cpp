#include "platform/system/devices/usb_manager.h"

UsbManager& usb_manager() {
    static UsbManager manager;
    return manager;
}
