// vorla2-verifier: checks reference files for the people who write them.
#include "verifier/report.h"
#include "verifier/verifier.h"

#include "platform/stdtext.h"
#include "touslesorganes/reference.h"
#include "version.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage : vorla2-verifier [FICHIER...]\n"
    "Vérifie des fichiers de référence de vorla2 (par défaut « vorla.ref » dans le répertoire\n"
    "courant ; « - » pour l'entrée standard) en les lisant une fois, comme vorla2 les lit,\n"
    "sans jamais les modifier.\n"
    "Chaque constat tient sur une ligne, FICHIER:LIGNE: niveau : message ; suit un résumé\n"
    "(nombre d'entrées, entrées par partie du corps et par système).\n"
    "  erreur         vorla2 refuse le fichier (« Saisie numérique incorrecte »), ou ne peut pas le lire\n"
    "  avertissement  vorla2 l'accepte sans rien dire, mais c'est presque toujours une faute\n"
    "Les lignes se comptent comme un éditeur les compte : CR LF, CR seul et LF seul terminent chacun une ligne.\n"
    "Code de sortie, le pire des fichiers : 0 rien à signaler, 1 avertissements seulement,\n"
    "2 erreurs ou fichier illisible, 3 rapport impossible à écrire.\n"
    "  -h, --help     cette aide\n"
    "      --version  la version\n";

constexpr int kReportNotWritten = 3;

// Writes all of `text` to standard output; false, with errno set, when it could not.
bool WriteToStandardOutput(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int NotWritten()
{
    const int error = errno;
    std::fprintf(stderr, "vorla2-verifier : le rapport n'a pas pu être écrit : %s\n", std::strerror(error));
    return kReportNotWritten;
}

int Misused(const std::string& argument)
{
    std::fprintf(stderr,
                 "vorla2-verifier : option inconnue : %s\n"
                 "Usage : vorla2-verifier [FICHIER...] ; vorla2-verifier --help en dit plus.\n",
                 argument.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // As vorla2 starts; its messages carry accents, which a Windows console must decode as UTF-8.
    platform::StartProgram();

    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnded && (argument == "--help" || argument == "-h"))
            return WriteToStandardOutput(kUsage) ? 0 : NotWritten();
        if (!optionsEnded && argument == "--version")
            return WriteToStandardOutput("vorla2-verifier " VORLA2_VERSION "\n") ? 0 : NotWritten();
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
            return Misused(argument);
        paths.push_back(argument);
    }
    if (paths.empty())
        paths.push_back(touslesorganes::kReferenceName);

    int status = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const verifier::Report report = verifier::Verify(paths[i]);
        // Built by appending: "literal" + string trips GCC's -Wrestrict at -O3.
        std::string text = i > 0 ? "\n" : "";
        text += verifier::Format(paths[i], report);
        if (!WriteToStandardOutput(text))
            return NotWritten();
        status = std::max(status, verifier::ExitStatus(report));
    }
    return status;
}
