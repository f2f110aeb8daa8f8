// rm4font's drawing module, librm4draw.so, loaded the first time a
// subcommand draws and kept for the rest of the run. It lies in the
// program's private folder, found from where rm4font itself is (the same
// path between the two in the build tree as installed), so that a copy of
// another installation is never taken by mistake.
#pragma once

#include "draw/DrawModule.h"

#include <string>

namespace rm4 {

// Where the module must be for the running program.
std::string DrawModulePath();

// The module's functions. A module that is missing, is no library, lacks
// the entry point or was built from another version of DrawModule.h throws
// a ToolError saying so in one line.
const DrawFunctions& LoadDrawModule();

} // namespace rm4
