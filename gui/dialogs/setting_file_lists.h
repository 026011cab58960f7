// The file lists of the settings-menu dialogs beyond list_setting_files
// (dialog_number_helpers.h): the user colour schemes of a folder and the
// program's language files with the index of the language in use.
//
// The colour schemes are the ".col" files, listed without exactly that ending.
#pragma once

#include <vector>

#include "host/cstring.h"

namespace dialog_numbers {

// One name per file ending exactly ".col", that ending taken off and nothing
// else ("Blue.old.col" is "Blue.old"), so that a listed name always finds its
// file again (the theme loads name + ".col"). A missing folder gives none.
void list_colour_schemes(std::vector<CString>& names, const CString& folder);
// The language files of the program's language folder (list_setting_files with
// underscored names left out), the built-in language first when no file has its
// name, and the index of `language` among them (exact match), -1 when it is not there.
int list_languages(std::vector<CString>& names, const CString& language);

}  // namespace dialog_numbers
