// What the module screens' project lists (analyser, balancer, recorder) share:
// the list panel's options, the tag that carries a row's file time, the
// notices mark after a row's name, the characters a project name refuses, the
// leftovers' endings, the question before an operation on the chosen rows and
// the clearing of those rows' projects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ret.h"
#include "gui/framework/list_box.h"
#include "host/cstring.h"
#include "host/time.h"

class MySelectDlg;

// The options of a project list: `title` as its caption, OK and "Main Screen" on Enter and
// Escape, `itemWord` on key 6, checkable rows that a move marks. Whatever the panel had is
// dropped first.
void set_project_list_options(MySelectDlg& panel, const CString& title, const CString& itemWord);

// A row's tag holding a last-write time (what the list's file-time status text reads).
MyListBoxTag file_time_tag(const FILETIME& written);

// "(N)": the first letter of "Notices" in brackets, after a space that keeps it off the
// row's name.
CString notices_mark();

// The characters no project name may hold: they would reach the file system.
const CString& project_name_refused();

// Whether a listed file's name ends in `tail` (lower case), letter case ignored: the
// leftovers of failed saves and conversions are known by their endings.
bool ends_with_nocase(const std::wstring& s, const wchar_t* tail);

// "Delete Rotor?" for one name, "Delete (3 items)?" (`severalFormat` with the count) for
// several; true for Yes.
bool ask_for_items(const CString& verb, const CString& severalFormat, const std::vector<std::wstring>& names);

// Clears each of `names` with `clear` under the "Clearing" note; the first that fails ends
// it, its code's text shown under "Cannot clear item".
void clear_each(const std::vector<std::wstring>& names, const std::function<k2210::Ret(const std::wstring&)>& clear);
