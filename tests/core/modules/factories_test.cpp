/*
 * Walks the three factory families against the module catalogue, then checks through makeModule
 * that instances are independent and keys match exactly.
 */
#include "core/modules/factories.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/document/catalogue.h"
#include "core/modules/registry.h"

namespace zul {
namespace {

TEST(Factories, EveryFactoryBelongsToOneCatalogueRow) {
    // Shared by all three families, so a key repeated across families fails too; it holds views,
    // so the key text must outlive each family's loop.
    std::set<std::string_view> seen;
    for (const auto family : {dynamicsFactories, toneFactories, spaceFactories})
        for (const FactoryRow& row : family()) {
            EXPECT_NE(findModuleType(row.key), nullptr) << row.key;
            EXPECT_TRUE(seen.insert(row.key).second) << "two factories for " << row.key;
            EXPECT_TRUE(static_cast<bool>(row.make)) << row.key;
        }
}

TEST(Factories, MakeModuleMakesFreshInstancesForExactKeysOnly) {
    const auto a = makeModule("COMP_FET");
    const auto b = makeModule("COMP_FET");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.get(), b.get());
    // Instances share no parameter state.
    const auto& params = a->params();
    // One parameter is enough, but its maximum must differ from its default, or b would still read
    // its default even if state were shared.
    for (int i = 0; i < static_cast<int>(params.size()); ++i)
        if (!params[i].isMeter && params[i].max != params[i].def) {
            a->setParam(i, params[i].max);
            EXPECT_EQ(a->param(i), params[i].max);
            EXPECT_EQ(b->param(i), params[i].def);
            break;
        }
    // Wrong case, a trailing space, empty and unknown: lookup must neither fold case nor trim.
    for (const char* key : {"comp_fet", "COMP_FET ", "", "NOT_A_MODULE"}) EXPECT_FALSE(makeModule(key)) << key;
}

}  // namespace
}  // namespace zul
