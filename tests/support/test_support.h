#pragma once
// Small helpers shared by the test programs.
#include <filesystem>
#include <string>

namespace zul::test {

// Folder in the build tree for files a person may want to look at after a run
// (contact sheets, rendered panels). Created on first use.
std::filesystem::path outputDir();

// A fresh, empty folder that is removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace zul::test
