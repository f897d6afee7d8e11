// The form description: "Object.Property = value" lines, stored in the program as a resource
// named after the form (TFORM1 for the main form) and read when the form is created.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace application::win32 {

class FormDescription {
public:
    // Fails (platform::Exception) on a line that is not "name = value".
    static FormDescription Parse(std::string_view text);
    // The resource of that name in the program file; fails when there is none.
    static FormDescription FromResource(const char* name);

    // Fail when the property is missing or, for Number, not an integer.
    const std::string& Text(const std::string& property) const;
    int Number(const std::string& property) const;

    // The same properties with the same values.
    bool operator==(const FormDescription&) const = default;

private:
    std::map<std::string, std::string> m_values;
};

}  // namespace application::win32
