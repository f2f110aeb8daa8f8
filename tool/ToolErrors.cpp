#include "tool/ToolErrors.h"

#include "tool/Text.h"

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

FileError::FileError(const std::string& file, const std::string& message, int code)
    : ToolError(Concat(file, ": ", message), code)
{
}

} // namespace rm4
