#include "designer/tools/validate/elf.h"

#include <elf.h>

#include <cstring>

namespace zul::validate {
namespace {

// Reads the fields of 32- and 64-bit ELF files of either byte order.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, bool wide, bool bigEndian)
        : bytes_(bytes), wide_(wide), big_(bigEndian) {}

    // The unsigned field of `size` bytes at `at`; false when it lies past the end.
    bool field(std::uint64_t at, unsigned size, std::uint64_t& value) const {
        if (at > bytes_.size() || size > bytes_.size() - at) return false;
        value = 0;
        for (unsigned i = 0; i < size; ++i) {
            const std::uint64_t byte = bytes_[at + (big_ ? i : size - 1 - i)];
            value = value << 8 | byte;
        }
        return true;
    }
    // An address or offset: 8 bytes wide in a 64-bit file, 4 in a 32-bit one.
    unsigned word() const { return wide_ ? 8 : 4; }
    // Whether `count` entries of `size` bytes from `at` lie within the file.
    bool within(std::uint64_t at, std::uint64_t count, std::uint64_t size) const {
        if (count != 0 && size > UINT64_MAX / count) return false;
        const std::uint64_t length = count * size;
        return at <= bytes_.size() && length <= bytes_.size() - at;
    }

private:
    std::span<const std::uint8_t> bytes_;
    bool wide_;
    bool big_;
};

}  // namespace

std::string elfPartPastEnd(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < SELFMAG || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return {};
    if (bytes.size() < EI_NIDENT) return "the ELF header";
    const bool wide = bytes[EI_CLASS] == ELFCLASS64;
    const Reader r(bytes, wide, bytes[EI_DATA] == ELFDATA2MSB);
    const unsigned w = r.word();
    // Offsets in the file header: e_phoff follows e_ident, e_type, e_machine,
    // e_version and e_entry; the rest follow e_phoff and e_shoff.
    const std::uint64_t phoffAt = 24 + w;
    const std::uint64_t restAt = phoffAt + 2 * w + 4;  // past e_shoff and e_flags
    std::uint64_t phoff, shoff, phentsize, phnum, shentsize, shnum;
    if (!r.field(phoffAt, w, phoff) || !r.field(phoffAt + w, w, shoff) || !r.field(restAt + 2, 2, phentsize) ||
        !r.field(restAt + 4, 2, phnum) || !r.field(restAt + 6, 2, shentsize) || !r.field(restAt + 8, 2, shnum)) {
        return "the ELF header";
    }
    // Program header: p_type, then (64-bit) p_flags, p_offset, p_vaddr,
    // p_paddr, p_filesz; (32-bit) p_offset, p_vaddr, p_paddr, p_filesz.
    const std::uint64_t offsetAt = wide ? 8 : 4;
    const std::uint64_t fileSizeAt = offsetAt + 3 * w;
    if (phnum != 0 && (phentsize < fileSizeAt + w || !r.within(phoff, phnum, phentsize))) return "the program headers";
    for (std::uint64_t i = 0; i < phnum; ++i) {
        std::uint64_t offset, size;
        r.field(phoff + i * phentsize + offsetAt, w, offset);
        r.field(phoff + i * phentsize + fileSizeAt, w, size);
        if (!r.within(offset, 1, size)) return "a segment";
    }
    // Section header: sh_name, sh_type, sh_flags, sh_addr, sh_offset, sh_size.
    if (shoff == 0) return {};
    const std::uint64_t sectionOffsetAt = 8 + 2 * w;
    if (shnum != 0 && (shentsize < sectionOffsetAt + 2 * w || !r.within(shoff, shnum, shentsize))) {
        return "the section headers";
    }
    for (std::uint64_t i = 0; i < shnum; ++i) {
        std::uint64_t type, offset, size;
        r.field(shoff + i * shentsize + 4, 4, type);
        r.field(shoff + i * shentsize + sectionOffsetAt, w, offset);
        r.field(shoff + i * shentsize + sectionOffsetAt + w, w, size);
        if (type != SHT_NOBITS && !r.within(offset, 1, size)) return "a section";
    }
    return {};
}

}  // namespace zul::validate
