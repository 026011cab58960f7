// The service actions every screen inherits: the channel settings, the
// screenshot, the list-panel choices, the language switch, the interface
// reload, the channel configuration of the units, the profile deletion and
// the record properties. A first version with minimal defaults: each one
// does nothing yet (and the key handlers report the key as not handled).
#include "modules/screens/screen.h"

void Screen::EditChannelSettings(std::int32_t /*index*/, std::int32_t /*id*/, const CString* /*text*/) {}

void Screen::Screenshot() {}

void Screen::OnFileSelected(std::int32_t /*code*/, std::int32_t /*controlId*/, std::int32_t /*rowId*/,
                            std::int32_t /*rowIndex*/, const CString* /*text*/) {}

void Screen::OnSecondListSelected(std::int32_t /*code*/, std::int32_t /*controlId*/, std::int32_t /*rowId*/,
                                  std::int32_t /*rowIndex*/, const CString* /*text*/) {}

bool Screen::OnSecondListF3Key() { return false; }

bool Screen::OnSecondListRightKey() { return false; }

void Screen::ToggleLanguage() {}

void Screen::ReloadInterface() {}

void Screen::SendChannelsToUnits() {}
