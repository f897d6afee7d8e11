// vorla2-table's output and input as a hostile tester attacks them, one case each: what it
// writes to (links, owners, FIFOs, the input itself), limits and signals, and the CSV corner
// cases. Each case failed before its mend.
#include "tabletool.h"

#include "support/process.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace {

using tabletest::kHeader;
using tabletest::Table;
using testsupport::Entry;
using testsupport::FilesIn;
using testsupport::ProcessResult;
using testsupport::ReadAll;
using testsupport::ScratchDirectory;
using testsupport::WriteAll;

const std::string kRow = "1,2,1,Le cœur,t5,t6,0,7,t9,t10,t11,t12,t13";
const std::string kTable = kHeader + "\r\n" + kRow + "\r\n";
const std::string kReference = Entry(1, 2, 1, "Le cœur", 0, 7);

// A table of `rows` entries, each a different one.
std::string BigTable(int rows)
{
    std::string table = kHeader + "\r\n";
    for (int i = 0; i < rows; ++i)
        table += "1,2,1,Libellé " + std::to_string(i) + ",t5,t6,0,7,t9,t10,t11,t12,t13\r\n";
    return table;
}

// The tool under a shell limit ("ulimit -f 4"), run in `directory`.
ProcessResult Limited(const std::filesystem::path& directory, const std::string& limit, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"sh", "-c", limit + " && exec \"$0\" \"$@\"", VORLA2_TABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return tabletest::RunProgram(command, directory);
}

struct Fault {
    const char* name;
    std::function<void(const ScratchDirectory&)> check;
};

const Fault kFaults[] = {
    {"a link is written through to its target, and stays a link",
     [](const ScratchDirectory& s) {
         std::filesystem::create_directory(s.Path() / "partage");
         WriteAll(s.Path() / "partage" / "vorla.ref", "ancien\r\n");
         std::filesystem::create_symlink("partage/vorla.ref", s.Path() / "lien.ref");
         EXPECT_EQ(Table(s.Path(), {"import", "t.csv", "-o", "lien.ref"}).exitCode, 0);
         EXPECT_TRUE(std::filesystem::is_symlink(s.Path() / "lien.ref"));
         EXPECT_EQ(ReadAll(s.Path() / "partage" / "vorla.ref"), kReference);
         EXPECT_EQ(FilesIn(s.Path() / "partage"), 1u);
     }},
    {"the owner, group and mode are kept",
     [](const ScratchDirectory& s) {
         if (::geteuid() != 0)
             GTEST_SKIP() << "needs root to give the file to another owner";
         WriteAll(s.Path() / "vorla.ref", "ancien\r\n");
         ASSERT_EQ(::chown((s.Path() / "vorla.ref").c_str(), 65534, 65534), 0);
         ASSERT_EQ(::chmod((s.Path() / "vorla.ref").c_str(), 0600), 0);
         EXPECT_EQ(Table(s.Path(), {"import", "t.csv", "-o", "vorla.ref"}).exitCode, 0);
         struct stat status {};
         ASSERT_EQ(::stat((s.Path() / "vorla.ref").c_str(), &status), 0);
         EXPECT_EQ(status.st_uid, 65534u);
         EXPECT_EQ(status.st_gid, 65534u);
         EXPECT_EQ(status.st_mode & 07777, 0600u);
         EXPECT_EQ(ReadAll(s.Path() / "vorla.ref"), kReference);
     }},
    {"an owner that cannot be kept is told, and the file left as it was",
     [](const ScratchDirectory& s) {
         if (::geteuid() != 0)
             GTEST_SKIP() << "needs root to run the tool as another user";
         // Root's file, writable by all, in a folder all can write: nobody could replace it,
         // and the file would become nobody's.
         ASSERT_EQ(::chmod(s.Path().c_str(), 0777), 0);
         ASSERT_EQ(::chmod((s.Path() / "t.csv").c_str(), 0644), 0);
         WriteAll(s.Path() / "vorla.ref", "ancien\r\n");
         ASSERT_EQ(::chmod((s.Path() / "vorla.ref").c_str(), 0666), 0);
         const ProcessResult r = tabletest::RunProgram(
             {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", VORLA2_TABLE, "import", "t.csv", "-o", "vorla.ref"},
             s.Path());
         EXPECT_EQ(r.exitCode, 3) << r.errors;
         EXPECT_NE(r.errors.find("vorla.ref : impossible de garder son propriétaire et son groupe"), std::string::npos)
             << r.errors;
         struct stat status {};
         ASSERT_EQ(::stat((s.Path() / "vorla.ref").c_str(), &status), 0);
         EXPECT_EQ(status.st_uid, 0u);
         EXPECT_EQ(ReadAll(s.Path() / "vorla.ref"), "ancien\r\n");
         EXPECT_EQ(FilesIn(s.Path()), 2u);
     }},
    {"a FIFO is written into, never replaced",
     [](const ScratchDirectory& s) {
         const std::filesystem::path fifo = s.Path() / "tube";
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         std::string received;
         std::thread reader([&] { received = ReadAll(fifo); });
         const ProcessResult r = Table(s.Path(), {"import", "t.csv", "-o", "tube"});
         reader.join();
         EXPECT_EQ(r.exitCode, 0) << r.errors;
         EXPECT_EQ(received, kReference);
         EXPECT_TRUE(std::filesystem::is_fifo(fifo));
     }},
    {"a link to /dev/stdout writes to standard output, and stays a link",
     [](const ScratchDirectory& s) {
         std::filesystem::create_symlink("/dev/stdout", s.Path() / "sortie");
         const ProcessResult r = Table(s.Path(), {"import", "t.csv", "-o", "sortie"});
         EXPECT_EQ(r.exitCode, 0) << r.errors;
         EXPECT_EQ(r.output, kReference);
         EXPECT_TRUE(std::filesystem::is_symlink(s.Path() / "sortie"));
     }},
    {"standard output is written with no temporary folder to stage it in",
     [](const ScratchDirectory& s) {
         const ProcessResult r = Limited(s.Path(), "export TMPDIR=\"$PWD/aucun\"", {"import", "t.csv"});
         EXPECT_EQ(r.exitCode, 0) << r.errors;
         EXPECT_EQ(r.output, kReference);
         EXPECT_EQ(r.errors, "");
     }},
    {"an output that is the input itself is refused, and the input kept",
     [](const ScratchDirectory& s) {
         const ProcessResult imported = Table(s.Path(), {"import", "t.csv", "-o", "t.csv"});
         EXPECT_EQ(imported.exitCode, 2);
         EXPECT_EQ(imported.errors, "vorla2-table : t.csv : c'est le fichier lu lui-même ; rien n'est écrit.\n");
         EXPECT_EQ(ReadAll(s.Path() / "t.csv"), kTable);
         WriteAll(s.Path() / "vorla.ref", kReference);
         EXPECT_EQ(Table(s.Path(), {"export", "vorla.ref", "-o", "vorla.ref"}).exitCode, 2);
         const ProcessResult appended = tabletest::RunProgram({"sh", "-c", "exec \"$0\" export vorla.ref >> vorla.ref", VORLA2_TABLE}, s.Path());
         EXPECT_EQ(appended.exitCode, 2);
         EXPECT_EQ(ReadAll(s.Path() / "vorla.ref"), kReference);
     }},
    {"a size limit is a write error with status 3, and nothing is left beside",
     [](const ScratchDirectory& s) {
         WriteAll(s.Path() / "grand.csv", BigTable(20000));
         const ProcessResult r = Limited(s.Path(), "ulimit -f 64", {"import", "grand.csv", "-o", "vorla.ref"});
         EXPECT_EQ(r.signal, 0);
         EXPECT_EQ(r.exitCode, 3) << r.errors;
         EXPECT_NE(r.errors.find("vorla.ref : écriture impossible"), std::string::npos) << r.errors;
         EXPECT_FALSE(std::filesystem::exists(s.Path() / "vorla.ref"));
         EXPECT_EQ(FilesIn(s.Path()), 2u);
     }},
    {"SIGTERM while writing leaves nothing beside",
     [](const ScratchDirectory& s) {
         const std::filesystem::path fifo = s.Path() / "entree.csv";
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         testsupport::ProcessOptions options;
         options.command = {VORLA2_TABLE, "import", "entree.csv", "-o", "vorla.ref"};
         options.directory = s.Path();
         options.input = testsupport::ProcessOptions::Input::Null;
         testsupport::Process process(options);
         std::ofstream feed(fifo, std::ios::binary);
         feed << BigTable(5000) << std::flush;
         EXPECT_TRUE(testsupport::WaitFor([&] { return FilesIn(s.Path()) == 3; }));  // t.csv, the FIFO, the temporary
         ::kill(process.Pid(), SIGTERM);
         const ProcessResult r = process.Finish();
         EXPECT_EQ(r.signal, SIGTERM);
         EXPECT_EQ(FilesIn(s.Path()), 2u);
     }},
    {"-o '' is refused, -o - is standard output",
     [](const ScratchDirectory& s) {
         const ProcessResult empty = Table(s.Path(), {"import", "t.csv", "-o", ""});
         EXPECT_EQ(empty.exitCode, 2);
         EXPECT_EQ(empty.output, "");
         EXPECT_NE(empty.errors.find("-o : quel fichier ?"), std::string::npos) << empty.errors;
         const ProcessResult dash = Table(s.Path(), {"import", "t.csv", "-o", "-"});
         EXPECT_EQ(dash.exitCode, 0);
         EXPECT_EQ(dash.output, kReference);
         EXPECT_EQ(FilesIn(s.Path()), 1u);
     }},
    {"a blank row before a semicolon header",
     [](const ScratchDirectory& s) {
         std::string table = "\r\n\r\n" + kTable;
         for (char& c : table)
             c = c == ',' ? ';' : c;
         WriteAll(s.Path() / "t.csv", table);
         const ProcessResult r = Table(s.Path(), {"import", "t.csv"});
         EXPECT_EQ(r.exitCode, 0) << r.errors;
         EXPECT_EQ(r.output, kReference);
     }},
    {"a header-only table is refused, nothing written",
     [](const ScratchDirectory& s) {
         WriteAll(s.Path() / "t.csv", kHeader + "\r\n");
         WriteAll(s.Path() / "vorla.ref", kReference);
         const ProcessResult r = Table(s.Path(), {"import", "t.csv", "-o", "vorla.ref"});
         EXPECT_EQ(r.exitCode, 2);
         EXPECT_TRUE(r.errors.starts_with("t.csv: erreur : le tableau n'a que l'en-tête, aucune entrée")) << r.errors;
         EXPECT_EQ(ReadAll(s.Path() / "vorla.ref"), kReference);
     }},
    {"refusals are capped as the checker's findings are",
     [](const ScratchDirectory& s) {
         std::string table = kHeader + "\r\n";
         for (int i = 0; i < 20000; ++i)
             table += "x" + kRow.substr(1) + "\r\n";
         WriteAll(s.Path() / "t.csv", table);
         const ProcessResult r = Table(s.Path(), {"import", "t.csv"});
         EXPECT_EQ(r.exitCode, 2);
         EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 10001);
         EXPECT_NE(r.errors.find("20000 cellule(s) refusée(s) (seules les 10000 premières sont montrées)"), std::string::npos);
     }},
    {"out of memory is told in French with status 3",
     [](const ScratchDirectory& s) {
#if defined(__SANITIZE_ADDRESS__)
         GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
         WriteAll(s.Path() / "grand.csv", kHeader + "\r\n1,2,1," + std::string(300'000'000, 'a') + ",t5,t6,0,7,t9,t10,t11,t12,t13\r\n");
         const ProcessResult r = Limited(s.Path(), "ulimit -v 200000", {"import", "grand.csv", "-o", "vorla.ref"});
         EXPECT_EQ(r.exitCode, 3);
         EXPECT_EQ(r.errors, "vorla2-table : mémoire insuffisante ; rien n'est écrit.\n");
         EXPECT_FALSE(std::filesystem::exists(s.Path() / "vorla.ref"));
     }},
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class TableFaults : public testing::TestWithParam<Fault> {};

TEST_P(TableFaults, AreMended)
{
    ScratchDirectory scratch;
    WriteAll(scratch.Path() / "t.csv", kTable);
    GetParam().check(scratch);
}

INSTANTIATE_TEST_SUITE_P(Table, TableFaults, testing::ValuesIn(kFaults), [](const testing::TestParamInfo<Fault>& info) {
    return "Case" + std::to_string(info.index);
});

}  // namespace
