// The reference we ship: the checker finds nothing in it, and it covers what the README says
// it covers, in order, and is listed whole by the query.
#include "support/process.h"
#include "support/scratch.h"
#include "support/shipped_entries.h"
#include "verifier/verifier.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

using touslesorganes::etudie;

const std::filesystem::path kShipped = VORLA2_SHIPPED_REFERENCE;
const std::filesystem::path kReadme = VORLA2_README;

std::vector<etudie> ReadShipped() { return testsupport::ReadEntries(kShipped); }

// The checker, which reads the file as vorla2 does, finds nothing: no byte-order mark, Ctrl-Z,
// lone LF or CR, blank or missing line; every code in its set and within its field; labels of
// at most 76 characters as a reader counts them, valid UTF-8 and unique; entry numbers unique.
TEST(ShippedReference, TheCheckerFindsNothing)
{
    const verifier::Report report = verifier::Verify(kShipped.string());
    ASSERT_TRUE(report.opened);
    EXPECT_FALSE(report.refusal);
    for (const verifier::Finding& finding : report.findings)
        ADD_FAILURE() << "line " << finding.line << ": " << finding.message;
    EXPECT_EQ(report.errors + report.warnings, 0u);
    EXPECT_EQ(static_cast<std::size_t>(report.entries), ReadShipped().size());
}

// What the checker does not ask: every entry has a label, and the file has at least 200.
TEST(ShippedReference, EveryEntryHasALabel)
{
    std::vector<etudie> entries;
    ASSERT_NO_THROW(entries = ReadShipped());
    EXPECT_GE(entries.size(), 200u);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_FALSE(entries[i].libelle.empty()) << "entry " << i + 1;
}

// Entry numbers are stable references: each used once, 1 to N with none skipped, and the file
// keeps its order by part, then system, then number, so that a new entry sits with its kind.
TEST(ShippedReference, NumbersAreUniqueAndTheOrderIsPartSystemNumber)
{
    const std::vector<etudie> entries = ReadShipped();
    std::set<int> numbers;
    for (const etudie& e : entries) {
        EXPECT_TRUE(numbers.insert(e.entier8).second) << "number used twice: " << e.entier8;
        EXPECT_GE(e.entier8, 1) << e.libelle;
    }
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(entries.size())) << "a number is skipped";
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const etudie& a = entries[i - 1];
        const etudie& b = entries[i];
        EXPECT_LT(std::make_tuple(a.partie, a.systeme, a.entier8), std::make_tuple(b.partie, b.systeme, b.entier8))
            << "entry " << b.entier8 << " is out of place after entry " << a.entier8;
    }
}

// The README's table of counts, part by system, must be the file's.
TEST(ShippedReference, CountsAndCoverageAreTheReadmes)
{
    const std::vector<etudie> entries = ReadShipped();
    std::array<std::array<int, 10>, 5> counts{};
    std::map<std::pair<int, int>, std::set<std::pair<int, int>>> kinds;
    for (const etudie& e : entries) {
        ++counts[static_cast<std::size_t>(e.partie)][static_cast<std::size_t>(e.systeme)];
        kinds[{e.partie, e.systeme}].insert({e.etude, e.etudeorganique});
    }

    // Rows of the README's table: "| tête | 3 | 4 | ... | total |".
    std::istringstream readme(testsupport::ReadAll(kReadme));
    const char* rowNames[] = {"", "tête", "bras", "corps", "jambes"};
    int rowsSeen = 0;
    for (std::string line; std::getline(readme, line);) {
        for (int partie = 1; partie <= 4; ++partie) {
            if (!line.starts_with(std::string("| ") + rowNames[partie] + " |"))
                continue;
            ++rowsSeen;
            std::istringstream cells(line.substr(line.find('|', 1) + 1));
            for (int systeme = 1; systeme <= 9; ++systeme) {
                std::string cell;
                std::getline(cells, cell, '|');
                EXPECT_EQ(std::stoi(cell), counts[partie][systeme]) << rowNames[partie] << ", system " << systeme;
            }
        }
    }
    EXPECT_EQ(rowsSeen, 4);
    const std::string total = " " + std::to_string(entries.size()) + " entries";
    EXPECT_NE(testsupport::ReadAll(kReadme).find(total), std::string::npos) << "the README does not say:" << total;

    // Head and trunk with every system; arms and legs with the systems that matter there.
    for (int systeme = 1; systeme <= 9; ++systeme) {
        EXPECT_GT(counts[1][systeme], 0) << "head, system " << systeme;
        EXPECT_GT(counts[3][systeme], 0) << "trunk, system " << systeme;
    }
    for (int partie : {2, 4})
        for (int systeme : {1, 2, 5, 6, 7})
            EXPECT_GT(counts[partie][systeme], 0) << "part " << partie << ", system " << systeme;
    // Both kinds of study, and both kinds of organic study, for every pair that has entries.
    for (const auto& [pair, seen] : kinds) {
        std::set<int> etudes;
        std::set<int> organiques;
        for (const auto& [etude, organique] : seen) {
            etudes.insert(etude);
            organiques.insert(organique);
        }
        EXPECT_EQ(etudes.size(), 2u) << "part " << pair.first << ", system " << pair.second;
        EXPECT_EQ(organiques.size(), 2u) << "part " << pair.first << ", system " << pair.second;
    }
}

TEST(ShippedReference, QueryListsEveryEntryInOrder)
{
    const std::vector<etudie> entries = ReadShipped();
    testsupport::ScratchDirectory scratch;
    scratch.WriteReference(testsupport::ReadAll(kShipped));
    testsupport::ProcessOptions options;
    options.command = {VORLA2_QUERY};
    options.directory = scratch.Path();
    options.inputBytes = "0\r\n2\r\n0\r\n2\r\n";
    for (std::size_t i = 0; i < entries.size(); ++i)
        options.inputBytes += "ok\r\n";
    const testsupport::ProcessResult r = testsupport::RunProcess(options);
    EXPECT_EQ(r.errors, "EInOutError 100 Lecture au-delà de la fin de fichier\n");
    std::size_t at = 0;
    for (const etudie& e : entries) {
        at = r.output.find("\r\n" + e.libelle + "\r\n", at);
        ASSERT_NE(at, std::string::npos) << e.libelle;
    }
    EXPECT_NE(r.output.find("Je ne connais rien d'autres\r\n", at), std::string::npos);
}

}  // namespace
