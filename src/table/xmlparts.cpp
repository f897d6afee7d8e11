/*
 * Gives the workbook readers access to the XML inside a zip archive. ZipArchive opens the archive
 * with libzip, from a path or through a callback over a spooled file, and must be open before
 * entries are parsed. ParseEntry then inflates an entry piece by piece into expat, whose callbacks
 * forward to an XmlHandler by local name. FindWorkbookParts uses this with two small handlers to
 * follow the relationships from the package to the workbook and on to its first sheet.
 */
#include "table/xmlparts.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace table {

namespace {

// Expat gives names as "namespace local" (a blank between): the local part.
std::string_view LocalName(const char* name)
{
    // The view points into expat's own string, so it lasts only for the callback. Names are
    // matched without their namespace: "ns row" and "row" both give "row".
    const std::string_view full(name);
    const std::size_t blank = full.find_last_of(' ');
    return blank == std::string_view::npos ? full : full.substr(blank + 1);
}

void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<XmlHandler*>(self)->Start(LocalName(name), attributes);
}

void XMLCALL OnEnd(void* self, const XML_Char* name) { static_cast<XmlHandler*>(self)->End(LocalName(name)); }

void XMLCALL OnText(void* self, const XML_Char* text, int length)
{
    // Expat gives no terminating NUL and may split one run of text over several calls, so handlers
    // have to append what they get.
    static_cast<XmlHandler*>(self)->Text({text, static_cast<std::size_t>(length)});
}

// Encodes codes up to 0xFFFF, which four hex digits cannot exceed. 0xE9 takes the middle branch:
// 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& to, unsigned long code)
{
    if (code < 0x80) {
        to += static_cast<char>(code);
    } else if (code < 0x800) {
        to += static_cast<char>(0xC0 | (code >> 6));
        to += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        to += static_cast<char>(0xE0 | (code >> 12));
        to += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        to += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One relationship file's targets: by id, and the first of a type.
struct Relationships final : XmlHandler {
    std::vector<std::pair<std::string, std::string>> byId;
    std::string office, sharedStrings;

    void Start(std::string_view name, const char** attributes) override
    {
        if (name != "Relationship")
            return;
        const char* id = Attribute(attributes, "Id");
        const char* type = Attribute(attributes, "Type");
        const char* target = Attribute(attributes, "Target");
        if (!id || !type || !target)
            return;
        const std::string_view kind(type);
        byId.emplace_back(id, target);
        // Only the end of the type URI is compared, so the same kind of relationship is found
        // whatever namespace stands before it.
        if (kind.ends_with("/officeDocument") && office.empty())
            office = target;
        if (kind.ends_with("/sharedStrings") && sharedStrings.empty())
            sharedStrings = target;
    }
    void End(std::string_view) override {}
};

struct FirstSheet final : XmlHandler {
    std::string id;
    void Start(std::string_view name, const char** attributes) override
    {
        // This is the namespaced id that refers to a relationship; the sheet's own sheetId has
        // another local name and does not match.
        const char* relation = Attribute(attributes, "id");
        if (name == "sheet" && id.empty() && relation)
            id = relation;
    }
    void End(std::string_view) override {}
};

// A relationship's target, as an entry name: from the archive's root, or beside `from`.
std::string Resolve(const std::string& from, const std::string& target)
{
    // From "xl/workbook.xml", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
    // "/xl/a.xml" becomes "xl/a.xml", as entry names carry no leading slash.
    if (target.starts_with("/"))
        return target.substr(1);
    const std::size_t slash = from.find_last_of('/');
    return (slash == std::string::npos ? "" : from.substr(0, slash + 1)) + target;
}

}  // namespace

const char* Attribute(const char** attributes, std::string_view name)
{
    // Expat's array alternates names and values and ends with a null. The value returned belongs
    // to expat, so a handler must copy what it keeps beyond the callback.
    for (; attributes && attributes[0]; attributes += 2)
        if (LocalName(attributes[0]) == name)
            return attributes[1];
    return nullptr;
}

std::string UnescapedCharacters(std::string_view text)
{
    if (text.find("_x") == std::string_view::npos)
        return std::string(text);
    const auto isEscape = [&](std::size_t at) {
        if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
            return false;
        for (std::size_t i = at + 2; i < at + 6; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(text[i])))
                return false;
        return true;
    };
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (isEscape(at)) {
            AppendUtf8(plain, std::stoul(std::string(text.substr(at + 2, 4)), nullptr, 16));
            // With the loop's own step this passes all seven characters, closing underscore
            // included, so that underscore cannot open another escape: "_x005F_x0041_" becomes
            // "_x0041_", not "A".
            at += 6;
        } else {
            plain += text[at];
        }
    }
    return plain;
}

namespace {

// libzip's view of a spooled archive: read at a position, which libzip moves.
struct SpooledSource {
    platform::ScratchFile* file;
    std::uint64_t at = 0;
    zip_error_t error{};
};

zip_int64_t ReadSpooled(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    SpooledSource& source = *static_cast<SpooledSource*>(state);
    const std::uint64_t size = source.file->Size();
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source.at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // The position never passes the size, as the seek below refuses such offsets, so the
        // subtraction cannot wrap. At the end the count is 0, which libzip takes as end of file.
        const std::uint64_t count = std::min<std::uint64_t>(length, size - source.at);
        try {
            source.file->ReadAt(source.at, static_cast<char*>(data), static_cast<std::size_t>(count));
        } catch (const std::bad_alloc&) {
            // Nothing may be thrown through libzip.
            zip_error_set(&source.error, ZIP_ER_READ, 0);
            return -1;
        }
        source.at += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->size = size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof *stat;
    }
    case ZIP_SOURCE_SEEK: {
        // Works out the new position from the start, the current place or the end, and sets the
        // error itself when it falls outside the file.
        const zip_int64_t at = zip_source_seek_compute_offset(source.at, size, data, length, &source.error);
        if (at < 0)
            return -1;
        source.at = static_cast<std::uint64_t>(at);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(source.at);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source.error);
        // Matches the release in Open: once the source exists, this command is what frees the
        // state.
        delete &source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

}  // namespace

ZipArchive::~ZipArchive()
{
    // Closes without writing anything back and frees the source the archive was opened from.
    if (m_archive)
        zip_discard(m_archive);
}

bool ZipArchive::Open()
{
    int error = 0;
    if (!m_spooled) {
        m_archive = zip_open(m_path.c_str(), ZIP_RDONLY, &error);
        return m_archive != nullptr;
    }
    zip_error_t failure;
    zip_error_init(&failure);
    auto state = std::make_unique<SpooledSource>();
    state->file = m_spooled;
    zip_source_t* source = zip_source_function_create(ReadSpooled, state.get(), &failure);
    if (source)
        state.release();  // the source's own now, freed with it
    m_archive = source ? zip_open_from_source(source, ZIP_RDONLY, &failure) : nullptr;
    // zip_open_from_source takes the source over only when it succeeds. After a failure it is
    // freed here, which also deletes the state through ZIP_SOURCE_FREE.
    if (source && !m_archive)
        zip_source_free(source);
    zip_error_fini(&failure);
    return m_archive != nullptr;
}

bool ZipArchive::Holds(const char* name) const { return m_archive && zip_name_locate(m_archive, name, 0) >= 0; }

bool ParseEntry(const ZipArchive& archive, const std::string& name, XmlHandler& handler)
{
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zip_fopen(archive.Handle(), name.c_str(), 0), zip_fclose);
    // The blank given here is the separator that LocalName splits on.
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreateNS(nullptr, ' '), XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    if (!entry)
        return false;
    XML_SetUserData(parser.get(), &handler);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    char piece[1 << 16];
    for (;;) {
        const zip_int64_t count = zip_fread(entry.get(), piece, sizeof piece);
        if (count < 0)
            return false;
        // An empty read marks the end of the document, so XML cut short is reported as an error on
        // that last call.
        const XML_Status status = XML_Parse(parser.get(), piece, static_cast<int>(count), count == 0);
        // Checked before the status, so a handler that has what it needs succeeds even if the XML
        // goes wrong further on. It is asked only between pieces and may get more events after it
        // stops.
        if (handler.Stopped())
            return true;
        // Running out of memory is thrown, so that it is not mistaken for a malformed entry.
        if (status != XML_STATUS_OK)
            return XML_GetErrorCode(parser.get()) == XML_ERROR_NO_MEMORY ? throw std::bad_alloc() : false;
        if (count == 0)
            return true;
    }
}

WorkbookParts FindWorkbookParts(const ZipArchive& archive)
{
    Relationships package;
    // The result is not needed: without a readable package relationship, `office` stays empty and
    // the usual workbook path is used.
    ParseEntry(archive, "_rels/.rels", package);
    const std::string workbook = package.office.empty() ? "xl/workbook.xml" : Resolve("", package.office);
    const std::size_t slash = workbook.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : workbook.substr(0, slash + 1);
    Relationships relations;
    FirstSheet first;
    // A part's relationships sit in a _rels folder beside it: "xl/workbook.xml" has
    // "xl/_rels/workbook.xml.rels". If either entry cannot be read, the empty result makes
    // ReadWorkbook report that there is no sheet.
    if (!ParseEntry(archive, folder + "_rels/" + workbook.substr(folder.size()) + ".rels", relations) ||
        !ParseEntry(archive, workbook, first))
        return {};
    WorkbookParts parts;
    for (const auto& [id, target] : relations.byId)
        if (id == first.id)
            parts.sheet = Resolve(workbook, target);
    if (!relations.sharedStrings.empty())
        parts.sharedStrings = Resolve(workbook, relations.sharedStrings);
    return parts;
}

}  // namespace table
