// rm4font's words for a command line its parser refused: the subcommand
// or option meant when a name is misspelt, and what is missing, with the
// command's shape, when an argument is left out.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace rm4 {

// The message for the parse failure `error` of the command line argv (the
// program's name first), as app declares it; without "rm4font: ".
std::string UsageErrorMessage(CLI::App& app, int argc, const char* const* argv, const CLI::ParseError& error);

} // namespace rm4
