// What the checker holds against an entry: the thirteen fields with their kinds, what vorla2
// keeps of a number, the code sets, and how a label is measured.
#pragma once

#include "platform/textfile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verifier {

enum class Kind { Integer, Text };

struct Field {
    const char* name;
    Kind kind;
};

// The thirteen lines of an entry, in the order LireEtudie reads them.
inline constexpr std::array<Field, 13> kFields = {{
    {"partie", Kind::Integer},
    {"systeme", Kind::Integer},
    {"etude", Kind::Integer},
    {"libelle", Kind::Text},
    {"texte5", Kind::Text},
    {"texte6", Kind::Text},
    {"etudeorganique", Kind::Integer},
    {"entier8", Kind::Integer},
    {"texte9", Kind::Text},
    {"texte10", Kind::Text},
    {"texte11", Kind::Text},
    {"texte12", Kind::Text},
    {"texte13", Kind::Text},
}};
inline constexpr std::size_t kPartie = 0, kSysteme = 1, kEtude = 2, kLibelle = 3, kEtudeOrganique = 6,
                             kEntier8 = 7;

inline constexpr std::size_t kMaxLabelCharacters = 76;

// What vorla2 keeps of a number read into the field: the 16-bit fields keep its low 16 bits,
// with the types of the record.
std::int64_t Held(std::size_t field, std::int32_t value);
// Whether a code is one the listing names.
bool InItsSet(std::size_t field, std::int64_t held);

// What vorla2's read integer makes of the bytes a source gives: where its token starts (none
// when the data ends first, as after blank lines), the token, and the I/O code it leaves (0, or
// 106 for a token that is no number). The source is read from where it stands.
struct IntegerToken {
    std::optional<std::uint64_t> start;
    std::string token;
    int code = 0;
};
IntegerToken FindIntegerToken(platform::ByteSource& source);
// The same over bytes in memory.
IntegerToken FindIntegerToken(std::string_view bytes);

// A label as a reader sees it.
struct LabelMeasure {
    std::optional<std::size_t> invalidAt;  // the first byte that is not valid UTF-8
    std::size_t characters = 0;           // grapheme clusters of the NFC form
    std::string key;                      // the NFC form, or the bytes when not UTF-8
};
LabelMeasure MeasureLabel(std::string_view label);

}  // namespace verifier
