/*
 * Explains a failed parse by reading the raw arguments again and comparing them with what the app
 * declares. The checks run in the order a user would meet the mistakes: options before the
 * subcommand, the subcommand itself, its options, then its missing arguments. The parser's own
 * text is the last resort. Misspelt names go through NearestName for a suggestion, and a missing
 * argument is described by Needed and Shape together. The message is returned, not printed.
 */
#include "cli/UsageErrors.h"

#include "tool/Text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace rm4 {

namespace {

// Edits between two words: insertions, deletions, substitutions and swaps
// of neighbours, each counting one.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // d[i][j] is the distance between the first i letters of a and the first j of b. The extra row
    // and column stand for the empty beginning, which is i deletions or j insertions away.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of neighbours: for "fro" and "for", d[3][3] becomes d[1][1] + 1 = 1, where
            // two substitutions would make it 2. The test on i and j keeps the indexes from going
            // below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The name the user most likely meant: the one a word begins, when only one
// does, or else the one closest to it, when it is close enough not to be a
// guess (two edits at most, and fewer than the word's own letters).
std::optional<std::string> NearestName(std::string_view word, const std::vector<std::string>& names)
{
    std::vector<std::string> begun;
    for (const std::string& name : names) {
        // A word of dashes alone would begin every option with as many dashes, so it must have
        // something after them.
        if (name.starts_with(word) && TrimStart(word, "-").size() > 0)
            begun.push_back(name);
    }
    if (begun.size() == 1)
        return begun.front();
    const std::size_t letters = TrimStart(word, "-").size();
    std::optional<std::string> nearest;
    // An exclusive limit: a word of five letters allows two edits, one of two letters only one.
    // Without the second bound, a short word could be changed entirely into an unrelated name. On
    // a tie the name listed first stays.
    std::size_t best = std::min<std::size_t>(3, letters);
    for (const std::string& name : names) {
        if (const std::size_t distance = EditDistance(word, name); distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

std::string Quoted(std::string_view word) { return Concat("'", SafeText(word), "'"); }

// "a, b and c", or with "or"
std::string Listed(const std::vector<std::string>& names, const std::string& last)
{
    std::string text;
    // The first name is tested for before the last, so a single name gets no joining word.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += Concat(i == 0 ? "" : i + 1 == names.size() ? " " + last + " " : ", ", names[i]);
    return text;
}

std::vector<CLI::App*> Subcommands(CLI::App& app)
{
    // Without a filter CLI11 gives only the subcommands parsed from the command line; one that
    // accepts everything gives all those declared.
    return app.get_subcommands([](const CLI::App*) { return true; });
}

std::vector<std::string> SubcommandNames(CLI::App& app)
{
    std::vector<std::string> names;
    for (const CLI::App* command : Subcommands(app))
        names.push_back(command->get_name());
    return names;
}

std::vector<std::string> OptionNames(CLI::App& command)
{
    std::vector<std::string> names;
    // CLI11 keeps the names without dashes, so they are put back to compare with what was typed. A
    // purely positional argument has neither kind of name and adds nothing.
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
        for (const std::string& name : option->get_snames())
            names.push_back("-" + name);
    }
    return names;
}

// The option name an argument gives: "--fill" of "--fill=$00", "-o" of "-ofile".
std::string OptionNameIn(std::string_view argument)
{
    if (argument.starts_with("--"))
        return std::string(argument.substr(0, argument.find('=')));
    return std::string(argument.substr(0, 2));
}

// The first option of the arguments that the command does not have. The
// argument after an option that takes a value is that value.
std::optional<std::string> UnknownOption(CLI::App& command, const std::vector<std::string_view>& arguments)
{
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        // What follows a bare "--" is positional, even when it begins with a dash.
        if (*argument == "--")
            break;
        // A lone "-" is a value, not an option.
        if (argument->size() < 2 || (*argument)[0] != '-')
            continue;
        const std::string name = OptionNameIn(*argument);
        const CLI::Option* option = command.get_option_no_throw(name);
        if (option == nullptr)
            return name;
        // "--fill=$00" and "-ofile" carry their value, so name differs from the argument and
        // nothing is skipped. For "-o" alone the next argument is passed over, or a value
        // beginning with a dash would be reported as an option. The last test keeps the loop from
        // stepping past the end.
        if (option->get_items_expected_min() > 0 && name == *argument && argument + 1 != arguments.end())
            ++argument;
    }
    return std::nullopt;
}

std::string UnknownOptionMessage(CLI::App& command, const std::string& name, const std::string& where)
{
    const std::string message = Concat("unknown option ", Quoted(name), where.empty() ? "" : " for " + where);
    if (const std::optional<std::string> meant = NearestName(name, OptionNames(command)))
        return Concat(message, "; did you mean ", Quoted(*meant), "?");
    return Concat(message, " (see rm4font ", where.empty() ? "" : where + " ", "--help)");
}

// What a missing argument is, in words, after the name its help shows.
std::string Needed(const std::string& typeName, int count, bool many)
{
    static const std::map<std::string, std::string, std::less<>> Words{{"IMAGE", "an image"},
                                                                       {"IN", "an input file"},
                                                                       {"OUT", "an output file"},
                                                                       {"PNG", "an output file"},
                                                                       {"TEXT", "a text"}};
    // These cases come before the table, which would answer "an image" for any IMAGE. A kind the
    // table lacks is shown by its own name.
    if (typeName == "IMAGE" && many)
        return "at least one image";
    if (typeName == "READ")
        return "two or more reads";
    if (typeName == "IMAGE" && count == 2)
        return "two images";
    const auto word = Words.find(typeName);
    return word != Words.end() ? word->second : typeName;
}

// The command with its required arguments: "rm4font convert IN OUT", or
// "rm4font diff A B" where their kinds are alike.
std::string Shape(CLI::App& command)
{
    std::string shape = "rm4font " + command.get_name();
    const std::vector<CLI::Option*> positionals
        = command.get_options([](const CLI::Option* option) { return option->get_positional(); });
    for (const CLI::Option* option : positionals) {
        // The count includes the option itself, hence more than one. Kinds that repeat would print
        // the same word twice, so the arguments' own names are used.
        const bool alike = std::ranges::count_if(positionals,
                                                 [&](const CLI::Option* other) {
                                                     return other->get_type_name() == option->get_type_name();
                                                 })
            > 1;
        std::string name = alike ? option->get_name() : option->get_type_name();
        // The parameter is unsigned because toupper is undefined for negative values other than
        // EOF.
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::toupper(c); });
        shape += Concat(" ", name, option->get_items_expected_max() > 1 ? "..." : "");
    }
    // Required options follow the positionals, the short name preferred, as in " -o PNG".
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_required() && !option->get_positional()) {
            const std::string name = option->get_snames().empty() ? "--" + option->get_lnames().front()
                                                                  : "-" + option->get_snames().front();
            shape += Concat(" ", name, " ", option->get_type_name());
        }
    }
    return shape;
}

std::optional<std::string> MissingArgumentMessage(CLI::App& command)
{
    const std::vector<CLI::Option*> options = command.get_options();
    const auto missing = std::ranges::find_if(
        options, [](const CLI::Option* option) { return option->get_required() && option->count() == 0; });
    if (missing == options.end())
        return std::nullopt;
    const std::string typeName = (*missing)->get_type_name();
    // Counts the arguments already given too, so a command that takes two images says "two images"
    // even when just one is missing.
    const auto alike = std::ranges::count_if(options, [&](const CLI::Option* option) {
        return option->get_required() && option->get_positional() && option->get_type_name() == typeName;
    });
    return Concat(command.get_name(), " needs ",
                  Needed(typeName, static_cast<int>(alike), (*missing)->get_items_expected_max() > 1), ": ",
                  Shape(command));
}

} // namespace

std::string UsageErrorMessage(CLI::App& app, int argc, const char* const* argv, const CLI::ParseError& error)
{
    // Skips the program's name; with argc 0 the range is empty instead of starting past its end.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    // An empty argument counts as the subcommand word, which also keeps argument[0] from being
    // read on it. It is then reported as unknown.
    const auto word = std::ranges::find_if(
        arguments, [](std::string_view argument) { return argument.empty() || argument[0] != '-'; });
    const std::vector<std::string> subcommands = SubcommandNames(app);
    // Only the arguments before the word are the app's own; those after it are checked against the
    // subcommand.
    if (const std::optional<std::string> unknown = UnknownOption(app, {arguments.begin(), word}))
        return UnknownOptionMessage(app, *unknown, "");
    if (word == arguments.end())
        return Concat("a subcommand is needed: ", Listed(subcommands, "or"), " (see rm4font --help)");
    // Must come before get_subcommand, which throws for a name it does not know.
    if (std::ranges::find(subcommands, *word) == subcommands.end()) {
        const std::string message = Concat("unknown subcommand ", Quoted(*word));
        if (const std::optional<std::string> meant = NearestName(*word, subcommands))
            return Concat(message, "; did you mean ", Quoted(*meant), "?");
        return Concat(message, "; the subcommands are ", Listed(subcommands, "and"));
    }
    CLI::App& command = *app.get_subcommand(std::string(*word));
    const std::string name = command.get_name();
    if (const std::optional<std::string> unknown = UnknownOption(command, {word + 1, arguments.end()}))
        return UnknownOptionMessage(command, *unknown, name);
    // The pointer form of the cast gives null for other errors. When no required argument turns
    // out to be missing, the parser's text below is used.
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        if (const std::optional<std::string> missing = MissingArgumentMessage(command))
            return *missing;
    }
    return Concat(SafeText(error.what()), " (see rm4font ", name, " --help)");
}

} // namespace rm4
