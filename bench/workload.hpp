// Seeded benchmark workloads: a document's aux files and its glossary database, written
// the same byte for byte for the same parameters on any machine.
#ifndef WORDLARK_BENCH_WORKLOAD_HPP
#define WORDLARK_BENCH_WORKLOAD_HPP

#include <cstdint>
#include <string>
#include <vector>

struct WorkloadParams {
    std::uint64_t refs = 2000;   // reference lines, malformed and "*" ones included; at least 100
    std::uint64_t terms = 300;   // entries of the database
    std::uint64_t ref_terms = 0; // references name the first ref_terms keys only; 0 means terms
    std::uint64_t seed = 1;
};

// What was written, in the order a run reads it.
struct WorkloadFiles {
    std::vector<std::string> aux;       // main.aux first, then the chapter files
    std::vector<std::string> databases; // glossary.gdf, acronyms.gdf
    std::uint64_t aux_bytes = 0;
    std::uint64_t database_bytes = 0;
};

// Writes main.aux and the chapter files it includes into dir (which must exist). The aux
// files depend on refs, ref_terms (or terms when it is 0) and seed only, so that variants
// with more terms and the same references reference exactly the same labels. Returns 0, or
// 1 with errno set when a file cannot be written.
int write_aux_files(const WorkloadParams& params, const std::string& dir, WorkloadFiles& files);

// Writes glossary.gdf and acronyms.gdf into dir. Every term is a function of its index and
// the seed alone, so a database with more terms holds every entry of a smaller one. Returns
// 0, or 1 with errno set when a file cannot be written.
int write_database_files(const WorkloadParams& params, const std::string& dir,
                         WorkloadFiles& files);

// Parses a whole decimal number of the command line. Returns false, leaving value as it
// was, for anything else.
bool parse_number(const char* text, std::uint64_t& value);

// The database key of term index: lowercase syllables, sometimes with a "-word" suffix.
std::string term_key(std::uint64_t index, std::uint64_t seed);

#endif
