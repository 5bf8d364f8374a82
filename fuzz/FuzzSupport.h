#pragma once
// What every fuzz target shares: message boxes answered without a screen and
// without a record that grows run after run, a quiet trace line, a scratch
// folder in memory, and a stop that libFuzzer reports as a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "toolkit/core/Dialogs.h"

namespace fuzz {

[[noreturn]] inline void Finding(const char* what) {
    std::fprintf(stderr, "FINDING: %s\n", what);
    std::abort();
}

inline void Check(bool ok, const char* what) {
    if (!ok) Finding(what);
}

class AnswerOk : public tk::IMessageUi {
public:
    int MessageDlg(const std::string&, tk::TMsgDlgType, unsigned) override { return tk::mrOk; }
};

inline void Quiet() {
    static AnswerOk ok;
    tk::SetMessageUi(&ok);
    tk::SetTraceHandler([](const std::string&) {});
}

// A folder of this process in memory when there is one, so file round trips cost no disk.
inline const std::string& ScratchDir() {
    static const std::string dir = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string d = base + "/zelta-fuzz-" + std::to_string(getpid()) + "/";
        std::string cmd = "mkdir -p '" + d + "'";
        if (std::system(cmd.c_str()) != 0) Finding("no scratch folder");
        return d;
    }();
    return dir;
}

inline std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) { return std::vector<uint8_t>(data, data + size); }

} // namespace fuzz
