// Runs a program and reports its peak resident set size, for the fault tests:
//
//   peak_rss OUTFILE ARGV0 PROGRAM [ARG...]
//
// runs PROGRAM with argument 0 ARGV0 and the ARGs, waits for it, writes its peak resident
// size in KiB (getrusage's ru_maxrss) and a line feed to OUTFILE, and exits with its exit
// status (128 + the signal number when a signal ended it, 127 when it could not be run).
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: peak_rss OUTFILE ARGV0 PROGRAM [ARG...]\n");
        return 2;
    }
    pid_t child = fork();
    if (child < 0) {
        std::perror("peak_rss: fork");
        return 2;
    }
    if (child == 0) {
        // The child's argument list is ARGV0 followed by the ARGs: argv from index 3 on,
        // with PROGRAM replaced by ARGV0.
        const char* program = argv[3];
        argv[3] = argv[2];
        execv(program, argv + 3);
        std::perror("peak_rss: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("peak_rss: wait4");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror("peak_rss: OUTFILE");
        return 2;
    }
    std::fprintf(out, "%ld\n", usage.ru_maxrss);
    std::fclose(out);
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}
