#include "support/scratch.h"

#include "platform/ioerror.h"
#include "platform/stdtext.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Entry(int partie, int systeme, int etude, std::string_view libelle, int etudeorganique, int entier8)
{
    std::string lines;
    for (const std::string& line : {std::to_string(partie), std::to_string(systeme), std::to_string(etude),
                                    std::string(libelle), std::string("t5"), std::string("t6"),
                                    std::to_string(etudeorganique), std::to_string(entier8), std::string("t9"),
                                    std::string("t10"), std::string("t11"), std::string("t12"), std::string("t13")})
        lines += line + "\r\n";
    return lines;
}

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorla2-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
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
    m_input = ::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    m_output = ::open(m_outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    platform::BindStandardFiles(m_input, m_output);
}

StandardFiles::~StandardFiles()
{
    platform::CloseStandardFiles();
    platform::BindStandardFiles();
    ::close(m_input);
    ::close(m_output);
}

std::string StandardFiles::Output()
{
    platform::CloseStandardFiles();
    return ReadAll(m_outputPath);
}

}  // namespace testsupport
