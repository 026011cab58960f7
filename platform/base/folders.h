// Folder creation for the utility layer.
#pragma once

#include "host/cstring.h"

// Creates the missing parent folders first, then the folder itself. An
// existing folder is no error when `existing_is_fine` is set; an existing file
// of that name always is (a folder is expected there). Any failure throws
// utils::UtilsErrorWinError with the detail "Error while creating directory
// (<path>)" and the Win32 error code. Both '\\' and '/' separate folders.
void create_folder_tree(const CString& path, bool existing_is_fine);
