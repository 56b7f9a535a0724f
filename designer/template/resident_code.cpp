#include "designer/template/resident_code.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace zul::plugin {
namespace {

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

struct Search {
    std::uintptr_t ownBase;
    std::uintptr_t page;
};

// Reads a byte of every page in [begin, end) where the kernel cannot
// populate the range itself (before Linux 5.14).
void readEachPage(std::uintptr_t begin, std::uintptr_t end, std::uintptr_t page) {
    if (begin >= end) return;
    if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ) == 0) return;
    for (std::uintptr_t at = begin; at < end; at += page) (void)*reinterpret_cast<const volatile char*>(at);
}

int populate(dl_phdr_info* info, std::size_t, void* data) {
    const auto* search = static_cast<const Search*>(data);
    const bool own = info->dlpi_addr == search->ownBase;
    const char* name = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
    const bool maths = name && std::strncmp(name, "/libm.so", 8) == 0;
    if (!own && !maths) return 0;
    const std::uintptr_t page = search->page;
    // What the loader made read-only after relocation stays so.
    std::uintptr_t relroEnd = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_GNU_RELRO)
            relroEnd = (info->dlpi_addr + segment.p_vaddr + segment.p_memsz + page - 1) & ~(page - 1);
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || segment.p_memsz == 0) continue;
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t begin = start & ~(page - 1);
        const std::uintptr_t end = (start + segment.p_memsz + page - 1) & ~(page - 1);
        const std::uintptr_t writable = begin < relroEnd ? relroEnd : begin;
        if (own && (segment.p_flags & PF_W) && writable < end) {
            // This library's own data: made the process's own copy, without a
            // change, by the kernel, so that a first write later copies no page.
            readEachPage(begin, writable, page);
            madvise(reinterpret_cast<void*>(writable), end - writable, MADV_POPULATE_WRITE);
        } else {
            readEachPage(begin, end, page);
        }
    }
    return 0;
}

}  // namespace

void makeCodeResident() noexcept {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&makeCodeResident), &self) || !self.dli_fbase) return;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    // dlpi_addr is the load bias; for a shared library it is where its first
    // segment (at address 0) was put, which dladdr reports as the base.
    Search search{reinterpret_cast<std::uintptr_t>(self.dli_fbase), static_cast<std::uintptr_t>(page)};
    dl_iterate_phdr(populate, &search);
}

}  // namespace zul::plugin
