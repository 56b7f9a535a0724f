// The automation's probes: the module catalogue dump, and the drivers that
// press, fire and type into the inspector's rows like a user.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "core/document/catalogue.h"
#include "core/modules/factories.h"
#include "designer/app/ZULController.h"
#include "designer/app/main_views.h"
#include "designer/app/automation_run.h"
#include "designer/kit/color_well.h"
#include "designer/app/module_catalogue.h"
#include "designer/kit/view_kit.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"
#include "tests/designer/app/file_helpers.h"
#include "tests/designer/app/log_lines.h"

namespace zul::test {
namespace {

namespace fs = std::filesystem;

TEST(ModuleCatalogueDump, OneObjectPerTypeInDisplayOrder) {
    const nlohmann::ordered_json all = designer::moduleCatalogue();
    const auto& types = moduleTypes();
    ASSERT_EQ(all.size(), types.size());
    ASSERT_EQ(all.size(), 92u);
    const std::vector<std::string> members = {"parts", "key",   "title", "cat",  "knob",  "face",
                                              "meter", "color", "front", "two",  "params"};
    int twoState = 0, threeState = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& entry = all[i];
        SCOPED_TRACE(types[i].key);
        std::vector<std::string> keys;
        for (const auto& [key, value] : entry.items()) keys.push_back(key);
        EXPECT_EQ(keys, members);
        EXPECT_EQ(entry["key"], types[i].key);
        EXPECT_EQ(entry["title"], types[i].name);
        EXPECT_EQ(entry["color"], types[i].color);
        EXPECT_EQ(entry["front"], types[i].controls);
        for (const char* part : {"knob", "power", "sw", "push", "meter"}) {
            ASSERT_TRUE(entry["parts"][part].is_array());
            EXPECT_EQ(entry["parts"][part].size(), 3u);
        }
        // "two" holds exactly the parameters with two value names, both names given.
        const auto module = makeModule(types[i].key);
        ASSERT_TRUE(module);
        std::size_t t = 0;
        for (const ParamInfo& p : module->params()) {
            if (p.labels.size() == 2) {
                ++twoState;
                ASSERT_LT(t, entry["two"].size());
                EXPECT_EQ(entry["two"][t]["name"], p.name);
                EXPECT_EQ(entry["two"][t]["values"], nlohmann::ordered_json({p.labels[0], p.labels[1]}));
                ++t;
            } else if (p.labels.size() == 3) {
                ++threeState;
            }
        }
        EXPECT_EQ(t, entry["two"].size());
        EXPECT_EQ(entry["params"].size(), module->params().size());
    }
    EXPECT_GT(twoState, 0);
    EXPECT_GT(threeState, 0);  // and none of them is in "two"
}

TEST(ModuleCatalogueDump, WritesIndentedJsonOrSaysItCouldNot) {
    const TempDir dir;
    const fs::path file = dir.path() / "modules.json";
    ASSERT_TRUE(designer::writeModuleCatalogue(file));
    const std::string text = readFile(file);
    EXPECT_TRUE(text.starts_with("[\n  {\n    \"parts\": {")) << text.substr(0, 40);
    EXPECT_EQ(Json::parse(text).size(), 92u);
    EXPECT_FALSE(designer::writeModuleCatalogue(dir.path() / "missing" / "modules.json"));
}

// A controller whose inspector rows the test makes itself, in place of the
// inspector's own, and an automation run that drives them.
struct Inspector {
    Inspector() { clear(); }

    ControllerHarness h;
    std::unique_ptr<ZULController> c = h.make();
    designer::AutomationRun& run = probe(*c).automation();

    template <class W, class... A>
    W* row(A&&... args) {
        auto* w = new W(std::forward<A>(args)..., c->views().inspectorDoc());
        w->show();
        return w;
    }
    // Old rows go as the inspector's rebuild lets them go: detached at once, deleted later.
    void clear() {
        for (QObject* child : c->views().inspectorDoc()->children()) {
            if (auto* w = qobject_cast<QWidget*>(child)) {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
        }
    }
};

void settle(int ms) { QTest::qWait(ms); }

// Standard error sent to a file while the object lives, so that a test can
// wait for a line instead of for a fixed time.
class StderrFile {
public:
    StderrFile() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrFile() { restore(); }
    StderrFile(const StderrFile&) = delete;
    StderrFile& operator=(const StderrFile&) = delete;

    // What came so far.
    std::string text() const {
        std::fflush(stderr);
        return readFile(path_);
    }
    // Waits (at most 10 s) until a line starts with `prefix`; whether one did.
    bool waitForLine(const std::string& prefix) const {
        return QTest::qWaitFor(
            [&] {
                for (const std::string& line : test::logLines(text()))
                    if (line.starts_with(prefix)) return true;
                return false;
            },
            10000);
    }
    // Standard error back where it was; what came.
    std::string take() {
        const std::string all = text();
        restore();
        return all;
    }

private:
    TempDir dir_;
    fs::path path_ = dir_.path() / "stderr.txt";
    int saved_ = -1;

    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
};

TEST(InspectorDrivers, PressTheIndexthButtonOfATitleAfreshEachTime) {
    Inspector in;
    int a0 = 0, a1 = 0, b = 0;
    QObject::connect(in.row<QPushButton>("A"), &QPushButton::clicked, [&] { ++a0; });
    QObject::connect(in.row<QPushButton>("B"), &QPushButton::clicked, [&] { ++b; });
    QObject::connect(in.row<QPushButton>("A"), &QPushButton::clicked, [&] { ++a1; });
    in.row<QLabel>("A");  // no button

    in.run.pressInspectorButton("A", 2, 1);
    in.run.pressInspectorButton("B", 0);
    in.run.pressInspectorButton("NOBODY", 3);
    in.run.pressInspectorButton("A", 1, 5);
    EXPECT_EQ(a1, 0);  // the presses come later, each on a timer of its own
    ASSERT_TRUE(QTest::qWaitFor([&] { return a1 == 2; }, 2000));
    settle(150);
    EXPECT_EQ(a0, 0);
    EXPECT_EQ(a1, 2);
    EXPECT_EQ(b, 0);

    // A press that rebuilds the rows: the next press finds the new button.
    Inspector re;
    int fresh = 0;
    QObject::connect(re.row<QPushButton>("\u25BC"), &QPushButton::clicked, [&] {
        re.clear();
        QObject::connect(re.row<QPushButton>("\u25BC"), &QPushButton::clicked, [&] { ++fresh; });
    });
    re.run.pressInspectorButton("\u25BC", 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh == 1; }, 2000));
}

TEST(InspectorDrivers, FireEveryPopUpAndColourWellInTurn) {
    Inspector in;
    auto* single = in.row<QComboBox>();
    single->addItem("ONLY");
    auto* pullDown = in.row<QPushButton>("MENU");
    pullDown->setMenu(new QMenu(pullDown));
    auto* combo = in.row<QComboBox>();
    combo->addItems({"A", "B", "C"});
    std::vector<int> activated;
    QObject::connect(combo, &QComboBox::activated, [&](int i) { activated.push_back(i); });
    in.row<QPushButton>("PLAIN");  // not a control that fires
    auto* well = in.row<ZULColorWell>();
    std::vector<int> colours;
    well->onChange = [&](int rgb) { colours.push_back(rgb); };

    StderrFile err;
    in.run.fireInspectorControl(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !colours.empty(); }, 10000));
    EXPECT_TRUE(err.waitForLine("FIREALL done "));  // the closing line follows one step later
    settle(150);  // and nothing after it
    const auto lines = test::logLines(err.take());
    EXPECT_EQ(lines, (std::vector<std::string>{"FIRE 2 QComboBox", "FIRE 3 ZULColorWell", "FIREALL done 4 controls"}));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(activated, std::vector<int>{1});
    EXPECT_EQ(well->color(), 0xFFC0CB);
    EXPECT_EQ(colours, std::vector<int>{0xFFC0CB});
}

TEST(InspectorDrivers, AFiringThatRebuildsGoesOnInTheNewRows) {
    Inspector in;
    const auto makeRows = [&](int generation, auto& self) -> void {
        for (int i = 0; i < 3; ++i) {
            auto* combo = in.row<QComboBox>();
            combo->addItems({"X", "Y"});
            if (generation == 0 && i == 0)
                QObject::connect(combo, &QComboBox::activated, [&, self] {
                    in.clear();
                    self(1, self);
                });
        }
    };
    makeRows(0, makeRows);
    StderrFile err;
    in.run.fireInspectorControl(0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QObjectList rows = in.c->views().inspectorDoc()->children();
            return rows.size() == 3 && qobject_cast<QComboBox*>(rows.back())->currentIndex() == 1;
        },
        10000));
    EXPECT_TRUE(err.waitForLine("FIREALL done "));  // the closing line follows one step later
    settle(150);  // and nothing after it
    const auto lines = test::logLines(err.take());
    EXPECT_EQ(lines, (std::vector<std::string>{"FIRE 0 QComboBox", "FIRE 1 QComboBox", "FIRE 2 QComboBox",
                                               "FIREALL done 3 controls"}));
    std::vector<int> chosen;  // the new rows: the first one stood where the walk had already been
    for (QObject* child : in.c->views().inspectorDoc()->children()) chosen.push_back(qobject_cast<QComboBox*>(child)->currentIndex());
    EXPECT_EQ(chosen, (std::vector<int>{0, 1, 1}));
}

TEST(InspectorDrivers, TypeIntoTheFieldAfterTheModuleNameLabel) {
    // Rows: "L:" a label, "R:" a read-only field (a label too), "E:" an editable
    // field, "B:" a button (not a text field, so it changes nothing).
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        const char* typed;
        std::vector<std::string> fields;  // the editable fields' texts afterwards
        int commits;
    };
    const Case cases[] = {
        {"typed", {"L:Title", "E:T", "L:Module name", "E:OLD"}, "LEAD VOX", {"T", "LEAD VOX"}, 1},
        {"a dash clears it", {"L:Module name", "E:OLD"}, "-", {""}, 1},
        {"only the first field after the label", {"L:Module name", "E:OLD", "E:NEXT"}, "X", {"X", "NEXT"}, 1},
        {"a read-only field is a label", {"R:Module name", "E:OLD"}, "X", {"X"}, 1},
        {"no label: nothing changes", {"L:Title", "E:OLD"}, "X", {"OLD"}, 0},
        {"another label in between", {"L:Module name", "L:Other", "E:OLD"}, "X", {"OLD"}, 0},
        {"a read-only field of another text in between", {"L:Module name", "R:Module name ", "E:OLD"}, "X", {"OLD"}, 0},
        {"buttons do not count", {"L:Module name", "B:Module name", "E:OLD"}, "X", {"X"}, 1},
    };
    Inspector in;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        in.clear();
        std::vector<QLineEdit*> editable;
        int commits = 0;
        for (const std::string& row : k.rows) {
            const QString text = QString::fromStdString(row.substr(2));
            switch (row[0]) {
            case 'L': in.row<QLabel>(text); break;
            case 'B': in.row<QPushButton>(text); break;
            case 'R': in.row<QLineEdit>(text)->setReadOnly(true); break;
            default:
                editable.push_back(in.row<QLineEdit>(text));
                QObject::connect(editable.back(), &QLineEdit::editingFinished, [&] { ++commits; });
            }
        }
        in.run.typeModuleName(k.typed);
        std::vector<std::string> texts;
        for (QLineEdit* field : editable) texts.push_back(field->text().toStdString());
        EXPECT_EQ(texts, k.fields);
        EXPECT_EQ(commits, k.commits);
    }
}

TEST(ColorWell, ReportsEveryColourTheDialogMovesThrough) {
    QWidget window;
    auto* well = new ZULColorWell(&window);
    well->setColor(0x123456);
    std::vector<int> reported;
    well->onChange = [&](int rgb) { reported.push_back(rgb); };
    well->click();
    auto* dialog = well->findChild<QColorDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->currentColor(), QColor(0x12, 0x34, 0x56));
    dialog->setCurrentColor(QColor(0xFF, 0x00, 0x80));
    dialog->setCurrentColor(QColor(0x00, 0x10, 0x20));
    EXPECT_EQ(reported, (std::vector<int>{0xFF0080, 0x001020}));
    EXPECT_EQ(well->color(), 0x001020);
    well->setColor(0xABCDEF);  // shown, not reported
    EXPECT_EQ(reported.size(), 2u);
}

}  // namespace
}  // namespace zul::test
