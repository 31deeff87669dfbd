#include "main.hpp"

#include "aux_reader.hpp"
#include "database.hpp"
#include "globals.hpp"
#include "labels.hpp"
#include "message.hpp"
#include "version.hpp"
#include "platform.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::int16_t verbosity = 2;
char* progname = nullptr;
std::string aux_name;
std::string output_name;
std::string log_name;
TextWriter output_stream;
TextWriter log_stream;
List database_list;
List label_list;
long long aux_parse_errors = 0;
long long aux_overrides = 0;
long long aux_success = 0;
long long db_parse_errors = 0;
long long db_already_defined = 0;
long long db_success = 0;
long long unresolved = 0;

namespace {

constexpr const char* banner = "This is Wordlark, version " WORDLARK_VERSION "\n"
                               "This program comes with NO WARRANTY, to the extent permitted by "
                               "law.";

// Whether a failure of the output or the log file has been reported: once is enough, and
// the streams are looked at after each phase and again at the end.
bool output_failure_reported = false;
bool log_failure_reported = false;

void print(TextWriter& writer, std::string_view text) {
    text_write(writer, text);
}

// Reports a failure of the output or the log file that has not been reported yet. Returns
// 1 when either file has failed, else 0.
int report_write_failures() {
    if (output_stream.error != 0 && !output_failure_reported) {
        output_failure_reported = true;
        errno = output_stream.error;
        report_error("output-file %s", output_name.c_str());
    }
    // Checked after the output file: its report flushes the log file, which may fail then.
    if (log_stream.error != 0 && !log_failure_reported) {
        log_failure_reported = true;
        errno = log_stream.error;
        report_error("log-file %s", log_name.c_str());
    }
    return output_stream.error != 0 || log_stream.error != 0 ? 1 : 0;
}

// Writes out and closes the output and the log file, and reports a failure of either.
// Returns 1 when either file has failed, else 0. Once closed, they stay closed.
int close_outputs() {
    text_flush(output_stream);
    text_flush(log_stream);
    text_discard(output_stream);
    text_discard(log_stream);
    return report_write_failures();
}

// Writes out and closes every stream; the run ends with status afterwards, or with 1 when
// the output or the log file has failed in a run that would have ended with 0.
int finish(int status) {
    int closed = close_outputs();
    text_flush(stdout_writer);
    return status != 0 ? status : closed;
}

} // namespace

std::string add_default_extension(std::string_view name, std::string_view extension) {
    std::string result(name);
    if (name.find('.') == std::string_view::npos) {
        result += extension;
    }
    return result;
}

std::string replace_extension(std::string_view name, std::string_view extension) {
    std::string_view base = name.substr(0, name.find('.'));
    if (base.empty()) {
        std::size_t slash = name.find_last_of(directory_separators);
        std::size_t dirname_end = slash == std::string_view::npos ? 0 : slash + 1;
        std::size_t dot = name.rfind('.');
        base = dot != std::string_view::npos && dot >= dirname_end ? name.substr(0, dot) : name;
    }
    std::string result(base);
    result += extension;
    return result;
}

int parse_args(int argc, char** argv) {
    if (argc < 3) {
        text_flush(stdout_writer);
        text_write(stderr_writer, "Usage: ");
        text_write(stderr_writer, progname);
        text_write(stderr_writer, " aux gdf0 [gdf1 ...] [-v[0-5]]\n");
        text_flush(stderr_writer);
        return 1;
    }
    aux_name = add_default_extension(argv[1], ".aux");
    for (int i = 2; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("-v") && argument.size() > 2 && argument[2] >= '0' &&
            argument[2] <= '5') {
            verbosity = static_cast<std::int16_t>(argument[2] - '0');
        } else if (argument.starts_with("-v")) {
            verbosity = 4;
        } else {
            list_append(database_list, new std::string(add_default_extension(argument, ".gdf")));
        }
    }
    return 0;
}

int open_outputs() {
    output_name = replace_extension(aux_name, ".wls");
    if (text_create(output_stream, output_name.c_str()) != 0) {
        report_error("output-file %s", output_name.c_str());
        return 1;
    }
    log_name = replace_extension(aux_name, ".wlg");
    if (text_create(log_stream, log_name.c_str()) != 0) {
        report_error("log-file %s", log_name.c_str());
        return 1;
    }
    return 0;
}

int wordlark_main(int argc, char** argv) {
    FATAL_CHECK(argc > 0 && argv[0] != nullptr, "argv[0] != 0");
    progname = static_cast<char*>(std::malloc(std::strlen(argv[0]) + 1));
    FATAL_CHECK(progname != nullptr, "progname != 0");
    std::strcpy(progname, argv[0]);

    print(stdout_writer, banner);
    print(stdout_writer, "\n");
    if (int status = parse_args(argc, argv); status != 0) {
        return finish(status);
    }
    if (int status = open_outputs(); status != 0) {
        return finish(status);
    }

    if (read_aux_file(aux_name.c_str()) != 0) {
        // Nothing has been written to either file; close them before they go.
        text_discard(output_stream);
        text_discard(log_stream);
        if (file_delete(output_name.c_str()) != 0) {
            report_error("output-file %s", output_name.c_str());
            return finish(1);
        }
        if (file_delete(log_name.c_str()) != 0) {
            report_error("logfile %s", log_name.c_str());
            return finish(1);
        }
        return finish(1);
    }
    // A file that fails is reported at the end of the phase that met the failure, after
    // that phase's progress trace; the run goes on.
    report_write_failures();
    log_message(2, screen, "\n(parse errors:%lld, overrides: %lld, success:%lld)\n\n",
                aux_parse_errors, aux_overrides, aux_success);

    read_databases();
    report_write_failures();
    log_message(2, screen, "\n(parse errors:%lld, terms already defined: %lld, success:%lld)\n",
                db_parse_errors, db_already_defined, db_success);

    unresolved = count_unresolved(label_list);
    if (unresolved != 0) {
        log_message(2, screen, "\n(unresolved labels: %lld)", unresolved);
    }
    // Only files that are whole, closed without an error, count as written.
    if (close_outputs() != 0) {
        return finish(1);
    }
    log_message(2, screen, "\nWrote output-file %s, log-file %s\n", output_name.c_str(),
                log_name.c_str());
    return finish(0);
}

void run_reset() {
    text_discard(output_stream);
    text_discard(log_stream);
    output_stream.error = log_stream.error = 0;
    output_failure_reported = log_failure_reported = false;
    stdout_writer.size = 0;
    stderr_writer.size = 0;
    labels_reset();
    for (ListNode* node = database_list.first; node != nullptr;) {
        delete static_cast<std::string*>(node->data);
        ListNode* next = node->next;
        std::free(node);
        node = next;
    }
    database_list = List{};
    std::free(progname);
    progname = nullptr;
    verbosity = 2;
    aux_name.clear();
    output_name.clear();
    log_name.clear();
    aux_parse_errors = aux_overrides = aux_success = 0;
    db_parse_errors = db_already_defined = db_success = 0;
    unresolved = 0;
}

#ifndef WORDLARK_NO_MAIN
int main(int argc, char** argv) {
    standard_streams_binary();
    install_out_of_memory_handler();
    return wordlark_main(argc, argv);
}
#endif
