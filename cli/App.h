// The rm4font command line: parses the arguments, runs the subcommand and
// turns every failure into a one-line message and an exit code.
#pragma once

#include <ostream>

namespace rm4 {

int RunRm4Font(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace rm4
