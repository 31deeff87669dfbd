// wordlark-convert: a document written for the glossaries package, glossaries-extra or
// acro, copied into a new folder with its glossary converted to Wordlark's.
//
//   wordlark-convert MAIN.tex OUT_DIR
//
// Exit status 0 when everything converted, 2 when the report names places to look at, 1
// on errors (nothing is written then, or the report says how far it got).
#include "definitions.hpp"
#include "document.hpp"
#include "format.hpp"
#include "report.hpp"
#include "rewrite.hpp"
#include "version.hpp"
#include "walker.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks the arguments and the two paths, then fills a Document through read_tree and has
// rewrite_fields and rewrite_file work from it. The converted texts are collected in memory, and
// the output folder is made only after the last of them is ready. copy_tree then copies what has
// no converted text, and write_file adds the converted files, the database and the report.
// Failures after the argument checks end with status 1.
constexpr const char* usage = "Usage: wordlark-convert MAIN.tex OUT_DIR\n";

void error(const char* format, ...) WORDLARK_PRINTF(1, 2);

void error(const char* format, ...) {
    std::fputs("wordlark-convert: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
}

bool write_file(const fs::path& path, const std::string& text) {
    std::error_code code;
    // The result is not tested here: if the folder is still missing, the fopen below fails and
    // reports it.
    fs::create_directories(path.parent_path(), code);
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (out == nullptr) {
        error("cannot write %s: %s", path.string().c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Taken before fclose, which can overwrite the cause of a short write.
    int saved = errno;
    // fclose stands first so that the file is closed after a short write too. Its result counts
    // because buffered bytes may reach the disk only here.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        error("cannot write %s: %s", path.string().c_str(), std::strerror(saved ? saved : errno));
    }
    return ok;
}

// Whether the output folder may be used: new, or an empty folder.
bool output_usable(const fs::path& out) {
    std::error_code code;
    fs::file_status status = fs::status(out, code);
    if (!fs::exists(status)) {
        return true;
    }
    if (!fs::is_directory(status)) {
        error("the output folder %s is a file", out.string().c_str());
        return false;
    }
    if (!fs::is_empty(out, code)) {
        error("the output folder %s is not empty: give a new or an empty folder",
              out.string().c_str());
        return false;
    }
    return true;
}

// Whether path is folder or lies inside it, links and ".." resolved.
bool inside(const fs::path& path, const fs::path& folder) {
    std::error_code code;
    // The output folder may not exist yet, and weakly_canonical resolves as much of a path as
    // exists.
    fs::path full = fs::weakly_canonical(fs::absolute(path, code), code);
    fs::path base = fs::weakly_canonical(fs::absolute(folder, code), code);
    // Compares whole path components, not characters: /a/doc/out runs through all of /a/doc and is
    // inside, while /a/doc2 differs at the last component and is not.
    auto mismatch = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    return mismatch.first == base.end();
}

// Copies the folder of the main file, with the converted files in place of theirs.
bool copy_tree(const Document& document, const fs::path& out,
               const std::map<std::string, std::string>& converted, std::size_t& copied) {
    std::error_code code;
    fs::path source(document.source_dir);
    fs::recursive_directory_iterator it(source, code), end;
    if (code) {
        error("cannot read the folder %s: %s", source.string().c_str(), code.message().c_str());
        return false;
    }
    for (; it != end; it.increment(code)) {
        if (code) {
            error("cannot read the folder %s: %s", source.string().c_str(), code.message().c_str());
            return false;
        }
        const fs::path& path = it->path();
        // With '/' as separator on every platform, to match the paths that key the converted
        // texts: ./ch/a.tex under the source "." becomes ch/a.tex.
        std::string relative = path.lexically_relative(source).generic_string();
        if (it->is_directory(code)) {
            // Hidden folders such as .git stay out.
            std::string name = path.filename().string();
            if (!name.empty() && name.front() == '.') {
                it.disable_recursion_pending();
            }
            // Folders are not made here but as parents of a copied file, so an empty folder does
            // not appear in the output.
            continue;
        }
        if (!it->is_regular_file(code) || converted.count(relative) != 0) {
            continue;
        }
        if (is_run_file(document, relative)) {
            count_left_out(relative);
            continue;
        }
        fs::create_directories((out / relative).parent_path(), code);
        // copy_file refuses to overwrite without an option that allows it. The output folder was
        // found new or empty, so no target should exist yet.
        if (!fs::copy_file(path, out / relative, code)) {
            error("cannot copy %s: %s", path.string().c_str(), code.message().c_str());
            return false;
        }
        ++copied;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("wordlark-convert " WORDLARK_VERSION "\n", stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(usage, stderr);
        return 1;
    }
    fs::path main_file(argv[1]);
    fs::path out(argv[2]);
    std::error_code code;
    // The extension may be left out: "thesis" stands for thesis.tex, but only if nothing is called
    // "thesis". A folder of that name wins and is refused by the next test.
    if (!fs::exists(main_file, code) && fs::exists(main_file.string() + ".tex", code)) {
        main_file = main_file.string() + ".tex";
    }
    if (!fs::is_regular_file(main_file, code)) {
        error("cannot read %s: %s", main_file.string().c_str(),
              fs::exists(main_file, code) ? "Not a file" : "No such file or directory");
        return 1;
    }
    if (!output_usable(out)) {
        return 1;
    }
    Document document;
    // "doc/thesis.tex" gives the folder "doc", a bare "thesis.tex" gives ".", since an empty path
    // could not be walked by copy_tree.
    document.source_dir = main_file.has_parent_path() ? main_file.parent_path().string() : ".";
    // An output folder inside the source would let copy_tree walk into the files it is writing.
    if (inside(out, document.source_dir)) {
        error("the output folder %s is inside %s, the folder of the main file, which is never "
              "written: give a folder outside it",
              out.string().c_str(), document.source_dir.c_str());
        return 1;
    }
    document.main_path = main_file.filename().string();
    document.database = main_file.stem().string();
    // copy_tree would bring this file to the very path where the new database is written, and its
    // content would be lost from the copy.
    if (fs::exists(fs::path(document.source_dir) / (document.database + ".gdf"), code)) {
        error("the folder of %s already holds %s.gdf, the name of the database to write",
              main_file.string().c_str(), document.database.c_str());
        return 1;
    }
    // All files must be read before the first is rewritten, because a reference may come before
    // the definition of its key.
    if (!read_tree(document, document.main_path)) {
        return 1;
    }
    rewrite_fields(document);
    std::map<std::string, std::string> converted;
    std::size_t files_converted = 0;
    for (std::size_t file = 0; file < document.files.size(); ++file) {
        bool changed = false;
        // Unchanged files are kept here too, so copy_tree skips every file that was read and the
        // loop over converted writes it.
        converted[document.files[file].path] = rewrite_file(document, file, changed);
        files_converted += changed ? 1 : 0;
    }
    if (!fs::exists(out, code) && !fs::create_directories(out, code)) {
        error("cannot make the output folder %s: %s", out.string().c_str(), code.message().c_str());
        return 1;
    }
    std::size_t copied = 0;
    if (!copy_tree(document, out, converted, copied)) {
        return 1;
    }
    for (const auto& [path, text] : converted) {
        if (!write_file(out / path, text)) {
            return 1;
        }
    }
    // Files that were read but not changed count as copied: of five read with two converted, three
    // are added.
    copied += converted.size() - files_converted;
    fs::path database = out / (document.database + ".gdf");
    if (!write_file(database, database_text(document))) {
        return 1;
    }
    // Built after the rewriting and copying, whose counts it receives, and printed before the log
    // is written, so it is seen even if the log fails.
    std::string report = report_text(document, files_converted, copied);
    std::fputs(report.c_str(), stdout);
    if (!write_file(out / "wordlark-convert.log", report)) {
        return 1;
    }
    return reported_places() > 0 ? 2 : 0;
}
