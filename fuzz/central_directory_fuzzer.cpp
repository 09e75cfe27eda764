// Feeds arbitrary bytes to the raw central-directory and local-header readers and checks that
// whatever they accept stays inside the file.
#include "FuzzSupport.h"
#include "engine/CentralDirectory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int archiveFd()
{
    static const int fd = memfd_create("tw-fuzz-cd", 0);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return fd;
}

using Fuzz::check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const int fd = archiveFd();
    if (ftruncate(fd, 0) != 0 ||
        (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        std::abort();
    }

    int error = -1;
    const auto cd = readCentralDirectory(fd, size, &error);
    if (!cd) {
        check(error != CentralDirectoryError::None, "failure without an error code");
        return 0;
    }
    check(cd->offset <= cd->endOffset && cd->endOffset <= size, "directory outside the file");
    check(cd->offset + cd->size <= cd->endOffset, "directory runs into the end records");

    for (const CdEntry &e : cd->entries) {
        (void)e.name();
        (void)e.modificationTime();
        (void)e.isDirectory();
        (void)e.isSymlink();
        const int perms = e.unixPermissions();
        check(perms == -1 || (perms >= 0 && (perms & ~0777) == 0), "unsafe permission bits");
        if (const auto local = readLocalHeader(fd, size, e.localHeaderOffset)) {
            check(local->dataOffset <= size, "entry data starts past the end");
            check(e.localHeaderOffset < local->dataOffset, "data before its header");
        }
    }
    return 0;
}
