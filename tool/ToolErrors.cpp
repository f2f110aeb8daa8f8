#include "tool/ToolErrors.h"

#include "tool/Text.h"

namespace rm4 {

ToolError::ToolError(const std::string& message)
    : std::runtime_error(SafeText(message))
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

FileError::FileError(const std::string& file, const std::string& message)
    : ToolError(Concat(file, ": ", message))
{
}

} // namespace rm4
