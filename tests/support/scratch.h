// Test support: a scratch directory per test, made current so that "vorla.ref" is found
// there, and the standard files bound to files in it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

std::string ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, std::string_view bytes);
// How many entries a folder holds: what a writer left beside its target shows here.
std::size_t FilesIn(const std::filesystem::path& directory);
// A program's report line by line, without the LF that ends each.
std::vector<std::string> Lines(const std::string& text);

// Thirteen lines of one entry, each ended by CR LF.
std::string Entry(int partie, int systeme, int etude, std::string_view libelle, int etudeorganique,
                  int entier8 = 0);

// A reference of one entry whose label is a line of `labelBytes` bytes ('a'), written in pieces
// so that the writing process stays small (a child's memory high-water mark starts from its
// parent's).
inline constexpr std::size_t kHugeLabel = 100u << 20;
void WriteHugeReference(const std::filesystem::path& reference, std::size_t labelBytes = kHugeLabel);

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    void WriteReference(std::string_view bytes) const { WriteAll(m_path / "vorla.ref", bytes); }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

// Binds the platform's standard files to a file holding `input` and to an output file, and
// unbinds them again at the end; Output() gives what was written, once the files are closed.
class StandardFiles {
public:
    explicit StandardFiles(const ScratchDirectory& scratch, std::string_view input);
    ~StandardFiles();
    StandardFiles(const StandardFiles&) = delete;
    StandardFiles& operator=(const StandardFiles&) = delete;

    // Closes the standard files (writing out standard output) and returns all it received.
    std::string Output();

private:
    std::filesystem::path m_outputPath;
    int m_input = -1;
    int m_output = -1;
};

}  // namespace testsupport
