// The table from catalogue key to file and class: one row a module type, and
// each row names a file that declares its class.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "core/document/catalogue.h"
#include "core/modules/module_files.h"

namespace zul {
namespace {

TEST(ModuleFiles, OneRowForEachModuleTypeOfTheCatalogue) {
    std::map<std::string, int> rows;
    for (const ModuleFile& row : kModuleFiles) ++rows[std::string(row.key)];
    for (const ModuleType& type : moduleTypes()) {
        EXPECT_EQ(rows[type.key], 1) << type.key;
        rows.erase(type.key);
    }
    EXPECT_TRUE(rows.empty()) << rows.begin()->first << " is no catalogue key";
}

TEST(ModuleFiles, EachFileDeclaresItsClass) {
    const std::filesystem::path root = std::filesystem::path(ZUL_SOURCE_DIR) / "core" / "modules";
    for (const ModuleFile& row : kModuleFiles) {
        SCOPED_TRACE(std::string(row.key));
        std::ifstream in(root / row.file);
        ASSERT_TRUE(in) << row.file;
        std::stringstream text;
        text << in.rdbuf();
        // "modules::EQ (kind 0)": the class EQ in namespace modules.
        const std::string cls(row.cls.substr(0, row.cls.find(' ')));
        const std::string name = cls.substr(cls.rfind(':') == std::string::npos ? 0 : cls.rfind(':') + 1);
        const std::regex declared("\\b(class|struct)\\s+" + name + "\\b\\s*(final\\s*)?[:{]");
        EXPECT_TRUE(std::regex_search(text.str(), declared)) << row.file << " declares no " << name;
        const std::string space = cls.size() > name.size() ? cls.substr(0, cls.size() - name.size() - 2) : "";
        if (!space.empty()) {
            const std::regex opened("namespace\\s+(\\w+::)*" + space.substr(space.rfind(':') + 1) + "\\b");
            EXPECT_TRUE(std::regex_search(text.str(), opened)) << row.file << " opens no namespace " << space;
        }
    }
}

// A file that holds a single module type carries its key's own word, so
// COMP_FET is found as comp_fet.h without this table; a file holding several
// types is named after their family and is not checked here.
TEST(ModuleFiles, AFileOfOneModuleTypeIsNamedAfterItsKey) {
    std::map<std::string, int> keysInFile;
    for (const ModuleFile& row : kModuleFiles) ++keysInFile[std::string(row.file)];
    for (const ModuleFile& row : kModuleFiles) {
        const std::string file(row.file);
        if (keysInFile[file] != 1) continue;
        std::string stem = std::filesystem::path(file).stem().string();
        std::erase(stem, '_');
        std::string word(row.key.substr(row.key.rfind('_') == std::string_view::npos ? 0 : row.key.rfind('_') + 1));
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(stem.find(word), std::string::npos) << row.key << " lives in " << file;
    }
}

}  // namespace
}  // namespace zul
