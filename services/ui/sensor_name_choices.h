// What the sensor dialogs offer for a sensor's "Name" row, and the saving of
// the stored sensors with the error shown to the user.
#pragma once

#include <cstdint>
#include <vector>

#include "core/sensors/sensor.h"
#include "host/cstring.h"

// One choice of the name's list: its caption, its row id (0 a name, 1 "user",
// -2 "Save", -1 "Delete") and the value bytes a pick copies into the row.
struct SensorNameChoice {
    CString caption;
    int id = 0;
    std::vector<std::uint8_t> value;
};

// The empty name, every stored name (in the byte order of the names, the
// value being the name's bytes with the terminating zero), "user"; then,
// when the edited sensor has a name, "Save" unless a stored sensor of that
// name equals it, and "Delete" when one of that name is stored. "Save" and
// "Delete" are written in lower case when the "user" text is.
std::vector<SensorNameChoice> fill_sensor_name_choices(const k2210::SensorView& edited,
                                                       const k2210::SensorList& stored);

// Writes the stored sensors to their file; a failure is shown in a message
// box and the dialog goes on.
void save_sensor_list_reporting(const k2210::SensorList& stored);

// Whether the sensor of that name is linearized: its "<name>.lin" file is in
// the sensors folder. Names come from the keyboard and from data disks, so
// only a plain file name is looked up: not empty, no "." or "..", no path
// separator, drive colon or control character.
bool sensor_name_is_linearized(const char* utf8Name);
