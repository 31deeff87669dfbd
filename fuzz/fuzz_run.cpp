// Fuzzes a whole run in process. The fuzzer's bytes are cut at each separator line
// "\n--8<--\n" into up to five files, written into a work directory of their own:
//
//   part 0  paper.aux   the aux file of the run
//   part 1  db.gdf      its database file
//   part 2  a, part 3  b, part 4  c   files that "\@input{a}" and so on can include
//
// A part that is not there is a missing file. Every '/' of an aux part becomes '_', so that
// includes stay inside the work directory (a document that includes /dev/zero never ends,
// as it should not). Inputs with more than 16 "\@input" lines are refused: a file included
// over and over through several levels is read a number of times that grows exponentially,
// by design.
//
// Each input runs twice: once through wordlark_main as "wordlark paper db -v5", with
// standard output and standard error captured, and once phase by phase through the same
// functions, which shows the state between the two database passes. run_reset comes after
// each. Checked:
//   - exit status 0 (the aux file exists); every LF written anywhere is part of a CR LF and
//     every CR is followed by a LF;
//   - the stored labels: aux_success of them, no two with the same label and list, fields
//     of 1 to 128 bytes without "}", a LF only as the last byte of the page;
//   - standard output: the banner first; after the aux summary exactly "(db.gdf M0)(db.gdf
//     M1)" (nothing when db.gdf is missing), where M0 and M1 are the markers of the two
//     passes; then the database summary, one line per unresolved label, the count and the
//     closing line, all as the final state gives them;
//   - the markers agree with the counters: M0 has one "o" per line of pass 0, one "i" per
//     key already resolved, one "x" per parse error; M1 the same "x" count, no "i", and
//     no "o" at all when there is no "*" label;
//   - every stored label comes from a reference line at the start of a physical line of
//     some file (never from a piece that continues a long line);
//   - pass 0 writes one .wls line per label it resolves, each naming its label, and resolves
//     no label twice; pass 1 resolves only "*" labels, with lines that carry their list,
//     modes and page, and none for a key that the list names explicitly; db_success is the
//     number of .wls lines;
//   - both runs write the same .wls, the same number of lines in pass 0, and end with the
//     same counters.
#include "aux_reader.hpp"
#include "database.hpp"
#include "globals.hpp"
#include "labels.hpp"
#include "main.hpp"
#include "version.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view separator = "\n--8<--\n";
constexpr const char* part_names[] = {"paper.aux", "db.gdf", "a", "b", "c"};
constexpr int part_count = 5;
constexpr std::size_t include_limit = 16;
constexpr std::string_view line_end = "|WordlarkNull}{0}\r\n";

std::string work_dir;
int saved_cwd = -1;
int real_stderr = 2; // standard error as it was before any run redirected it

[[noreturn]] void fail(const char* what) {
    dprintf(real_stderr, "fuzz_run: invariant broken: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) {
        fail(what);
    }
}

std::string read_file(const char* name) {
    std::string text;
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    char block[65536];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) {
        text.append(block, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

// What this run wrote of an output file: a run writes over the file of the run before and
// cuts it where its writing ended only when it closes the file.
std::string written_output(const char* name, const TextWriter& stream) {
    std::string text = read_file(name);
    off_t end = stream.fd >= 0 ? lseek(stream.fd, 0, SEEK_CUR) : -1;
    return end >= 0 ? text.substr(0, static_cast<std::size_t>(end)) : text;
}

void write_file(const char* name, std::string_view text) {
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0, "cannot create an input file");
    check(write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()),
          "cannot write an input file");
    close(fd);
}

std::size_t count_of(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

std::string crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

bool crlf_only(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            return false;
        }
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> split_parts(std::string_view data) {
    std::vector<std::string> parts;
    while (static_cast<int>(parts.size()) < part_count - 1) {
        std::size_t at = data.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.emplace_back(data.substr(0, at));
        data.remove_prefix(at + separator.size());
    }
    parts.emplace_back(data);
    return parts;
}

std::vector<Label*> stored_labels() {
    std::vector<Label*> labels;
    for (ListNode* node = label_list.first; node != nullptr; node = node->next) {
        labels.push_back(static_cast<Label*>(node->data));
    }
    return labels;
}

std::vector<std::string> wls_lines(std::string_view wls) {
    std::vector<std::string> lines;
    while (!wls.empty()) {
        std::size_t end = wls.find(line_end);
        check(end != std::string_view::npos, ".wls does not end with a complete line");
        lines.emplace_back(wls.substr(0, end + line_end.size()));
        wls.remove_prefix(end + line_end.size());
    }
    return lines;
}

// The end of every line written for label: its list, modes and page.
std::string line_tail(const Label* label) {
    LabelTexts t = label_texts(*label);
    return "}{" + std::string(t.list) + "}{" + std::string(t.list_mode) + "}{\\WordlarkPage{" +
           std::string(t.pageref_mode) + "}{" + crlf(std::string(t.page)) +
           "}}|WordlarkNull}{0}\r\n";
}

bool line_is_for(std::string_view line, const Label* label, bool key_is_label) {
    LabelTexts t = label_texts(*label);
    std::string head = "\\WordlarkEntry{" + std::string(t.list);
    if (key_is_label) {
        head += std::string(t.label) + "@{" + std::string(t.label) + "}{";
    }
    std::string tail = line_tail(label);
    return line.size() >= head.size() + tail.size() && line.starts_with(head) &&
           line.ends_with(tail);
}

void check_labels() {
    std::vector<Label*> labels = stored_labels();
    check(static_cast<long long>(labels.size()) == aux_success, "aux_success != stored labels");
    for (const Label* label : labels) {
        LabelTexts t = label_texts(*label);
        const std::string_view texts[] = {t.label, t.pageref_mode, t.list, t.list_mode, t.page};
        for (int i = 0; i < 5; ++i) {
            std::string_view text = texts[i];
            check(!text.empty() && text.size() <= label_field_max, "label field length");
            check(text.find('}') == std::string_view::npos, "label field holds }");
            std::size_t lf = text.find('\n');
            check(lf == std::string_view::npos || (i == 4 && lf + 1 == text.size()),
                  "LF inside a label field");
            check(text.find('\r') == std::string_view::npos, "CR in a label field");
        }
        check(label->resolved == 0 || label->resolved == 1, "resolved is neither 0 nor 1");
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            LabelTexts a = label_texts(*labels[i]);
            LabelTexts b = label_texts(*labels[j]);
            check(a.label != b.label || a.list != b.list,
                  "two stored labels with the same label and list");
        }
    }
}

// Every stored label comes from a reference line that starts a physical line of some file
// (the byte after a LF, or the first), as the text reader sees the files: past a leading
// byte-order mark, without CRs, ending at the first Ctrl-Z. A piece that continues a long
// line never holds one.
void check_reference_sources(const std::vector<std::string>& parts) {
    std::vector<std::string> streams;
    for (const std::string& part : parts) {
        std::string stream = part.substr(part.starts_with("\xEF\xBB\xBF") ? 3 : 0);
        stream = stream.substr(0, stream.find('\x1a'));
        std::erase(stream, '\r');
        streams.push_back(stream);
    }
    for (const Label* label : stored_labels()) {
        LabelTexts t = label_texts(*label);
        std::string line = "\\WLK@entry{" + std::string(t.label) + "}{" +
                           std::string(t.pageref_mode) + "}{" + std::string(t.list) + "}{" +
                           std::string(t.list_mode) + "}{" + std::string(t.page);
        bool found = false;
        for (const std::string& stream : streams) {
            for (std::size_t at = 0; !found;) {
                found = stream.compare(at, line.size(), line) == 0;
                at = stream.find('\n', at);
                if (at == std::string::npos) {
                    break;
                }
                ++at;
            }
        }
        check(found, "a stored label that no reference line at a line start gives");
    }
}

struct Outcome {
    std::string wls;
    long long counters[7];
    long long pass0_lines;
};

Outcome outcome(long long pass0_lines) {
    return Outcome{written_output("paper.wls", output_stream),
                   {aux_parse_errors, aux_overrides, aux_success, db_parse_errors,
                    db_already_defined, db_success, unresolved},
                   pass0_lines};
}

std::string format(const char* format, long long a, long long b, long long c) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The whole run through wordlark_main, its standard streams captured in files that no
// include can name (they are in a subdirectory).
Outcome whole_run(const std::vector<std::string>& parts) {
    bool database_exists = parts.size() > 1;
    char arg0[] = "wordlark", arg1[] = "paper", arg2[] = "db", arg3[] = "-v5";
    char* argv[] = {arg0, arg1, arg2, arg3, nullptr};

    int out = open("streams/stdout", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err = open("streams/stderr", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(out >= 0 && err >= 0, "cannot create the stream files");
    int saved_out = dup(1), saved_err = dup(2);
    dup2(out, 1);
    dup2(err, 2);
    int status = wordlark_main(4, argv);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    close(out);
    close(err);

    check(status == 0, "exit status is not 0");
    std::string stdout_text = read_file("streams/stdout");
    std::string stderr_text = read_file("streams/stderr");
    Outcome result = outcome(0);
    check(crlf_only(stdout_text), "stdout: LF without CR or CR without LF");
    check(crlf_only(stderr_text), "stderr: LF without CR or CR without LF");
    check(crlf_only(result.wls), ".wls: LF without CR or CR without LF");
    check(crlf_only(read_file("paper.wlg")), ".wlg: LF without CR or CR without LF");
    check(stderr_text.empty() ||
              (stderr_text.starts_with("\r\nwordlark: ") && stderr_text.ends_with("\r\n")),
          "stderr is not made of error reports");
    check(stdout_text.starts_with("This is Wordlark, version " WORDLARK_VERSION "\r\n"
                                  "This program comes with NO WARRANTY, to the extent "
                                  "permitted by law.\r\n(paper.aux "),
          "stdout does not start with the banner and the aux file");

    check_labels();
    check_reference_sources(parts);

    // What follows the aux phase, from the final state.
    std::string aux_summary =
        format("\r\n(parse errors:%lld, overrides: %lld, success:%lld)\r\n\r\n", aux_parse_errors,
               aux_overrides, aux_success);
    std::string tail = format("\r\n(parse errors:%lld, terms already defined: %lld, "
                              "success:%lld)\r\n",
                              db_parse_errors, db_already_defined, db_success);
    long long unresolved_count = 0;
    for (const Label* label : stored_labels()) {
        if (label->resolved == 0) {
            LabelTexts t = label_texts(*label);
            tail += crlf("\n" + std::string(t.label) + "[" + std::string(t.pageref_mode) + "](" +
                         std::string(t.list) + ")" + std::string(t.list_mode) + "@" +
                         std::string(t.page) + " unresolved");
            ++unresolved_count;
        }
    }
    check(unresolved == unresolved_count, "unresolved != labels not resolved");
    if (unresolved != 0) {
        tail += format("\r\n(unresolved labels: %lld)", unresolved, 0, 0);
    }
    tail += "\r\nWrote output-file paper.wls, log-file paper.wlg\r\n";

    std::size_t at = stdout_text.find(aux_summary);
    check(at != std::string::npos, "no aux summary on stdout");
    std::string_view rest = std::string_view(stdout_text).substr(at + aux_summary.size());
    check(rest.ends_with(tail), "stdout does not end with the summary, unresolved and closing");
    rest.remove_suffix(tail.size());

    std::string markers[2];
    if (database_exists) {
        for (std::string& pass_markers : markers) {
            check(rest.starts_with("(db.gdf "), "no (db.gdf on stdout");
            rest.remove_prefix(8);
            std::size_t close = rest.find(')');
            check(close != std::string_view::npos, "no ) after db.gdf");
            pass_markers = rest.substr(0, close);
            rest.remove_prefix(close + 1);
        }
    }
    check(rest.empty(), "stdout between the summaries is not (db.gdf ...)(db.gdf ...)");
    check(markers[0].find_first_not_of("oix") == std::string::npos, "pass 0 markers");
    check(markers[1].find_first_not_of("o.x") == std::string::npos, "pass 1 markers");

    auto count = [](const std::string& text, char c) {
        return static_cast<long long>(std::count(text.begin(), text.end(), c));
    };
    std::size_t lines = wls_lines(result.wls).size();
    check(static_cast<long long>(lines) == db_success, "db_success != .wls lines");
    check(count(markers[0], 'o') + count(markers[1], 'o') == db_success, "o markers");
    check(count(markers[0], 'i') == db_already_defined, "i markers");
    check(count(markers[0], 'x') + count(markers[1], 'x') == db_parse_errors, "x markers");
    check(count(markers[0], 'x') == count(markers[1], 'x'), "parse errors differ by pass");
    result.pass0_lines = count(markers[0], 'o');
    ListCursor cursor{};
    if (find_label(cursor, 0, "*") == nullptr) {
        check(count(markers[1], 'o') == 0, "lines in pass 1 without a * label");
    } else {
        check(count(markers[1], '.') == 0, ". marker with a * label");
    }
    return result;
}

// The same run phase by phase, as wordlark_main sequences it.
Outcome phase_by_phase() {
    char arg0[] = "wordlark", arg1[] = "paper", arg2[] = "db", arg3[] = "-v5";
    char* argv[] = {arg0, arg1, arg2, arg3, nullptr};

    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    int saved_out = dup(1), saved_err = dup(2);
    dup2(null, 1);
    dup2(null, 2);
    progname = static_cast<char*>(std::malloc(sizeof arg0));
    std::memcpy(progname, arg0, sizeof arg0);
    check(parse_args(4, argv) == 0 && open_outputs() == 0, "setting up a run failed");
    check(read_aux_file(aux_name.c_str()) == 0, "read_aux_file failed on an existing file");

    std::vector<Label*> labels = stored_labels();
    std::vector<std::int16_t> after_pass0;
    long long parse_errors0 = 0, already_defined0 = 0;
    for (int pass = 0; pass <= 1; ++pass) {
        for (const ListNode* node = database_list.first; node != nullptr; node = node->next) {
            const char* name = static_cast<const std::string*>(node->data)->c_str();
            TextReader file;
            if (text_open(file, name) == 0) {
                read_database(pass, file, name);
                text_close(file);
            }
        }
        text_flush(output_stream);
        std::vector<std::string> lines = wls_lines(written_output("paper.wls", output_stream));
        check(static_cast<long long>(lines.size()) == db_success, "db_success != .wls lines");
        if (pass == 0) {
            long long resolved = 0;
            for (const Label* label : labels) {
                after_pass0.push_back(label->resolved);
                resolved += label->resolved;
            }
            check(static_cast<long long>(lines.size()) == resolved,
                  "pass 0: .wls lines != labels resolved");
            for (const std::string& line : lines) {
                bool named = false;
                for (const Label* label : labels) {
                    named = named || (label->resolved == 1 && line_is_for(line, label, true));
                }
                check(named, "pass 0: a .wls line for no resolved label of its key");
            }
            parse_errors0 = db_parse_errors;
            already_defined0 = db_already_defined;
        } else {
            for (std::size_t i = 0; i < labels.size(); ++i) {
                check(labels[i]->resolved == after_pass0[i] || label_texts(*labels[i]).label == "*",
                      "pass 1 resolved a label that is not *");
            }
            check(db_parse_errors == 2 * parse_errors0, "pass 1: parse errors differ");
            check(db_already_defined == already_defined0, "pass 1 counted a key already defined");
        }
    }
    unresolved = count_unresolved(label_list);
    long long pass0_lines = 0;
    for (std::int16_t r : after_pass0) {
        pass0_lines += r;
    }
    Outcome result = outcome(pass0_lines);

    // Pass 1 lines each belong to a "*" label.
    std::vector<std::string> lines = wls_lines(result.wls);
    for (std::size_t i = static_cast<std::size_t>(pass0_lines); i < lines.size(); ++i) {
        bool named = false;
        for (const Label* label : labels) {
            named = named || (label_texts(*label).label == "*" && label->resolved == 1 &&
                              line_is_for(lines[i], label, false));
        }
        check(named, "pass 1: a .wls line for no resolved * label");
        // Nor for a key that the "*" label's list names explicitly. A key that holds
        // "@{KEY}{" could look like KEY here; the second test leaves such lines alone.
        for (const Label* star : labels) {
            if (label_texts(*star).label != "*" || !line_is_for(lines[i], star, false)) {
                continue;
            }
            for (const Label* label : labels) {
                LabelTexts t = label_texts(*label);
                std::string head = "\\WordlarkEntry{" + std::string(t.list) + std::string(t.label) +
                                   "@{" + std::string(t.label) + "}{";
                check(t.list != label_texts(*star).list || !lines[i].starts_with(head) ||
                          lines[i].find("@{" + std::string(t.label) + "@{", head.size()) !=
                              std::string::npos,
                      "pass 1: a line for a key that the list names explicitly");
            }
        }
    }

    text_flush(stdout_writer);
    text_flush(stderr_writer);
    text_flush(log_stream);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    close(null);
    return result;
}

void remove_work_dir() {
    for (const char* name : part_names) {
        unlink((work_dir + "/" + name).c_str());
    }
    for (const char* name : {"paper.wls", "paper.wlg", "streams/stdout", "streams/stderr"}) {
        unlink((work_dir + "/" + name).c_str());
    }
    rmdir((work_dir + "/streams").c_str());
    rmdir(work_dir.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Reports must reach the real standard error while the run's is captured.
    real_stderr = dup(2);
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(real_stderr)));
    // TMPDIR, or else the shared-memory tmpfs where there is one (a run writes and opens
    // many files: in memory it goes three times as fast), or else the C library's default.
    const char* tmp = std::getenv("TMPDIR");
    struct stat info {};
    std::string parent = P_tmpdir;
    if (tmp != nullptr && *tmp != '\0') {
        parent = tmp;
    } else if (stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode)) {
        parent = "/dev/shm";
    }
    std::string pattern = parent + "/wordlark-fuzz-run.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    check(mkdtemp(buffer.data()) != nullptr, "mkdtemp failed");
    work_dir = buffer.data();
    check(mkdir((work_dir + "/streams").c_str(), 0755) == 0, "mkdir streams failed");
    saved_cwd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::atexit(remove_work_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts =
        split_parts(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t includes = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i == 1) {
            continue;
        }
        std::replace(parts[i].begin(), parts[i].end(), '/', '_');
        std::string visible = parts[i];
        std::erase(visible, '\r');
        includes += count_of(visible, "@input");
    }
    if (includes > include_limit) {
        return -1;
    }

    check(chdir(work_dir.c_str()) == 0, "chdir to the work directory failed");
    for (int i = 0; i < part_count; ++i) {
        if (i < static_cast<int>(parts.size())) {
            write_file(part_names[i], parts[i]);
        } else {
            unlink(part_names[i]);
        }
    }

    Outcome whole = whole_run(parts);
    run_reset();
    Outcome phased = phase_by_phase();
    run_reset();
    check(whole.wls == phased.wls, "the two runs wrote different .wls files");
    check(std::equal(std::begin(whole.counters), std::end(whole.counters), phased.counters),
          "the two runs ended with different counters");
    check(whole.pass0_lines == phased.pass0_lines, "the two runs differ in their pass 0 lines");

    check(fchdir(saved_cwd) == 0, "chdir back failed");
    return 0;
}
