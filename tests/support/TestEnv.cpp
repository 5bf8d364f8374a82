// Linked into every test program: pictures go under the build folder and the
// configuration folder (win.ini) is a scratch one, never the user's own.
#include <cstdlib>
#include <filesystem>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("XDG_CONFIG_HOME", ZELTA_TEST_CONFIG_DIR, 1);
        if (!std::getenv("ZELTA_ARTIFACTS")) setenv("ZELTA_ARTIFACTS", ZELTA_ARTIFACTS_DIR, 1);
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::error_code ec;
        std::filesystem::create_directories(ZELTA_TEST_CONFIG_DIR, ec);
        std::filesystem::create_directories(std::getenv("ZELTA_ARTIFACTS"), ec);
    }
} environment;

} // namespace
