#include "modules/calculator/calculator_pages.h"

#include "modules/calculator/scien_calculator_layer.h"
#include "modules/calculator/std_calculator_layer.h"

// The converters' pages:
#include "modules/calculator/units_layer.h"
#include "modules/calculator/vibrations_layer.h"

// The machine pages:
#include "modules/calculator/bearing_page.h"
#include "modules/calculator/belt_page.h"
#include "modules/calculator/gearbox_page.h"

CalculatorLayer* create_calculator_page(unsigned id) {
    switch (id) {
    case 1: return new StdCalculatorLayer;
    case 2: return new ScienCalculatorLayer;

    // The converters (3, 5):
    case UnitsLayer::kMenuId: return new UnitsLayer;
    case VibrationsLayer::kMenuId: return new VibrationsLayer;

    // The machine pages (6, 7, 8):
    case 6: return new BearingsLayer;
    case 7: return new BeltLayer;
    case 8: return new GearLayer;

    default: return nullptr;  // 4 is not used
    }
}
