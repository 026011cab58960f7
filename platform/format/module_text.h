// The fixed vocabularies by which the system names its measurement modules
// (a stable key for settings and files, a localised launcher caption), the
// items of the settings menu and shortcut keys, and the small texts that
// identify a project-tree cell in logs. (The text of a COM error code is
// com_error_text of the platform services.)
#pragma once

#include <string>

#include "core/records/cell_record.h"
#include "host/cstring.h"

// "mainscreen", "analyzer" ... for module ids 0 to 20; empty for other ids.
std::string module_key(int moduleId);
CString module_key_text(int moduleId);
// The launcher caption of a module; an empty text for 20 and unknown ids.
const CString& module_caption(int moduleId);
// The name of a settings-menu or shortcut item type 0 to 31; "???" for others.
CString settings_item_name(int itemType);
// The same with every line feed replaced by a blank.
CString settings_item_name_single_line(int itemType);

// The cell's name decoded from its code page; "???" for null.
void format_codepage_name_into(CString& target, const k2210::CellRecord* cell);
CString format_codepage_name(const k2210::CellRecord* cell);
// "name: <name>, opcname: <display name>"; "???" for null.
CString format_name_opcname(const k2210::CellRecord* cell);
// "id: 12;prnt: 3;lvl: 2"; "???" for null.
void format_node_ids_into(CString& target, const k2210::CellRecord* cell);
CString format_node_ids(const k2210::CellRecord* cell);
// UTF-8 text as user-interface text; "undef" for null or empty.
CString format_utf8_name(const char* text);
