// The tool's run, phase by phase, with a clock around each phase: takes wordlark's arguments,
// writes the same files and screen output, and then prints one line on standard error:
//
//   phases aux=SECONDS database=SECONDS report=SECONDS total=SECONDS
//
// aux is read_aux_file, database is read_databases (both passes), report is the unresolved
// report with the writing out of every stream; total runs from the banner to the end.
#include "aux_reader.hpp"
#include "database.hpp"
#include "globals.hpp"
#include "labels.hpp"
#include "main.hpp"
#include "message.hpp"
#include "version.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each phase in a function of its own, kept out of line, so that an instruction count of the
// run (bench/run.sh --instructions, under callgrind) can give each phase its share.
[[gnu::noinline]] int aux_phase() {
    if (read_aux_file(aux_name.c_str()) != 0) {
        return 1;
    }
    log_message(2, screen, "\n(parse errors:%lld, overrides: %lld, success:%lld)\n\n",
                aux_parse_errors, aux_overrides, aux_success);
    return 0;
}

[[gnu::noinline]] void database_phase() {
    read_databases();
    log_message(2, screen, "\n(parse errors:%lld, terms already defined: %lld, success:%lld)\n",
                db_parse_errors, db_already_defined, db_success);
}

void finish() {
    text_flush(stdout_writer);
    text_flush(output_stream);
    text_flush(log_stream);
    text_discard(output_stream);
    text_discard(log_stream);
}

} // namespace

int main(int argc, char** argv) {
    install_out_of_memory_handler();
    double start = now();
    progname = static_cast<char*>(std::malloc(std::strlen(argv[0]) + 1));
    FATAL_CHECK(progname != nullptr, "progname != 0");
    std::strcpy(progname, argv[0]);
    text_write(stdout_writer, "This is Wordlark, version " WORDLARK_VERSION "\n"
                              "This program comes with NO WARRANTY, to the extent permitted by "
                              "law.\n");
    if (parse_args(argc, argv) != 0 || open_outputs() != 0) {
        finish();
        return 1;
    }

    double aux_start = now();
    if (aux_phase() != 0) {
        finish();
        return 1;
    }

    double database_start = now();
    database_phase();

    double report_start = now();
    unresolved = count_unresolved(label_list);
    if (unresolved != 0) {
        log_message(2, screen, "\n(unresolved labels: %lld)", unresolved);
    }
    log_message(2, screen, "\nWrote output-file %s, log-file %s\n", output_name.c_str(),
                log_name.c_str());
    finish();
    double end = now();

    std::fprintf(stderr, "phases aux=%.6f database=%.6f report=%.6f total=%.6f\n",
                 database_start - aux_start, report_start - database_start, end - report_start,
                 end - start);
    return 0;
}
