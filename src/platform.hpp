// The few calls into the operating system: files by descriptor, memory from the system,
// the standard streams, and the one rule of file names that differs. One implementation for
// POSIX systems and one for Windows, chosen here and in platform.cpp; every other module is
// standard C++ and calls these.
//
// Files are bytes on every system: nothing is translated on the way in or out (the
// readers drop CRs and the writers write CR LF themselves), and a descriptor is not
// passed on to programs that the process starts. A function that fails sets errno.
#ifndef WORDLARK_PLATFORM_HPP
#define WORDLARK_PLATFORM_HPP

#include <cstddef>
#include <cstdint>

// Opens name for reading. A directory opens too, as on POSIX systems, and reading from it
// then fails with EISDIR. Returns a descriptor, or -1.
int file_open_read(const char* name);

// Opens name for writing, creating it if it does not exist; an existing file is neither
// truncated nor appended to (see file_end_here). A directory fails with EISDIR. Returns a
// descriptor, or -1.
int file_create(const char* name);

// Reads up to size bytes. Returns the number read, 0 at the end of the file, or -1.
std::ptrdiff_t file_read(int fd, void* data, std::size_t size);

// Writes up to size bytes. Returns the number written, or -1.
std::ptrdiff_t file_write(int fd, const void* data, std::size_t size);

// Returns 0, or -1.
int file_close(int fd);

// Cuts a regular file where the writing has come to, so that nothing an older, longer file
// held stays past it; anything else (a pipe, a device) is left alone. Returns 0, or the
// errno of the failure.
int file_end_here(int fd);

// Deletes the file name. Returns 0, or -1.
int file_delete(const char* name);

// What tells two open files apart: the same identity is the same file, whatever names led
// to it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
};

// The identity of the open file fd. Returns 0, or 1 (identity then all zero).
int file_identity(int fd, FileIdentity& identity);

// The size of a huge page, and the alignment at which the system may back memory with them.
inline constexpr std::size_t huge_page_size = std::size_t{2} << 20;

// Asks the system to back the whole huge pages of size bytes from start with huge pages,
// where it offers them; elsewhere nothing happens.
void pages_advise_huge(void* start, std::size_t size);

// size bytes of zeroed memory straight from the system, on huge pages where it offers them;
// null when it has none left. Freed with pages_free(block, size).
void* pages_alloc(std::size_t size);
void pages_free(void* block, std::size_t size);

// The characters that end the directory part of a file name.
#ifdef _WIN32
inline constexpr const char* directory_separators = "/\\:";
#else
inline constexpr const char* directory_separators = "/";
#endif

// Puts the standard streams into the byte-for-byte mode that files have: called once,
// before anything is written.
void standard_streams_binary();

#endif
