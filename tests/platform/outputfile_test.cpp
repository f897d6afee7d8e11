// OutputFile on both builds: the file is replaced or made whole, written in pieces, nothing is
// left beside it, and what is abandoned leaves the target as it was.
#include "platform/outputfile.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using platform::OutputFile;
using testsupport::FilesIn;
using testsupport::ReadAll;
using testsupport::ScratchDirectory;
using testsupport::WriteAll;

TEST(OutputFile, ReplacesOrMakesTheFileAndLeavesNothingBeside)
{
    ScratchDirectory scratch;
    WriteAll(scratch.Path() / "vorla.ref", "ancien contenu, plus long que le nouveau\r\n");
    // 100008 bytes, written three times below: the target must end up with all 300024, in order.
    const std::string piece = std::string("1\r\n2\r\n") + std::string(100000, 'a') + "\r\n";
    {
        OutputFile output((scratch.Path() / "vorla.ref").string());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(output.Write(piece), 0);
        // Before Finish, a reader of the target still sees the old content whole, though every
        // piece has been accepted.
        EXPECT_EQ(ReadAll(scratch.Path() / "vorla.ref"), "ancien contenu, plus long que le nouveau\r\n");
        EXPECT_EQ(output.Finish(), 0);
    }
    EXPECT_EQ(ReadAll(scratch.Path() / "vorla.ref"), piece + piece + piece);
    // A name without a folder is beside the current one.
    {
        OutputFile output("nouveau.ref");
        // Finish with no Write before it still makes the file, empty.
        EXPECT_EQ(output.Finish(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "nouveau.ref"));
    EXPECT_EQ(ReadAll(scratch.Path() / "nouveau.ref"), "");
    // The two targets and no more: a temporary left behind would make a third.
    EXPECT_EQ(FilesIn(scratch.Path()), 2u);
}

TEST(OutputFile, WhatIsNotFinishedLeavesTheTargetAsItWas)
{
    ScratchDirectory scratch;
    WriteAll(scratch.Path() / "vorla.ref", "ancien\r\n");
    {
        OutputFile output((scratch.Path() / "vorla.ref").string());
        // The write succeeds and the block ends without Finish, so the destructor alone has to
        // drop the 200000 bytes.
        EXPECT_EQ(output.Write(std::string(200000, 'b')), 0);
    }
    EXPECT_EQ(ReadAll(scratch.Path() / "vorla.ref"), "ancien\r\n");
    EXPECT_EQ(FilesIn(scratch.Path()), 1u);
}

TEST(OutputFile, AFolderThatIsNotThereOrADirectoryIsTold)
{
    ScratchDirectory scratch;
    // First a file whose parent folder is missing, then a target that is itself an existing
    // directory.
    for (const std::filesystem::path& place : {scratch.Path() / "manque" / "vorla.ref", scratch.Path()}) {
        OutputFile output(place.string());
        // The error is there as soon as the object is built, before any Write, and Finish must go
        // on failing after it.
        EXPECT_NE(output.Error(), 0);
        EXPECT_EQ(output.FailedStep(), OutputFile::Step::Open);
        EXPECT_NE(output.Finish(), 0);
    }
    EXPECT_EQ(FilesIn(scratch.Path()), 0u);
}

}  // namespace
