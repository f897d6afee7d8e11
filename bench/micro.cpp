// Micro-benchmarks of the hot paths, each through a real file: the integer line, the text
// line, LireEtudie, and the line output to a regular file and to a character device.
// BM_RawRead128 is the floor they are measured against: one read(2) of 128 bytes.
#include "generate.h"

#include "platform/ioerror.h"
#include "platform/statements.h"
#include "platform/textfile.h"
#include "touslesorganes/etudie.h"
#include "touslesorganes/reference.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A file in a directory of its own, removed with it.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& bytes)
    {
        std::string pattern = (fs::temp_directory_path() / "vorla2-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_directory = pattern;
        std::ofstream(m_directory / "vorla.ref", std::ios::binary) << bytes;
    }
    ~ScratchFile() { fs::remove_all(m_directory); }
    std::string Path() const { return (m_directory / "vorla.ref").string(); }
    const fs::path& Directory() const { return m_directory; }

private:
    fs::path m_directory;
};

std::string Repeat(const std::string& line, std::size_t bytes)
{
    std::string out;
    while (out.size() < bytes)
        out += line;
    return out;
}

constexpr std::size_t kFileBytes = 1 << 20;

// Opens `file` on `path`, or puts it back to the start when it has reached its end.
void RewindAtEnd(platform::TextFile& file)
{
    if (platform::EndOfFileChecked(file)) {
        platform::CloseChecked(file);
        platform::OpenForReadingChecked(file);
    }
}

void BM_ReadIntegerLine(benchmark::State& state)
{
    const std::string line = "12345\r\n";
    const ScratchFile scratch(Repeat(line, kFileBytes));
    platform::TextFile file;
    file.Bind(scratch.Path());
    platform::OpenForReadingChecked(file);
    for (auto _ : state) {
        RewindAtEnd(file);
        benchmark::DoNotOptimize(platform::ReadIntegerLine(file));
    }
    platform::CloseChecked(file);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ReadIntegerLine);

void BM_ReadTextLine(benchmark::State& state)
{
    const std::string line = std::string(static_cast<std::size_t>(state.range(0)), 'a') + "\r\n";
    const ScratchFile scratch(Repeat(line, kFileBytes));
    platform::TextFile file;
    file.Bind(scratch.Path());
    platform::OpenForReadingChecked(file);
    std::string text;
    for (auto _ : state) {
        RewindAtEnd(file);
        platform::ReadTextLine(file, text);
        benchmark::DoNotOptimize(text.data());
    }
    platform::CloseChecked(file);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ReadTextLine)->Arg(0)->Arg(60)->Arg(1000);

void BM_LireEtudie(benchmark::State& state)
{
    const std::string bytes = bench::ReferenceFile(4000);
    const ScratchFile scratch(bytes);
    platform::TextFile file;
    file.Bind(scratch.Path());
    platform::OpenForReadingChecked(file);
    touslesorganes::etudie entry;
    for (auto _ : state) {
        RewindAtEnd(file);
        touslesorganes::LireEtudie(file, entry);
        benchmark::DoNotOptimize(entry.partie);
    }
    platform::CloseChecked(file);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (bytes.size() / 4000)));
}
BENCHMARK(BM_LireEtudie);

// A line like the listing's label line, to a regular file (leaves in 128-byte pieces) or to
// /dev/null, a character device (written out at every line end).
void WriteLines(benchmark::State& state, const char* path)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        state.SkipWithError("cannot open the output");
        return;
    }
    platform::TextFile output;
    output.BindHandle(fd);
    const std::string text(60, 'x');
    std::int64_t lines = 0;
    for (auto _ : state) {
        platform::WriteLine(output, text);
        // Keep the regular file from growing without bound.
        if (++lines % (1 << 20) == 0) {
            state.PauseTiming();
            if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
                std::abort();
            state.ResumeTiming();
        }
    }
    platform::CloseChecked(output);
    ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (text.size() + 2)));
}

void BM_WriteLineRegularFile(benchmark::State& state)
{
    const ScratchFile scratch("");
    WriteLines(state, (scratch.Directory() / "out").c_str());
}
BENCHMARK(BM_WriteLineRegularFile);

void BM_WriteLineCharacterDevice(benchmark::State& state) { WriteLines(state, "/dev/null"); }
BENCHMARK(BM_WriteLineCharacterDevice);

// The floor of every refill: one read(2) of 128 bytes from a file in the page cache.
void BM_RawRead128(benchmark::State& state)
{
    const ScratchFile scratch(std::string(kFileBytes, 'a'));
    const int fd = ::open(scratch.Path().c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[128];
    for (auto _ : state) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) {
            ::lseek(fd, 0, SEEK_SET);
            count = ::read(fd, buffer, sizeof buffer);
        }
        benchmark::DoNotOptimize(count);
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 128));
}
BENCHMARK(BM_RawRead128);

}  // namespace

BENCHMARK_MAIN();
