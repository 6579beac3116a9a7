// The build's identity: the version and the build id the linker stamps on the executable (a hash
// of its contents), read from the program's own ELF notes.
#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/replay.h"

#ifndef FW_VERSION
#define FW_VERSION "0"
#endif

namespace fw::app {

namespace {

std::string noteHex(const unsigned char* bytes, size_t size) {
    std::string out;
    char buf[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
        out += buf;
    }
    return out;
}

// The first object dl_iterate_phdr reports is the program itself.
int findBuildId(dl_phdr_info* info, size_t, void* data) {
    auto& out = *static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) n;
            std::memcpy(&n, p, sizeof n);
            const unsigned char* name = p + sizeof n;
            const unsigned char* desc = name + ((n.n_namesz + 3) & ~3u);
            if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0 && desc + n.n_descsz <= end) {
                out = noteHex(desc, n.n_descsz);
                return 1;
            }
            p = desc + ((n.n_descsz + 3) & ~3u);
        }
    }
    return 1;
}

}  // namespace

std::string buildIdentity() {
    static const std::string identity = [] {
        std::string id;
        dl_iterate_phdr(findBuildId, &id);
        return std::string(FW_VERSION) + " " + (id.empty() ? "no-build-id" : id);
    }();
    return identity;
}

}  // namespace fw::app
