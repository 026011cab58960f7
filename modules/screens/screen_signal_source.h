// The signal-source panel every screen offers: live, the demo data, the
// generators, the WAV files and the recorder projects that hold records, as
// rows of the second list panel; a choice switches the board table to that
// source and saves it for the next start. Beside it: what a module screen that
// measures the hardware alone uses to give the user's source back when it is
// left, and the shipped demo profiles and generators a fresh data folder gets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Instrument;
class Screen;

// Row ids of the signal-source panel: the board kinds.
inline constexpr std::uint32_t kLiveRow = 0, kRecordRow = 1, kDemoRow = 2, kGeneratorRow = 3, kWavRow = 4;

// Opens the panel (second list panel, control id 5) with the current source selected.
void OpenSignalSourcePanel(Screen& screen);
// Switches every board to the source of a row (its id and text) and saves the choice; a WAV
// file that does not open leaves the boards as they are, a record that does not open makes
// them live.
void SwitchSignalSource(std::uint32_t rowId, const std::wstring& text);

// What every board plays, taken when a module screen switches the boards to their hardware
// inputs and given back when it is left, so that the other modules go on measuring from the
// user's source (and the next start finds it in the settings).
class HeldSignalSources {
public:
    // Remembers the kind and the text of every board, and the record or WAV file played.
    void Take(const Instrument& table);
    bool Held() const { return held_; }
    // Every board plays what it played when taken: the record or WAV file opened again (its
    // preview only with `loadPreview`; one that no longer opens leaves the boards live), the
    // other kinds with their names. Afterwards nothing is held; nothing held: nothing happens.
    void GiveBack(Instrument& table, bool loadPreview = true);

private:
    struct Board {
        std::int32_t type = 0;
        std::wstring name;
        std::int32_t deviceId = -1;
    };
    std::vector<Board> boards_;
    std::wstring record_;  // the recorder's record played, if any
    std::wstring wav_;     // else the WAV file played, if any
    bool held_ = false;
};

// The shipped demo profiles and generator descriptions (the program folder's "demo" and
// "Generator") copied into the data folder's folders of the same names where such a folder is
// missing or holds nothing; a folder with anything in it is left as it is. The files copied.
int provide_shipped_sources();
