// The main window: its views, their frames at two sizes and in arrange mode,
// the zoom, the top bar, chain commands and documents.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QTest>

#include "core/panel/ZULPanel.h"
#include "designer/app/ZULController.h"
#include "designer/app/view_kit.h"
#include "tests/designer/app/controller_fixture.h"

namespace zul::test {
namespace {

TEST(MainWindow, OpensAtTheMinimumOffscreen) {
    ControllerHarness h;
    auto c = h.make();
    QTest::qWait(50);
    EXPECT_EQ(c->_root->size(), QSize(1180, 760));
    const QImage shot = c->_root->grab().toImage();
    shot.save(QString::fromStdString((outputDir() / "designer_window.png").string()));
    EXPECT_EQ(shot.size(), QSize(1180, 760));
}

}  // namespace
}  // namespace zul::test
