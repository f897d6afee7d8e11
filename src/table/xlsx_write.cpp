#include "table/sheet.h"

#include "platform/iocodes.h"

#include <xlsxwriter.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

namespace table {

namespace {

// A character XML cannot hold, which a workbook holds escaped ("_x0001_"): its code and its
// length in bytes.
struct Unholdable {
    unsigned code = 0;
    std::size_t length = 0;
};

// The control characters but tab and the line ends, and the two noncharacters U+FFFE and
// U+FFFF; none for any other.
std::optional<Unholdable> UnholdableAt(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return std::nullopt;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
        return Unholdable{byte, 1};
    if (text.substr(at, 3) == "\xEF\xBF\xBE" || text.substr(at, 3) == "\xEF\xBF\xBF")
        return Unholdable{0xFFF0u | (static_cast<unsigned char>(text[at + 2]) & 0x0Fu), 3};
    return std::nullopt;
}

// Spreadsheets read "_x0041_" in a cell as an escaped character (here "A"): an underscore
// that would start such a sequence, as written or once the character after it is escaped, is
// escaped in turn ("_x005F_"), so that the cell reads as written.
bool StartsAnEscape(std::string_view text, std::size_t at)
{
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' ||
        (text[at + 6] != '_' && !UnholdableAt(text, at + 6)))
        return false;
    for (std::size_t i = at + 2; i < at + 6; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The cell as a workbook holds it (libxlsxwriter itself takes a C string: a NUL must go too).
std::string Escaped(std::string_view text)
{
    std::string escaped;
    for (std::size_t at = 0; at < text.size();) {
        char code[8];
        const std::optional<Unholdable> unholdable = UnholdableAt(text, at);
        if (unholdable || StartsAnEscape(text, at)) {
            std::snprintf(code, sizeof code, "_x%04X_", unholdable ? unholdable->code : unsigned{'_'});
            escaped += code;
            at += unholdable ? unholdable->length : 1;
        } else {
            escaped += text[at++];
        }
    }
    return escaped;
}

// libxlsxwriter writes to a file of its own; it is made in the temporary folder and copied
// into the output once complete.
std::filesystem::path StagingName()
{
    std::random_device random;
    std::error_code failed;
    const std::filesystem::path directory = std::filesystem::temp_directory_path(failed);
    char name[40];
    std::snprintf(name, sizeof name, "vorla2-table-%08x%08x.xlsx", random(), random());
    return (failed ? std::filesystem::path(".") : directory) / name;
}

}  // namespace

bool NamesSpreadsheetFile(std::string_view path)
{
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos)
        return false;
    std::string extension(path.substr(dot + 1));
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "xlsx";
}

bool StartsSpreadsheetFile(std::string_view bytes) { return bytes.starts_with(std::string_view("PK\x03\x04", 4)); }

struct XlsxWriter::Book {
    std::filesystem::path staging;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* text = nullptr;
    lxw_format* header = nullptr;
    lxw_row_t row = 0;
    int error = 0;
};

XlsxWriter::XlsxWriter(platform::OutputFile& output, const std::vector<double>& widths)
    : m_output(output), m_book(std::make_unique<Book>())
{
    Book& b = *m_book;
    b.staging = StagingName();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // each row goes to disk as it is written
    b.workbook = workbook_new_opt(b.staging.string().c_str(), &options);
    b.sheet = b.workbook ? workbook_add_worksheet(b.workbook, "vorla") : nullptr;
    if (!b.sheet) {
        b.error = platform::iocode::kNotEnoughMemory;
        return;
    }
    b.text = workbook_add_format(b.workbook);
    format_set_num_format(b.text, "@");
    b.header = workbook_add_format(b.workbook);
    format_set_num_format(b.header, "@");
    format_set_bold(b.header);
    // The columns are text through and through, so that rows an author adds stay text too.
    for (std::size_t column = 0; column < widths.size(); ++column)
        worksheet_set_column(b.sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), widths[column], b.text);
    worksheet_freeze_panes(b.sheet, 1, 0);
}

XlsxWriter::~XlsxWriter()
{
    if (m_book->workbook)
        workbook_close(m_book->workbook);
    std::error_code ignored;
    std::filesystem::remove(m_book->staging, ignored);
}

int XlsxWriter::Row(const std::vector<std::string>& cells)
{
    Book& b = *m_book;
    for (std::size_t column = 0; column < cells.size() && b.error == 0; ++column) {
        const std::string text = Escaped(cells[column]);
        const lxw_error written = worksheet_write_string(b.sheet, b.row, static_cast<lxw_col_t>(column), text.c_str(),
                                                         b.row == 0 ? b.header : b.text);
        if (written == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            b.error = platform::iocode::kInvalidParameter;
        else if (written != LXW_NO_ERROR)
            b.error = platform::iocode::kDeviceError;
    }
    ++b.row;
    return b.error;
}

int XlsxWriter::Finish()
{
    Book& b = *m_book;
    const lxw_error closed = b.workbook ? workbook_close(b.workbook) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    b.workbook = nullptr;
    if (b.error == 0 && closed != LXW_NO_ERROR)
        b.error = platform::iocode::kDeviceError;
    if (b.error != 0)
        return b.error;
    std::FILE* made = std::fopen(b.staging.string().c_str(), "rb");
    if (!made)
        return b.error = platform::iocode::kDeviceError;
    char piece[1 << 16];
    for (std::size_t count; b.error == 0 && (count = std::fread(piece, 1, sizeof piece, made)) > 0;)
        b.error = m_output.Write({piece, count});
    std::fclose(made);
    return b.error != 0 ? b.error : m_output.Finish();
}

}  // namespace table
