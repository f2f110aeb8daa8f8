#include "tool/ToolErrors.h"

namespace rm4 {

namespace {

std::string LineMessage(int line, const std::string& message)
{
    std::string text = "line ";
    text += std::to_string(line);
    text += ": ";
    text += message;
    return text;
}

std::string FileMessage(const std::string& file, const std::string& message)
{
    std::string text = file;
    text += ": ";
    text += message;
    return text;
}

} // namespace

FormatError::FormatError(int line, const std::string& message)
    : std::runtime_error(LineMessage(line, message))
    , line_(line)
{
}

FormatError::FormatError(const std::string& message)
    : std::runtime_error(message)
{
}

FileError::FileError(const std::string& file, const std::string& message)
    : std::runtime_error(FileMessage(file, message))
{
}

} // namespace rm4
