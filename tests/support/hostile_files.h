#pragma once
// Hostile file conditions for tests: a disk that fills up and a pipe where a
// file is expected. Header-only; both work without privileges.
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace zul::test {

// While it lives, no file of this process grows past `bytes`: a write beyond
// fails with EFBIG as on a full disk (SIGXFSZ is ignored meanwhile). Even root
// is held to it. It covers every thread of the process, so a test keeps it
// only around the write it tests.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*handler_)(int) = SIG_DFL;
    bool active_ = false;
};

// A named pipe at `path` with a writer that offers `text` to the first reader.
// A reader that opens it as a file gets that text: code that would wait on a
// pipe or read one as a file then shows it by what it returns, without hanging
// the test. When the object goes away the writer is released whether or not
// anyone read.
class FifoWriter {
public:
    FifoWriter(std::filesystem::path path, std::string text) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (!made_) return;
        writer_ = std::thread([path = path_, text = std::move(text)] {
            // A reader that leaves early makes the write fail, not end the process.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
            if (fd < 0) return;
            ssize_t ignored = ::write(fd, text.data(), text.size());
            (void)ignored;
            ::close(fd);
        });
    }
    ~FifoWriter() {
        if (!made_) return;
        // A reader of our own lets a writer that still waits go on; the pipe's
        // buffer takes what it writes.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (fd >= 0) ::close(fd);
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;
    bool made() const { return made_; }

private:
    std::filesystem::path path_;
    bool made_ = false;
    std::thread writer_;
};

}  // namespace zul::test
