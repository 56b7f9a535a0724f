#include "platform/bundle/elf.h"

#include <elf.h>

#include <array>
#include <cstring>
#include <fstream>

#include "platform/bundle/file_ops.h"

namespace zul::bundle {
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

// The identification bytes and e_machine of this process's own executable,
// which every library it loads must share.
struct MachineKind {
    unsigned char wordSize = 0;   // EI_CLASS
    unsigned char byteOrder = 0;  // EI_DATA
    std::uint16_t machine = 0;    // e_machine, in this machine's byte order
};

const MachineKind& thisMachine() {
    static const MachineKind kind = [] {
        std::array<char, 20> header{};
        std::ifstream in("/proc/self/exe", std::ios::binary);
        MachineKind k;
        if (!in.read(header.data(), header.size()) || std::memcmp(header.data(), ELFMAG, SELFMAG) != 0) return k;
        k.wordSize = static_cast<unsigned char>(header[EI_CLASS]);
        k.byteOrder = static_cast<unsigned char>(header[EI_DATA]);
        std::memcpy(&k.machine, header.data() + 18, sizeof k.machine);  // same place in 32- and 64-bit headers
        return k;
    }();
    return kind;
}

// Whether the dynamic symbol table (found through the section headers, which
// elfPartPastEnd has checked) defines `name` as an exported function; false
// also when there is no such table.
enum class Symbols { Missing, Present, NoTable };
Symbols findFunction(const Reader& r, std::span<const std::uint8_t> bytes, bool wide, std::string_view name) {
    const unsigned w = r.word();
    const std::uint64_t phoffAt = 24 + w;
    const std::uint64_t restAt = phoffAt + 2 * w + 4;
    std::uint64_t shoff = 0, shentsize = 0, shnum = 0;
    if (!r.field(phoffAt + w, w, shoff) || !r.field(restAt + 6, 2, shentsize) || !r.field(restAt + 8, 2, shnum) ||
        shoff == 0 || shnum == 0) {
        return Symbols::NoTable;
    }
    // Section header: sh_name, sh_type, sh_flags, sh_addr, sh_offset, sh_size, sh_link, sh_info, sh_addralign, sh_entsize.
    const std::uint64_t offsetAt = 8 + 2 * w, sizeAt = offsetAt + w, linkAt = sizeAt + w, entsizeAt = linkAt + 8 + w;
    const auto section = [&](std::uint64_t index, std::uint64_t at, unsigned size) {
        std::uint64_t value = 0;
        r.field(shoff + index * shentsize + at, size, value);
        return value;
    };
    bool table = false;
    for (std::uint64_t i = 0; i < shnum; ++i) {
        if (section(i, 4, 4) != SHT_DYNSYM) continue;
        table = true;
        const std::uint64_t symbols = section(i, offsetAt, w), symbolsSize = section(i, sizeAt, w);
        const std::uint64_t entry = section(i, entsizeAt, w), link = section(i, linkAt, 4);
        if (entry < (wide ? 24u : 16u) || link >= shnum || section(link, 4, 4) != SHT_STRTAB) continue;
        const std::uint64_t strings = section(link, offsetAt, w), stringsSize = section(link, sizeAt, w);
        // Symbol: (64-bit) st_name, st_info, st_other, st_shndx, st_value, st_size;
        // (32-bit) st_name, st_value, st_size, st_info, st_other, st_shndx.
        const std::uint64_t infoAt = wide ? 4 : 12;
        for (std::uint64_t at = symbols; at + entry <= symbols + symbolsSize; at += entry) {
            std::uint64_t nameAt = 0, info = 0, other = 0, index = 0;
            r.field(at, 4, nameAt);
            r.field(at + infoAt, 1, info);
            r.field(at + infoAt + 1, 1, other);
            r.field(at + infoAt + 2, 2, index);
            if (nameAt >= stringsSize || index == SHN_UNDEF) continue;
            const unsigned bind = static_cast<unsigned>(info >> 4), type = static_cast<unsigned>(info & 0xF);
            const unsigned visibility = static_cast<unsigned>(other & 3);
            if ((bind != STB_GLOBAL && bind != STB_WEAK) || (type != STT_FUNC && type != STT_GNU_IFUNC) ||
                (visibility != STV_DEFAULT && visibility != STV_PROTECTED)) {
                continue;
            }
            const std::uint64_t first = strings + nameAt, limit = strings + stringsSize;
            if (name.size() >= limit - first) continue;
            if (std::memcmp(bytes.data() + first, name.data(), name.size()) == 0 && bytes[first + name.size()] == 0)
                return Symbols::Present;
        }
    }
    return table ? Symbols::Missing : Symbols::NoTable;
}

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

std::string libraryProblem(const QByteArray& data, std::span<const std::string_view> entryPoints) {
    if (data.isEmpty()) return "it is empty";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                              static_cast<std::size_t>(data.size()));
    if (bytes.size() < SELFMAG || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return "it is no ELF file";
    if (const std::string part = elfPartPastEnd(bytes); !part.empty()) return part + " lies past the end of the file";
    const MachineKind& self = thisMachine();
    const bool wide = bytes[EI_CLASS] == ELFCLASS64;
    const bool bigEndian = bytes[EI_DATA] == ELFDATA2MSB;
    std::uint16_t machine = 0;
    std::memcpy(&machine, bytes.data() + 18, sizeof machine);
    if (bytes[EI_CLASS] != self.wordSize || bytes[EI_DATA] != self.byteOrder || machine != self.machine)
        return "it is built for another kind of machine";
    const Reader r(bytes, wide, bigEndian);
    std::uint64_t type = 0;
    r.field(16, 2, type);
    if (type != ET_DYN) return "it is no shared library";
    // A loader needs the dynamic segment to link the library at all.
    const unsigned w = r.word();
    std::uint64_t phoff = 0, phentsize = 0, phnum = 0;
    const std::uint64_t restAt = 24 + w + 2 * w + 4;
    r.field(24 + w, w, phoff);
    r.field(restAt + 2, 2, phentsize);
    r.field(restAt + 4, 2, phnum);
    bool dynamic = false;
    for (std::uint64_t i = 0; i < phnum && !dynamic; ++i) {
        std::uint64_t segment = 0;
        r.field(phoff + i * phentsize, 4, segment);
        dynamic = segment == PT_DYNAMIC;
    }
    if (!dynamic) return "it is no shared library";
    for (const std::string_view name : entryPoints) {
        switch (findFunction(r, bytes, wide, name)) {
        case Symbols::Present: break;
        case Symbols::NoTable: return "it has no table of exported symbols";
        case Symbols::Missing: return "it does not export " + std::string(name);
        }
    }
    return {};
}

std::string libraryProblemInside(const std::filesystem::path& bundle, const std::filesystem::path& relative,
                                 std::span<const std::string_view> entryPoints) {
    const auto bytes = readFileInside(bundle, relative);
    if (!bytes) return "it is missing, not a regular file or reached through a link";
    return libraryProblem(*bytes, entryPoints);
}

}  // namespace zul::bundle
