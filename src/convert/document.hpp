// What the converter knows of a document: its files, the entries they define, the lists
// and the settings of the glossaries package or acro. The first pass over the files fills
// it, the second rewrites the files from it.
#ifndef WORDLARK_CONVERT_DOCUMENT_HPP
#define WORDLARK_CONVERT_DOCUMENT_HPP

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

enum class EntryKind { term, acronym };

// What \gls shows at the first use of an acronym: "long (short)", or the short form alone
// (glossaries-extra's acronyms).
enum class FirstUse { long_short, short_only };

struct Entry {
    std::string key;
    std::string type; // the glossary it belongs to, as the source names it
    EntryKind kind = EntryKind::term;
    FirstUse first_use = FirstUse::long_short;
    std::string term;        // TeX text without comments; of an acronym its short form
    std::string description; // of an acronym its long form
    std::string plural;      // declared plurals that are not the regular ones, else empty
    std::string long_plural;
    std::string symbol;
    std::vector<std::string> see;
    std::vector<std::string> see_also;
    bool usable = true; // false: references to it are reported
    std::size_t file = 0;
    std::size_t start = 0;  // where its definition starts in the file
    std::size_t end = 0;    // and where it ends
    bool duplicate = false; // a second definition of its key, which is dropped
    bool in_body = false;
};

struct SourceFile {
    std::string path; // relative to the folder of the main file
    std::string text;
    std::vector<std::size_t> lines;
    bool in_body = false; // first reached after \begin{document}
    std::string base;     // the folder of \import that its \input names start from
    // Where its places are reported: the file's own order and lines, or, for the field of
    // a definition rewritten as a text of its own, those of the definition.
    std::size_t order = 0;
    int line_offset = 0;
};

struct GlossaryList {
    std::string type;
    std::string title;
    bool no_pages = false; // nonumberlist
};

struct Document {
    std::string source_dir; // the folder of the main file
    std::string main_path;  // the main file, relative to it
    std::string database;   // the name of the database written, without ".gdf"
    std::vector<SourceFile> files;
    std::map<std::string, std::size_t> file_by_path;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> entry_by_key;
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> definition_at;
    std::vector<GlossaryList> lists;
    // The packages and their options.
    bool glossaries = false;
    bool extra = false; // glossaries-extra
    bool acro = false;
    bool acronym_list = false;      // the option acronym: acronyms in a list of their own
    bool abbreviation_list = false; // glossaries-extra's abbreviations
    bool no_pages = false;          // nonumberlist for every list
    std::string setup;              // options of \wordlarksetup from the package options
    bool package_line_written = false;
    FirstUse acronym_first_use = FirstUse::long_short;
    FirstUse abbreviation_first_use = FirstUse::long_short;
    std::vector<std::string> glossary_extensions; // files of the glossaries' runs
    bool in_body = false;
};

// The list of the package that holds the entries of a glossary type.
std::string wordlark_list(const std::string& type);

// The glossary type that acronyms and abbreviations go to by default.
std::string acronym_type(const Document& document);
std::string abbreviation_type(const Document& document);

// The list of a type, made when first named; its default title.
GlossaryList& glossary_list(Document& document, const std::string& type);

// The entry of a key, or nullptr.
const Entry* find_entry(const Document& document, const std::string& key);

// The line of a position in a file.
int line_of(const Document& document, std::size_t file, std::size_t pos);

#endif
