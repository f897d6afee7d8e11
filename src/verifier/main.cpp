// vorla2-verifier: checks a reference file for the people who write them.
#include "verifier/verifier.h"

#include "platform/stdtext.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

constexpr const char* kUsage =
    "Usage : vorla2-verifier [FICHIER]\n"
    "Vérifie un fichier de référence de vorla2 (par défaut « vorla.ref » dans le répertoire\n"
    "courant) en le lisant comme vorla2 le lit, sans jamais le modifier.\n"
    "Chaque constat tient sur une ligne, FICHIER:LIGNE: niveau : message ; suit un résumé\n"
    "(nombre d'entrées, entrées par partie du corps et par système).\n"
    "  erreur         vorla2 refuse le fichier (« Saisie numérique incorrecte »), ou ne peut pas le lire\n"
    "  avertissement  vorla2 l'accepte sans rien dire, mais c'est presque toujours une faute\n"
    "Les lignes se comptent comme vorla2 les termine : CR LF, ou CR seul ; un LF seul ne termine rien.\n"
    "Code de sortie : 0 rien à signaler, 1 avertissements seulement, 2 erreurs ou fichier illisible.\n";

}  // namespace

int main(int argc, char** argv)
{
    // Its messages carry accents: a Windows console must decode them as UTF-8.
    platform::UseUtf8Console();
    std::string path = "vorla.ref";
    bool named = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            std::cout << kUsage;
            return 0;
        }
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if ((!optionsEnded && argument.size() > 1 && argument[0] == '-') || named) {
            std::cerr << "vorla2-verifier : argument en trop ou inconnu : " << argument
                      << "\nUsage : vorla2-verifier [FICHIER] ; vorla2-verifier --help en dit plus.\n";
            return 2;
        }
        path = argument;
        named = true;
    }

    const verifier::Report report = verifier::Verify(path);
    std::cout << verifier::Format(path, report) << std::flush;
    return verifier::ExitStatus(report);
}
