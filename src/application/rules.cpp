#include "application/rules.h"

namespace application {

std::string ApplicationTitle(std::string_view programPath, LowerCasing lowerCase)
{
    // The host's separator, and the backslash of the system the rule was written for.
    const std::size_t separator = programPath.find_last_of("/\\");
    std::string_view name = separator == std::string_view::npos ? programPath : programPath.substr(separator + 1);
    name = name.substr(0, name.find('.'));
    return name.empty() ? std::string() : lowerCase(std::string(name));
}

std::string WithBoxPeriod(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

std::string WithReportPeriod(std::string message)
{
    if (!message.empty() && message.back() != '.')
        message += '.';
    return message;
}

}  // namespace application
