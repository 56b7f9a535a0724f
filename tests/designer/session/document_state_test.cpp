// What the session keeps about the document beside its design: the identity,
// which edits, undo and redo never change, and the state the autosave file
// carries (read back at start-up, never part of the design).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "core/document/design_io.h"
#include "designer/session/design_session.h"
#include "tests/support/test_support.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;
using designer::DesignSession;

struct StateRig {
    TempDir home;
    fs::path autosave = home.path() / "autosave.zul";
    double clock = 10;
    int made = 0;
    Json state = {{"file", "/music/VELVET BUS.zul"}, {"edited", true}};
    DesignSession session{services()};

    DesignSession::Services services() {
        DesignSession::Services s;
        s.uptime = [this] { return clock; };
        s.autosaveFile = [this] { return autosave; };
        s.autosaveState = [this] { return state; };
        s.newIdentity = [this] { return "id-" + std::to_string(++made); };
        return s;
    }
};

TEST(DocumentState, TheIdentityStaysThroughEditsUndoAndRedo) {
    StateRig r;
    r.session.adopt({{"name", "A"}, {"subtype", "Qk7m"}}, DesignSession::Origin::Restored);
    EXPECT_EQ(r.session.identity(), "id-1");
    r.session.edit([](Json& d) {
        d["name"] = "A2";
        d[DesignSession::kIdentityKey] = "typed over";
    });
    EXPECT_EQ(dstr(r.session.design(), DesignSession::kIdentityKey), "id-1");

    r.session.renewIdentity();  // saved under a new name
    EXPECT_EQ(r.session.identity(), "id-2");
    EXPECT_FALSE(r.session.design().contains("subtype"));
    r.clock += 1;
    r.session.edit([](Json& d) { d["name"] = "B"; });
    ASSERT_TRUE(r.session.undo());
    ASSERT_TRUE(r.session.undo());
    EXPECT_EQ(dstr(r.session.design(), "subtype"), "Qk7m");  // the contents come back
    EXPECT_EQ(dstr(r.session.design(), DesignSession::kIdentityKey), "id-2");  // the document does not change
    ASSERT_TRUE(r.session.redo());
    EXPECT_EQ(dstr(r.session.design(), DesignSession::kIdentityKey), "id-2");

    // A design read from a file keeps the identity it carries; a made-up one is replaced.
    r.session.adopt({{"name", "C"}, {DesignSession::kIdentityKey, "from-file"}}, DesignSession::Origin::Opened);
    EXPECT_EQ(r.session.identity(), "from-file");
    r.session.adopt({{"name", "D"}, {DesignSession::kIdentityKey, "bad id\n"}}, DesignSession::Origin::Opened);
    EXPECT_EQ(r.session.identity(), "id-3");
}

// A save under a new name renews the identity and drops the subtype; when
// the save fails, the document is the one it was, codes and all.
TEST(DocumentState, AFailedSaveUnderANewNamePutsTheIdentityBack) {
    StateRig r;
    r.session.adopt({{"name", "A"}, {"subtype", "Qk7m"}, {DesignSession::kIdentityKey, "mine"}},
                    DesignSession::Origin::Opened);
    const DesignSession::Identity was = r.session.renewIdentity();
    EXPECT_EQ(r.session.identity(), "id-1");
    EXPECT_FALSE(r.session.design().contains("subtype"));
    r.session.restoreIdentity(was);
    EXPECT_EQ(r.session.identity(), "mine");
    EXPECT_EQ(dstr(r.session.design(), DesignSession::kIdentityKey), "mine");
    EXPECT_EQ(dstr(r.session.design(), "subtype"), "Qk7m");

    // A document without a subtype gets none back.
    r.session.adopt({{"name", "B"}}, DesignSession::Origin::Opened);
    r.session.restoreIdentity(r.session.renewIdentity());
    EXPECT_FALSE(r.session.design().contains("subtype"));
}

TEST(DocumentState, TheAutosaveCarriesTheStateAndTheDesignNever) {
    StateRig r;
    r.session.adopt({{"name", "A"}, {"slots", Json::array({{{"key", "GATE"}}})}}, DesignSession::Origin::Restored);
    ASSERT_TRUE(r.session.writeAutosave());
    EXPECT_FALSE(r.session.design().contains(DesignSession::kStateKey));
    EXPECT_EQ((*readDesignFile(r.autosave))[DesignSession::kStateKey], r.state);

    StateRig next;
    const DesignSession::Restored back =
        next.session.restore(r.autosave, next.home.path() / "previous.zul", next.home.path() / "aside.zul");
    ASSERT_TRUE(back.design);
    EXPECT_FALSE(back.design->contains(DesignSession::kStateKey));
    EXPECT_EQ(back.state, r.state);

    // An autosave from before the state, or with a state that is no dictionary: none.
    for (const Json& stored : {Json(), Json("text")}) {
        Json design = {{"name", "B"}};
        if (!stored.is_null()) design[DesignSession::kStateKey] = stored;
        ASSERT_TRUE(writeDesignFile(r.autosave, design));
        const DesignSession::Restored old =
            next.session.restore(r.autosave, next.home.path() / "previous.zul", next.home.path() / "aside.zul");
        ASSERT_TRUE(old.design);
        EXPECT_TRUE(old.state.is_null());
        EXPECT_FALSE(old.design->contains(DesignSession::kStateKey));
    }
}

}  // namespace
}  // namespace zul::test
