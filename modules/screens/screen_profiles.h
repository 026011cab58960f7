// The profiles panel and the notes editors every screen offers: the second
// list panel of the profiles (filled from the profiles folder, saving the
// settings under a new profile, deleting one), the plain-text notes file
// (the user notes of the template folder) and the JSON notes of a record,
// and the small naming helpers the module screens share.
#pragma once

#include <cstdint>
#include <string>

#include "host/cstring.h"

class Screen;

// Control ids of the second list panels these services open.
inline constexpr std::int32_t kSignalSourcePanel = 5, kProfilesPanel = 6;
// Row ids of the profiles panel.
inline constexpr std::uint32_t kSaveProfileRow = 1, kSaveProfileAsRow = 2, kFactoryRow = 3, kProfileRow = 4;

// Opens the profiles panel (second list panel, control id 6) filled and laid out.
void OpenProfilesPanel(Screen& screen);
// Refills the screen's open second list panel with the profiles and selects the current one
// (else "Factory").
void FillProfileList(Screen& screen);
// Asks a new profile name and saves the settings under it; the name, empty when nothing was
// saved.
std::wstring SaveProfileAs();
// "Delete <name>?"; on Yes the current profile is forgotten (its values stay) when it is the one,
// and its file is deleted. True when asked and confirmed.
bool DeleteProfile(const std::wstring& name);

// The user notes file "user_notices.txt" of the template folder, made when missing.
void EditUserNotes();
// The plain text of a notes file in the notices editor: OK writes it (an empty text deletes the
// file). False when the path is empty or the text could not be saved.
bool EditTextNotes(const std::wstring& path, const CString& title);
// The JSON notes of record `recordId` of a folder ("notices/Notices_%05d.txt" in it) in the notes
// list; `changed` tells whether the file was written or deleted. False after a failure shown.
bool EditRecordNotes(const std::wstring& recordFolder, std::uint32_t recordId, const CString& title, bool& changed,
                     std::uint32_t first, std::uint32_t second);
// The same for a given notes folder (may be empty: none made) and file.
bool EditNotesFile(const std::wstring& recordFolder, const std::wstring& notesFolder, const std::wstring& notesFile,
                   const CString& title, bool& changed, std::uint32_t first, std::uint32_t second);

// The first "<prefix>NN" (two digits from 01, more past 99) that does not exist in the folder.
void make_unique_name(std::wstring& out, const std::wstring& folder, const std::wstring& prefix);
