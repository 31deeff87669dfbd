// Micro-benchmarks of the hot paths: the text reader, the reference-line scanner, the entry
// parser, the label lookup and the output line. Their inputs are seeded workloads written
// into a scratch directory at start-up and removed at exit.
//
//   wordlark_micro [--benchmark_filter=REGEX] [other Google Benchmark options]
#include "aux_reader.hpp"
#include "database.hpp"
#include "globals.hpp"
#include "labels.hpp"
#include "main.hpp"
#include "textio.hpp"
#include "workload.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view entry_keyword = "\\WLK@entry";
constexpr std::string_view entry_start = "@entry{";

std::string scratch_root;

// One generated workload and what the benchmarks take from it.
struct Workload {
    std::string dir;
    WorkloadFiles files;
    std::string joined_aux; // every aux file in one, in reading order
    std::string database;   // the larger database file
    std::uint64_t joined_aux_bytes = 0;
    std::uint64_t database_bytes = 0;
    std::vector<std::string> reference_texts; // the text after the keyword of each reference line
    std::vector<std::pair<std::string, std::string>> references; // label and list, document order
    std::vector<std::string> records; // database entry records, as the reader assembles them
    std::vector<std::string> keys;    // the key of each well-formed record
};

// Reads every piece of path and hands it to each_piece(piece, line_start).
template <typename Function> void read_pieces(const std::string& path, Function each_piece) {
    TextReader reader;
    if (text_open(reader, path.c_str()) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    TextPiece piece;
    bool continues = false;
    while (text_read_piece(reader, piece)) {
        bool line_start = !continues;
        continues = piece.filled;
        each_piece(piece, line_start);
    }
    text_close(reader);
}

// The records of a database file: an entry start line and its continuation lines, comment
// lines left out, each line feed turned into a blank.
std::vector<std::string> assemble_records(const std::string& path) {
    std::vector<std::string> records;
    std::string record;
    bool pending = false;
    read_pieces(path, [&](const TextPiece& piece, bool line_start) {
        std::string_view line = piece.text;
        bool is_entry_start = line_start && line.starts_with(entry_start);
        if (!pending && !is_entry_start) {
            return;
        }
        if (is_entry_start) {
            if (pending) {
                records.push_back(record);
            }
            record.assign(line);
            pending = true;
        } else if (line_start && !line.empty() && line.front() == '%') {
            return;
        } else {
            record += line;
        }
        if (!record.empty() && record.back() == '\n') {
            record.back() = ' ';
        }
    });
    if (pending) {
        records.push_back(record);
    }
    return records;
}

// The workload of refs references and refs / 10 terms, generated on first use.
const Workload& workload(std::uint64_t refs) {
    static std::map<std::uint64_t, Workload> made;
    auto [it, added] = made.try_emplace(refs);
    Workload& w = it->second;
    if (!added) {
        return w;
    }
    WorkloadParams params;
    params.refs = refs;
    params.terms = refs / 10;
    params.seed = 1;
    w.dir = scratch_root + "/" + std::to_string(refs);
    std::error_code error;
    std::filesystem::create_directories(w.dir, error);
    if (error || write_aux_files(params, w.dir, w.files) != 0 ||
        write_database_files(params, w.dir, w.files) != 0) {
        std::perror(w.dir.c_str());
        std::exit(1);
    }

    w.joined_aux = w.dir + "/joined.aux.txt";
    std::FILE* joined = std::fopen(w.joined_aux.c_str(), "wb");
    for (const std::string& name : w.files.aux) {
        read_pieces(w.dir + "/" + name, [&](const TextPiece& piece, bool line_start) {
            std::fwrite(piece.text.data(), 1, piece.text.size(), joined);
            w.joined_aux_bytes += piece.text.size();
            std::string_view line = piece.text;
            if (!line_start || !line.starts_with(entry_keyword)) {
                return;
            }
            line.remove_prefix(entry_keyword.size());
            w.reference_texts.emplace_back(line);
            std::string_view fields[5];
            if (scan_label_fields(line, fields) == 0) {
                w.references.emplace_back(fields[0], fields[2]);
            }
        });
    }
    std::fclose(joined);

    w.database = w.dir + "/" + w.files.databases.front();
    w.database_bytes = std::filesystem::file_size(w.database, error);
    w.records = assemble_records(w.database);
    std::string key, term, description;
    for (const std::string& record : w.records) {
        std::size_t position = 0;
        if (parse_entry(record, key, term, description, position) == 0) {
            w.keys.push_back(key);
        }
    }
    return w;
}

// Fills the label store from the workload's aux files, as the aux phase of a run does, with
// every message filtered out. The store stays until another size is asked for.
void build_store(std::uint64_t refs) {
    static std::uint64_t built = 0;
    if (built == refs) {
        return;
    }
    const Workload& w = workload(refs);
    run_reset();
    verbosity = 0;
    std::error_code error;
    std::filesystem::path here = std::filesystem::current_path(error);
    std::filesystem::current_path(w.dir, error); // the \@input names are relative to main.aux
    if (error || read_aux_file(w.files.aux.front().c_str()) != 0) {
        std::fprintf(stderr, "wordlark-micro: cannot read %s/main.aux\n", w.dir.c_str());
        std::exit(1);
    }
    std::filesystem::current_path(here, error);
    built = refs;
}

constexpr std::uint64_t reader_refs = 200000;

void BM_text_read_piece_aux(benchmark::State& state) {
    const Workload& w = workload(reader_refs);
    for (auto _ : state) {
        std::size_t pieces = 0;
        read_pieces(w.joined_aux, [&](const TextPiece& piece, bool) {
            benchmark::DoNotOptimize(piece.text.data());
            ++pieces;
        });
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.joined_aux_bytes));
}
BENCHMARK(BM_text_read_piece_aux)->Unit(benchmark::kMillisecond);

void BM_text_read_piece_database(benchmark::State& state) {
    const Workload& w = workload(reader_refs);
    for (auto _ : state) {
        std::size_t pieces = 0;
        read_pieces(w.database, [&](const TextPiece& piece, bool) {
            benchmark::DoNotOptimize(piece.text.data());
            ++pieces;
        });
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.database_bytes));
}
BENCHMARK(BM_text_read_piece_database)->Unit(benchmark::kMillisecond);

// One reference line per iteration, in document order, malformed ones included.
void BM_scan_label_fields(benchmark::State& state) {
    const auto& texts = workload(reader_refs).reference_texts;
    std::size_t i = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        std::string_view fields[5];
        benchmark::DoNotOptimize(scan_label_fields(texts[i], fields));
        benchmark::DoNotOptimize(fields);
        bytes += static_cast<std::int64_t>(texts[i].size());
        i = i + 1 == texts.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_scan_label_fields);

// One database record per iteration, in file order.
void BM_parse_entry(benchmark::State& state) {
    const auto& records = workload(reader_refs).records;
    std::string key, term, description;
    std::size_t i = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        std::size_t position = 0;
        benchmark::DoNotOptimize(parse_entry(records[i], key, term, description, position));
        benchmark::DoNotOptimize(position);
        bytes += static_cast<std::int64_t>(records[i].size());
        i = i + 1 == records.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_parse_entry);

// The database pass's lookup: every label of one key, in any list, for each entry's key in
// file order (referenced and unreferenced keys as they come). Argument: references stored.
void BM_find_label_key(benchmark::State& state) {
    auto refs = static_cast<std::uint64_t>(state.range(0));
    build_store(refs);
    const auto& keys = workload(refs).keys;
    std::size_t i = 0;
    for (auto _ : state) {
        ListCursor cursor{};
        int matches = 0;
        for (Label* label = find_label(cursor, 0, keys[i]); label != nullptr;
             label = find_label(cursor, 1, keys[i])) {
            ++matches;
        }
        benchmark::DoNotOptimize(matches);
        i = i + 1 == keys.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_find_label_key)->Arg(50000)->Arg(500000);

// The aux phase's lookup: the first label with this text in this list, for each reference
// line in document order. Argument: references stored.
void BM_find_label_list(benchmark::State& state) {
    auto refs = static_cast<std::uint64_t>(state.range(0));
    build_store(refs);
    const auto& references = workload(refs).references;
    std::size_t i = 0;
    for (auto _ : state) {
        ListCursor cursor{};
        benchmark::DoNotOptimize(
            find_label(cursor, 0, references[i].first, std::string_view(references[i].second)));
        i = i + 1 == references.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_find_label_list)->Arg(50000)->Arg(500000);

// One index-entry line of a typical size into a stream whose file is /dev/null.
void BM_write_entry(benchmark::State& state) {
    const Workload& w = workload(reader_refs);
    std::string key, term, description;
    std::size_t position = 0;
    parse_entry(w.records[1], key, term, description, position);
    verbosity = 0;
    TextWriter sample{.fd = -1};
    write_entry(sample, "glossary.gdf", "main", key, term, description, "", "n", "p", "123");
    const auto line_bytes = static_cast<std::int64_t>(sample.size);
    TextWriter stream{.fd = open("/dev/null", O_WRONLY | O_CLOEXEC)};
    for (auto _ : state) {
        write_entry(stream, "glossary.gdf", "main", key, term, description, "", "n", "p", "123");
    }
    text_flush(stream);
    close(stream.fd);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * line_bytes);
}
BENCHMARK(BM_write_entry);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::error_code error;
    std::string pattern =
        std::filesystem::temp_directory_path(error).string() + "/wordlark-micro-XXXXXX";
    if (error || mkdtemp(pattern.data()) == nullptr) {
        std::perror("wordlark-micro: scratch directory");
        return 1;
    }
    scratch_root = pattern;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    run_reset();
    std::filesystem::remove_all(scratch_root, error);
    return 0;
}
