// vorla2-verifier as a real process, over small fixtures whose findings and line numbers are
// known, and against the query driver's own verdict on the same files.
#include "support/process.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::Entry;
using testsupport::Lines;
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
    // vorla2 reads these as the clean file, but vorla2-table would write them back otherwise.
    {"cr_only.ref", 1, "2 entrées",
     {{1, "avertissement", "CR seul en fin de ligne (26 lignes, la première ici) : vorla2 le lit comme CR LF, mais vorla2-table écrit CR LF"}}},
    {"ctrlz_last.ref", 1, "1 entrée", {{14, "avertissement", "Ctrl-Z (octet 1A) à la fin du fichier"}}},
    {"no_final_line_end.ref", 1, "1 entrée",
     {{13, "avertissement", "la dernière ligne (« texte13 » de l'entrée 1) n'a pas de fin de ligne"}}},
    {"empty_last_line.ref", 1, "1 entrée",
     {{13, "avertissement", "la dernière ligne (« texte13 » de l'entrée 1) n'a pas de fin de ligne"}}},
    {"word_in_integer.ref", 2, "2 entrées",
     {{20, "erreur", "entier attendu pour « etudeorganique » (entrée 2), trouvé « Le coeur » : ce n'est pas un nombre"}}},
    {"invalid_tokens.ref", 2, "2 entrées",
     {{1, "erreur", "« partie » (entrée 1), trouvé « 3abc » : la ligne doit tenir le nombre seul, ou le nombre, un blanc et un commentaire"},
      {2, "erreur", "« systeme » (entrée 1), trouvé « $ » : le préfixe hexadécimal « $ » n'est suivi d'aucun chiffre"},
      {3, "erreur", "« etude » (entrée 1), trouvé « -$1F » : pas de signe devant un nombre hexadécimal"},
      {7, "erreur", "« etudeorganique » (entrée 1), trouvé « 2147483648 » : un nombre décimal va de -2147483648"},
      {8, "erreur", "« entier8 » (entrée 1), trouvé « 0x1G » : « G » n'est pas un chiffre hexadécimal"},
      {14, "erreur", "« partie » (entrée 2), trouvé « Tête » : ce n'est pas un nombre"},
      {16, "erreur", "« etude » (entrée 2), trouvé « $100000000 » : un nombre hexadécimal va au plus jusqu'à FFFFFFFF"},
      {17, "avertissement", "le « libelle » (entrée 2) est déjà celui de la ligne 4 (entrée 1)"},
      {20, "erreur", "« etudeorganique » (entrée 2), trouvé « + » : un signe sans chiffre"}}},
    {"cr_only_error.ref", 2, "2 entrées",
     {{1, "avertissement", "CR seul en fin de ligne"}, {16, "erreur", "« etude » (entrée 2), trouvé « x »"}}},
    // The number is missing: one finding for the cause, and the rest is read as if it were there.
    {"blank_integer.ref", 2, "1 entrée",
     {{2, "erreur", "ligne vide à la place de l'entier « systeme » (entrée 1) : vorla2 prend le nombre de la ligne 3 et lit "
                    "toute la suite une ligne plus haut, ce qui décale cette entrée, la dernière ; vorla2 refuse alors le "
                    "fichier à la ligne 4 (« etude » de l'entrée 1"}}},
    // A line too many, which vorla2's skipping mends.
    {"blank_between.ref", 1, "2 entrées",
     {{14, "avertissement", "ligne vide là où vorla2 attend l'entier « partie » (entrée 2) : il prend le nombre de la ligne 15"}}},
    {"lf_only.ref", 1, "1 entrée",
     {{1, "avertissement", "LF seul en fin de ligne : vorla2 ne le prend pas pour une fin de ligne, et lit les lignes 1 à 13 "
                           "comme une seule ; convertissez le fichier avec « unix2dos FICHIER » (paquet Debian dos2unix)"},
      {13, "avertissement", "entrée 1 coupée par la fin du fichier : « systeme » et les champs suivants manquent"}}},
    // Lines as an editor counts them: the LF alone ends line 17 for it, not for vorla2.
    {"lf_inside.ref", 2, "3 entrées",
     {{17, "avertissement", "LF seul en fin de ligne : vorla2 ne le prend pas pour une fin de ligne, et lit les lignes 17 à 18 comme une seule"},
      {30, "erreur", "entier attendu pour « etude » (entrée 3), trouvé « 1a »"}}},
    // One cause, one finding: the error says to save without the mark.
    {"bom.ref", 2, "1 entrée",
     {{1, "erreur", "« partie » (entrée 1), trouvé « \\xEF\\xBB\\xBF1 » : le fichier commence par une marque d'ordre "
                    "des octets (BOM), que vorla2 lit comme le début du nombre ; enregistrez le fichier sans BOM"}}},
    // Bytes a terminal obeys, and a number vorla2 reads only in part.
    {"controls_and_cut.ref", 1, "3 entrées",
     {{4, "avertissement", "« libelle » (entrée 1) tient un caractère de contrôle (octet 1B, ESC) à l'octet 4, et 1 autre"},
      {17, "avertissement", "« libelle » (entrée 2) tient un caractère de contrôle (U+009B, CSI) à l'octet 5 :"},
      {21, "avertissement", "« entier8 » (entrée 2) : vorla2 ne lit que les 32 premiers caractères du nombre, soit 1, "
                            "et saute le reste de la ligne (« 0 »)"},
      {21, "avertissement", "« entier8 » vaut 1 (entrée 2), comme à la ligne 8 (entrée 1)"}}},
    {"trailing_blank.ref", 1, "2 entrées",
     {{14, "avertissement", "lignes vides (jusqu'à la ligne 15) après la dernière entrée : vorla2 y lit une entrée de plus (entrée 2)"}}},
    {"cut_short.ref", 1, "2 entrées",
     {{18, "avertissement", "entrée 2 coupée par la fin du fichier : « texte6 » et les champs suivants manquent"}}},
    {"missing_two_lines.ref", 1, "1 entrée",
     {{11, "avertissement", "entrée 1 coupée par la fin du fichier : « texte12 »"}}},
    {"ctrlz_inside.ref", 1, "2 entrées",
     {{17, "avertissement", "entrée 2 coupée par le Ctrl-Z : « texte5 » et les champs suivants manquent"},
      {17, "avertissement", "Ctrl-Z (octet 1A) : vorla2 s'arrête là et ne lit jamais les 34 octets"}}},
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
    // Labels as a reader sees them: the same label with its accents decomposed (NFD) is the
    // same label, and 76 decomposed characters are 76, not 136. Numbers as vorla2 holds them.
    {"unique.ref", 1, "6 entrées",
     {{17, "avertissement", "le « libelle » (entrée 2) est déjà celui de la ligne 4 (entrée 1) : chaque libellé doit être unique"},
      {43, "avertissement", "le « libelle » (entrée 4) a 77 caractères, plus que 76"},
      {60, "avertissement", "« entier8 » vaut 2 (entrée 5), comme à la ligne 21 (entrée 2) : chaque numéro d'entrée doit être unique"},
      {73, "avertissement", "« entier8 » vaut 65538 (entrée 6), que son champ de 16 bits garde comme 2"},
      {73, "avertissement", "« entier8 » vaut 2 (entrée 6), comme à la ligne 21 (entrée 2)"}}},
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
    EXPECT_TRUE(help.output.starts_with("Usage : vorla2-verifier [FICHIER...]\n"));
    EXPECT_NE(help.output.find("« vorla.ref »"), std::string::npos);

    const ProcessResult version = RunVerifier(kFixtures, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.starts_with("vorla2-verifier ")) << version.output;

    const ProcessResult unknown = RunVerifier(kFixtures, {"-x"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.output, "");
    EXPECT_NE(unknown.errors.find("Usage : vorla2-verifier [FICHIER...]"), std::string::npos);

    // A file whose name starts with a dash, after "--".
    ScratchDirectory scratch;
    WriteAll(scratch.Path() / "-x.ref", ReadAll(kFixtures / "clean.ref"));
    EXPECT_EQ(RunVerifier(scratch.Path(), {"--", "-x.ref"}).exitCode, 0);
}

// Several files in one run: each report in turn, and the exit status the worst of them.
TEST(Verifier, SeveralFilesGiveTheWorstStatus)
{
    struct {
        std::vector<std::string> files;
        int exitCode;
    } cases[] = {
        {{"clean.ref", "empty.ref"}, 0},
        {{"clean.ref", "cut_short.ref"}, 1},
        {{"word_in_integer.ref", "clean.ref", "cut_short.ref"}, 2},
        {{"clean.ref", "manque.ref"}, 2},
    };
    for (const auto& c : cases) {
        const ProcessResult r = RunVerifier(kFixtures, c.files);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        std::size_t at = 0;
        for (const std::string& file : c.files) {
            const std::string summary = file == "manque.ref" ? file + ": erreur : vorla2 ne peut pas ouvrir" : file + " : ";
            const std::size_t found = r.output.find(summary, at);
            EXPECT_NE(found, std::string::npos) << file << "\n" << r.output;
            at = found == std::string::npos ? at : found;
        }
    }
}

// Files that are not still and ordinary: each gets one consistent verdict, never a crash or
// a hang, and a report that cannot be written is not a success.
TEST(Verifier, HostileInputs)
{
    const std::string clean = ReadAll(kFixtures / "clean.ref");
    const std::string cleanSummary = " : 2 entrées, 0 erreur, 0 avertissement.\nvorla2 lit ce fichier sans erreur.\n";
    ScratchDirectory scratch;
    const std::filesystem::path fifo = scratch.Path() / "tube.ref";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        ProcessOptions::Input input;
        ProcessOptions::Output output;
        bool fifoWriter;  // a writer puts the clean file into the FIFO and goes
        int exitCode;
        std::string output_;  // a part of standard output
        std::string errors;   // a part of standard error
    };
    const Case cases[] = {
        {"read error", {"/proc/self/mem"}, ProcessOptions::Input::Null, ProcessOptions::Output::Pipe, false, 2,
         "/proc/self/mem:1: erreur : lecture impossible (entrée 1) : « Erreur E/S 1117 » (code 1117)\n", ""},
        {"device", {"/dev/zero"}, ProcessOptions::Input::Null, ProcessOptions::Output::Pipe, false, 2,
         "/dev/zero: erreur : vorla2 ne peut pas ouvrir ce fichier : « Accès au fichier refusé » (code 5)\n", ""},
        {"FIFO with a writer", {fifo.string()}, ProcessOptions::Input::Null, ProcessOptions::Output::Pipe, true, 0,
         fifo.string() + cleanSummary, ""},
        // With no writer the FIFO holds nothing, and vorla2 would read it as empty.
        {"FIFO without a writer", {fifo.string()}, ProcessOptions::Input::Null, ProcessOptions::Output::Pipe, false, 0,
         " : 0 entrée, 0 erreur, 0 avertissement.\n", ""},
        {"standard input", {"-"}, ProcessOptions::Input::Pipe, ProcessOptions::Output::Pipe, false, 0, "-" + cleanSummary, ""},
        {"/dev/stdin", {"/dev/stdin"}, ProcessOptions::Input::Pipe, ProcessOptions::Output::Pipe, false, 0,
         "/dev/stdin" + cleanSummary, ""},
        {"standard input on a device", {"-"}, ProcessOptions::Input::Null, ProcessOptions::Output::Pipe, false, 2,
         "-: erreur : vorla2 ne peut pas ouvrir ce fichier : « Accès au fichier refusé » (code 5)\n", ""},
        {"full output", {"clean.ref"}, ProcessOptions::Input::Null, ProcessOptions::Output::DevFull, false, 3, "",
         "vorla2-verifier : le rapport n'a pas pu être écrit : Disque plein\n"},
        {"closed output", {"clean.ref"}, ProcessOptions::Input::Null, ProcessOptions::Output::Closed, false, 3, "",
         "vorla2-verifier : le rapport n'a pas pu être écrit : sortie standard fermée\n"},
    };
    std::filesystem::copy_file(kFixtures / "clean.ref", scratch.Path() / "clean.ref");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessOptions options;
        options.command = {VORLA2_VERIFIER};
        options.command.insert(options.command.end(), c.arguments.begin(), c.arguments.end());
        options.directory = scratch.Path();
        options.input = c.input;
        options.inputBytes = c.input == ProcessOptions::Input::Pipe ? clean : "";
        options.output = c.output;
        ProcessResult r;
        if (c.fifoWriter) {
            // A reader of our own keeps what the writer wrote in the FIFO, so that the writer
            // may go before the checker opens it or after, and the verdict is the same.
            const int held = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            ASSERT_GE(held, 0);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(::write(writer, clean.data(), clean.size()), static_cast<ssize_t>(clean.size()));
            testsupport::Process process(options);
            ::close(writer);
            r = process.Finish();
            ::close(held);
        } else {
            r = RunProcess(options);
        }
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output << r.errors;
        EXPECT_NE(r.output.find(c.output_), std::string::npos) << r.output;
        EXPECT_NE(r.errors.find(c.errors), std::string::npos) << r.errors;
        if (c.errors.empty()) {
            EXPECT_EQ(r.errors, "");
        }
    }
}

// Streams that hold far more blanks than lines, and a line too long for memory: the checker
// reports in memory bounded by the longest line, or says it ran out, in French, with status 3.
// A low RLIMIT_AS (ulimit -v) bounds the process; AddressSanitizer reserves far more than that.
TEST(Verifier, BoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit cannot hold a process under AddressSanitizer";
#else
    const std::string entry = "printf '1\\r\\n1\\r\\n1\\r\\nL\\r\\n\\032'";
    const struct {
        const char* name;
        std::string stream;  // a shell pipeline that writes the file
        int exitCode;
        std::string output, errors;
    } cases[] = {
        // Read integer skips 300 MB of NUL bytes: nothing of them is held.
        {"NUL bytes where a number belongs", "head -c 300000000 /dev/zero", 1,
         "-:1: avertissement : ligne vide après la dernière entrée", ""},
        // vorla2 stops at the Ctrl-Z; what follows is counted so far and no further.
        // 10^8 blank lines (CR alone) where the second number belongs.
        {"blank lines where a number belongs", "(printf '1\\r\\n'; head -c 100000000 /dev/zero | tr '\\0' '\\r')", 1,
         "-:100000001: avertissement : entrée 1 coupée par la fin du fichier : « systeme »", ""},
        {"an endless stream after Ctrl-Z", "(" + entry + "; cat /dev/zero)", 1,
         "ne lit jamais les octets qui le suivent (plus de 16777216, non comptés au-delà)", ""},
        {"a label longer than memory", "(printf '1\\r\\n1\\r\\n1\\r\\n'; head -c 300000000 /dev/zero | tr '\\0' a)",
         3, "", "vorla2-verifier : le rapport de - n'a pas pu être fait : Mémoire insuffisante\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessOptions options;
        options.command = {"sh", "-c", "ulimit -v 131072; " + c.stream + " | \"$0\" -", VORLA2_VERIFIER};
        options.input = ProcessOptions::Input::Null;
        const ProcessResult r = RunProcess(options);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.errors;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output.substr(0, 2000);
        EXPECT_EQ(r.errors, c.errors);
    }
#endif
}

// A file appended to while it is checked: the checker reads on to the end it meets first and
// reports what it read, whatever the timing.
TEST(Verifier, AFileThatGrowsWhileItIsChecked)
{
    ScratchDirectory scratch;
    std::string start;
    for (int i = 1; i <= 2000; ++i)
        start += Entry(1 + i % 4, 1 + i % 9, i % 2, "Entrée " + std::to_string(i), i % 2, i);
    scratch.WriteReference(start);

    std::atomic<bool> done = false;
    std::thread appender([&] {
        const int fd = ::open((scratch.Path() / "vorla.ref").c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        for (int i = 2001; !done && i < 32000; ++i) {
            const std::string entry = Entry(1, 1, 1, "Entrée " + std::to_string(i), 1, i);
            ASSERT_EQ(::write(fd, entry.data(), entry.size()), static_cast<ssize_t>(entry.size()));
        }
        ::close(fd);
    });
    const ProcessResult r = RunVerifier(scratch.Path(), {});
    done = true;
    appender.join();

    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.errors, "");
    // A read that met the file between two appends may end inside an entry (a warning);
    // nothing else can be wrong with it.
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.output;
    EXPECT_EQ(r.output.find(": erreur : "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("vorla2 lit ce fichier sans erreur.\n"), std::string::npos) << r.output;
}

// One blank line in place of a number in the shipped file, and an independent mistake far
// below it: one finding for each cause, not one per shifted line.
TEST(Verifier, OneBlankIntegerLineInTheShippedFile)
{
    std::vector<std::string> lines;
    {
        const std::string shipped = ReadAll(VORLA2_SHIPPED_REFERENCE);
        for (std::size_t at = 0; at < shipped.size();) {
            const std::size_t end = shipped.find("\r\n", at);
            lines.push_back(shipped.substr(at, end - at));
            at = end + 2;
        }
    }
    const std::size_t entries = lines.size() / 13;
    ASSERT_GT(entries, 150u);
    lines[1301].clear();  // line 1302: « systeme » of entry 101
    const std::size_t later = (entries - 20) * 13 + 6;  // « etudeorganique » of entry entries - 19
    lines[later] += "a";
    ScratchDirectory scratch;
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    scratch.WriteReference(bytes);

    const ProcessResult r = RunVerifier(scratch.Path(), {});
    EXPECT_EQ(r.exitCode, 2);
    const std::vector<std::string> found = Findings("vorla.ref", r.output);
    ASSERT_EQ(found.size(), 2u) << r.output;
    EXPECT_TRUE(found[0].starts_with("vorla.ref:1302: erreur : ligne vide à la place de l'entier « systeme » (entrée 101) : "
                                     "vorla2 prend le nombre de la ligne 1303 et lit toute la suite une ligne plus haut, "
                                     "ce qui décale " +
                                     std::to_string(entries - 100) + " entrées (la 101e et les suivantes"))
        << found[0];
    EXPECT_TRUE(found[1].starts_with("vorla.ref:" + std::to_string(later + 1) + ": erreur : entier attendu pour « etudeorganique » (entrée " +
                                     std::to_string(entries - 19) + "), trouvé « "))
        << found[1];
    EXPECT_NE(r.output.find("vorla2 refuse ce fichier : « Saisie numérique incorrecte » (code 106) à la ligne 1304, "
                            "« etude » de l'entrée 101.\n"),
              std::string::npos)
        << r.output;
}

// The conversions the hints name give a file the checker passes.
TEST(Verifier, TheLineEndHintsConvertTheFile)
{
    const std::string clean = ReadAll(kFixtures / "clean.ref");
    std::string lineFeeds, carriageReturns;
    for (const char c : clean) {
        if (c != '\r')
            lineFeeds += c;
        if (c != '\n')
            carriageReturns += c;
    }
    for (const std::string& bytes : {lineFeeds, carriageReturns}) {
        ScratchDirectory scratch;
        scratch.WriteReference(bytes);
        const ProcessResult before = RunVerifier(scratch.Path(), {});
        EXPECT_EQ(before.exitCode, 1);
        // Every command the finding quotes, as the author would type it.
        std::vector<std::string> commands;
        for (std::size_t at = 0; (at = before.output.find("« ", at)) != std::string::npos;) {
            at += std::string("« ").size();
            const std::string quoted = before.output.substr(at, before.output.find(" »", at) - at);
            if (quoted.ends_with(" FICHIER"))
                commands.push_back(quoted.substr(0, quoted.size() - std::string(" FICHIER").size()));
        }
        ASSERT_FALSE(commands.empty()) << before.output;
        for (const std::string& command : commands) {
            ProcessOptions options;
            options.command = {command, "-q", "vorla.ref"};
            options.directory = scratch.Path();
            options.input = ProcessOptions::Input::Null;
            EXPECT_EQ(RunProcess(options).exitCode, 0) << command;
        }
        EXPECT_EQ(ReadAll(scratch.Path() / "vorla.ref"), clean);
        EXPECT_EQ(RunVerifier(scratch.Path(), {}).exitCode, 0);
    }
}

}  // namespace
