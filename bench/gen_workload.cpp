// Writes one benchmark workload: main.aux with its chapter files, and the database.
//
//   gen_workload --out DIR [--refs N] [--terms N] [--ref-terms N] [--seed N]
//
// The same arguments always give the same bytes. --ref-terms limits the references to the
// first N keys: a workload with more terms and the same --refs and --ref-terms has the very
// same aux files and a database that holds every entry of the smaller one.
#include "workload.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

int usage(const char* progname) {
    std::fprintf(stderr, "Usage: %s --out DIR [--refs N] [--terms N] [--ref-terms N] [--seed N]\n",
                 progname);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    WorkloadParams params;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        if (i + 1 >= argc) {
            return usage(argv[0]);
        }
        const char* value = argv[++i];
        bool ok = true;
        if (option == "--out") {
            dir = value;
        } else if (option == "--refs") {
            ok = parse_number(value, params.refs);
        } else if (option == "--terms") {
            ok = parse_number(value, params.terms);
        } else if (option == "--ref-terms") {
            ok = parse_number(value, params.ref_terms);
        } else if (option == "--seed") {
            ok = parse_number(value, params.seed);
        } else {
            ok = false;
        }
        if (!ok) {
            return usage(argv[0]);
        }
    }
    if (dir.empty()) {
        return usage(argv[0]);
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], dir.c_str(), error.message().c_str());
        return 1;
    }
    WorkloadFiles files;
    if (write_aux_files(params, dir, files) != 0 || write_database_files(params, dir, files) != 0) {
        std::fprintf(stderr, "%s: writing into %s: %s\n", argv[0], dir.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("%s: %zu aux files, %llu bytes; %zu database files, %llu bytes\n", dir.c_str(),
                files.aux.size(), static_cast<unsigned long long>(files.aux_bytes),
                files.databases.size(), static_cast<unsigned long long>(files.database_bytes));
    return 0;
}
