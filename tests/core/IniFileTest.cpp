/*
 * Checks reading and writing of INI files by section and key, each test working in its own
 * temporary folder. Writes go straight to the file: the tests compare its bytes or read it back
 * through a second object, so nothing may linger in memory. Reads never report trouble but fall
 * back to the caller's default, while a failed write throws EIniWriteError and must leave the file
 * as it was. The failure tests inject faults into the toolkit's file layer and have to clear them
 * again before they end.
 */
#include "toolkit/core/IniFile.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "toolkit/core/FileIO.h"

namespace {

TEST(IniFile, SectionAndKeyNamesAreCaseBlind) {
    TempDir dir;
    tk::IniFile ini(dir.File("zelta.INI"));
    ini.WriteString("Desktop", "User_Name", "smith");
    ini.WriteString("DESKTOP", "ImageFile", "img07.bmp");
    EXPECT_EQ(ini.ReadString("desktop", "USER_NAME", ""), "smith");
    EXPECT_EQ(ini.ReadString("Desktop", "imagefile", ""), "img07.bmp");
    // One section, not two.
    EXPECT_EQ(ini.ReadSection("dEsKtOp").size(), 2u);
    // The spelling of the first write stays: the second call names DESKTOP, yet its key lands
    // under [Desktop].
    std::vector<uint8_t> bytes = ReadBytes(ini.FileName());
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text, "[Desktop]\r\nUser_Name=smith\r\nImageFile=img07.bmp\r\n");
}

TEST(IniFile, ValuesAreCutTo255Characters) {
    TempDir dir;
    tk::IniFile ini(dir.File("a.ini"));
    std::string longValue(300, 'x');
    // Index 254 is the 255th character, the last one kept. Finding 'y' at the end shows that the
    // cut takes the tail and loses nothing from the front.
    longValue[254] = 'y';
    ini.WriteString("S", "K", longValue);
    std::string got = ini.ReadString("S", "K", "");
    ASSERT_EQ(got.size(), 255u);
    EXPECT_EQ(got.back(), 'y');
}

TEST(IniFile, ReadIntegerDecimalHexAndDefaults) {
    TempDir dir;
    WriteText(dir.File("a.ini"),
              "[Holidays]\r\nCount=12\r\nHex=0x1A\r\nUpperHex=0X10\r\nBad=12abc\r\nEmpty=\r\n"
              "Neg=-5\r\nJustPrefix=0x\r\n");
    tk::IniFile ini(dir.File("a.ini"));
    struct Case {
        const char* key;
        long expected;
    } cases[] = {{"Count", 12}, {"Hex", 26}, {"UpperHex", 16}, {"Bad", -1},
                 {"Empty", -1}, {"Neg", -5}, {"Absent", -1},   {"JustPrefix", -1}};
    // Text that is not a number as a whole gives the default: 12abc is -1 here, not 12, and so is
    // a bare 0x. Hex=0x1A is 1 * 16 + 10 = 26.
    for (auto& c : cases)
        EXPECT_EQ(ini.ReadInteger("holidays", c.key, -1), c.expected) << c.key;
}

TEST(IniFile, MissingFileReadsAsEmpty) {
    TempDir dir;
    tk::IniFile ini(dir.File("none.ini"));
    EXPECT_EQ(ini.ReadString("DESKTOP", "ImageFile", "img01.bmp"), "img01.bmp");
    EXPECT_EQ(ini.ReadInteger("Holidays", "Count", 0), 0);
    EXPECT_TRUE(ini.ReadSection("Holidays").empty());
    EXPECT_FALSE(ini.SectionExists("Holidays"));
}

TEST(IniFile, FailedWriteNamesTheFile) {
    TempDir dir;
    // The folder does not exist and writing does not create it, so the write must fail.
    std::string path = dir.File("no-such-folder/zelta.INI");
    tk::IniFile ini(path);
    try {
        ini.WriteString("Desktop", "User_Name", "x");
        FAIL() << "no error";
    } catch (const tk::EIniWriteError& e) {
        EXPECT_EQ(e.File, path);
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
}

TEST(IniFile, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    tk::IniFile ini(dir.File("a.ini"));
    ini.WriteString("Desktop", "User_Name", "old");
    auto before = ReadBytes(ini.FileName());
    tk::InjectFault(tk::FsOp::Write, 1, ENOSPC);
    EXPECT_THROW(ini.WriteString("Desktop", "User_Name", "new"), tk::EIniWriteError);
    // Cleared at once, so that no fault is left for the tests that follow in this process.
    tk::ClearFaults();
    EXPECT_EQ(ReadBytes(ini.FileName()), before);
}

TEST(IniFile, AFileThatCannotBeReadIsNotWrittenOver) {
    TempDir dir;
    WriteText(dir.File("a.ini"), "[Holidays]\r\nCount=1\r\n1=USA\r\n");
    auto before = ReadBytes(dir.File("a.ini"));
    tk::IniFile ini(dir.File("a.ini"));
    // A write has to read the file first to keep its other sections. If a failed read counted as
    // an empty file, [Holidays] would be lost and only [Desktop] written.
    tk::InjectFault(tk::FsOp::Read, 1, EIO);
    try {
        ini.WriteString("Desktop", "User_Name", "smith");
        // Not FAIL(), which would return from the test here and leave the fault set.
        ADD_FAILURE() << "no error";
    } catch (const tk::EIniWriteError& e) {
        EXPECT_EQ(e.File, dir.File("a.ini"));
    }
    tk::ClearFaults();
    EXPECT_EQ(ReadBytes(dir.File("a.ini")), before);
    // Reading such a file gives the defaults.
    tk::InjectFault(tk::FsOp::Read, 1, EIO);
    EXPECT_EQ(ini.ReadInteger("Holidays", "Count", 0), 0);
    tk::ClearFaults();
    // The same object reads the true value once the fault is gone, so the failed read was not
    // remembered.
    EXPECT_EQ(ini.ReadInteger("Holidays", "Count", 0), 1);
}

TEST(IniFile, LineBreaksInAValueCannotAddKeysOrSections) {
    TempDir dir;
    tk::IniFile ini(dir.File("a.ini"));
    // Written as it stands, this value would put a [Holidays] section with Count=5 into the file.
    ini.WriteString("Desktop", "User_Name", "evil\r\n[Holidays]\r\nCount=5\nx=1");
    EXPECT_EQ(ini.ReadInteger("Holidays", "Count", 0), 0);
    EXPECT_FALSE(ini.SectionExists("Holidays"));
    EXPECT_EQ(ini.ReadSection("Desktop"), std::vector<std::string>{"User_Name"});
    // Just the start is compared; what becomes of the line breaks is left open.
    EXPECT_EQ(ini.ReadString("Desktop", "User_Name", "").substr(0, 4), "evil");
}

TEST(IniFile, EveryReadSeesTheLastWrite) {
    TempDir dir;
    tk::IniFile writer(dir.File("a.ini"));
    // Created while the file does not exist yet. It must go back to the file for its reads instead
    // of keeping what it found at first.
    tk::IniFile reader(dir.File("a.ini"));
    writer.WriteString("Desktop", "User_Name", "one");
    EXPECT_EQ(reader.ReadString("Desktop", "User_Name", ""), "one");
    writer.WriteString("desktop", "user_name", "two");
    EXPECT_EQ(reader.ReadString("Desktop", "User_Name", ""), "two");
    // A change made behind the object's back is seen too.
    WriteText(dir.File("a.ini"), "[Desktop]\nUser_Name=three\n");
    // These lines end in a bare \n, where the toolkit itself writes \r\n; both must be understood.
    EXPECT_EQ(reader.ReadString("Desktop", "User_Name", ""), "three");
}

TEST(IniFile, WritingKeepsOtherSectionsAndKeys) {
    TempDir dir;
    WriteText(dir.File("a.ini"), "; comment\r\n[Holidays]\r\nCount=1\r\n1=USA\r\n\r\n[USA]\r\nCount=0\r\n");
    tk::IniFile ini(dir.File("a.ini"));
    // [Holidays] is not the last section, so the new key has to go in before [USA] and not at the
    // end of the file.
    ini.WriteString("Holidays", "2", "Canada");
    ini.WriteString("Desktop", "User_Name", "jones");
    EXPECT_EQ(ini.ReadString("Holidays", "1", ""), "USA");
    EXPECT_EQ(ini.ReadString("Holidays", "2", ""), "Canada");
    EXPECT_EQ(ini.ReadInteger("USA", "Count", -1), 0);
    EXPECT_EQ(ini.ReadString("Desktop", "User_Name", ""), "jones");
    // Keys come back in file order, the added one last.
    std::vector<std::string> keys = ini.ReadSection("holidays");
    EXPECT_EQ(keys, (std::vector<std::string>{"Count", "1", "2"}));
}

TEST(IniFile, ChangeFileExt) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {{"/opt/zelta/zelta", "/opt/zelta/zelta.INI"},
                 {"/opt/zelta/zelta.exe", "/opt/zelta/zelta.INI"},
                 {"C:\\ZELTA\\ZELTA.EXE", "C:\\ZELTA\\ZELTA.INI"},
                 {"/opt/z.d/zelta", "/opt/z.d/zelta.INI"},
                 {"D:name", "D:name.INI"}};
    for (auto& c : cases)
        EXPECT_EQ(tk::ChangeFileExt(c.path, ".INI"), c.expected) << c.path;
}

} // namespace
