// An installed vorla2 as a menu starts it: the launcher's Exec in its Path, in a terminal, under
// a virtual X server. The click lists the reference installed beside the program, and the
// program ends as its users end it. VORLA2_DESKTOP_ENTRY names the installed launcher.
#include "support/expected_dialogue.h"
#include "support/expected_listing.h"
#include "support/scratch.h"
#include "support/shipped_entries.h"
#include "support/xsession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

const fs::path kShippedReference = VORLA2_SHIPPED_REFERENCE;

// The keys of the [Desktop Entry] group, their values unescaped as string values are.
std::map<std::string, std::string> ReadDesktopEntry(const fs::path& path)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadAll(path));
    std::string line, group;
    while (std::getline(lines, line)) {
        if (line.starts_with("[")) {
            group = line;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (group != "[Desktop Entry]" || equals == std::string::npos)
            continue;
        std::string value;
        for (std::size_t i = equals + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char escaped = line[++i];
                value += escaped == 's' ? ' ' : escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                value += line[i];
            }
        }
        keys[line.substr(0, equals)] = value;
    }
    return keys;
}

// Exec split into arguments as a launcher splits it: blanks apart, double quotes around an
// argument with blanks, a backslash before ", `, $ or \ inside them.
std::vector<std::string> ExecArguments(const std::string& exec)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, started = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            started = true;
        } else if (c == ' ' && !quoted) {
            if (started)
                arguments.push_back(current);
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments.push_back(current);
    return arguments;
}

TEST(Launcher, StartsTheProgramInItsDirectoryAndListsTheShippedReference)
{
    const char* path = std::getenv("VORLA2_DESKTOP_ENTRY");
    ASSERT_NE(path, nullptr) << "VORLA2_DESKTOP_ENTRY names the launcher to try";
    std::map<std::string, std::string> entry = ReadDesktopEntry(path);
    // The questions need a terminal: the menu opens one and runs Exec in it.
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Terminal"], "true");
    const std::vector<std::string> command = ExecArguments(entry["Exec"]);
    ASSERT_EQ(command.size(), 1u) << entry["Exec"];
    const fs::path program = command[0];
    const fs::path directory = entry["Path"];
    ASSERT_TRUE(fs::is_regular_file(program)) << program;
    ASSERT_EQ(ReadAll(directory / "vorla.ref"), ReadAll(kShippedReference)) << directory;
    // How each entry listed for the answers 0, 2, 0, 2 (all of them) ends: its label, then its
    // kind of organic study.
    std::vector<std::string> entries;
    for (const touslesorganes::etudie& e : ListedEntries(ReadEntries(kShippedReference), {0, 2, 0, 2}))
        entries.push_back(e.libelle + "\r\n" + (e.etudeorganique == 1 ? "fonctionnalite" : "interference et liaison") + "\r\n");
    ASSERT_GT(entries.size(), 1u);

    Session session;
    Program vorla2(session, program, directory, Program::Console::Terminal);
    const std::string form = session.WaitForWindow("Form1");
    ASSERT_FALSE(form.empty());
    session.ClickButton1(form);
    ASSERT_TRUE(vorla2.WaitForOutputEnding(kQuestion1));

    // Everything: the first entry, a pause answered, the second.
    vorla2.Write("0\r2\r0\r2\r");
    ASSERT_TRUE(vorla2.WaitForOutputEnding(entries[0])) << vorla2.Output();
    vorla2.Write("s\r");
    ASSERT_TRUE(vorla2.WaitForOutputEnding(entries[1])) << vorla2.Output();

    // Ctrl-D at a pause: the rest of the listing at once, then the box of the end of input.
    vorla2.Write("\x04");
    const std::string tail = entries.back() + kClosing + kQuestion1;
    ASSERT_TRUE(vorla2.WaitForOutputEnding(tail)) << vorla2.Output();
    const std::string box = session.WaitForWindow("vorla2");
    ASSERT_FALSE(box.empty());
    ASSERT_TRUE(session.DismissBox(box));

    session.PressKey(form, "alt+F4");
    EXPECT_EQ(vorla2.Finish().exitCode, 0);
}

}  // namespace
