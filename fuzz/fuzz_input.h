#pragma once
// A fuzz input as a file: the bytes written into one anonymous in-memory
// file (memfd), reached by its /proc/self/fd path, so that readers which take
// a path run on every input without touching the disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zul::fuzz {

inline std::filesystem::path asFile(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("fuzz-input", 0);
    if (fd < 0) std::abort();
    if (ftruncate(fd, 0) != 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

// Stops the run with a finding when a property does not hold.
inline void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace zul::fuzz
