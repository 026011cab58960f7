// The screens that settings items run over the current one while their
// modules live in folders above this one: the program hands their makers over
// when its main dialog starts.
#pragma once

#include <functional>
#include <memory>

class Screen;

using MenuScreenMaker = std::function<std::unique_ptr<Screen>()>;
// The stethoscope screen of the stethoscope item; empty (the item does nothing) until the
// program sets it.
MenuScreenMaker& stethoscope_screen_maker();
