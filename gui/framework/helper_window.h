// The legend beside the ISO vibration-severity settings: the four machine
// groups with their descriptions, in the bottom right corner of the work area.
#pragma once

#include <array>

#include "gui/framework/static_display.h"
#include "host/ui/wnd.h"

class HelperWindow : public CWnd {
public:
    ~HelperWindow() override;
    // Measures the texts, creates the box on the main window and its labels.
    void Show();
    // The top of the box's normal place.
    int NormalTop() const { return normalTop_; }

    const MyStaticDisplay& title(int i) const { return titles_[static_cast<std::size_t>(i)]; }
    const MyStaticDisplay& description(int i) const { return descriptions_[static_cast<std::size_t>(i)]; }

protected:
    void OnPaint() override;

private:
    std::array<MyStaticDisplay, 5> titles_, descriptions_;
    int normalTop_ = 0;
};
