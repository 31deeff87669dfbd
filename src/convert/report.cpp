// The report. Places are listed in the order of the files as the document reaches them,
// then by line; the counts by command name.
#include "report.hpp"
#include "format.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Gathers what the conversion does in three lists that live as long as the program, then turns
// them into one text. The passes add to the lists as they go, and report_text reads them together
// with the entries and flags of the document, so it belongs after the last change to any of these.
// Nothing empties the lists, and report_text sorts two of them in place. A place holds its own
// copy of path, line and file order, so it stays valid when the file it came from leaves the
// document.
struct Place {
    std::size_t file; // the order of the file in the document
    int line;
    std::string path;
    std::string message;
};

// The transparent comparison lets find take a string_view without building a string; the report
// lists the names in this map's order.
std::map<std::string, std::size_t, std::less<>> converted;
std::vector<Place> places;
std::vector<std::string> left_out;

void append(std::string& out, const char* format, ...) WORDLARK_PRINTF(2, 3);

void append(std::string& out, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf uses up its argument list, so the second needs a copy made beforehand.
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length > 0) {
        std::size_t at = out.size();
        // One character more than the text, for the null that vsnprintf writes; the last resize
        // drops it. For a length of 5 the string grows by 6 and ends up 5 longer.
        out.resize(at + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(out.data() + at, static_cast<std::size_t>(length) + 1, format, again);
        out.resize(at + static_cast<std::size_t>(length));
    }
    va_end(again);
}

} // namespace

void count_converted(std::string_view command) {
    auto found = converted.find(command);
    if (found == converted.end()) {
        converted.emplace(std::string(command), 1);
    } else {
        ++found->second;
    }
}

void report_place(const Document& document, std::size_t file, std::size_t pos,
                  std::string message) {
    const SourceFile& source = document.files[file];
    places.push_back({source.order, line_of(document, file, pos), source.path, std::move(message)});
}

void count_left_out(std::string_view path) {
    left_out.emplace_back(path);
}

std::size_t reported_places() {
    return places.size();
}

std::string report_text(const Document& document, std::size_t files_converted,
                        std::size_t files_copied) {
    std::string out;
    out += "Wordlark-convert report for " + document.main_path + "\n\n";
    out += "Converted:\n";
    if (converted.empty()) {
        out += "  nothing\n";
    }
    for (const auto& [command, count] : converted) {
        append(out, "  %-24s %zu\n", command.c_str(), count);
    }
    std::map<std::string, std::size_t> per_list;
    std::size_t written = 0;
    for (const Entry& entry : document.entries) {
        if (entry.usable) {
            ++per_list[wordlark_list(entry.type)];
            ++written;
        }
    }
    append(out, "\nDatabase %s.gdf: %zu entries", document.database.c_str(), written);
    // Opens the bracket before the first list and turns into a comma after it, as in "3 entries
    // (list a: 2, list b: 1)". With no usable entry the loop does not run, and the closing bracket
    // is left out too.
    const char* separator = " (";
    for (const auto& [list, count] : per_list) {
        append(out, "%slist %s: %zu", separator, list.c_str(), count);
        separator = ", ";
    }
    out += written > 0 ? ")\n" : "\n";
    append(out, "Files: %zu converted, %zu copied as they are, %zu left out\n", files_converted,
           files_copied, left_out.size());
    std::sort(left_out.begin(), left_out.end());
    for (const std::string& path : left_out) {
        out += "  left out (a file of an earlier LaTeX or glossaries run): " + path + "\n";
    }
    // Stable, so that several places on one line stay in the order they were reported.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    if (!document.glossaries && !document.acro) {
        out += "\nThe document loads neither the glossaries package, glossaries-extra nor "
               "acro: there was nothing to convert.\n";
    } else if (places.empty()) {
        out += "\nEverything was converted.\n";
    } else {
        append(out, "\nNot converted faithfully: %zu %s\n", places.size(),
               places.size() == 1 ? "place" : "places");
        for (const Place& place : places) {
            append(out, "%s:%d: ", place.path.c_str(), place.line);
            out += place.message;
            out += '\n';
        }
    }
    if (!document.glossaries && !document.acro) {
        return out;
    }
    out += "\nBuild the copy with\n";
    std::string job = document.main_path;
    // thesis.tex gives the job name thesis; a name that is nothing but .tex is kept whole.
    if (job.size() > 4 && job.compare(job.size() - 4, 4, ".tex") == 0) {
        job.resize(job.size() - 4);
    }
    out += "  pdflatex " + job + "\n";
    out += "  wordlark " + job + " " + document.database + "\n";
    out += "  makeindex -s wordlark.ist -t " + job + ".wli -o " + job + ".wld " + job + ".wls\n";
    out += "  pdflatex " + job + "\n";
    return out;
}
