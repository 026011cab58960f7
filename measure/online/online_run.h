// The measurement engine's end of initialisation with its online side: the
// online configuration is loaded, and when it asks for it the online
// interface is made, receives one cell per taking-part processor, gets the
// engine's speed sources and value tree, and opens both listeners before
// this returns. Defined with the engine (measure/engine/online_run.cpp): the
// online side never includes the engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/cstring.h"

class MeasEngine;
class OnlineInterface;

// `online` receives the interface (null when online monitoring is off); it
// must outlive the run and be destroyed after the engine stopped measuring.
bool end_initialisation_online(MeasEngine& engine, std::vector<CString>& errors, const std::wstring& projectName,
                               bool dataLogger, std::unique_ptr<OnlineInterface>& online);
