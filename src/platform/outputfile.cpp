// What the output file decides alike on every system: what each kind of target gets, the
// bytes gathered in a buffer and handed to the OS layer a buffer at a time, the order of the
// end (written out, closed, put in place), the first failure kept and every later call
// returning it, and a file not finished abandoned. How each step is done is each system's.
#include "platform/outputfile.h"

#include "platform/iocodes.h"
#include "platform/os.h"

#include <algorithm>

namespace platform {

OutputFile::OutputFile(const std::string& path)
{
    PrepareForWriting();
    if (path == kStandardOutputName) {
        m_directIsStandardOutput = true;
        const os::FileHandle output = os::StandardOutputHandle();
        if (const int error = os::CheckUsable(output))
            Fail(Step::Open, error);
        else
            BeginStaged(output);
        return;
    }
    Target target;
    if (const int error = Inspect(path, target)) {
        Fail(Step::Open, error);
        return;
    }
    switch (target.kind) {
    case Target::Kind::New:
    case Target::Kind::Regular:
        // A file its system holds read-only is not replaced behind that protection.
        if (target.readOnly)
            Fail(Step::Open, iocode::kAccessDenied);
        else
            BeginBeside(target);
        return;
    case Target::Kind::Other:
        BeginStaged(target.direct);
        return;
    case Target::Kind::Directory:
    case Target::Kind::BlockDevice:
        Fail(Step::Open, iocode::kAccessDenied);
        return;
    case Target::Kind::LinkToNothing:
        // Where it points is not ours to guess.
        Fail(Step::Open, iocode::kPathNotFound);
        return;
    }
}

OutputFile::~OutputFile()
{
    if (!m_finished)
        Abandon();
}

void OutputFile::BeginStaged(os::FileHandle direct)
{
    m_direct = direct;
    m_staged = std::make_unique<ScratchFile>();
}

void OutputFile::BeginBeside(const Target& target)
{
    m_target = target.path;
    m_replacing = target.kind == Target::Kind::Regular;
    Step failed = Step::Open;
    if (const int error = MakeBeside(m_replacing ? &target.kept : nullptr, failed))
        Fail(failed, error);
}

int OutputFile::Fail(Step step, int error)
{
    if (m_error == 0) {
        m_error = error;
        m_step = step;
    }
    Abandon();
    return m_error;
}

void OutputFile::CloseDirect()
{
    if (m_direct != os::kNoHandle && !m_directIsStandardOutput)
        os::Close(m_direct);
    m_direct = os::kNoHandle;
}

void OutputFile::Abandon()
{
    if (m_handle != os::kNoHandle)
        os::Close(m_handle);
    m_handle = os::kNoHandle;
    m_staged.reset();
    CloseDirect();
    if (!m_temporary.empty())
        RemoveTemporary();
}

int OutputFile::Flush()
{
    if (m_error == 0 && !m_buffer.empty()) {
        const os::Transfer written = os::Write(m_handle, m_buffer.data(), m_buffer.size());
        if (written.error != 0)
            return Fail(Step::Write, written.error);
    }
    m_buffer.clear();
    return m_error;
}

int OutputFile::Write(std::string_view bytes)
{
    if (m_error != 0)
        return m_error;
    // The scratch file gathers its own appends.
    if (m_staged) {
        m_staged->Append(bytes);
        return 0;
    }
    m_buffer.append(bytes);
    return m_buffer.size() >= kBufferSize ? Flush() : 0;
}

// The staged bytes, written into the target as they are.
int OutputFile::WriteStagedIntoDirect()
{
    std::string piece(kBufferSize, '\0');
    for (std::uint64_t at = 0; at < m_staged->Size();) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), m_staged->Size() - at));
        m_staged->ReadAt(at, piece.data(), size);
        const os::Transfer written = os::Write(m_direct, piece.data(), size);
        if (written.error != 0)
            return written.error;
        at += size;
    }
    m_staged.reset();
    return 0;
}

int OutputFile::Finish()
{
    if (m_finished)
        return 0;
    if (Flush() != 0)
        return m_error;
    if (m_staged) {
        if (const int error = WriteStagedIntoDirect())
            return Fail(Step::Write, error);
    } else {
        if (const int error = SyncToDisk(m_handle))
            return Fail(Step::Write, error);
        const int closed = os::Close(m_handle);
        m_handle = os::kNoHandle;
        if (closed != 0)
            return Fail(Step::Write, closed);
    }
    if (!m_temporary.empty()) {
        if (const int error = PutInPlace())
            return Fail(Step::Finish, error);
    }
    CloseDirect();
    m_finished = true;
    return 0;
}

bool OutputFile::IsTheFileOf(os::FileHandle handle) const
{
    Identity input, output;
    if (handle == os::kNoHandle || !IdentityOf(handle, true, input))
        return false;
    const bool known = m_direct != os::kNoHandle ? IdentityOf(m_direct, false, output)
                                                 : !m_target.empty() && IdentityOf(m_target, output);
    return known && input == output;
}

}  // namespace platform
