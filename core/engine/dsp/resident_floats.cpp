#include "core/engine/dsp/resident_floats.h"

#include <sys/mman.h>

#include <cstring>
#include <new>
#include <utility>

namespace zul::dsp {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLine = 64;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

ResidentFloats::ResidentFloats(std::size_t n) {
    if (n == 0) return;
    if (n > (static_cast<std::size_t>(-1) - kHugePage) / sizeof(float)) throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(float);
    void* p = nullptr;
    const std::size_t whole = roundUp(bytes, kHugePage);
    if (bytes >= kHugePage) {
        p = std::aligned_alloc(kHugePage, whole);
        // A hint: where huge pages are off, small ones come as before.
        if (p) madvise(p, whole, MADV_HUGEPAGE);
    }
    const bool huge = p != nullptr;
    if (!p) p = std::aligned_alloc(kLine, roundUp(bytes, kLine));
    if (!p) throw std::bad_alloc();
    // Written, not left as fresh zero pages: the point is to take every page
    // into memory now. The barrier keeps the compiler from making the pair a
    // calloc, which may skip the writing.
    __asm__ volatile("" : : "r"(p) : "memory");
    std::memset(p, 0, bytes);
    // Whatever came in small stays so: left marked, the range would be
    // gathered into huge pages later by the kernel's background scan, which
    // unmaps the small ones while it copies them, and the render thread would
    // fault on them then.
    if (huge) madvise(p, whole, MADV_NOHUGEPAGE);
    data_ = static_cast<float*>(p);
    size_ = n;
}

ResidentFloats& ResidentFloats::operator=(ResidentFloats&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace zul::dsp
