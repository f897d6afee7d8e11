// vorla2-table: a reference file as a spreadsheet table (CSV), and back.
#include "table/table.h"

#include "platform/inputfile.h"
#include "platform/ioerror.h"
#include "platform/stdtext.h"
#include "touslesorganes/reference.h"
#include "platform/os.h"
#include "version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage : vorla2-table export [FICHIER]\n"
    "        vorla2-table import TABLEAU.csv [-o FICHIER]\n"
    "export  écrit sur la sortie standard le fichier de référence (par défaut « vorla.ref » ; « - » pour\n"
    "        l'entrée standard) en tableau CSV : UTF-8, une ligne d'en-tête aux 13 noms de champs, puis\n"
    "        une ligne par entrée.\n"
    "import  lit un tableau CSV tel qu'un tableur l'enregistre (virgule ou point-virgule, guillemets,\n"
    "        fins de ligne LF ou CR LF, marque d'ordre des octets ou non) et écrit le fichier de\n"
    "        référence, 13 lignes par entrée terminées par CR LF, dans FICHIER (remplacé d'un coup),\n"
    "        ou sur la sortie standard. Une cellule que vorla2 ne lirait pas comme prévu refuse tout :\n"
    "        TABLEAU.csv:LIGNE:COLONNE: le champ et la raison ; rien n'est écrit.\n"
    "Code de sortie : 0 fait, 2 fichier illisible ou cellules refusées, 3 écriture impossible.\n"
    "  -h, --help     cette aide\n"
    "      --version  la version\n";

constexpr int kRefused = 2;
constexpr int kNotWritten = 3;

int Misused(const std::string& why)
{
    std::fprintf(stderr, "vorla2-table : %s\nUsage : vorla2-table export [FICHIER] | import TABLEAU.csv [-o FICHIER] ; "
                         "vorla2-table --help en dit plus.\n",
                 why.c_str());
    return kRefused;
}

std::string IoFailure(int code)
{
    return "« " + platform::InOutMessage(code) + " » (code " + std::to_string(code) + ")";
}

// Writes all of `bytes` to standard output; a failure is reported with the system's words.
int WriteToStandardOutput(const std::string& bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "vorla2-table : écriture impossible sur la sortie standard : %s\n", std::strerror(errno));
    return kNotWritten;
}

// Replaces the file at `path` at once, never leaving it half written; a failure is reported.
int WriteToFile(const std::string& path, const std::string& bytes)
{
    const platform::os::Replacement replaced = platform::os::ReplaceFile(path, bytes);
    if (replaced.error == 0)
        return 0;
    static const char* const kWhat[] = {"impossible d'écrire à côté :", "écriture impossible :",
                                        "impossible de remplacer le fichier :"};
    std::fprintf(stderr, "vorla2-table : %s : %s %s\n", path.c_str(), kWhat[static_cast<int>(replaced.step)],
                 replaced.reason.c_str());
    return kNotWritten;
}

// The whole of a file, read through the program's OS layer so that failures carry its codes.
bool ReadWhole(const std::string& path, std::string& bytes, int& code)
{
    const platform::InputFile input(path);
    code = input.Error();
    char buffer[65536];
    while (code == 0) {
        const platform::os::Transfer read = platform::os::Read(input.Handle(), buffer, sizeof buffer);
        if (read.error != 0 || read.bytes == 0) {
            code = read.error;
            break;
        }
        bytes.append(buffer, read.bytes);
    }
    return code == 0;
}

int ExportCommand(const std::string& path)
{
    const table::Export result = table::ExportTable(path);
    if (result.failed) {
        std::fprintf(stderr, "vorla2-table : %s : illisible : %s\n", path.c_str(), IoFailure(*result.failed).c_str());
        return kRefused;
    }
    if (const int status = WriteToStandardOutput(result.csv))
        return status;
    if (result.errors + result.warnings > 0)
        std::fprintf(stderr,
                     "vorla2-table : vorla2-verifier trouve %llu erreur(s) et %llu avertissement(s) dans %s : le tableau "
                     "est écrit, mais l'importer ne redonnera pas ce fichier octet pour octet "
                     "(« vorla2-verifier %s » les détaille).\n",
                     static_cast<unsigned long long>(result.errors), static_cast<unsigned long long>(result.warnings),
                     path.c_str(), path.c_str());
    return 0;
}

int ImportCommand(const std::string& csvPath, const std::string& outputPath)
{
    std::string csv;
    int code = 0;
    if (!ReadWhole(csvPath, csv, code)) {
        std::fprintf(stderr, "vorla2-table : %s : illisible : %s\n", csvPath.c_str(), IoFailure(code).c_str());
        return kRefused;
    }
    const table::Import result = table::ImportTable(csv);
    if (!result.refusals.empty()) {
        for (const table::RefusedCell& refusal : result.refusals)
            std::fprintf(stderr, "%s:%zu:%zu: erreur : %s\n", csvPath.c_str(), refusal.row, refusal.column,
                         refusal.message.c_str());
        std::fprintf(stderr, "vorla2-table : %zu cellule(s) refusée(s) ; rien n'est écrit.\n", result.refusals.size());
        return kRefused;
    }
    return outputPath.empty() ? WriteToStandardOutput(result.reference) : WriteToFile(outputPath, result.reference);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::StartProgram();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty())
        return Misused("que faire ? export ou import");
    const std::string& command = arguments[0];
    if (command == "--help" || command == "-h")
        return WriteToStandardOutput(kUsage);
    if (command == "--version")
        return WriteToStandardOutput("vorla2-table " VORLA2_VERSION "\n");

    if (command == "export") {
        if (arguments.size() > 2)
            return Misused("export ne prend qu'un fichier");
        return ExportCommand(arguments.size() == 2 ? arguments[1] : touslesorganes::kReferenceName);
    }
    if (command == "import") {
        std::string csvPath, outputPath;
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            if (arguments[i] == "-o" && i + 1 < arguments.size())
                outputPath = arguments[++i];
            else if (arguments[i] == "-o" || (csvPath.empty() && arguments[i].size() > 1 && arguments[i][0] == '-'))
                return Misused("option inconnue ou incomplète : " + arguments[i]);
            else if (csvPath.empty())
                csvPath = arguments[i];
            else
                return Misused("import ne prend qu'un tableau");
        }
        if (csvPath.empty())
            return Misused("import : quel tableau ?");
        return ImportCommand(csvPath, outputPath);
    }
    return Misused("commande inconnue : " + command);
}
