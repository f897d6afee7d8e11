// vorla2-verifier as a real process, over small fixtures whose findings and line numbers are
// known, and against the query driver's own verdict on the same files.
#include "support/process.h"
#include "support/scratch.h"

#include "platform/statements.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::Entry;
using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::ReadAll;
using testsupport::RunProcess;
using testsupport::ScratchDirectory;
using testsupport::WriteAll;

const std::filesystem::path kFixtures = VERIFIER_FIXTURES;

ProcessResult RunVerifier(const std::filesystem::path& directory, std::vector<std::string> arguments)
{
    ProcessOptions options;
    options.command = {VORLA2_VERIFIER};
    options.command.insert(options.command.end(), arguments.begin(), arguments.end());
    options.directory = directory;
    options.input = ProcessOptions::Input::Null;
    return RunProcess(options);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The finding lines of the output: those that start with the file's name and a colon.
std::vector<std::string> Findings(const std::string& name, const std::string& output)
{
    std::vector<std::string> findings;
    for (const std::string& line : Lines(output))
        if (line.starts_with(name + ":"))
            findings.push_back(line);
    return findings;
}

struct Expected {
    int line;
    const char* level;  // "erreur" or "avertissement"
    const char* text;   // a part of the message that names the fault
};

struct Case {
    const char* fixture;
    int exitCode;
    const char* entries;  // as the summary says it
    std::vector<Expected> findings;
};

const Case kCases[] = {
    {"clean.ref", 0, "2 entrées", {}},
    {"empty.ref", 0, "0 entrée", {}},
    {"cr_only.ref", 0, "2 entrées", {}},
    {"ctrlz_last.ref", 0, "1 entrée", {}},
    {"no_final_line_end.ref", 0, "1 entrée", {}},
    {"empty_last_line.ref", 0, "1 entrée", {}},
    {"word_in_integer.ref", 2, "2 entrées",
     {{20, "erreur", "entier attendu pour « etudeorganique » (entrée 2), trouvé « Le coeur » : ce n'est pas un nombre"}}},
    {"invalid_tokens.ref", 2, "2 entrées",
     {{1, "erreur", "« partie » (entrée 1), trouvé « 3abc » : un blanc doit séparer le nombre"},
      {2, "erreur", "« systeme » (entrée 1), trouvé « $ » : le préfixe hexadécimal « $ » n'est suivi d'aucun chiffre"},
      {3, "erreur", "« etude » (entrée 1), trouvé « -$1F » : pas de signe devant un nombre hexadécimal"},
      {7, "erreur", "« etudeorganique » (entrée 1), trouvé « 2147483648 » : un nombre décimal va de -2147483648"},
      {8, "erreur", "« entier8 » (entrée 1), trouvé « 0x1G » : « G » n'est pas un chiffre hexadécimal"},
      {14, "erreur", "« partie » (entrée 2), trouvé « Tête » : ce n'est pas un nombre"},
      {16, "erreur", "« etude » (entrée 2), trouvé « $100000000 » : un nombre hexadécimal va au plus jusqu'à FFFFFFFF"},
      {20, "erreur", "« etudeorganique » (entrée 2), trouvé « + » : un signe sans chiffre"}}},
    {"cr_only_error.ref", 2, "2 entrées", {{16, "erreur", "« etude » (entrée 2), trouvé « x »"}}},
    {"blank_integer.ref", 2, "1 entrée",
     {{2, "avertissement", "ligne vide là où vorla2 attend l'entier « systeme » (entrée 1) : il prend le nombre de la ligne 3"},
      {4, "erreur", "« etude » (entrée 1), trouvé « Le coeur » : ce n'est pas un nombre (décimal, ou hexadécimal après $, x ou 0x) ; l'entrée est décalée par la ligne vide 2"},
      {9, "erreur", "« entier8 » (entrée 1), trouvé « a »"}}},
    {"blank_between.ref", 1, "2 entrées",
     {{14, "avertissement", "ligne vide là où vorla2 attend l'entier « partie » (entrée 2) : il prend le nombre de la ligne 15"}}},
    {"lf_only.ref", 1, "1 entrée",
     {{1, "avertissement", "LF seul en fin de ligne"},
      {1, "avertissement", "entrée 1 coupée par la fin du fichier : « systeme » et les champs suivants manquent"}}},
    {"bom.ref", 2, "1 entrée",
     {{1, "avertissement", "marque d'ordre des octets (BOM)"},
      {1, "erreur", "« partie » (entrée 1), trouvé « \\xEF\\xBB\\xBF1 » : le fichier commence par une marque d'ordre"}}},
    {"trailing_blank.ref", 1, "2 entrées",
     {{14, "avertissement", "lignes vides (jusqu'à la ligne 15) après la dernière entrée : vorla2 y lit une entrée de plus (entrée 2)"}}},
    {"cut_short.ref", 1, "2 entrées",
     {{18, "avertissement", "entrée 2 coupée par la fin du fichier : « texte6 » et les champs suivants manquent"}}},
    {"missing_two_lines.ref", 1, "1 entrée",
     {{11, "avertissement", "entrée 1 coupée par la fin du fichier : « texte12 »"}}},
    {"ctrlz_inside.ref", 1, "2 entrées",
     {{17, "avertissement", "Ctrl-Z (octet 1A) : vorla2 s'arrête là et ne lit jamais les 34 octets"},
      {17, "avertissement", "entrée 2 coupée par le Ctrl-Z : « texte5 » et les champs suivants manquent"}}},
    {"codes.ref", 1, "4 entrées",
     {{1, "avertissement", "« partie » vaut 5 (entrée 1), hors des codes 1 à 4 : la liste ne montre pas de partie du corps pour cette entrée, qui ne sort qu'aux réponses 0 et 5"},
      {14, "avertissement", "« partie » vaut 0 (entrée 2), hors des codes 1 à 4"},
      {15, "avertissement", "« systeme » vaut 10 (entrée 2), hors des codes 1 à 9"},
      {16, "avertissement", "« etude » vaut 2 (entrée 2), hors des codes 0 et 1"},
      {20, "avertissement", "« etudeorganique » vaut -1 (entrée 2), hors des codes 0 et 1"},
      {29, "avertissement", "« etude » vaut 65537 (entrée 3), que son champ de 16 bits garde comme 1"},
      {34, "avertissement", "« entier8 » vaut 40000 (entrée 3), que son champ de 16 bits garde comme -25536"},
      {42, "avertissement", "« etude » vaut -1 (entrée 4), que son champ de 16 bits garde comme 65535"},
      {42, "avertissement", "« etude » vaut 65535 (entrée 4), hors des codes 0 et 1"},
      {46, "avertissement", "« etudeorganique » vaut 65536 (entrée 4), que son champ de 16 bits garde comme 0"}}},
    // 76 accented characters pass, 77 do not; then a Latin-1 label and an encoded surrogate.
    {"labels.ref", 1, "4 entrées",
     {{17, "avertissement", "le « libelle » (entrée 2) a 77 caractères, plus que 76"},
      {30, "avertissement", "le « libelle » (entrée 3) n'est pas de l'UTF-8 valide (octet E9 à l'octet 5)"},
      {43, "avertissement", "le « libelle » (entrée 4) n'est pas de l'UTF-8 valide (octet ED à l'octet 2)"}}},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.fixture; }

class Fixture : public testing::TestWithParam<Case> {};

TEST_P(Fixture, GivesItsFindingsAtTheirLines)
{
    const Case& c = GetParam();
    const ProcessResult r = RunVerifier(kFixtures, {c.fixture});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;

    const std::vector<std::string> found = Findings(c.fixture, r.output);
    ASSERT_EQ(found.size(), c.findings.size()) << r.output;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Expected& e = c.findings[i];
        const std::string prefix = std::string(c.fixture) + ":" + std::to_string(e.line) + ": " + e.level + " : ";
        EXPECT_TRUE(found[i].starts_with(prefix)) << found[i] << "\n  expected to start with " << prefix;
        EXPECT_NE(found[i].find(e.text), std::string::npos) << found[i] << "\n  expected to hold " << e.text;
    }
    EXPECT_NE(r.output.find(std::string(c.fixture) + " : " + c.entries + ", "), std::string::npos) << r.output;
    const bool refused = r.output.find("\nvorla2 refuse ce fichier : ") != std::string::npos;
    EXPECT_EQ(refused, c.exitCode == 2) << r.output;
}

// Whatever the checker says, vorla2's own reading must say the same: a file it calls refused
// makes the query fail before its first question, with the code it names.
TEST_P(Fixture, AgreesWithTheQueryDriver)
{
    const Case& c = GetParam();
    ScratchDirectory scratch;
    scratch.WriteReference(ReadAll(kFixtures / c.fixture));

    ProcessOptions options;
    options.command = {VORLA2_QUERY};
    options.directory = scratch.Path();
    options.input = ProcessOptions::Input::Null;
    const ProcessResult query = RunProcess(options);
    ASSERT_EQ(query.exitCode, 3);
    // With no input, an accepted file reaches the first answer and stops there with code 100.
    const bool accepted = query.errors.starts_with("EInOutError 100 ");
    EXPECT_EQ(accepted, !query.output.empty()) << query.errors;

    const ProcessResult checked = RunVerifier(scratch.Path(), {});
    EXPECT_EQ(checked.exitCode == 2, !accepted) << checked.output << query.errors;
    if (!accepted) {
        const std::string code = query.errors.substr(12, query.errors.find(' ', 12) - 12);
        EXPECT_NE(checked.output.find("vorla2 refuse ce fichier : "), std::string::npos);
        EXPECT_NE(checked.output.find("(code " + code + ")"), std::string::npos) << checked.output << query.errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Fixture, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.fixture;
    name = name.substr(0, name.find('.'));
    return name;
});

TEST(Verifier, FullReportOfACleanFile)
{
    const ProcessResult r = RunVerifier(kFixtures, {"clean.ref"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output,
              "clean.ref : 2 entrées, 0 erreur, 0 avertissement.\n"
              "vorla2 lit ce fichier sans erreur.\n"
              "\n"
              "Entrées par partie du corps (lignes) et par système (colonnes) :\n"
              "partie \\ systeme     1     2     3     4     5     6     7     8     9  autres   total\n"
              "1 tete               1     -     -     -     -     -     -     -     -       -       1\n"
              "2 bras               -     -     -     -     -     -     -     -     -       -       -\n"
              "3 corps              -     1     -     -     -     -     -     -     -       -       1\n"
              "4 jambes             -     -     -     -     -     -     -     -     -       -       -\n"
              "autres               -     -     -     -     -     -     -     -     -       -       -\n"
              "total                1     1     -     -     -     -     -     -     -       -       2\n");
}

TEST(Verifier, CodesOutsideTheSetsCountAsOthers)
{
    const ProcessResult r = RunVerifier(kFixtures, {"codes.ref"});
    // Entries (5, 1), (0, 10), (2, 3) and (4, 9).
    EXPECT_NE(r.output.find("2 bras               -     -     1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("4 jambes             -     -     -     -     -     -     -     -     1       -       1\n"),
              std::string::npos);
    EXPECT_NE(r.output.find("autres               1     -     -     -     -     -     -     -     -       1       2\n"),
              std::string::npos);
}

// Line numbers must stay right far into a file, across many refills of the 128-byte buffer.
TEST(Verifier, FindsTheLineFarIntoALongFile)
{
    ScratchDirectory scratch;
    std::string bytes;
    for (int i = 1; i <= 60; ++i)
        bytes += Entry(1 + i % 4, 1 + i % 9, i % 2, "Une entrée au libellé assez long pour remplir le tampon " + std::to_string(i), 1, i);
    bytes += "\r\n";  // entry 61 starts one line late
    bytes += Entry(1, 2, 1, "Le coeur", 0, 61);
    bytes += "3\r\n2\r\n1\r\nLe foie\r\nfoie\r\nt6\r\noui\r\n";  // entry 62, etudeorganique
    scratch.WriteReference(bytes);

    const ProcessResult r = RunVerifier(scratch.Path(), {});
    EXPECT_EQ(r.exitCode, 2);
    const std::vector<std::string> found = Findings("vorla.ref", r.output);
    ASSERT_EQ(found.size(), 3u) << r.output;
    EXPECT_TRUE(found[0].starts_with("vorla.ref:781: avertissement : ligne vide là où vorla2 attend l'entier « partie » (entrée 61)"))
        << found[0];
    EXPECT_TRUE(found[1].starts_with("vorla.ref:801: erreur : entier attendu pour « etudeorganique » (entrée 62), trouvé « oui »"))
        << found[1];
    EXPECT_TRUE(found[2].starts_with("vorla.ref:801: avertissement : entrée 62 coupée par la fin du fichier : « entier8 »")) << found[2];
    EXPECT_NE(r.output.find("vorla2 refuse ce fichier : « Saisie numérique incorrecte » (code 106) à la ligne 801, "
                            "« etudeorganique » de l'entrée 62.\n"),
              std::string::npos)
        << r.output;
}

TEST(Verifier, AFileVorla2CannotOpenIsAnErrorWithItsCode)
{
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch.Path() / "dossier.ref");
    struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {{}, "vorla.ref: erreur : vorla2 ne peut pas ouvrir ce fichier : « Fichier introuvable » (code 2)\n"},
        {{"manque.ref"}, "manque.ref: erreur : vorla2 ne peut pas ouvrir ce fichier : « Fichier introuvable » (code 2)\n"},
        {{"dossier.ref"}, "dossier.ref: erreur : vorla2 ne peut pas ouvrir ce fichier : « Accès au fichier refusé » (code 5)\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = RunVerifier(scratch.Path(), c.arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.output, c.output);
    }
}

TEST(Verifier, CommandLine)
{
    const ProcessResult help = RunVerifier(kFixtures, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.starts_with("Usage : vorla2-verifier [FICHIER]\n"));
    EXPECT_NE(help.output.find("« vorla.ref »"), std::string::npos);

    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"clean.ref", "bom.ref"}, {"-x"}}) {
        const ProcessResult r = RunVerifier(kFixtures, wrong);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.output, "");
        EXPECT_NE(r.errors.find("Usage : vorla2-verifier [FICHIER]"), std::string::npos);
    }
    // A file whose name starts with a dash, after "--".
    ScratchDirectory scratch;
    WriteAll(scratch.Path() / "-x.ref", ReadAll(kFixtures / "clean.ref"));
    EXPECT_EQ(RunVerifier(scratch.Path(), {"--", "-x.ref"}).exitCode, 0);
}

// The checker maps the layer's position to lines; it must count every byte consumed, across
// refills, and start again at 0 on every open.
TEST(TextFilePosition, CountsConsumedBytesAcrossRefills)
{
    ScratchDirectory scratch;
    const std::string longLine(300, 'a');
    WriteAll(scratch.Path() / "f.ref", "12\r\n\r\n" + longLine + "\r\n7");
    platform::TextFile file;
    file.Bind((scratch.Path() / "f.ref").string());
    platform::OpenForReadingChecked(file);
    EXPECT_EQ(file.Position(), 0u);
    EXPECT_EQ(platform::ReadIntegerLine(file), 12);
    EXPECT_EQ(file.Position(), 4u);
    std::string text;
    platform::ReadTextLine(file, text);
    EXPECT_EQ(file.Position(), 6u);
    platform::ReadTextLine(file, text);
    EXPECT_EQ(file.Position(), 308u);
    EXPECT_EQ(platform::ReadIntegerLine(file), 7);
    EXPECT_EQ(file.Position(), 309u);
    EXPECT_TRUE(platform::EndOfFileChecked(file));
    EXPECT_EQ(file.Position(), 309u);

    platform::CloseChecked(file);
    platform::OpenForReadingChecked(file);
    EXPECT_EQ(file.Position(), 0u);
    EXPECT_EQ(platform::ReadIntegerLine(file), 12);
    EXPECT_EQ(file.Position(), 4u);
    platform::CloseChecked(file);
}

}  // namespace
