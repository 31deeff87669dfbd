// The I/O a run cannot avoid, and nothing else: reads the input files in 64 KiB blocks,
// counting line feeds as `wc -l` does, then writes the given number of bytes to each output
// file in 256 KiB writes, as the tool writes its .wls and .wlg: over what the file held, cut
// where the writing ends. Its time is the floor under the tool's on the same machine and
// file system.
//
//   io_floor [--write NAME BYTES]... FILE...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

long long count_lines(const char* name) {
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(name);
        std::exit(1);
    }
    static char block[64 * 1024];
    long long lines = 0;
    for (;;) {
        ssize_t n = read(fd, block, sizeof block);
        if (n <= 0) {
            break;
        }
        for (const char* p = block;
             (p = static_cast<const char*>(
                  std::memchr(p, '\n', static_cast<std::size_t>(block + n - p)))) != nullptr;
             ++p) {
            ++lines;
        }
    }
    close(fd);
    return lines;
}

void write_bytes(const char* name, long long bytes) {
    int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::perror(name);
        std::exit(1);
    }
    static std::string chunk;
    if (chunk.empty()) {
        const std::string line = "\\WordlarkEntry{io floor line}{0}\r\n";
        while (chunk.size() < 256 * 1024) {
            chunk += line;
        }
        chunk.resize(256 * 1024);
    }
    while (bytes > 0) {
        std::size_t size = bytes < static_cast<long long>(chunk.size())
                               ? static_cast<std::size_t>(bytes)
                               : chunk.size();
        ssize_t n = write(fd, chunk.data(), size);
        if (n <= 0) {
            std::perror(name);
            std::exit(1);
        }
        bytes -= n;
    }
    if (off_t end = lseek(fd, 0, SEEK_CUR); end < 0 || ftruncate(fd, end) != 0) {
        std::perror(name);
        std::exit(1);
    }
    close(fd);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<const char*, long long>> outputs;
    long long lines = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write") == 0 && i + 2 < argc) {
            outputs.emplace_back(argv[i + 1], std::atoll(argv[i + 2]));
            i += 2;
        } else {
            lines += count_lines(argv[i]);
        }
    }
    for (const auto& [name, bytes] : outputs) {
        write_bytes(name, bytes);
    }
    std::printf("%lld\n", lines);
    return 0;
}
