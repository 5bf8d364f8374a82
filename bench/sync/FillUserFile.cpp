// Fills a signed-in user's file with the largest lists (65,535 events, to-do
// items and addresses) for timing the real program's start with its mirror:
//   fill_user_file ~/.local/share/zelta/NAME.zel
#include <cstdio>

#include "../data/BenchRecords.h"
#include "storage/UserFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fill_user_file USERFILE\n");
        return 2;
    }
    TUserData data;
    if (!LoadUserData(data, argv[1])) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    data.Events.Clear();
    data.ToDos.Clear();
    data.Addresses.Clear();
    FillBenchTables(data, MaxTableItems);
    if (!SaveUserData(data)) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
