// The table from catalogue key to file and class: one row a module type, and
// each row names a file that declares its class.
#include <gtest/gtest.h>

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
        // "nat::EQ (kind 0)": the class EQ in namespace nat.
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

}  // namespace
}  // namespace zul
