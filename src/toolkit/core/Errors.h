#pragma once
// Error types shared by every layer.
#include <stdexcept>
#include <string>

namespace tk {

// An input/output failure on a file: names the file and the system's reason.
// Loading and saving user data raise it; the application turns it into an
// error report and a non-zero exit code.
class EInOutError : public std::runtime_error {
public:
    EInOutError(std::string file, std::string reason)
        : std::runtime_error(file + ": " + reason), File(std::move(file)), Reason(std::move(reason)) {}
    std::string File;
    std::string Reason;
};

} // namespace tk
