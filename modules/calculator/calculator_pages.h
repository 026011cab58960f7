// The calculator pages by menu id: 1 standard, 2 scientific, 3 units
// converter, 5 vibration converter, 6 bearings, 7 belt drive, 8 gearbox. The
// menu asks here for the page of a chosen cell.
#pragma once

class CalculatorLayer;

// A new page object (its window not yet created) for `id`, owned by the caller; null for an id
// without a page.
CalculatorLayer* create_calculator_page(unsigned id);
