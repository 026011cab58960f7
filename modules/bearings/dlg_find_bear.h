// DlgFindBear: the find dialog over the bearing database's designations,
// opened by the bearing calculator page and the measuring-point dialog. The
// database is read (once per run of the program) under a busy notice; a
// database that cannot be read shows its error box and leaves the list
// empty. After OK, GetBearing gives the chosen entry as a bearing by type (no
// bearing when the chosen name is not in the database).
#pragma once

#include "core/records/bearing.h"
#include "gui/dialogs/dlg_find.h"

class BearDtbReader;
class BearingDatabase;

class DlgFindBear : public DlgFind {
public:
    // The search starts at the record's designation; the database comes from the holder
    // (the program's when none is given).
    explicit DlgFindBear(const k2210::BearingGeometry& bearing, BearDtbReader* reader = nullptr);

    // After OK: the dialog's record with the chosen entry into `destination`; nothing when
    // no database was taken.
    void GetBearing(k2210::BearingGeometry& destination);

protected:
    void PrepareOpen() override;
    void FillList() override;
    void SelectCurrent() override;

private:
    k2210::BearingGeometry bearing_;
    BearDtbReader* reader_;
    const BearingDatabase* database_ = nullptr;
};

// Runs the search from the record's designation; true after OK, the record then holding
// the chosen entry (unchanged after Escape). The program's database when none is given.
bool run_bearing_search_dialog(k2210::BearingGeometry& bearing, BearDtbReader* reader = nullptr);

// Makes this dialog the measuring-point dialog's bearing search (at start-up; the
// remove form before the windows go).
void install_bearing_search_dialog();
void remove_bearing_search_dialog();
