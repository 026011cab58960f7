// The program's list of measurement templates (the "basic" measurements the
// analyser offers under "New Basic"): read from the template file at its first
// use (the built-in fifteen when the file is missing, damaged or empty) and
// written back whole after each change, through a temporary file renamed over
// the old one. User-interface thread only.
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
    // Whether an entry is shown or stored under that name.
    bool NameExists(const CString& name);
    // Before `index`, appended beyond the end; false when the list could not be saved.
    bool Insert(const k2210::MeasTypeEntry& entry, std::size_t index);
    bool Remove(std::size_t index);
    // The template's definition for the instrument as configured (its frequency unit,
    // in/s on an imperial instrument).
    k2210::DataCellTypeParam MakeDefinition(std::size_t index);
    bool Save();
    // Read again at the next use.
    void Forget() { loaded_ = false; }

private:
    void EnsureLoaded();
    std::wstring Path() const;

    std::wstring path_;
    MeasTypeList list_;
    bool loaded_ = false;
};

// The program's one list.
MeasTemplateList& meas_template_list();
