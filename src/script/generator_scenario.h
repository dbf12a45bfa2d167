// The [Scenario] lines of a project (part of the script generator).
#pragma once
#include <string>

#include "kernel/object.h"
#include "script/generator_text.h"

struct ScenarioOutcome {
    bool ok;                // false: a file the setup shows is missing
    bool asksToRun;         // an enabled program to run asks first: [Group1] offers "#runapp#"
    std::string missing;
};

ScenarioOutcome WriteScenario(Object* project, ScriptText& script);
