#include "application/win32/formdescription.h"

#include "platform/ioerror.h"

#include <windows.h>

#include <charconv>

namespace application::win32 {

namespace {

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

FormDescription FormDescription::Parse(std::string_view text)
{
    FormDescription description;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty())
            continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || Trim(line.substr(0, equals)).empty())
            throw platform::Exception("Description de fiche incorrecte : " + std::string(line));
        description.m_values[std::string(Trim(line.substr(0, equals)))] = std::string(Trim(line.substr(equals + 1)));
    }
    return description;
}

FormDescription FormDescription::FromResource(const char* name)
{
    const HRSRC resource = ::FindResourceA(nullptr, name, MAKEINTRESOURCEA(10)  /* RT_RCDATA */);
    const HGLOBAL loaded = resource != nullptr ? ::LoadResource(nullptr, resource) : nullptr;
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        throw platform::Exception(std::string("Ressource introuvable : ") + name);
    return Parse({static_cast<const char*>(bytes), ::SizeofResource(nullptr, resource)});
}

const std::string& FormDescription::Text(const std::string& property) const
{
    const auto found = m_values.find(property);
    if (found == m_values.end())
        throw platform::Exception("Propriete absente de la description : " + property);
    return found->second;
}

int FormDescription::Number(const std::string& property) const
{
    const std::string& text = Text(property);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        throw platform::Exception("Valeur incorrecte pour " + property + " : " + text);
    return value;
}

}  // namespace application::win32
