// The signal-source panel every screen offers: live, the demo data, the
// generators, the WAV files and the recorder projects that hold records, as
// rows of the second list panel; a choice switches the board table to that
// source and saves it for the next start.
#pragma once

#include <cstdint>
#include <string>

class Screen;

// Row ids of the signal-source panel: the board kinds.
inline constexpr std::uint32_t kLiveRow = 0, kRecordRow = 1, kDemoRow = 2, kGeneratorRow = 3, kWavRow = 4;

// Opens the panel (second list panel, control id 5) with the current source selected.
void OpenSignalSourcePanel(Screen& screen);
// Switches every board to the source of a row (its id and text) and saves the choice; a WAV
// file that does not open leaves the boards as they are, a record that does not open makes
// them live.
void SwitchSignalSource(std::uint32_t rowId, const std::wstring& text);
