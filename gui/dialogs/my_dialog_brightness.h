// The small box that shows the display brightness in percent and changes it
// with the Up and Down keys, ten percent a step, through the power management.
// Enter, Escape and Home close it.
#pragma once

#include "gui/framework/my_dialog.h"
#include "gui/framework/static_display.h"

class MyDialogBrightness : public MyDialog {
public:
    MyDialogBrightness() = default;

    // The last value shown.
    int GetBrightness() const { return brightness_; }
    const MyStaticDisplay& caption_label() const { return captionLabel_; }
    const MyStaticDisplay& value_label() const { return valueLabel_; }

protected:
    bool OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    void ShowValue();

    int brightness_ = 0;
    MyStaticDisplay captionLabel_, valueLabel_;
};
