#pragma once
// Counts heap allocations made by the calling thread, to prove that render
// code allocates nothing. Linking any use of this header replaces the global
// operator new/delete of the test program with counting versions.
#include <cstddef>

namespace zul::test {

// Number of allocations made by this thread since it started.
std::size_t allocationCount() noexcept;
// Bytes asked for by those allocations (what is freed is not taken off).
std::size_t allocatedBytes() noexcept;

// Counts the allocations made by this thread while it is alive.
class AllocationScope {
public:
    AllocationScope() noexcept : start_(allocationCount()), startBytes_(allocatedBytes()) {}
    std::size_t count() const noexcept { return allocationCount() - start_; }
    std::size_t bytes() const noexcept { return allocatedBytes() - startBytes_; }

private:
    std::size_t start_;
    std::size_t startBytes_;
};

}  // namespace zul::test
