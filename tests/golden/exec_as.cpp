// exec_as ARGV0 PROGRAM [ARGS...]: runs the Windows program PROGRAM with argument 0 ARGV0
// and the arguments ARGS, and exits with its exit status; what `exec -a` does for the golden
// runner on Linux. Wine starts a program with its full Windows path as argument 0, and the
// program's messages quote argument 0, so the golden cases need it set.
//
// Built only for Windows. The command line is quoted as the C runtime splits it again.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Appends argument so that the C runtime's splitting gives it back unchanged.
void append_quoted(std::string& line, const char* argument) {
    std::string text = argument;
    if (!text.empty() && text.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += text;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote, the quote itself is escaped.
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: exec_as ARGV0 PROGRAM [ARGS...]\n");
        return 2;
    }
    std::string line;
    append_quoted(line, argv[1]);
    for (int i = 3; i < argc; ++i) {
        line += ' ';
        append_quoted(line, argv[i]);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // Wine under load now and then fails a start with ERROR_INTERNAL_ERROR that succeeds when
    // tried again; any other failure is the program's or the test's and is reported at once.
    DWORD error = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (CreateProcessA(argv[2], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process)) {
            error = 0;
            break;
        }
        error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR)
            break;
        Sleep(100 * (attempt + 1));
    }
    if (error != 0) {
        std::fprintf(stderr, "exec_as: cannot start %s: error %lu\n", argv[2], error);
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
