// Failures the command-line tool reports besides the core's ImageIoError.
#pragma once

#include "image/ImageFile.h"

#include <stdexcept>
#include <string>

namespace rm4 {

// Every failure the tool reports as "rm4font: " and its what(). The
// message is kept as SafeText, so that bytes from a file or a name it
// quotes reach the terminal escaped and a NUL among them cuts nothing off.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& message, int code = 0);
    // The errno behind an input/output failure, 0 for any other.
    int code() const noexcept { return code_; }

private:
    int code_ = 0;
};

// A fault in the contents of an input file, or in a text to send. what()
// starts with the number of the line at fault ("line 3: ...") when there
// is one.
class FormatError : public ToolError {
public:
    FormatError(int line, const std::string& message);
    explicit FormatError(const std::string& message);
    int line() const noexcept { return line_; }

private:
    int line_ = 0;
};

// What went wrong with a file, in rm4font's words: "is a folder" when the
// path names one (the core says "Access denied" for it), else the message.
std::string FileProblem(const std::string& path, const std::string& message);

// A failure tied to a file: what() is "FILE: message", the message being
// FileProblem's of the core's fixed text or a FormatError's.
class FileError : public ToolError {
public:
    FileError(const std::string& file, const std::string& message, int code = 0);
};

// Runs an action on a file and turns its ImageIoError or FormatError into a
// FileError that names the file.
template <class Action>
auto WithFileName(const std::string& path, Action action)
{
    try {
        return action();
    } catch (const ImageIoError& error) {
        throw FileError(path, error.what(), error.code());
    } catch (const FormatError& error) {
        throw FileError(path, error.what());
    }
}

} // namespace rm4
