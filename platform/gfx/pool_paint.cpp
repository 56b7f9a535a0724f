#include "platform/gfx/pool_paint.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <exception>
#include <mutex>
#include <semaphore>
#include <utility>

#include "platform/gfx/context.h"

namespace zul::gfx {

namespace {

// The paint thread: one task of Qt's global pool running the routines it is
// handed, one at a time, until it is stopped: when the application object
// goes (its destructor waits for the pool's tasks to end), or at exit when
// the application object is never destroyed.
class PaintThread {
public:
    static PaintThread& instance() {
        static PaintThread t;
        return t;
    }

    // False when there is no paint thread to run it on.
    bool run(const std::function<void()>& paint) {
        if (QThread::currentThread() == thread_.load()) return false;
        std::lock_guard<std::mutex> one(calls_);
        if (!start()) return false;
        job_ = &paint;
        failure_ = nullptr;
        ready_.release();
        done_.acquire();
        job_ = nullptr;
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        return true;
    }

    void stop() {
        std::lock_guard<std::mutex> one(calls_);
        if (!running_) return;
        job_ = nullptr;
        ready_.release();
        done_.acquire();
        running_ = false;
        if (QThreadPool* pool = QThreadPool::globalInstance()) pool->setMaxThreadCount(pool->maxThreadCount() - 1);
    }

private:
    PaintThread() = default;
    ~PaintThread() { stop(); }

    bool start() {
        if (running_) return true;
        // The pool lives with the application object, and none is made once it has gone.
        QThreadPool* pool = QCoreApplication::instance() ? QThreadPool::globalInstance() : nullptr;
        if (!pool) return false;
        pool->setMaxThreadCount(pool->maxThreadCount() + 1);
        pool->start([this] { serve(); });
        started_.acquire();
        running_ = true;
        // Each application object calls the routines added while it lived, once.
        qAddPostRoutine([] { instance().stop(); });
        return true;
    }

    void serve() {
        thread_.store(QThread::currentThread());
        started_.release();
        for (;;) {
            ready_.acquire();
            const std::function<void()>* job = job_;
            if (!job) break;
            try {
                (*job)();
            } catch (...) {
                failure_ = std::current_exception();
            }
            done_.release();
        }
        thread_.store(nullptr);
        done_.release();
    }

    std::mutex calls_;
    std::binary_semaphore started_{0}, ready_{0}, done_{0};
    const std::function<void()>* job_ = nullptr;
    std::exception_ptr failure_;
    std::atomic<QThread*> thread_{nullptr};
    bool running_ = false;
};

}  // namespace

void paintOnPoolThread(const std::function<void()>& paint) {
    if (!PaintThread::instance().run(paint)) paint();
}

}  // namespace zul::gfx
