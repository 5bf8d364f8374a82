#include "toolkit/core/FileIO.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempDir.h"

namespace {

class SafeWrite : public ::testing::Test {
protected:
    void TearDown() override { tk::ClearFaults(); }
    TempDir Dir;
};

TEST_F(SafeWrite, ReplacesTheFileAndKeepsItsPermissions) {
    std::string path = Dir.File("smith.zel");
    WriteText(path, "old contents");
    ::chmod(path.c_str(), 0640);
    std::string data = "new";
    tk::SafeWriteFile(path, data.data(), data.size());
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Dir.Names(), std::vector<std::string>{"smith.zel"});
}

TEST_F(SafeWrite, CreatesANewFile) {
    std::string path = Dir.File("new.zel");
    tk::SafeWriteFile(path, "abc", 3);
    EXPECT_EQ(ReadBytes(path).size(), 3u);
    tk::SafeWriteFile(path, "", 0);
    EXPECT_TRUE(ReadBytes(path).empty());
}

// Every step that can fail leaves the old file byte for byte and no temporary file.
TEST_F(SafeWrite, AFaultAtAnyStepLeavesTheOldFile) {
    struct Case {
        tk::FsOp op;
        int nth;
        int err;
        bool sticky;
    } cases[] = {{tk::FsOp::Open, 1, EACCES, false}, {tk::FsOp::Write, 1, ENOSPC, false},
                 {tk::FsOp::Write, 1, EIO, true},    {tk::FsOp::Fsync, 1, EIO, false},
                 {tk::FsOp::Close, 1, EIO, false},   {tk::FsOp::Rename, 1, EXDEV, false}};
    std::string path = Dir.File("smith.zel");
    std::vector<uint8_t> old(70000);
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> fresh(200000, 0x5A);
    for (auto& c : cases) {
        WriteBytes(path, old);
        tk::InjectFault(c.op, c.nth, c.err, c.sticky);
        try {
            tk::SafeWriteFile(path, fresh.data(), fresh.size());
            ADD_FAILURE() << "no error, op " << int(c.op);
        } catch (const tk::EInOutError& e) {
            EXPECT_EQ(e.File, path);
            EXPECT_EQ(e.Reason, std::strerror(c.err));
            EXPECT_EQ(ReadBytes(path), old) << "op " << int(c.op);
        }
        tk::ClearFaults();
        EXPECT_EQ(Dir.Names(), std::vector<std::string>{"smith.zel"}) << "op " << int(c.op);
    }
}

TEST_F(SafeWrite, AMissingFolderIsAnErrorNamingTheFile) {
    std::string path = Dir.File("nowhere/smith.zel");
    try {
        tk::SafeWriteFile(path, "x", 1);
        FAIL();
    } catch (const tk::EInOutError& e) {
        EXPECT_EQ(e.File, path);
        EXPECT_EQ(e.Reason, std::strerror(ENOENT));
    }
}

TEST_F(SafeWrite, ReadWholeFileErrorsNameTheFile) {
    std::string path = Dir.File("smith.zel");
    EXPECT_THROW(tk::ReadWholeFile(path), tk::EInOutError);
    WriteText(path, "abc");
    EXPECT_EQ(tk::ReadWholeFile(path).size(), 3u);
    tk::InjectFault(tk::FsOp::Read, 1, EIO);
    try {
        tk::ReadWholeFile(path);
        FAIL();
    } catch (const tk::EInOutError& e) {
        EXPECT_EQ(e.File, path);
        EXPECT_EQ(e.Reason, std::strerror(EIO));
    }
}

TEST(ByteReader, RefusesToReadPastTheEnd) {
    uint8_t data[3] = {1, 2, 3};
    tk::ByteReader r(data, sizeof data, "f.zel");
    EXPECT_EQ(r.Word(), 0x0201);
    try {
        r.Word();
        FAIL();
    } catch (const tk::EInOutError& e) {
        EXPECT_EQ(e.File, "f.zel");
        EXPECT_EQ(e.Reason, "unexpected end of file");
    }
    EXPECT_EQ(r.Position(), 2u); // nothing consumed by the failed read
    EXPECT_EQ(r.Byte(), 3);
    EXPECT_TRUE(r.AtEnd());
}

} // namespace
