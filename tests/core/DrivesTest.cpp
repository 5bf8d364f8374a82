/*
 * Loads a drive table from an INI file and checks the lookups by letter, whatever its case. The
 * table is shared by the whole process, so the test saves it first and puts it back last.
 */
#include "toolkit/core/Drives.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

TEST(Drives, TheSettingsFileNamesLettersAndCdDrives) {
    TempDir dir, cd;
    auto saved = tk::DriveTable();
    WriteText(dir.File("zelta.INI"),
              "[Drives]\r\nD=" + cd.Path + ",cdrom\r\ne=" + dir.Path + "\r\nXY=/nope\r\n");
    tk::LoadDriveTable(dir.File("zelta.INI"));
    EXPECT_EQ(tk::DriveTypeOf('D'), tk::dtCDRom);
    EXPECT_EQ(tk::DriveRoot('d'), cd.Path);
    EXPECT_EQ(tk::DriveTypeOf('E'), tk::dtFixed);
    // The file has no line for C, yet it counts as fixed, unlike Q.
    EXPECT_EQ(tk::DriveTypeOf('C'), tk::dtFixed);
    EXPECT_EQ(tk::DriveTypeOf('Q'), tk::dtUnknown);
    EXPECT_TRUE(tk::DriveReadyRaw('D'));
    EXPECT_FALSE(tk::DriveReadyRaw('Q'));
    // Letters come in order, each once.
    auto table = tk::DriveTable();
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].Letter, table[i].Letter);
    tk::SetDriveTable(saved);
}

} // namespace
