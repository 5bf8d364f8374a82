// Linked into every test program: pictures go under the build folder and the
// configuration and data folders (win.ini, user files) are scratch ones, never the
// user's own.
#include <cstdlib>
#include <filesystem>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("XDG_CONFIG_HOME", ZELTA_TEST_CONFIG_DIR, 1);
        // Nor the user's data folder (a program directory that cannot be written).
        setenv("XDG_DATA_HOME", ZELTA_TEST_CONFIG_DIR "/data", 1);
        if (!std::getenv("ZELTA_ARTIFACTS")) setenv("ZELTA_ARTIFACTS", ZELTA_ARTIFACTS_DIR, 1);
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::error_code ec;
        std::filesystem::create_directories(ZELTA_TEST_CONFIG_DIR, ec);
        std::filesystem::create_directories(std::getenv("ZELTA_ARTIFACTS"), ec);
    }
} environment;

} // namespace
