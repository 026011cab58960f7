// The reading control of one measurement: the online buttons that allow its
// readings (one reading, all readings until a time) and the count, length
// and averages of the readings of a run.
#pragma once

#include <atomic>
#include <cstdint>

class ReadingControl {
public:
    // The one-reading button: the next begin is allowed.
    void RequestOne() { oneRequested_ = 1; }
    // The all-readings button `button` (0 releases it) pressed until the local time `until`.
    void PressAll(std::uint32_t button, std::uint64_t until) {
        allUntil_ = until;
        allButton_ = button;
    }
    // The all-readings button pressed now; one whose time has passed at
    // `now()` (asked only while one is pressed) is released and reads 0,
    // `timedOut` set.
    template <class Now>
    std::uint32_t ActiveButton(Now now, bool& timedOut) {
        timedOut = false;
        const std::uint32_t button = allButton_;
        if (button != 0 && now() >= allUntil_) {
            allButton_ = 0;
            timedOut = true;
            return 0;
        }
        return button;
    }
    // Whether a reading may begin: the cell is not button-controlled, the
    // one-reading button was pressed, or `activeButton()` (asked only then)
    // is one of the cell's buttons.
    template <class Active>
    bool Allows(Active activeButton) const {
        return controlledByButtons == 0 || oneRequested_ != 0 || (activeButton() & controlledByButtons) != 0;
    }
    // A reading began: the one-reading request is used up.
    void TakeRequest() { oneRequested_ = 0; }

    std::uint32_t controlledByButtons = 0;  // the cell's buttons; 0 none
    std::uint32_t wanted = 1;               // readings of one run
    std::uint32_t done = 0;                 // readings of the run stored
    std::int64_t duration = 0;              // FILETIME units; 0 none
    std::uint32_t averagesWanted = 1;

private:
    std::atomic<std::uint8_t> oneRequested_{0};
    std::atomic<std::uint32_t> allButton_{0};
    std::atomic<std::uint64_t> allUntil_{0};
};
