// The reference file's sharing modes, seen from another process (tests/platform has the open
// failures' Windows error numbers).
#include "platform/iocodes.h"
#include "platform/ioerror.h"
#include "platform/textfile.h"
#include "support/inouterror.h"
#include "support/scratch.h"
#include "touslesorganes/reference.h"
#include "touslesorganes/query.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using namespace platform::iocode;
using testsupport::Entry;
using testsupport::ScratchDirectory;

// Runs the probe that sits beside this test program; its exit code is its error number.
int RunProbe(const std::string& action, const std::filesystem::path& path)
{
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string probe = (std::filesystem::path(self).parent_path() / "vorla2-sharing-probe.exe").string();
    std::string command = "\"" + probe + "\" " + action + " \"" + path.string() + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(probe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return -static_cast<int>(::GetLastError());
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

TEST(SharingModes, HeldReferenceKeepsOtherWritersAndDeletersOut)
{
    ScratchDirectory scratch;
    scratch.WriteReference(Entry(1, 1, 1, "Le cerveau", 1));
    const auto reference = scratch.Path() / "vorla.ref";

    platform::TextFile fichier;
    touslesorganes::OuvrirReference(fichier);
    EXPECT_EQ(RunProbe("write", reference), kSharingViolation);
    EXPECT_EQ(RunProbe("delete", reference), kSharingViolation);
    EXPECT_EQ(RunProbe("read", reference), 0);
    // Nor can it be replaced under us, as an editor saving a new copy would try.
    testsupport::WriteAll(scratch.Path() / "nouveau", Entry(2, 2, 0, "apres", 0));
    EXPECT_FALSE(::MoveFileExA((scratch.Path() / "nouveau").string().c_str(), reference.string().c_str(),
                               MOVEFILE_REPLACE_EXISTING));

    // A second opening by the program while the first is held succeeds.
    platform::TextFile again;
    touslesorganes::OuvrirReference(again);
    EXPECT_EQ(again.ReadInteger(), 1);
    EXPECT_EQ(fichier.ReadInteger(), 1);

    again.Close();
    fichier.Close();
    EXPECT_EQ(platform::InOutResult(), 0);
    // Once released, the same attempts succeed: the refusals above were ours.
    EXPECT_EQ(RunProbe("write", reference), 0);
    EXPECT_EQ(RunProbe("delete", reference), 0);
}

// A failed query releases the reference: its author can save it again at once.
TEST(SharingModes, FailedQueryLetsWritersIn)
{
    ScratchDirectory scratch;
    const auto reference = scratch.Path() / "vorla.ref";
    struct Case {
        const char* name;
        std::string reference;
        std::string input;
        int code;
    };
    const std::string good = Entry(1, 1, 1, "Le cerveau", 1);
    const Case cases[] = {
        {"a bad number in the reference", good + "x\r\n", "", kInvalidNumber},
        {"a word for an answer", good, "mot\r\n", kInvalidNumber},
        {"input ending at a pause", good, "0\r\n2\r\n0\r\n2\r\n", kReadPastEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.WriteReference(c.reference);
        {
            testsupport::StandardFiles files(scratch, c.input);
            testsupport::ExpectInOutError(c.code, [] { touslesorganes::QueryReference(); });
        }
        EXPECT_EQ(RunProbe("write", reference), 0);
        EXPECT_EQ(RunProbe("delete", reference), 0);
    }
}

}  // namespace
