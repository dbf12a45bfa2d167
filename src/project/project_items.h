// New projects and the upgrade of project stores written by older versions. The items
// themselves (names, types, new-project values, list cells) are the schema, project_schema.h.
#pragma once
#include <cstdint>

#include "kernel/object.h"
#include "project/project_schema.h"

// Fills an empty store with the values of a new project (version 5).
void FillNewProject(Object* store);
// Brings a loaded project store to version 5, step by step from the version in item 27
// (absent: an unversioned project).
void UpgradeProject(Object* store);
