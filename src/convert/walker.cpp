// The file tree walker. Names are taken as TeX takes them, from the folder of the main
// file: "name.tex" when it exists, else the name as written; \include always adds ".tex".
#include "walker.hpp"

#include "definitions.hpp"
#include "refmap.hpp"
#include "report.hpp"
#include "settings.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// scan_file tests names against this table before it looks for definitions and settings. A new
// entry also needs its syntax handled in file_name, which reads the arguments for both passes.
constexpr std::string_view file_commands[] = {"input",  "include",   "subfile",
                                              "import", "subimport", "loadglsentries"};

// Set by visit when a file cannot be read, and reset by read_tree. Once it is set, visit returns
// at once, so the scans still under way open no more files and a single error is printed.
bool failed = false;

// The file's path relative to the source folder as TeX would find it, or empty when it
// does not exist.
std::string resolve(const Document& document, const std::string& folder, const std::string& name,
                    bool add_tex) {
    fs::path base(document.source_dir);
    std::error_code error;
    std::vector<std::string> candidates;
    // The folder of the importing file is tried before that of the main file. For the folder "ch"
    // and the name "a" the candidates are ch/a.tex, ch/a, a.tex and a, in this order; add_tex
    // leaves only ch/a.tex and a.tex.
    for (const std::string& start : {folder, std::string()}) {
        std::string path = start.empty() ? name : start + "/" + name;
        candidates.push_back(path + ".tex");
        if (!add_tex) {
            candidates.push_back(path);
        }
        // With an empty folder the first turn has already tried the main file's folder, and a
        // second would repeat the same candidates.
        if (start.empty()) {
            break;
        }
    }
    for (const std::string& candidate : candidates) {
        if (fs::exists(base / candidate, error)) {
            // The normal form gives a file one spelling: "ch/../a.tex" becomes "a.tex". visit
            // relies on this to know a file it has read, and follow to find a path that leaves the
            // source folder by its first characters.
            return fs::path(candidate).lexically_normal().generic_string();
        }
    }
    return std::string();
}

bool read_whole(const std::string& path, std::string& text) {
    std::error_code error;
    // A directory can be opened as a stream on some platforms and fail only later, so it is tested
    // first. errno is set by hand because visit prints the reason from it.
    if (fs::is_directory(path, error)) {
        errno = EISDIR;
        return false;
    }
    // Binary mode keeps the line ends as they are, so that offsets in the text match the bytes of
    // the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Only a read error counts. An empty file inserts nothing and sets the fail bit of buffer, not
    // the bad bit of in, so it is returned as an empty text.
    if (in.bad()) {
        return false;
    }
    text = buffer.str();
    return true;
}

// Declared ahead because the walk is recursive: visit scans a file, scan_file hands its input
// commands to follow, and follow visits the file they name.
void visit(Document& document, const std::string& path, const std::string& default_type,
           const std::string& base);

// The name that an input command reads, and where the command ends.
bool file_name(std::string_view text, const Command& command, std::size_t& pos, std::string& name,
               std::string& type, std::string& folder_name) {
    std::string_view argument;
    std::string_view folder;
    // type is written only when \loadglsentries has its option; otherwise it keeps the value the
    // caller put in, which in follow is the type inherited from the file above.
    if (command.name == "loadglsentries") {
        std::string_view type_text;
        if (take_optional(text, pos, type_text)) {
            type = std::string(trim(type_text));
        }
    }
    if (command.name == "import" || command.name == "subimport") {
        take_star(text, pos);
        if (!take_group(text, pos, folder)) {
            return false;
        }
    }
    if (take_group(text, pos, argument)) {
        folder_name = std::string(trim(folder));
        // Callers join the folder and the name with a "/" of their own, so "ch/" and "ch" have to
        // give the same result.
        while (!folder_name.empty() && folder_name.back() == '/') {
            folder_name.pop_back();
        }
        name = std::string(trim(argument));
        return true;
    }
    // Only \input may go without braces; for the other commands a missing group means there is no
    // name to read.
    if (command.name != "input") {
        return false;
    }
    // TeX's own syntax, \input name, ended by a blank.
    std::size_t at = skip_blanks(text, pos);
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\\' &&
           text[end] != '%' && text[end] != '}' && text[end] != '\t' && text[end] != '\r') {
        ++end;
    }
    // Nothing that can be a name follows, for instance at the end of the text or before another
    // command.
    if (end == at) {
        return false;
    }
    name = std::string(text.substr(at, end - at));
    pos = end;
    return true;
}

// pos is the position of the scan that called, moved past the arguments before the named file is
// visited. The scan thus goes on behind the command, whatever becomes of the file.
void follow(Document& document, std::size_t file, const Command& command, std::size_t& pos,
            const std::string& default_type) {
    std::string_view text = document.files[file].text;
    std::string name;
    std::string type = default_type;
    std::string folder;
    if (!file_name(text, command, pos, name, type, folder)) {
        return;
    }
    // \import names its folder from the main file's, \subimport from the file that holds
    // it; the files they read take their \input names from that folder.
    std::string base = document.files[file].base;
    // For \subimport{figs}{a} in ch/one.tex the start is "ch" and the base "ch/figs"; for \import
    // the start is empty and the base is the folder alone. The other commands pass on the base of
    // the file they stand in.
    if (command.name == "import" || command.name == "subimport") {
        std::string start =
            command.name == "import"
                ? std::string()
                : fs::path(document.files[file].path).parent_path().generic_string();
        base = start.empty() ? folder : folder.empty() ? start : start + "/" + folder;
    }
    if (!folder.empty() && command.name == "import") {
        name = folder + "/" + name;
    }
    // A '#' is a macro parameter and a backslash starts a command; either way the name is known
    // only when TeX runs, so it cannot be looked up.
    if (name.find('#') != std::string::npos || name.find('\\') != std::string::npos) {
        report_place(document, file, command.start,
                     "\\" + std::string(command.name) + "{" + name +
                         "}: a name made by a macro; the file is not converted");
        return;
    }
    std::string path = resolve(document, base, name, command.name == "include");
    if (path.empty()) {
        report_place(document, file, command.start,
                     "\\" + std::string(command.name) + "{" + name +
                         "}: no such file; nothing converted there");
        return;
    }
    // The path is in normal form, where a ".." that leaves the folder can stand only at the front:
    // "ch/../../x.tex" arrives here as "../x.tex". Testing the start is therefore enough.
    if (path.rfind("../", 0) == 0 || path == ".." || fs::path(path).is_absolute()) {
        report_place(document, file, command.start,
                     "\\" + std::string(command.name) + "{" + name +
                         "}: outside the folder of the main file; neither copied nor converted");
        return;
    }
    visit(document, path, type, base);
}

void scan_file(Document& document, std::size_t file, const std::string& default_type) {
    std::size_t pos = 0;
    Command command;
    while (next_command(document.files[file].text, pos, command)) {
        // Taken anew on each turn, because follow can add files to document.files while this file
        // is still being scanned.
        std::string_view text = document.files[file].text;
        // Index 0 is the main file, the first that visit adds. From its \begin{document} on,
        // in_body stays set, and files read later are marked as part of the body.
        if (command.name == "begin" && file == 0 && !document.in_body) {
            std::size_t at = pos;
            std::string_view environment;
            if (take_group(text, at, environment) && trim(environment) == "document") {
                document.in_body = true;
            }
        } else if (is_file_command(command.name)) {
            follow(document, file, command, pos, default_type);
        } else if (is_definition(command.name)) {
            // Setting the flag has two effects: the report is made once, at the first definition,
            // and is_setting accepts the commands of the packages from here on.
            if (!document.glossaries && !document.acro) {
                // The package is loaded where the converter does not look: by the class, or
                // by a package of the author's own.
                (command.name == "DeclareAcronym" ? document.acro : document.glossaries) = true;
                report_place(document, file, command.start,
                             "\\" + std::string(command.name) +
                                 " without a package line of the glossaries package or acro "
                                 "before it: load wordlark with \\usepackage{wordlark} and "
                                 "\\wordlarkdatabase{" +
                                 document.database + "} where that package is loaded");
            }
            read_definition(document, file, command, pos, default_type);
        } else if (is_setting(document, command.name)) {
            // pos is not passed on, so the scan resumes right behind the command's name and also
            // meets commands inside its arguments.
            read_setting(document, file, command);
        }
    }
}

void visit(Document& document, const std::string& path, const std::string& default_type,
           const std::string& base) {
    // A file is read once, with the type, base and body state of the first command that names it;
    // later mentions change nothing.
    if (document.file_by_path.count(path) != 0 || failed) {
        return;
    }
    SourceFile source;
    source.path = path;
    source.base = base;
    source.in_body = document.in_body;
    std::string full =
        document.source_dir == "." ? path : (fs::path(document.source_dir) / path).string();
    if (!read_whole(full, source.text)) {
        std::fprintf(stderr, "wordlark-convert: cannot read %s: %s\n", full.c_str(),
                     std::strerror(errno));
        failed = true;
        return;
    }
    source.lines = line_starts(source.text);
    std::size_t index = document.files.size();
    source.order = index;
    // Has to come before scan_file: a file that inputs itself, directly or through another, is
    // then found in file_by_path and does not recurse without end.
    document.file_by_path.emplace(path, index);
    document.files.push_back(std::move(source));
    scan_file(document, index, default_type);
}

} // namespace

bool is_file_command(std::string_view name) {
    return std::find(std::begin(file_commands), std::end(file_commands), name) !=
           std::end(file_commands);
}

// Starts the walk with the list "main" as the default type and no folder, so names are looked up
// from the main file's folder. False means that a file was found but could not be read; a missing
// file is only reported by follow.
bool read_tree(Document& document, const std::string& main_path) {
    failed = false;
    visit(document, main_path, "main", std::string());
    return !failed;
}

bool rewrite_file_command(Document& document, std::size_t file, const Command& command,
                          Edit& edit) {
    std::string_view text = document.files[file].text;
    std::size_t pos = command.end;
    std::string name;
    std::string type;
    std::string folder;
    if (!file_name(text, command, pos, name, type, folder)) {
        return false;
    }
    // The type in the option is dropped from the text because it has served its purpose: follow
    // passed it down as the default type when the file was read. \loadglsentries[acronym]{defs}
    // becomes \input{defs}.
    if (command.name == "loadglsentries") {
        edit = {command.start, pos, "\\input{" + name + "}"};
        count_converted("\\loadglsentries");
        return true;
    }
    // The others stay; the position past their name is enough to go on.
    return false;
}

bool is_run_file(const Document& document, const std::string& path) {
    // Without a dot rfind gives npos, and substr then returns the whole path as the stem.
    std::string main_stem = document.main_path.substr(0, document.main_path.rfind('.'));
    fs::path file(path);
    std::string extension = file.extension().string();
    // Accepted whatever its stem, since \include makes LaTeX write an .aux file for each included
    // file, not just for the main one.
    if (extension == ".aux") {
        return true;
    }
    std::string stem = (file.parent_path() / file.stem()).generic_string();
    // The stem includes the folder: for the main file paper.tex, paper.gls passes and
    // out/paper.gls or notes.gls does not.
    if (stem != main_stem || extension.empty()) {
        return false;
    }
    // extension() keeps the dot, while the table below and the extensions gathered from
    // \newglossary are written without it.
    extension.erase(0, 1);
    static const char* const standard[] = {"glo", "gls", "glg", "acn",     "acr",
                                           "alg", "ist", "xdy", "glsdefs", "slo",
                                           "sls", "slg", "nlo", "nls",     "nlg"};
    for (const char* known : standard) {
        if (extension == known) {
            return true;
        }
    }
    // Covers lists the document declares itself: after
    // \newglossary[nt1]{notation}{nt2}{nt3}{Notation}, paper.nt2 is recognised here.
    for (const std::string& known : document.glossary_extensions) {
        if (extension == known) {
            return true;
        }
    }
    return false;
}
