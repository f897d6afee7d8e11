// What reading a spreadsheet file takes: its zip archive (libzip), an entry of it streamed
// through expat, and the parts a workbook names.
#pragma once

#include "table/rows.h"

#include "platform/scratchfile.h"

#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace table {

// Sees an XML entry's elements by their local names (namespaces left aside).
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view) {}
    virtual bool Stopped() const { return false; }
};

// The value of the attribute of that local name, or null.
const char* Attribute(const char** attributes, std::string_view name);

// Office Open XML's escapes of characters XML cannot hold ("_x000D_" for CR) made the
// characters again; "_x005F_" escapes an underscore that would start one.
std::string UnescapedCharacters(std::string_view text);

class ZipArchive {
public:
    // The archive at `path`, or in `spooled` when given (standard input).
    ZipArchive(const std::string& path, platform::ScratchFile* spooled) : m_path(path), m_spooled(spooled) {}
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool Open();
    struct zip* Handle() const { return m_archive; }
    bool Holds(const char* name) const;

private:
    std::string m_path;
    platform::ScratchFile* m_spooled;
    struct zip* m_archive = nullptr;
};

// Streams the entry `name` through `handler`; false when it is missing or not well-formed.
bool ParseEntry(const ZipArchive& archive, const std::string& name, XmlHandler& handler);

struct WorkbookParts {
    std::string sheet;          // the first sheet's entry; empty when there is none
    std::string sharedStrings;  // the shared strings' entry, if the workbook has one
};
WorkbookParts FindWorkbookParts(const ZipArchive& archive);

// content.xml's first table, for ReadWorkbook (ods_read.cpp).
std::optional<Malformed> ReadOds(const ZipArchive& archive, std::size_t columns, const RowVisitor& visitor);

}  // namespace table
