// The system calls behind platform.hpp: POSIX systems (Linux, macOS, the BSDs) first, then
// Windows through its C runtime's descriptor calls and, where those fall short, the Win32
// calls beneath them. This file and platform.hpp are the only ones that tell the systems
// apart.
#include "platform.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>

#ifndef _WIN32

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int file_open_read(const char* name) {
    return open(name, O_RDONLY | O_CLOEXEC);
}

int file_create(const char* name) {
    return open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
}

std::ptrdiff_t file_read(int fd, void* data, std::size_t size) {
    return read(fd, data, size);
}

std::ptrdiff_t file_write(int fd, const void* data, std::size_t size) {
    return write(fd, data, size);
}

int file_close(int fd) {
    return close(fd);
}

int file_end_here(int fd) {
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return 0;
    }
    off_t end = lseek(fd, 0, SEEK_CUR);
    if (end < 0 || ftruncate(fd, end) != 0) {
        return errno;
    }
    return 0;
}

int file_delete(const char* name) {
    return unlink(name);
}

int file_identity(int fd, FileIdentity& identity) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        identity = FileIdentity{};
        return 1;
    }
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.file = static_cast<std::uint64_t>(status.st_ino);
    return 0;
}

void pages_advise_huge([[maybe_unused]] void* start, [[maybe_unused]] std::size_t size) {
#ifdef MADV_HUGEPAGE
    madvise(start, size, MADV_HUGEPAGE);
#endif
}

void* pages_alloc(std::size_t size) {
    // Map one huge page more and keep an aligned part: huge pages back only whole, aligned
    // ranges.
    std::size_t span = size + huge_page_size;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    auto* start = static_cast<char*>(mapped);
    auto address = reinterpret_cast<std::uintptr_t>(start);
    char* block = start + (huge_page_size - address % huge_page_size) % huge_page_size;
    if (block != start) {
        munmap(start, static_cast<std::size_t>(block - start));
    }
    if (char* end = block + size; end != start + span) {
        munmap(end, static_cast<std::size_t>(start + span - end));
    }
    pages_advise_huge(block, size);
    return block;
}

void pages_free(void* block, std::size_t size) {
    if (block != nullptr) {
        munmap(block, size);
    }
}

void standard_streams_binary() {}

#else // Windows

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace {

bool is_directory(const char* name) {
    DWORD attributes = GetFileAttributesA(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_directory(int fd) {
    BY_HANDLE_FILE_INFORMATION info;
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The C runtime's calls take an int count.
unsigned int clamped(std::size_t size) {
    return size < INT_MAX ? static_cast<unsigned int>(size) : INT_MAX;
}

} // namespace

int file_open_read(const char* name) {
    int fd = _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd >= 0 || errno != EACCES || !is_directory(name)) {
        return fd;
    }
    // The C runtime opens no directory; POSIX systems do, and fail the read. Messages and
    // the course of the run are the same on every system when a directory opens here too.
    HANDLE handle = CreateFileA(name, FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EACCES;
        return -1;
    }
    fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

int file_create(const char* name) {
    int fd = _open(name, _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno == EACCES && is_directory(name)) {
        errno = EISDIR;
    }
    return fd;
}

std::ptrdiff_t file_read(int fd, void* data, std::size_t size) {
    int n = _read(fd, data, clamped(size));
    if (n < 0 && is_directory(fd)) {
        errno = EISDIR;
    }
    return n;
}

std::ptrdiff_t file_write(int fd, const void* data, std::size_t size) {
    return _write(fd, data, clamped(size));
}

int file_close(int fd) {
    return _close(fd);
}

int file_end_here(int fd) {
    struct _stat64 status;
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        return 0;
    }
    long long end = _lseeki64(fd, 0, SEEK_CUR);
    if (end < 0) {
        return errno;
    }
    return _chsize_s(fd, end);
}

int file_delete(const char* name) {
    return _unlink(name);
}

int file_identity(int fd, FileIdentity& identity) {
    // st_ino is always 0 here: the volume and the file index say which file it is.
    BY_HANDLE_FILE_INFORMATION info;
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
        identity = FileIdentity{};
        return 1;
    }
    identity.device = info.dwVolumeSerialNumber;
    identity.file = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    return 0;
}

// Large pages need a privilege that a user's process lacks as a rule.
void pages_advise_huge(void*, std::size_t) {}

void* pages_alloc(std::size_t size) {
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void pages_free(void* block, std::size_t) {
    if (block != nullptr) {
        VirtualFree(block, 0, MEM_RELEASE);
    }
}

void standard_streams_binary() {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

#endif
