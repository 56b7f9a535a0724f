// The design session without window or engine: a clock the test moves, live
// values in a dictionary, and a file writer that records what it is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "core/document/design_io.h"
#include "designer/session/design_session.h"
#include "tests/designer/app/file_helpers.h"
#include "tests/support/test_support.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;
using designer::DesignSession;

// A session over live values "X" and "Y", harvested into "global".
struct Rig {
    TempDir home;
    fs::path autosave = home.path() / "autosave.zul";
    double clock = 100;
    Json live = {{"X", 1.0}, {"Y", 2.0}};
    bool writerFails = false;
    std::vector<Json> written;  // what the writer was given, in order
    std::vector<std::string> notices;
    DesignSession session{services()};

    DesignSession::Services services() {
        DesignSession::Services s;
        s.uptime = [this] { return clock; };
        s.harvest = [this](Json& d) {
            for (const auto& [name, value] : live.items()) d["global"][name] = value;
        };
        s.writeFile = [this](const fs::path& file, const Json& d) {
            if (writerFails) return false;
            written.push_back(d);
            return zul::writeDesignFile(file, d);
        };
        s.prune = [](Json& d) {
            if (d.contains("images") && d["images"].is_object()) d["images"].erase("unused");
        };
        s.autosaveFile = [this] { return autosave; };
        s.notice = [this](const std::string& m) { notices.push_back(m); };
        return s;
    }
    double global(const char* name) const { return session.design()["global"][name].get<double>(); }
    // Moves the clock and lets the owner's tick poll the autosave.
    bool after(double seconds) {
        clock += seconds;
        return session.pollAutosave();
    }
};

// The ways a panel brackets its changes: one drag, a dot moving two values
// under two nested gestures, a lamp switching several modules one after the
// other at once, and a burst of wheel steps.
struct Shape {
    const char* what;
    std::vector<std::vector<const char*>> steps;  // per step: the values it sets, under one gesture each
    bool nested;                                   // the step's gestures are open together
    double gap;                                    // seconds between steps
};
const Shape kShapes[] = {
    {"drag", {{"X"}}, false, 0},
    {"dot", {{"X", "Y"}}, true, 0},
    {"lamp", {{"X"}, {"Y"}}, false, 0},
    {"wheel burst", {{"X"}, {"X"}, {"X"}, {"X"}}, false, 0.2},
};

void perform(Rig& r, const Shape& shape) {
    double value = 10;
    for (const auto& step : shape.steps) {
        if (shape.nested) {
            for (std::size_t i = 0; i < step.size(); ++i) r.session.beginGesture();
            for (const char* name : step) r.live[name] = value++;
            for (std::size_t i = 0; i < step.size(); ++i) r.session.endGesture();
        } else {
            for (const char* name : step) {
                r.session.beginGesture();
                r.live[name] = value++;
                r.session.endGesture();
            }
        }
        r.clock += shape.gap;
    }
}

TEST(DesignSessionGestures, EachGestureIsOneUndoStepThatIsAutosaved) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.what);
        Rig r;
        r.session.adopt({{"name", "N"}}, DesignSession::Origin::Restored);
        r.session.edit([](Json& d) { d["name"] = "A"; });  // edit A
        ASSERT_TRUE(r.after(1.2));
        r.session.markSaved();
        r.clock += 1;
        perform(r, shape);
        const Json after = r.session.design()["global"];
        EXPECT_TRUE(r.session.dirty());
        EXPECT_FALSE(r.session.inGesture());
        // The new values stand in the design, and 1.2 s later in the autosave.
        EXPECT_NE(after, (Json{{"X", 1.0}, {"Y", 2.0}}));
        EXPECT_TRUE(r.session.autosavePending());
        EXPECT_FALSE(r.after(0.5));
        ASSERT_TRUE(r.after(0.7));
        EXPECT_EQ((*readDesignFile(r.autosave))["global"], after);
        // One undo brings back the values before the gesture and only those: edit A stands.
        ASSERT_TRUE(r.session.undo());
        EXPECT_EQ(r.session.design()["global"], (Json{{"X", 1.0}, {"Y", 2.0}}));
        EXPECT_EQ(r.session.design()["name"], "A");
        // Redo brings the gesture back.
        r.live = r.session.design()["global"];  // the owner rebuilds the engine from the design
        ASSERT_TRUE(r.session.redo());
        EXPECT_EQ(r.session.design()["global"], after);
    }
}

TEST(DesignSessionGestures, MergeWithTheEditBeforeOnlyWithinAThirdOfASecond) {
    Rig r;
    r.session.edit([](Json& d) { d["name"] = "A"; });
    r.clock += 0.2;  // a turn right after the edit joins its step
    r.session.beginGesture();
    r.live["X"] = 5.0;
    r.session.endGesture();
    EXPECT_EQ(r.session.undoCount(), 1u);

    r.clock += 0.4;  // measured from the last undo point, not the gesture's end
    r.session.beginGesture();
    r.clock += 3;  // a long drag stays one step
    r.live["X"] = 6.0;
    r.session.endGesture();
    EXPECT_EQ(r.session.undoCount(), 2u);
    r.session.undo();
    EXPECT_EQ(r.global("X"), 5.0);
}

TEST(DesignSessionGestures, ValuesSetOutsideAGestureReachTheAutosaveButAreNoEdit) {
    Rig r;
    r.live["X"] = 7.0;
    r.session.valuesChanged();  // a preset recalled
    EXPECT_EQ(r.session.undoCount(), 0u);
    EXPECT_FALSE(r.session.dirty());
    ASSERT_TRUE(r.after(1.0));
    EXPECT_EQ((*readDesignFile(r.autosave))["global"]["X"], 7.0);
    // Nothing is due after the write; an unbalanced end is ignored.
    EXPECT_FALSE(r.after(5));
    r.session.endGesture();
    EXPECT_FALSE(r.session.dirty());
    EXPECT_FALSE(r.session.autosavePending());
}

// A command that sets live values (a factory sound) is one step: undo
// brings the values before it back, however the clock stands.
TEST(DesignSessionGestures, ValuesSetByACommandAreOneStep) {
    Rig r;
    r.session.edit([](Json& d) { d["name"] = "A"; });
    r.clock += 1;
    const double x = r.global("X");
    EXPECT_FALSE(r.session.editValues([&] { r.live["X"] = 42.0; }));
    EXPECT_EQ(r.global("X"), 42.0);
    EXPECT_EQ(r.session.undoCount(), 2u);
    EXPECT_TRUE(r.session.dirty());
    EXPECT_TRUE(r.session.autosavePending());
    ASSERT_TRUE(r.session.undo());
    EXPECT_EQ(r.global("X"), x);
    EXPECT_EQ(r.session.design()["name"], "A");
}

// Codes completed before an export: the design is unsaved, the autosave
// follows, and no undo step takes them away again.
TEST(DesignSessionGestures, AnAmendmentIsNoStep) {
    Rig r;
    r.session.markSaved();
    r.session.amend([](Json& d) { d["subtype"] = "Qk7m"; });
    EXPECT_EQ(r.session.undoCount(), 0u);
    EXPECT_TRUE(r.session.dirty());
    EXPECT_TRUE(r.session.autosavePending());
    EXPECT_EQ(r.session.design()["subtype"], "Qk7m");
    EXPECT_EQ(r.global("Y"), 2.0);  // harvested first
}

// The three ways a whole design arrives, and what each makes of the document:
// always a new one, whose undo history starts empty.
TEST(DesignSessionAdopt, EachOriginSetsHistoryIdentityAndTheUnsavedMark) {
    const struct {
        DesignSession::Origin origin;
        bool unsaved;
        const char* identity;  // "": a new one
        bool dirty, untouched;
    } cases[] = {
        {DesignSession::Origin::Restored, true, "kept", true, false},
        {DesignSession::Origin::Restored, false, "kept", false, false},
        {DesignSession::Origin::Opened, true, "kept", false, false},
        {DesignSession::Origin::Template, false, "", true, true},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(n++);
        Rig r;
        int made = 0;
        DesignSession session{[&] {
            DesignSession::Services s = r.services();
            s.newIdentity = [&] { return "new-" + std::to_string(++made); };
            return s;
        }()};
        // The document before has steps to undo and to redo.
        session.edit([](Json& d) { d["name"] = "BEFORE"; });
        r.clock += 1;
        session.edit([](Json& d) { d["name"] = "BEFORE 2"; });
        ASSERT_TRUE(session.undo());
        session.markSaved();
        ASSERT_TRUE(session.canUndo());
        ASSERT_TRUE(session.canRedo());
        const Json next = {{"name", "NEXT"},
                           {"brand", "ZU ZUVIDE"},
                           {"subtype", "Qk7m"},
                           {DesignSession::kIdentityKey, "kept"},
                           {DesignSession::kStateKey, {{"edited", true}}}};
        session.adopt(next, k.origin, k.unsaved);
        EXPECT_EQ(session.design()["name"], "NEXT");
        EXPECT_FALSE(session.design().contains(DesignSession::kStateKey));
        EXPECT_EQ(session.design()["brand"], "KORVANDE");  // the old maker name, brought up to date
        EXPECT_EQ(session.identity(), *k.identity ? std::string(k.identity) : "new-1");
        EXPECT_EQ(session.design()[DesignSession::kIdentityKey], session.identity());
        EXPECT_EQ(session.design().contains("subtype"), *k.identity != 0);  // a new document draws new codes
        EXPECT_EQ(session.dirty(), k.dirty);
        EXPECT_EQ(session.untouched(), k.untouched);
        // Another document: neither undo nor redo reaches the one before.
        EXPECT_FALSE(session.canUndo());
        EXPECT_FALSE(session.canRedo());
        EXPECT_FALSE(session.undo());
        EXPECT_FALSE(session.redo());
        EXPECT_EQ(session.design()["name"], "NEXT");
        EXPECT_EQ(session.dirty(), k.dirty);
    }
}

// The unsaved mark follows the content: every way back to what the file
// holds (undo, redo, an edit or a gesture that puts a value back) clears it,
// every way away from it sets it. A design that was never saved keeps it.
TEST(DesignSessionDirty, TheMarkFollowsWhatTheFileHolds) {
    Rig r;
    r.session.adopt({{"name", "SAVED"}}, DesignSession::Origin::Opened);
    const auto step = [&](auto&& what) {
        r.clock += 1;
        what();
    };
    const auto rename = [&](const char* name) { return [&r, name] { r.session.edit([&](Json& d) { d["name"] = name; }); }; };
    step(rename("A"));
    EXPECT_TRUE(r.session.dirty());
    step(rename("B"));
    step([&] { ASSERT_TRUE(r.session.undo()); });
    EXPECT_TRUE(r.session.dirty());  // at A
    step([&] { ASSERT_TRUE(r.session.undo()); });
    EXPECT_EQ(r.session.design()["name"], "SAVED");
    EXPECT_FALSE(r.session.dirty()) << "undone back to the opened design";
    step([&] { ASSERT_TRUE(r.session.redo()); });
    EXPECT_TRUE(r.session.dirty());
    step(rename("SAVED"));  // typed back by hand
    EXPECT_FALSE(r.session.dirty());

    // A gesture that moves a value and one that moves it back.
    step([&] {
        r.session.beginGesture();
        r.live["X"] = 9.0;
        r.session.endGesture();
    });
    EXPECT_TRUE(r.session.dirty());
    step([&] {
        r.session.beginGesture();
        r.live["X"] = 1.0;
        r.session.endGesture();
    });
    EXPECT_FALSE(r.session.dirty());

    // Saved at B: B is now the clean state, SAVED is not.
    step(rename("B"));
    r.session.markSaved();
    step([&] { ASSERT_TRUE(r.session.undo()); });
    EXPECT_TRUE(r.session.dirty());
    step([&] { ASSERT_TRUE(r.session.redo()); });
    EXPECT_FALSE(r.session.dirty());

    // A design from a template was never saved: undo all the way keeps the mark.
    r.session.adopt({{"name", "NEW"}}, DesignSession::Origin::Template);
    step(rename("C"));
    step([&] { ASSERT_TRUE(r.session.undo()); });
    EXPECT_TRUE(r.session.dirty());
}

// A change that changes nothing (the segment that is chosen already, a name
// typed again, a click on a knob that does not turn it) is no edit: no step,
// no unsaved mark, the redo steps and the merge clock as they were.
TEST(DesignSessionDirty, AChangeThatChangesNothingIsNoStep) {
    const struct {
        const char* what;
        std::function<void(Rig&)> noOp;
    } cases[] = {
        {"an edit writing what is there", [](Rig& r) { r.session.edit([](Json& d) { d["name"] = "A"; }); }},
        {"an empty edit", [](Rig& r) { r.session.edit({}); }},
        {"a gesture that moves nothing",
         [](Rig& r) {
             r.session.beginGesture();
             r.session.endGesture();
         }},
        {"live values set to what they are", [](Rig& r) { r.session.editValues([&] { r.live["X"] = 1.0; }); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Rig r;
        r.session.adopt({{"name", "SAVED"}}, DesignSession::Origin::Opened);
        r.session.edit([](Json& d) { d["name"] = "A"; });
        r.clock += 1;
        r.session.edit([](Json& d) { d["name"] = "B"; });
        r.clock += 1;
        ASSERT_TRUE(r.session.undo());  // at A, with B to redo
        r.session.markSaved();
        ASSERT_TRUE(r.after(1.5));
        const std::size_t undo = r.session.undoCount();

        r.clock += 1;
        k.noOp(r);
        EXPECT_EQ(r.session.undoCount(), undo);
        EXPECT_TRUE(r.session.canRedo());
        EXPECT_FALSE(r.session.dirty());
        EXPECT_FALSE(r.session.autosavePending());
        // The merge clock did not move: a real edit 0.3 s later is a step of its own.
        r.clock += 0.3;
        r.session.edit([](Json& d) { d["name"] = "C"; });
        EXPECT_EQ(r.session.undoCount(), undo + 1);
        EXPECT_FALSE(r.session.canRedo());
        EXPECT_TRUE(r.session.dirty());
        ASSERT_TRUE(r.session.undo());
        EXPECT_EQ(r.session.design()["name"], "A");
    }

    // A template design that only got a no-op stays untouched (nothing to lose).
    Rig r;
    r.session.adopt({{"name", "NEW"}}, DesignSession::Origin::Template);
    r.session.edit([](Json& d) { d["name"] = "NEW"; });
    EXPECT_TRUE(r.session.untouched());
    EXPECT_FALSE(r.session.canUndo());
}

// An edit while a gesture is open (a command during a drag) keeps the order
// of the steps: one undo brings back the design before both.
TEST(DesignSessionDirty, AnEditDuringAGestureJoinsItsStep) {
    Rig r;
    r.session.edit([](Json& d) { d["name"] = "A"; });
    r.clock += 1;
    r.session.beginGesture();
    r.live["X"] = 5.0;
    r.session.edit([](Json& d) { d["name"] = "B"; });
    r.clock += 2;
    r.live["X"] = 6.0;
    r.session.endGesture();
    EXPECT_EQ(r.session.undoCount(), 2u);
    ASSERT_TRUE(r.session.undo());
    EXPECT_EQ(r.session.design()["name"], "A");
    EXPECT_EQ(r.global("X"), 1.0);
}

TEST(DesignSessionAutosave, WrittenOneSecondAfterTheLastChangeOfABurst) {
    Rig r;
    for (int i = 0; i < 10; ++i) {
        r.session.edit([&](Json& d) { d["subtitle"] = "T" + std::to_string(i); });
        EXPECT_FALSE(r.after(0.1));
    }
    EXPECT_FALSE(r.after(0.85));
    EXPECT_TRUE(r.after(0.06));
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(r.written[0]["subtitle"], "T9");
}

TEST(DesignSessionAutosave, AFailureIsToldOnceUntilAWriteSucceeds) {
    Rig r;
    r.writerFails = true;
    for (int i = 0; i < 3; ++i) {
        r.session.edit([](Json& d) { d["n"] = 1; });
        EXPECT_FALSE(r.after(1.1));
    }
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].rfind("The autosave could not be written.", 0), 0u) << r.notices[0];
    EXPECT_NE(r.notices[0].find(r.autosave.string()), std::string::npos);
    r.writerFails = false;
    EXPECT_TRUE(r.session.writeAutosave());
    r.writerFails = true;
    EXPECT_FALSE(r.session.writeAutosave());
    EXPECT_EQ(r.notices.size(), 2u);
}

TEST(DesignSessionAutosave, NeverWritesADesignTooLargeToReadBack) {
    const std::string picture(zul::kMaxDesignFileBytes / 2 + 1024, 'A');  // two of them are too many
    struct Case {
        const char* what;
        std::vector<const char*> pictures;  // ids stored in "images"
        bool written;
    };
    const Case cases[] = {
        {"an unused picture makes it too large: written without it", {"used", "unused"}, true},
        {"too large with the pictures it uses: refused", {"used", "also"}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rig r;
        writeFile(r.autosave, "old");
        r.session.edit([&](Json& d) {
            d["image"] = "used";
            d["other"] = "also";
            for (const char* id : k.pictures) d["images"][id] = picture;
        });
        EXPECT_EQ(r.session.writeAutosave(), k.written);
        if (k.written) {
            ASSERT_EQ(r.written.size(), 1u);
            EXPECT_TRUE(r.written[0]["images"].contains("used"));
            EXPECT_FALSE(r.written[0]["images"].contains("unused"));
            EXPECT_LE(fs::file_size(r.autosave), zul::kMaxDesignFileBytes);
            EXPECT_TRUE(loadDesign(r.autosave));
            EXPECT_TRUE(r.session.design()["images"].contains("unused"));  // the design itself keeps it
            EXPECT_TRUE(r.notices.empty());
        } else {
            EXPECT_TRUE(r.written.empty());
            EXPECT_EQ(readFile(r.autosave), "old");
            ASSERT_EQ(r.notices.size(), 1u);
            EXPECT_NE(r.notices[0].find("too large"), std::string::npos) << r.notices[0];
            const std::optional<std::string> why = r.session.writeDesign(r.home.path() / "saved.zul", r.session.design());
            ASSERT_TRUE(why);
            EXPECT_FALSE(fs::exists(r.home.path() / "saved.zul"));
        }
    }
}

TEST(DesignSessionRestore, KeepsWhatItCannotReadUntilACompleteCopyExists) {
    const std::string good = designText(Json{{"slots", Json::array({{{"key", "GATE"}}})}, {"name", "GOOD"}});
    const std::string older = designText(Json{{"slots", Json::array({{{"key", "GATE"}}})}, {"name", "OLDER"}});
    {
        SCOPED_TRACE("readable: backed up whole, the old backup replaced");
        Rig r;
        writeFile(r.autosave, good);
        writeFile(r.home.path() / "prev.zul", older);
        const DesignSession::Restored got = r.session.restore(r.autosave, r.home.path() / "prev.zul", r.home.path() / "aside.zul");
        ASSERT_TRUE(got.design);
        EXPECT_EQ((*got.design)["name"], "GOOD");
        EXPECT_FALSE(got.unreadable);
        EXPECT_EQ(readFile(r.home.path() / "prev.zul"), good);
        EXPECT_FALSE(fs::exists(r.home.path() / "prev.zul.part"));
    }
    {
        SCOPED_TRACE("unreadable: kept aside, the backup offered");
        Rig r;
        writeFile(r.autosave, "{ cut off");
        writeFile(r.home.path() / "prev.zul", older);
        const DesignSession::Restored got = r.session.restore(r.autosave, r.home.path() / "prev.zul", r.home.path() / "aside.zul");
        EXPECT_FALSE(got.design);
        EXPECT_TRUE(got.unreadable);
        ASSERT_TRUE(got.backup);
        EXPECT_EQ((*got.backup)["name"], "OLDER");
        EXPECT_EQ(got.keptAside, r.home.path() / "aside.zul");
        EXPECT_EQ(readFile(r.home.path() / "aside.zul"), "{ cut off");
        EXPECT_EQ(readFile(r.home.path() / "prev.zul"), older);  // the backup is not replaced by what cannot be read
        EXPECT_FALSE(r.session.autosaveHeld());
        EXPECT_TRUE(r.session.writeAutosave());
    }
    {
        SCOPED_TRACE("unreadable and no room aside: never written over");
        Rig r;
        writeFile(r.autosave, "{ cut off");
        const fs::path full = r.home.path() / "missing";  // no folder: no copy can be made there
        const DesignSession::Restored got = r.session.restore(r.autosave, r.home.path() / "prev.zul", full / "aside.zul");
        EXPECT_TRUE(got.unreadable);
        EXPECT_TRUE(got.keptAside.empty());
        EXPECT_FALSE(got.backup);
        EXPECT_TRUE(r.session.autosaveHeld());
        r.session.edit([](Json& d) { d["name"] = "NEW"; });
        EXPECT_FALSE(r.after(1.1));
        EXPECT_FALSE(r.session.writeAutosave());
        EXPECT_EQ(readFile(r.autosave), "{ cut off");
        EXPECT_EQ(r.notices.size(), 1u);  // told once
        // Once there is room the copy is made, and then the autosave is written.
        fs::create_directories(full);
        EXPECT_TRUE(r.session.writeAutosave());
        EXPECT_EQ(readFile(full / "aside.zul"), "{ cut off");
        EXPECT_EQ((*loadDesign(r.autosave))["name"], "NEW");
    }
}

}  // namespace
}  // namespace zul::test
