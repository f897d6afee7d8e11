#include "support/scratch.h"

#include "platform/ioerror.h"
#include "platform/stdtext.h"
#include "touslesorganes/entryformat.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace testsupport {

namespace {

#ifdef _WIN32
// A HANDLE kept in an int: Windows defines only the low 32 bits of a kernel handle.
int OpenStandardFile(const std::filesystem::path& path, bool forWriting)
{
    const HANDLE file = forWriting ? ::CreateFileA(path.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                                   : ::CreateFileA(path.string().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? -1 : ::HandleToLong(file);
}

void CloseStandardFile(int file) { ::CloseHandle(::LongToHandle(file)); }

platform::os::FileHandle AsFileHandle(int file) { return reinterpret_cast<platform::os::FileHandle>(::LongToHandle(file)); }

// Makes a new directory from `pattern`, whose last six characters are replaced.
bool MakeUniqueDirectory(std::string& pattern)
{
    const std::size_t at = pattern.size() - 6;
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const unsigned long value = (::GetCurrentProcessId() * 7919ul + ::GetTickCount() + attempt * 104729ul) % 1000000ul;
        const std::string digits = std::to_string(1000000ul + value).substr(1);
        pattern.replace(at, 6, digits);
        if (::CreateDirectoryA(pattern.c_str(), nullptr))
            return true;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}
#else
int OpenStandardFile(const std::filesystem::path& path, bool forWriting)
{
    return forWriting ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)
                      : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void CloseStandardFile(int file) { ::close(file); }

platform::os::FileHandle AsFileHandle(int file) { return file; }

bool MakeUniqueDirectory(std::string& pattern) { return ::mkdtemp(pattern.data()) != nullptr; }
#endif

}  // namespace

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void WriteAll(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t FilesIn(const std::filesystem::path& directory)
{
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++files;
    return files;
}

void WriteHugeReference(const std::filesystem::path& reference, std::size_t labelBytes)
{
    std::ofstream out(reference, std::ios::binary);
    out << "1\r\n1\r\n1\r\n";
    const std::string piece(1 << 20, 'a');
    for (std::size_t written = 0; written < labelBytes; written += piece.size())
        out.write(piece.data(), static_cast<std::streamsize>(std::min(piece.size(), labelBytes - written)));
    out << "\r\nt5\r\nt6\r\n1\r\n0\r\n\r\n\r\n\r\n\r\n\r\n";
    if (!out.good())
        throw std::runtime_error("cannot write " + reference.string());
}

std::string Entry(int partie, int systeme, int etude, std::string_view libelle, int etudeorganique, int entier8)
{
    using namespace touslesorganes;
    const std::pair<const Field*, int> numbers[] = {
        {&kPartie, partie}, {&kSysteme, systeme}, {&kEtude, etude}, {&kEtudeOrganique, etudeorganique}, {&kEntier8, entier8}};
    std::string lines;
    for (const Field* field : kFields) {
        // The numbers as given, in or out of what their fields keep; the texts "t5", "t6"...
        std::string line = field == &kLibelle ? std::string(libelle) : "t" + std::to_string(field->line);
        for (const auto& [numbered, value] : numbers)
            if (numbered == field)
                line = std::to_string(value);
        lines += line + std::string(kLineEnd);
    }
    return lines;
}

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorla2-test-XXXXXX").string();
    if (!MakeUniqueDirectory(pattern))
        throw std::runtime_error("no scratch directory could be made");
    m_path = pattern;
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

StandardFiles::StandardFiles(const ScratchDirectory& scratch, std::string_view input)
    : m_outputPath(scratch.Path() / "standard-output")
{
    const auto inputPath = scratch.Path() / "standard-input";
    WriteAll(inputPath, input);
    m_input = OpenStandardFile(inputPath, false);
    m_output = OpenStandardFile(m_outputPath, true);
    platform::BindStandardFiles(AsFileHandle(m_input), AsFileHandle(m_output));
}

StandardFiles::~StandardFiles()
{
    platform::CloseStandardFiles();
    platform::BindStandardFiles();
    CloseStandardFile(m_input);
    CloseStandardFile(m_output);
}

std::string StandardFiles::Output()
{
    platform::CloseStandardFiles();
    return ReadAll(m_outputPath);
}

}  // namespace testsupport
