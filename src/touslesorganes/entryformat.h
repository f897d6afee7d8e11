// The entry format of the reference file, written once: the thirteen fields in their order,
// what each keeps of a number, the codes the listing names and the answers the dialogue takes,
// and the bytes the format gives meaning to. LireEtudie, the listing, the dialogue, the checker
// and the table tool all read it from here.
#pragma once

#include "platform/textfile.h"
#include "touslesorganes/etudie.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace touslesorganes {

// The format's bytes: a line ends at CR (an LF after it belongs to it), Ctrl-Z ends the data,
// and lines are written with CR LF. A file saved with a byte-order mark starts with it, before
// the first number.
inline constexpr unsigned char kCarriageReturn = platform::TextFile::kCarriageReturn;
inline constexpr unsigned char kLineFeed = platform::TextFile::kLineFeed;
inline constexpr unsigned char kCtrlZ = platform::TextFile::kCtrlZ;
inline constexpr std::string_view kLineEnd = platform::TextFile::kLineEnd;
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class FieldKind { Integer, Text };

// The answers a question takes (any other becomes `fallback`), and the one that matches every
// entry.
struct Answers {
    std::int32_t first, last, fallback, all;
};

struct Field {
    std::string_view name;
    std::size_t line;  // 1 to 13 within the entry
    FieldKind kind;
    // Integers: the number read goes into the record's member, which keeps what its type holds.
    void (*store)(etudie&, std::int32_t) = nullptr;
    std::int64_t (*load)(const etudie&) = nullptr;
    std::size_t storedBits = 0;  // of the member: 32, or 16 for the fields that keep the low 16 bits
    // Texts: the record's member.
    std::string etudie::*text = nullptr;
    // Coded fields: what the listing shows for the codes firstCode, firstCode + 1, ...; a code
    // outside them shows nothing.
    std::int32_t firstCode = 0;
    std::span<const std::string_view> codeNames{};
    // The question that asks for this field, if one does.
    std::optional<Answers> answers{};
};

namespace detail {

template <auto Member>
void Store(etudie& entree, std::int32_t value)
{
    entree.*Member = static_cast<std::remove_cvref_t<decltype(entree.*Member)>>(value);
}

template <auto Member>
std::int64_t Load(const etudie& entree)
{
    return entree.*Member;
}

template <auto Member>
constexpr Field Integer(std::string_view name, std::size_t line)
{
    using Stored = std::remove_cvref_t<decltype(std::declval<etudie&>().*Member)>;
    return {name, line, FieldKind::Integer, &Store<Member>, &Load<Member>, sizeof(Stored) * 8};
}

constexpr Field Text(std::string_view name, std::size_t line, std::string etudie::*member)
{
    return {name, line, FieldKind::Text, nullptr, nullptr, 0, member};
}

template <auto Member>
constexpr Field Coded(std::string_view name, std::size_t line, std::int32_t firstCode,
                      std::span<const std::string_view> codeNames, Answers answers)
{
    Field field = Integer<Member>(name, line);
    field.firstCode = firstCode;
    field.codeNames = codeNames;
    field.answers = answers;
    return field;
}

inline constexpr std::string_view kPartNames[] = {"tete", "bras", "corps", "jambes"};
inline constexpr std::string_view kSystemNames[] = {
    "systeme nerveux",
    "systeme circulatoire",
    "systeme respiratoire",
    "systeme cranien et nerveux rapide",
    "systeme osseux et articulaire",
    "systeme musculaire",
    "systeme externe et pileux",
    "systeme reproducteur et alimentaire externe",
    "systeme alimentaire, digestif et urinaire",
};
// Both kinds of study, from code 0.
inline constexpr std::string_view kKindNames[] = {"interference et liaison", "fonctionnalite"};

}  // namespace detail

// The fields, each with its line. The part's answers take 5, which no entry's code names.
inline constexpr Field kPartie = detail::Coded<&etudie::partie>("partie", 1, 1, detail::kPartNames, {0, 5, 4, 0});
inline constexpr Field kSysteme = detail::Coded<&etudie::systeme>("systeme", 2, 1, detail::kSystemNames, {0, 9, 9, 0});
inline constexpr Field kEtude = detail::Coded<&etudie::etude>("etude", 3, 0, detail::kKindNames, {0, 2, 1, 2});
inline constexpr Field kLibelle = detail::Text("libelle", 4, &etudie::libelle);
inline constexpr Field kTexte5 = detail::Text("texte5", 5, &etudie::texte5);
inline constexpr Field kTexte6 = detail::Text("texte6", 6, &etudie::texte6);
inline constexpr Field kEtudeOrganique =
    detail::Coded<&etudie::etudeorganique>("etudeorganique", 7, 0, detail::kKindNames, {0, 2, 1, 2});
inline constexpr Field kEntier8 = detail::Integer<&etudie::entier8>("entier8", 8);
inline constexpr Field kTexte9 = detail::Text("texte9", 9, &etudie::texte9);
inline constexpr Field kTexte10 = detail::Text("texte10", 10, &etudie::texte10);
inline constexpr Field kTexte11 = detail::Text("texte11", 11, &etudie::texte11);
inline constexpr Field kTexte12 = detail::Text("texte12", 12, &etudie::texte12);
inline constexpr Field kTexte13 = detail::Text("texte13", 13, &etudie::texte13);

// The thirteen lines of an entry, in the order LireEtudie reads them.
inline constexpr std::array<const Field*, 13> kFields = {
    &kPartie, &kSysteme, &kEtude, &kLibelle, &kTexte5, &kTexte6, &kEtudeOrganique,
    &kEntier8, &kTexte9, &kTexte10, &kTexte11, &kTexte12, &kTexte13,
};

constexpr bool LinesFollowTheOrder()
{
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i]->line != i + 1)
            return false;
    return true;
}
static_assert(LinesFollowTheOrder(), "each field's line is its place in kFields");

// The most characters a label should have, as a reader counts them.
inline constexpr std::size_t kMaxLabelCharacters = 76;

// What the record keeps of a number read into an integer field: the 16-bit fields keep its low
// 16 bits.
std::int64_t Held(const Field& field, std::int32_t value);
// Whether the listing names the code; true for a field without codes.
bool InItsSet(const Field& field, std::int64_t held);
// The listing's name for the code, empty for a code outside its set.
std::string_view CodeName(const Field& field, std::int64_t held);
// The answer a question keeps of the number read for it.
std::int64_t Accepted(const Field& field, std::int32_t value);
// Whether an answer lists an entry whose field holds `held`.
bool Lists(const Field& field, std::int64_t answer, std::int64_t held);

}  // namespace touslesorganes
