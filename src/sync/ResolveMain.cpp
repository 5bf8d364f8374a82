// Run by the sync engine for an item changed on both sides since the last sync:
// `zelta-sync-resolve <conflicts folder> <a> <b>`. The newer copy goes into both
// files, the other into the conflicts folder (see SyncConfig.h).
#include <cstdio>

#include "sync/SyncConfig.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zelta-sync-resolve CONFLICTS-FOLDER A B\n");
        return 2;
    }
    std::string error;
    if (!ResolveConflictFiles(argv[1], argv[2], argv[3], error)) {
        std::fprintf(stderr, "zelta-sync-resolve: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
