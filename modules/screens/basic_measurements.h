// The basic measurements: the program-wide list of named, ready-made
// measurement definitions that the screens offer as templates, kept in the
// measurement-template file of the data folder ("QM7template/meas_templates").
// It is loaded once per run; a file that is missing or holds no entry gives
// the built-in list. The user's own templates are written back whole, safely
// replacing the file.
#pragma once

#include "dsp/meas_type_list.h"
#include "host/cstring.h"

// The list (empty until LoadBasicMeasurements ran).
MeasTypeList& basic_measurements();
// Loads the list from the template file the first time it is called in a run (a damaged file is
// reported, its backup tried); an empty result becomes the built-in list.
void LoadBasicMeasurements();
// The next LoadBasicMeasurements reads the file again (tests, and a replaced data folder).
void ForgetBasicMeasurements();
// True when an entry's shown name (a built-in one's catalogue name, else its own) or its stored
// UTF-8 name is `name`; false for an empty list.
bool IsBasicMeasurement(const CString& name);
// Writes the list into the template file, making its folder first; failures are shown.
void save_template_list();
