// vorla2-table: a reference file as a spreadsheet table (CSV or .xlsx), and back.
#include "table/table.h"

#include "verifier/diagnosis.h"
#include "verifier/wording.h"

#include "platform/inputfile.h"
#include "platform/ioerror.h"
#include "platform/outputfile.h"
#include "platform/stdtext.h"
#include "touslesorganes/reference.h"
#include "version.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// The default file name, the number of fields and the exit codes are spelled out in this text, so
// a change to any of them in the code has to be made here too.
constexpr const char* kUsage =
    "Usage : vorla2-table export [FICHIER] [-o TABLEAU]\n"
    "        vorla2-table import TABLEAU [-o FICHIER]\n"
    "export  écrit le fichier de référence (par défaut « vorla.ref » ; « - » pour l'entrée standard) en\n"
    "        tableau : une ligne d'en-tête aux 13 noms de champs, puis une ligne par entrée. TABLEAU en\n"
    "        .xlsx : un classeur dont chaque cellule est du texte ; autrement, ou sans -o, ou avec -o - :\n"
    "        du CSV en UTF-8 (sur la sortie standard sans -o ou avec -o -).\n"
    "import  lit un classeur .xlsx ou .ods, ou un tableau CSV tel qu'un tableur l'enregistre\n"
    "        (virgule ou point-virgule, guillemets, fins de ligne LF ou CR LF, marque d'ordre des\n"
    "        octets ou non, en UTF-8), et écrit le fichier de référence, 13 lignes par entrée\n"
    "        terminées par CR LF, dans FICHIER (remplacé d'un coup), ou sur la sortie standard (sans -o\n"
    "        ou avec -o -). Une cellule que vorla2 ne lirait pas comme prévu refuse tout :\n"
    "        TABLEAU:LIGNE:COLONNE: erreur : le champ et la raison ; rien n'est écrit. Un nombre que\n"
    "        vorla2 lirait en partie, un caractère de contrôle dans un texte : TABLEAU:LIGNE:COLONNE:\n"
    "        avertissement : ..., comme vorla2-verifier le dirait ; le fichier est écrit.\n"
    "Code de sortie : 0 fait, 2 fichier illisible ou cellules refusées, 3 écriture impossible ou mémoire\n"
    "insuffisante.\n"
    "  -h, --help     cette aide\n"
    "      --version  la version\n";

// Also the exit status for a misused command line.
constexpr int kRefused = 2;
// Also the exit status when memory runs out, or when the help or version text cannot be written.
constexpr int kNotWritten = 3;

// Returns the exit status, so that a caller can report and leave in one statement; as it is not
// zero, ParseFileAndOutput also uses it to tell Run to stop.
int Misused(const std::string& why)
{
    std::fprintf(stderr,
                 "vorla2-table : %s\nUsage : vorla2-table export [FICHIER] [-o TABLEAU] | import TABLEAU [-o FICHIER] ; "
                 "vorla2-table --help en dit plus.\n",
                 why.c_str());
    return kRefused;
}

std::string IoFailure(int code)
{
    return "« " + platform::InOutMessage(code) + " » (code " + std::to_string(code) + ")";
}

// For output paths only: the same "-" given as input means standard input.
std::string Shown(const std::string& path) { return path == "-" ? "la sortie standard" : path; }

// The output's own error wins over `code`, which serves when the failure came from the table
// writer and the output recorded none. Callers that know the output has failed pass 0.
int NotWritten(const std::string& path, const platform::OutputFile& output, int code)
{
    // Indexed by FailedStep(), so the order must stay that of the enumeration's values.
    static const char* const kWhat[] = {"impossible d'y écrire", "impossible de garder son propriétaire et son groupe",
                                        "écriture impossible", "impossible de remplacer le fichier"};
    const int error = output.Error() != 0 ? output.Error() : code;
    std::fprintf(stderr, "vorla2-table : %s : %s : %s ; rien n'est écrit.\n", Shown(path).c_str(),
                 output.Error() != 0 ? kWhat[static_cast<int>(output.FailedStep())] : "écriture impossible",
                 IoFailure(error).c_str());
    return kNotWritten;
}

int Unreadable(const std::string& path, int code)
{
    std::fprintf(stderr, "vorla2-table : %s : illisible : %s\n", path.c_str(), IoFailure(code).c_str());
    return kRefused;
}

// Writing the file read would destroy it before it is read.
int SameFile(const std::string& path)
{
    std::fprintf(stderr, "vorla2-table : %s : c'est le fichier lu lui-même ; rien n'est écrit.\n", Shown(path).c_str());
    return kRefused;
}

// Opens what is read, then what is written (not before: opening a FIFO to write waits for its
// reader), refuses an output that is the input itself, and hands both to `run`. Returns the
// exit status.
template <class Run>
int WithFiles(const std::string& inputPath, const std::string& outputPath, Run run)
{
    // Both files live until `run` has returned, so its early returns still have them open.
    const platform::InputFile input(inputPath);
    if (input.Error() != 0)
        return Unreadable(inputPath, input.Error());
    platform::OutputFile output(outputPath);
    if (output.Error() != 0)
        return NotWritten(outputPath, output, 0);
    // Compares with the open input rather than with its path, so another spelling of the same
    // file's name does not get past.
    if (output.IsTheFileOf(input.Handle()))
        return SameFile(outputPath);
    return run(input, output);
}

int ExportCommand(const std::string& path, const std::string& tablePath)
{
    // The input opened by WithFiles serves here for its checks alone: ExportTable is given the
    // path and reads from that.
    return WithFiles(path, tablePath, [&](const platform::InputFile&, platform::OutputFile& output) {
        const std::unique_ptr<table::RowWriter> writer = table::WriterFor(tablePath, output);
        const table::Export result = table::ExportTable(path, *writer);
        if (result.unreadable)
            return Unreadable(path, *result.unreadable);
        // Finish runs only when every row was written, thanks to the short circuit; a failure of
        // either ends in the same message.
        if (result.writeError != 0 || writer->Finish() != 0)
            return NotWritten(tablePath, output, result.writeError != 0 ? result.writeError : output.Error());
        // Faults in the reference file do not stop the export: the user is told that the round
        // trip will not be exact, and the status is still 0.
        if (result.errors + result.warnings > 0)
            std::fprintf(stderr,
                         "vorla2-table : vorla2-verifier trouve %llu erreur(s) et %llu avertissement(s) dans %s : le tableau "
                         "est écrit, mais l'importer ne redonnera pas ce fichier octet pour octet "
                         "(« vorla2-verifier %s » les détaille).\n",
                         static_cast<unsigned long long>(result.errors), static_cast<unsigned long long>(result.warnings),
                         path.c_str(), path.c_str());
        return 0;
    });
}

// Refusals and warnings, in the table's order, as the checker gives its findings: the first
// kMaxFindingsShown of them, then one line that counts them all.
int ImportCommand(const std::string& tablePath, const std::string& outputPath)
{
    return WithFiles(tablePath, outputPath, [&](const platform::InputFile& input, platform::OutputFile& output) {
        // Goes on counting past the limit, so that the last line can say that some findings were
        // left out.
        std::uint64_t shown = 0;
        const table::Import result = table::ImportTable(input, tablePath, output, [&](const table::CellFinding& found) {
            if (++shown > verifier::kMaxFindingsShown)
                return;
            const std::string level(verifier::LevelWord(found.level));
            // Row 0 stands for the table as a whole and has no line or column to print.
            if (found.row == 0)
                std::fprintf(stderr, "%s: %s : %s\n", tablePath.c_str(), level.c_str(), found.message.c_str());
            else
                std::fprintf(stderr, "%s:%zu:%zu: %s : %s\n", tablePath.c_str(), found.row, found.column, level.c_str(),
                             found.message.c_str());
        });
        // Comes before the counts: after a read error they cover only the part of the table that
        // was read.
        if (result.readError != 0)
            return Unreadable(tablePath, result.readError);
        // What the last line counts: the refusals, the warnings, and whether all were shown.
        std::vector<std::string> counts;
        if (result.refusals > 0)
            counts.push_back(std::to_string(result.refusals) + " cellule(s) refusée(s)");
        if (result.warnings > 0)
            counts.push_back(std::to_string(result.warnings) + " avertissement(s)");
        // There are at most two parts, refusals first, so joining them with one "et" is enough. 3
        // refusals and 2 warnings give "3 cellule(s) refusée(s) et 2 avertissement(s)".
        std::string counted = counts.empty() ? "" : counts.size() == 1 ? counts[0] : counts[0] + " et " + counts[1];
        // The wording follows French gender: feminine while only refused cells are counted,
        // masculine "constats" once warnings are among them.
        if (shown > verifier::kMaxFindingsShown)
            counted += " (" + std::string(result.warnings > 0 ? "seuls les " : "seules les ") +
                       std::to_string(verifier::kMaxFindingsShown) +
                       (result.warnings > 0 ? " premiers constats sont montrés)" : " premières sont montrées)");
        // Leaves before output.Finish(), because the importer may already have written the rows
        // that came before the first refusal.
        if (result.refusals > 0) {
            std::fprintf(stderr, "vorla2-table : %s ; rien n'est écrit.\n", counted.c_str());
            return kRefused;
        }
        // The reference file counts as written only once Finish succeeds, so the message saying so
        // has to come after it.
        if (output.Finish() != 0)
            return NotWritten(outputPath, output, 0);
        if (result.warnings > 0)
            std::fprintf(stderr, "vorla2-table : %s ; le fichier de référence est écrit.\n", counted.c_str());
        return 0;
    });
}

// The one option, -o NAME, after the file read; its value must name something.
int ParseFileAndOutput(const std::vector<std::string>& arguments, const char* command, std::string& path,
                       std::string& outputPath)
{
    // Starts at 1 because arguments[0] is the command itself.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // Takes the value along with the option by moving the index on. If -o is given twice, the
        // last one holds.
        if (arguments[i] == "-o" && i + 1 < arguments.size() && !arguments[i + 1].empty())
            outputPath = arguments[++i];
        else if (arguments[i] == "-o")
            return Misused("-o : quel fichier ? (« -o - » pour la sortie standard)");
        else if (path.empty() && arguments[i].size() > 1 && arguments[i][0] == '-')
            return Misused("option inconnue : " + arguments[i]);
        else if (path.empty())
            path = arguments[i];
        else
            return Misused(std::string(command) + " ne prend qu'un fichier");
    }
    return 0;
}

// Returns the exit status. The help and version options are recognised only as the first argument.
int Run(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return Misused("que faire ? export ou import");
    const std::string& command = arguments[0];
    // The flush is part of the test: fputs may only fill the buffer, and a full disk would then
    // show up only when it is emptied.
    if (command == "--help" || command == "-h")
        return std::fputs(kUsage, stdout) < 0 || std::fflush(stdout) != 0 ? kNotWritten : 0;
    if (command == "--version")
        return std::puts("vorla2-table " VORLA2_VERSION) < 0 || std::fflush(stdout) != 0 ? kNotWritten : 0;
    if (command != "export" && command != "import")
        return Misused("commande inconnue : " + command);
    std::string path, outputPath = platform::kStandardOutputName;
    // A status other than 0 means the misuse has already been reported.
    if (const int misused = ParseFileAndOutput(arguments, command.c_str(), path, outputPath))
        return misused;
    // A table asked for as .ods would be CSV under that name: Calc makes .ods of the .xlsx.
    if (command == "export" && outputPath.size() > 4 && outputPath.ends_with(".ods"))
        return Misused("export n'écrit pas de .ods : -o TABLEAU.xlsx, que Calc enregistre ensuite en .ods");
    // Only export has a default file; import without a table is a misuse.
    if (command == "export")
        return ExportCommand(path.empty() ? touslesorganes::kReferenceName : path, outputPath);
    if (path.empty())
        return Misused("import : quel tableau ?");
    return ImportCommand(path, outputPath);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::StartProgram();
    // Building the argument vector allocates as well, so it belongs inside the try.
    try {
        return Run({argv + 1, argv + argc});
    } catch (const std::bad_alloc&) {
        // Writes a fixed text with fputs, as composing a message the way Misused does would need
        // memory again. Other exceptions are not caught here.
        std::fputs("vorla2-table : mémoire insuffisante ; rien n'est écrit.\n", stderr);
        return kNotWritten;
    }
}
