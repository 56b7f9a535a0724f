// Rows whose own handler rebuilds the inspector: the handler runs to its end
// on a widget that has left the document, which is deleted afterwards. Run
// under AddressSanitizer, these catch a row deleted while its handler runs.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/designer/inspector/inspector_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

struct Active : Inspector {
    Active() {
        c->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(c->window()));
    }
};

TEST(OwnSignalRebuild, ClickingDuplicate) {
    Active in;
    in.show(designOf({{"COMP_FET", "A"}, {"GATE", "B"}}), 0);
    QPointer<QAbstractButton> duplicate = in.button("Duplicate");
    QTest::mouseClick(duplicate, Qt::LeftButton);
    ASSERT_TRUE(duplicate);  // left the document, not yet deleted
    EXPECT_EQ(duplicate->parentWidget(), nullptr);
    Inspector::flush();
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(darr(in.design(), "slots").size(), 3u);
    EXPECT_EQ(in.c->selected(), 1);
}

TEST(OwnSignalRebuild, ChoosingFromAPopup) {
    Active in;
    in.show(designOf({{"COMP_FET", "A"}}), 0);
    QPointer<QComboBox> meter = in.after<QComboBox>("Meter");
    ASSERT_TRUE(meter);
    meter->setCurrentIndex(meter->findText("NONE"));
    meter->setFocus();
    QTest::keyClick(meter, Qt::Key_Down);  // a user's choice of the next meter
    EXPECT_NE(dstr(in.design()["slots"][0], "meter"), "NONE");
    ASSERT_TRUE(meter);
    EXPECT_EQ(meter->parentWidget(), nullptr);
    Inspector::flush();
    EXPECT_FALSE(meter);
    // And once more on the rebuilt page.
    QComboBox* again = in.after<QComboBox>("Meter");
    again->setFocus();
    QTest::keyClick(again, Qt::Key_Up);
    Inspector::flush();
    EXPECT_EQ(dstr(in.design()["slots"][0], "meter"), "NONE");
}

TEST(OwnSignalRebuild, ReturnInAField) {
    Active in;
    in.show(designOf({{"COMP_FET", "A"}}), 0);
    QPointer<QLineEdit> field = in.after<QLineEdit>("Module name");
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, "new name");
    const std::size_t undo = probe(*in.c).session().undoCount();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(dstr(in.design()["slots"][0], "title"), "NEW NAME");
    ASSERT_TRUE(field);  // left the document, not yet deleted
    EXPECT_EQ(field->parentWidget(), nullptr);
    EXPECT_FALSE(field->hasFocus());
    Inspector::flush();
    EXPECT_FALSE(field);
    QCoreApplication::processEvents();
    EXPECT_EQ(probe(*in.c).session().undoCount(), undo + 1);  // committed once, though the field lost its focus
    EXPECT_EQ(in.after<QLineEdit>("Module name")->text(), "NEW NAME");
}

}  // namespace
}  // namespace zul::test
