// Builds a generator tree from its JSON description: "type" picks the kind
// (compared byte for byte; anything unknown, empty or missing gives the
// silent GeneratorNul), the kind reads its own members. "from template"
// loads the named file of the templates folder and builds what it
// describes. The caller prepares the result.
#pragma once

#include <json/json.h>

#include "measure/generator/generator.h"

// Never empty. Throws utils::UtilsError only for a template that cannot be
// loaded, or one that leads back to a template already being built.
GeneratorPtr CreateGenerator(const Json::Value& description);
GeneratorPtr CreateGeneratorFromTemplate(const Json::Value& description);
