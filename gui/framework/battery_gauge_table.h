// The fixed part of the battery gauge: its seven pictures with the charge
// each starts at, which picture a charge shows (and shows while blinking),
// where the pictures are, and the gauge's four levels with the two that the
// settings may replace.
#pragma once

#include <array>
#include <string>

struct BatteryPicture {
    const wchar_t* file;
    int level;  // the charge in percent from which the next entry shows; -1 for the last
};

// "10!.bmp" 0, "10.bmp" 7, "25!.bmp" 8, "25.bmp" 20, "50.bmp" 50, "75.bmp" 75, "100.bmp".
const std::array<BatteryPicture, 7>& battery_pictures();

// The entry (1 to 6) a charge in percent selects: the highest whose
// predecessor's level the charge reaches.
int battery_picture_index(int charge);
// The entry drawn: "10.bmp" alternates with "10!.bmp" (entry 0) at each blink.
int battery_picture_drawn(int index, bool blinkPhase);
// The folder of the pictures: "battery" in the program's picture folder, or
// "battery2" for the display layouts above 1.
std::wstring battery_picture_folder(const std::wstring& programBitmaps, int layoutType);

struct BatteryGaugeLevels {
    int green = 30;    // the bar is green above it
    int yellow = 10;   // yellow above it, red below
    int critical = 6;  // at or below it, and not charging, the gauge blinks and warns
    int shutdown = 4;  // the main dialog's power handling reads it

    // The two texts of the settings; an empty text or one that is not a
    // whole number keeps the level as it is.
    void SetFromTexts(const std::wstring& criticalText, const std::wstring& shutdownText);
};
