/*
 * Gives tests a lasting output folder and randomly named scratch folders that live as long as
 * their owning object.
 */
#include "tests/support/test_support.h"

#include <cstdlib>
#include <random>
#include <system_error>

namespace zul::test {

std::filesystem::path outputDir() {
    const char* env = std::getenv("ZUL_TEST_OUTPUT");
    // A variable set to nothing counts as unset.
    std::filesystem::path dir = env && *env ? env : std::filesystem::temp_directory_path() / "zul-test-output";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("zul-test-" + std::to_string(rd()));
        std::error_code ec;
        // False for a folder that already exists, so a taken name leads to another draw.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace zul::test
