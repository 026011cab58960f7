// UnitsLayer: the units converter page. One value of a quantity is shown in a
// From unit and in up to six To units at once; typing into any field, picking
// a unit or swapping the From unit with a To unit recomputes the others. The
// units chosen for each quantity are remembered in the data folder's file
// "units" (JSON), read when the page is made and written when it goes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/units/unit.h"
#include "gui/framework/ftion.h"
#include "gui/widgets/select_entry.h"
#include "gui/widgets/smart_display.h"
#include "gui/widgets/value_entry.h"
#include "modules/calculator/calculator_layer.h"

class UnitsLayer : public CalculatorLayer {
public:
    static constexpr unsigned kMenuId = 3;
    static constexpr int kToCount = 6;
    static constexpr int kDigits = 8;  // significant digits of every field

    // The units remembered for one quantity.
    struct UnitRecord {
        k2210::Unit from;
        std::vector<k2210::Unit> to;
    };
    using UnitMemory = std::map<std::int32_t, UnitRecord>;

    // The data folder's "units".
    static std::wstring DefaultMemoryPath();
    // The quantities offered, in their order.
    static const k2210::UnitQuantity kQuantities[14];
    // The remembered units before any file is read.
    static UnitMemory DefaultMemory();

    // The defaults, then the memory file (a file that cannot be read is reported, the defaults stay).
    explicit UnitsLayer(std::wstring memoryPath = DefaultMemoryPath());
    // Remembers the current quantity's units and writes the whole memory into the file.
    ~UnitsLayer() override;

    // Applies the quantity of the selector: empties every field, remembers the units of the
    // quantity left, offers the new quantity's units and sets its remembered ones.
    void SelectQuantity();
    // The current quantity's record becomes the From unit and the six To units.
    void StoreCurrent();

    std::int32_t currentQuantity = k2210::QuantityNone;
    smart::Display title;
    smart::SelectEntry<k2210::UnitQuantity> quantity;
    smart::ValueEntry<double> from;
    smart::Display fromLabel;
    smart::ValueEntryWithDisplay<double> to[kToCount];
    smart::Button swap[kToCount];
    std::vector<k2210::Unit> units, unitsWithEmpty;
    UnitMemory memory;
    std::wstring memoryPath;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;

private:
    void ReadMemory();
    void WriteMemory();
    void OnQuantityChosen();
    void OnFromChanged();
    void OnToValue(int k);
    // Exchanges the units of From and To field k (not when k is switched off), then recomputes.
    void OnSwap(int k);
    void CopyFromToAllBut(int skip);

    FtionVoid<UnitsLayer> ftQuantity, ftFromValue, ftFromUnit, ftToUnit;
    Ftion ftToValue[kToCount], ftSwap[kToCount];
};
