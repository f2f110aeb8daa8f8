/*
 * Builds the tool's error messages: derived constructors put a line number or file name in front,
 * and ToolError escapes the whole text.
 */
#include "tool/ToolErrors.h"

#include "tool/Text.h"

#include <filesystem>
#include <system_error>

namespace rm4 {

ToolError::ToolError(const std::string& message, int code)
    : std::runtime_error(SafeText(message))
    , code_(code)
{
}

FormatError::FormatError(int line, const std::string& message)
    : ToolError(Concat("line ", std::to_string(line), ": ", message))
    , line_(line)
{
}

FormatError::FormatError(const std::string& message)
    : ToolError(message)
{
}

std::string FileProblem(const std::string& path, const std::string& message)
{
    std::error_code error;
    // With an error_code, a failed lookup returns false instead of throwing, and the given message
    // stands.
    return std::filesystem::is_directory(path, error) ? "is a folder" : message;
}

FileError::FileError(const std::string& file, const std::string& message, int code)
    : ToolError(Concat(file, ": ", FileProblem(file, message)), code)
{
}

} // namespace rm4
