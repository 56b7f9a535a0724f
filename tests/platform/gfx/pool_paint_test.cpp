// The paint thread: a routine runs on one thread that Qt's global pool counts
// as its own (so Qt draws each of its fills whole), the caller waiting;
// what it throws reaches the caller; a call from inside it runs in place; and
// the thread ends with the application object, which would otherwise wait for
// it for ever.
#include "platform/gfx/pool_paint.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/qt_private.h"

using namespace zul::gfx;

namespace {

// Tall fills, a gradient and text: Qt would cut most of these into parts.
void tallDrawing(Context& c) {
    c.setFillColor(rgb(0x2B3036));
    c.fill(Path::roundedRect({3.5, 2.25, 180, 290}, 11));
    c.fillLinearGradient(Gradient(rgb(0xFFFFFF, 0.4), rgb(0x000000, 0.3)), Path::ellipse({20.3, 30.6, 150, 240}), 70);
    c.setStrokeColor(rgb(0xE8C070, 0.8));
    c.setLineWidth(1.5);
    c.stroke(Path::roundedRect({10.5, 10.5, 160, 270}, 6));
    c.drawText("PAINT THREAD", {30, 140}, TextStyle(systemFont(13), rgb(0xF0F0F0)));
}

std::vector<std::uint8_t> painted(bool onPoolThread) {
    Bitmap b(400, 620, 2);
    if (onPoolThread)
        paintOnPoolThread([&] { tallDrawing(b.context()); });
    else
        tallDrawing(b.context());
    return b.rgba();
}

}  // namespace

TEST(PoolPaint, RunsOnOneThreadOfQtsPoolWithTheSamePixels) {
    ensureGuiApplication();
    QThreadPool* pool = QThreadPool::globalInstance();
    std::vector<QThread*> threads;
    for (int i = 0; i < 3; ++i)
        paintOnPoolThread([&] {
            threads.push_back(QThread::currentThread());
            EXPECT_TRUE(pool->contains(QThread::currentThread()));
        });
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_NE(threads[0], QThread::currentThread());
    EXPECT_EQ(threads[1], threads[0]);
    EXPECT_EQ(threads[2], threads[0]);
    // Into the caller's context; Qt cuts no fill in parts there, and
    // where it would have here, a gradient may round a unit differently.
    const std::vector<std::uint8_t> there = painted(true), here = painted(false);
    ASSERT_EQ(there.size(), here.size());
    int inked = 0, off = 0, offByMore = 0;
    for (std::size_t i = 0; i < there.size(); ++i) {
        inked += here[i] != 0;
        off += there[i] != here[i];
        offByMore += std::abs(int(there[i]) - int(here[i])) > 1;
    }
    EXPECT_GT(inked, int(here.size() / 2));
    EXPECT_LT(off, 100);
    EXPECT_EQ(offByMore, 0);
}

TEST(PoolPaint, ThrowsOnTheCallersThreadAndGoesOn) {
    ensureGuiApplication();
    EXPECT_THROW(paintOnPoolThread([] { throw std::runtime_error("no paint"); }), std::runtime_error);
    bool ran = false;
    paintOnPoolThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(PoolPaint, CallFromInsideRunsInPlace) {
    ensureGuiApplication();
    QThread* outer = nullptr;
    QThread* inner = nullptr;
    paintOnPoolThread([&] {
        outer = QThread::currentThread();
        paintOnPoolThread([&] { inner = QThread::currentThread(); });
    });
    EXPECT_NE(outer, nullptr);
    EXPECT_EQ(inner, outer);
}

// In a process of its own: an application object that painted through the
// thread is destroyed (its destructor waits for every task of the pool, the
// paint thread's too), and the pool has as many threads for other work as
// before. The post routine added first is called last, after the paint
// thread's.
int threadsBefore = 0;

[[noreturn]] void paintThroughAnApplicationObject() {
    static int argc = 3;
    static char a0[] = "t", a1[] = "-platform", a2[] = "offscreen";
    static char* argv[] = {a0, a1, a2, nullptr};
    {
        QGuiApplication app(argc, argv);
        threadsBefore = QThreadPool::globalInstance()->maxThreadCount();
        qAddPostRoutine([] {
            if (QThreadPool::globalInstance()->maxThreadCount() != threadsBefore) std::exit(3);
        });
        paintOnPoolThread([] {});
        if (QThreadPool::globalInstance()->maxThreadCount() != threadsBefore + 1) std::exit(2);
    }
    // No pool once the application object has gone: drawn in place.
    bool ran = false;
    paintOnPoolThread([&] { ran = true; });
    std::exit(ran ? 0 : 4);
}

TEST(PoolPaintDeathTest, EndsWithTheApplicationObject) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(paintThroughAnApplicationObject(), testing::ExitedWithCode(0), "");
}
