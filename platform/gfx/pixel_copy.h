#pragma once
// Copies of rows of 32-bit pixels from one image's memory to another's. A
// copy larger than the caches writes past them (streaming stores): the
// destination's old contents are then never read in, which saves a third of
// the memory traffic of copying a whole backing store.
#include <cstddef>
#include <cstdint>

namespace zul::gfx {

// Copies `rows` rows of `width` pixels; strides in bytes.
void copyPixelRows(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
                   int width, int rows);

}  // namespace zul::gfx
