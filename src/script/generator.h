// The script generator: the installer script of a project, as the build hands it to the builder.
//
// The script is [Options], the empty [PreSetup] and [PostSetup], [Scenario], then the entry
// sections [Group1] (the choices of the choices dialog) and [Group0] (the progress pictures).
#pragma once
#include <string>

#include "kernel/object.h"

struct GenerateResult {
    bool ok;                // false: a file the setup shows is missing
    std::string script;     // the script text when ok
    std::string missing;    // the missing file's full path otherwise
};

// Script of a project store. `batch` is set while every project is built in a row: the setup
// then does not wait for the final OK ("WaitOK=0").
GenerateResult GenerateScript(Object* project, bool batch);

// The value of "Languages=": item 5's names, each with ".ln", English first unless it leads.
std::string LanguageList(const char* names);
// Number of language names in item 5.
unsigned LanguageCount(const char* names);
