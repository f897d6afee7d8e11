// The rules both window ports share: the application title, and the period that the error box
// and the start-up report each add to a message. No toolkit here.
#pragma once

#include <string>
#include <string_view>

namespace application {

// Lower-cases every character of a name after the first, by the user's language. Each port has
// its own, since the two systems spell a file name in different character sets.
using LowerCasing = std::string (*)(std::string name);

// The title rule: the program file's name without its directory (after the last slash or
// backslash) and without anything from its first period on; the first character kept as it
// is, the others lower-cased.
std::string ApplicationTitle(std::string_view programPath, LowerCasing lowerCase);

// The box's period rule: a period is added when the last character's unsigned code is above
// that of the period, so "Fichier introuvable" gets one and "Fin !" does not.
std::string WithBoxPeriod(std::string message);

// The report's period rule: any last character other than a period gets one.
std::string WithReportPeriod(std::string message);

}  // namespace application
