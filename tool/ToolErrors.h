// Failures the command-line tool reports besides the core's ImageIoError.
#pragma once

#include <stdexcept>
#include <string>

namespace rm4 {

// Joins texts, characters and strings. (Built with += since GCC 12 warns
// wrongly about "literal" + std::string.)
template <class... Parts>
std::string Concat(const Parts&... parts)
{
    std::string text;
    ((text += parts), ...);
    return text;
}

// A fault in the contents of an input file. what() starts with the number
// of the line at fault ("line 3: ...") when there is one.
class FormatError : public std::runtime_error {
public:
    FormatError(int line, const std::string& message);
    explicit FormatError(const std::string& message);
    int line() const noexcept { return line_; }

private:
    int line_ = 0;
};

// A failure tied to a file: what() is "FILE: message", the message being
// the core's fixed text or a FormatError's.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& file, const std::string& message);
};

} // namespace rm4
