// The common base of the measurement library's projects, the rule that makes
// a user's text usable as a folder or file name, and the operations on a
// project folder given by parent folder and name, without opening it:
// rename, lock, unlock, lock query and delete. Every project operation
// returns a k2210::Ret (0 success; the key of a code names its text in the
// section "InterfaceError").
#pragma once

#include <cstdint>
#include <string>

#include "core/ret.h"
#include "host/cstring.h"

namespace k2210 {

class Project {
public:
    Project() = default;
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;
    virtual ~Project() = default;

    // Parent folder \ name; the name alone for an empty parent.
    std::wstring ProjectFolder() const;
    const std::wstring& GetParentFolder() const { return parentFolder; }
    const std::wstring& GetName() const { return name; }

    // Each subclass gives them their meaning (see there).
    std::uint8_t state[4] = {0, 0, 0, 0};
    std::wstring parentFolder;  // empty: the project has no place on disk yet
    std::wstring name;
};

// The marker file of a locked project folder.
inline constexpr const wchar_t* kLockFileName = L"lock";

// Replaces each of / \ : * ? " < > | by "_"; nothing else changes.
void sanitize_file_name(CString& text);
void sanitize_file_name(std::wstring& text);

// 0; ItemExists (9) when the new name exists (file or folder); Write (24) when
// the move fails. Nothing changes on an error.
Ret rename_project(const std::wstring& parentFolder, const std::wstring& newName, const std::wstring& oldName);
// 0 after creating the empty "lock"; ProjectLocked (33) when it exists
// already (never overwritten); FileDescriptor (26) when it cannot be made.
Ret lock_project(const std::wstring& parentFolder, const std::wstring& name);
// 0 when there is no lock or it was deleted; Write (24) when it survived.
Ret unlock_project(const std::wstring& parentFolder, const std::wstring& name);
bool is_project_locked(const std::wstring& parentFolder, const std::wstring& name);
// The folder with its whole content.
Ret delete_project(const std::wstring& parentFolder, const std::wstring& name);

}  // namespace k2210
