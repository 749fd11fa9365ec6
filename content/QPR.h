// The built-in project table, generated from content/data/zorvandel.qpr at build time.
#pragma once
#include "engine/ProjectTable.h"

extern const char ProjectStringPool[];
extern const TProjectTriple ProjectTable[];
extern const int ProjectTableCount;
extern const int ProjectSectionIndex[ProjectBlockCount];

// The two constants above as the view the lookup reads.
const TProjectTable& BuiltInProjectTable();
