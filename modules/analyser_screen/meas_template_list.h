// The program's one list of measurement templates (the "basic" measurements
// the analyser offers under "New Basic"), kept in the template file of the
// work folder. It is read at its first use: a damaged file is reported and its
// ".backup" tried, and the built-in fifteen serve when nothing is read. It is
// written back whole after each change through the files layer's safe
// replace, so a failed write keeps the previous file; the failure is shown.
// User-interface thread only.
#pragma once

#include <cstddef>
#include <string>

#include "core/defs/definition.h"
#include "dsp/meas_type_list.h"
#include "host/cstring.h"

class MeasTemplateList {
public:
    // The file it lives in (empty: the work folder's template file).
    explicit MeasTemplateList(std::wstring path = std::wstring()) : path_(std::move(path)) {}

    std::size_t Count();
    const k2210::MeasTypeEntry& At(std::size_t index);
    // The name the lists show (built-in entries in the interface language).
    CString DisplayName(std::size_t index);
    // Whether an entry is shown or stored (UTF-8) under that name; false for an empty name.
    bool NameExists(const CString& name);
    // Before `index`, appended beyond the end; false when the list could not be saved.
    bool Insert(const k2210::MeasTypeEntry& entry, std::size_t index);
    bool Remove(std::size_t index);
    // The template's definition for the instrument as configured (its frequency unit,
    // in/s on an imperial instrument).
    k2210::DataCellTypeParam MakeDefinition(std::size_t index);
    // Makes the file's folder when needed and replaces the file; false (after showing
    // why) when it could not, the previous file then unchanged.
    bool Save();
    // Read again at the next use (tests, and a replaced work folder).
    void Forget();

private:
    void EnsureLoaded();
    std::wstring Path() const;

    std::wstring path_;
    MeasTypeList list_;
    bool loaded_ = false;
};

// The program's one list.
MeasTemplateList& meas_template_list();

// The screens' names for the same list: reads it unless this run did already.
void LoadBasicMeasurements();
// True when an entry of the list is shown or stored under `name`.
bool IsBasicMeasurement(const CString& name);
// Writes the list into the template file; a failure is shown.
void save_template_list();
