#pragma once
// Zeroed float storage that is in memory from the moment it is made: every
// page is written then (on the main thread), so that the render thread never
// takes a page fault on it. Storage of 2 MiB or more is asked for in huge
// pages, where the system offers them for the asking: one fault brings in
// 2 MiB, many times faster than 512 small pages.
#include <cstddef>
#include <cstdlib>

namespace zul::dsp {

class ResidentFloats {
public:
    ResidentFloats() = default;
    // n zeroed floats, written. Throws std::bad_alloc when out of memory.
    explicit ResidentFloats(std::size_t n);
    ResidentFloats(ResidentFloats&& other) noexcept : data_(other.data_), size_(other.size_) {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    ResidentFloats& operator=(ResidentFloats&& other) noexcept;
    ResidentFloats(const ResidentFloats&) = delete;
    ResidentFloats& operator=(const ResidentFloats&) = delete;
    ~ResidentFloats() { std::free(data_); }

    float* data() { return data_; }
    const float* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    float& operator[](std::size_t i) { return data_[i]; }
    const float& operator[](std::size_t i) const { return data_[i]; }

private:
    float* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace zul::dsp
