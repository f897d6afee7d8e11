// Where failures are raised, as the start-up report names it, on each OS's back-end.
#include "application/raisesite.h"
#include "platform/ioerror.h"
#include "platform/os.h"
#include "support/sanitizer.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

std::string ProgramFileName()
{
    const std::string path = platform::os::ProgramFilePath();
    return path.substr(path.find_last_of("/\\") + 1);
}

[[gnu::noinline]] void RaiseHere()
{
    throw platform::EInOutError(2);
}

TEST(RaiseSite, IsTheThrowInTheProgramItself)
{
    application::PrepareRaiseSites();
    const application::RaiseSite function = application::SiteOf(reinterpret_cast<const void*>(&RaiseHere));
    try {
        RaiseHere();
    } catch (const platform::EInOutError&) {
        const application::RaiseSite raised = application::LastRaiseSite();
        EXPECT_EQ(raised.module, ProgramFileName());
        EXPECT_EQ(function.module, ProgramFileName());
        EXPECT_GE(raised.offset, function.offset);
        EXPECT_LT(raised.offset, function.offset + 1024);
    }
}

TEST(RaiseSite, OutOfMemoryIsRaisedInTheCxxLibrary)
{
    // The sanitizer ends the process on such an allocation instead of throwing.
    if (testsupport::kUnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer does not throw std::bad_alloc";
    application::PrepareRaiseSites();
    try {
        volatile std::size_t huge = static_cast<std::size_t>(-1) / 2;
        void* p = ::operator new(huge);
        ::operator delete(p);
        FAIL() << "the allocation succeeded";
    } catch (const std::bad_alloc&) {
        const std::string module = application::LastRaiseSite().module;
#ifdef _WIN32
        // Linked statically: the C++ library is part of the program file.
        EXPECT_EQ(module, ProgramFileName());
#else
        EXPECT_EQ(module.rfind("libstdc++", 0), 0u) << module;
#endif
        EXPECT_EQ(platform::DescribeCurrentFailure().className, "EOutOfMemory");
    }
}

}  // namespace
