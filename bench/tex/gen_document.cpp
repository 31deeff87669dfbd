// Writes the documents of the LaTeX benchmark: the same text with the same references in
// six forms, and the database they share.
//
//   gen_document --out DIR [--refs N] [--terms N] [--seed N] [--pages DIR2]
//
// The forms, each a file of DIR:
//   plain.tex              the terms written out, and a list of the terms named, by hand
//   plain-links.tex        the same with hyperref, each term a \hyperlink to its list entry
//   plain-nopages.tex      plain.tex, its list without page numbers
//   plain-nopages-links.tex  plain-links.tex, the same
//   wordlark.tex           \wlk references, \printwordlark, database terms.gdf
//   wordlark-links.tex     the same with hyperref
//   glossaries.tex         \gls references to \newglossaryentry terms, \printglossaries
//   glossaries-links.tex   the same with hyperref
// Six words of text stand between two references, ten references make a paragraph. The
// same arguments always give the same bytes.
//
// With --pages, the lists written by hand show the page numbers that wordlark's list shows,
// taken from the aux files of a wordlark run in DIR2 (wordlark.aux for plain.tex,
// wordlark-links.aux for plain-links.tex), each page a \hyperlink to its page in the links
// form: the plain run then typesets the same document, lists included. Without it, or for a
// term without lines, the list has no pages, as in the nopages forms.
#include "workload.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view words[] = {
    "the",   "system", "reads",  "every", "line",   "of",     "a",     "long",
    "file",  "and",    "writes", "what",  "it",     "finds",  "into",  "its",
    "table", "before", "each",   "new",   "part",   "starts", "with",  "one",
    "short", "word",   "that",   "names", "common", "values", "again", "here",
};

constexpr int words_between = 6;
constexpr int refs_per_paragraph = 10;

std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

struct Term {
    std::string key;
    std::string term;
    std::string description;
};

// Terms are the workload's keys; the printed term is the key without its "-word" suffix,
// so that term and key differ for some.
std::vector<Term> make_terms(std::uint64_t count, std::uint64_t seed) {
    std::vector<Term> terms;
    terms.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        Term t;
        t.key = term_key(i, seed);
        t.term = t.key.substr(0, t.key.find('-'));
        std::uint64_t h = splitmix(seed ^ (i * 0x2545f4914f6cdd1dULL));
        t.description = "a term that";
        for (int w = 0; w < 4 + static_cast<int>(h % 5); ++w) {
            t.description += ' ';
            t.description += words[(h >> (8 + 5 * w)) % std::size(words)];
        }
        terms.push_back(std::move(t));
    }
    return terms;
}

enum class Form { plain, wordlark, glossaries };

struct Document {
    Form form;
    bool links;
    bool pages; // a plain form's list shows the pages, where they are known
    const char* name;
};

constexpr Document documents[] = {
    {Form::plain, false, true, "plain.tex"},
    {Form::plain, true, true, "plain-links.tex"},
    {Form::plain, false, false, "plain-nopages.tex"},
    {Form::plain, true, false, "plain-nopages-links.tex"},
    {Form::wordlark, false, false, "wordlark.tex"},
    {Form::wordlark, true, false, "wordlark-links.tex"},
    {Form::glossaries, false, false, "glossaries.tex"},
    {Form::glossaries, true, false, "glossaries-links.tex"},
};

// The pages of each key, in the order of its aux lines, a page that repeats the one before
// it dropped: the benchmark's references are all of pageref_mode p.
using PageLists = std::map<std::string, std::vector<std::string>>;

PageLists read_pages(const std::string& path, bool& ok) {
    PageLists pages;
    std::ifstream file(path, std::ios::binary);
    ok = static_cast<bool>(file);
    constexpr std::string_view prefix = "\\WLK@entry{";
    std::string line;
    while (std::getline(file, line)) {
        std::string_view rest = line;
        if (!rest.starts_with(prefix) || !rest.ends_with('}')) {
            continue;
        }
        rest.remove_prefix(prefix.size());
        rest.remove_suffix(1);
        std::size_t key_end = rest.find("}{");
        std::size_t page_start = rest.rfind("}{");
        if (key_end == std::string_view::npos) {
            continue;
        }
        std::vector<std::string>& list = pages[std::string(rest.substr(0, key_end))];
        std::string page(rest.substr(page_start + 2));
        if (list.empty() || list.back() != page) {
            list.push_back(std::move(page));
        }
    }
    return pages;
}

bool is_number(const std::string& page) {
    return !page.empty() && page.size() < 9 &&
           std::all_of(page.begin(), page.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The page list as wordlark's default list prints it: runs of consecutive pages, a run of
// three or more as first--last, separated by commas.
std::string page_list(const std::vector<std::string>& pages, bool links) {
    auto page = [links](const std::string& p) {
        return links ? "\\hyperlink{page." + p + "}{" + p + "}" : p;
    };
    std::string out;
    auto put = [&out](const std::string& piece) {
        out += out.empty() ? "" : ", ";
        out += piece;
    };
    std::size_t i = 0;
    while (i < pages.size()) {
        std::size_t j = i;
        while (j + 1 < pages.size() && is_number(pages[j]) && is_number(pages[j + 1]) &&
               std::stol(pages[j + 1]) == std::stol(pages[j]) + 1) {
            ++j;
        }
        if (j == i) {
            put(page(pages[i]));
        } else if (j == i + 1) {
            put(page(pages[i]));
            put(page(pages[j]));
        } else {
            put(page(pages[i]) + "--" + page(pages[j]));
        }
        i = j + 1;
    }
    return out;
}

void write_preamble(std::string& out, const Document& doc, const std::vector<Term>& terms) {
    out += "\\documentclass{article}\n";
    if (doc.form == Form::wordlark) {
        out += "\\usepackage{wordlark}\n\\wordlarkdatabase{terms}\n";
    }
    if (doc.links) {
        out += "\\usepackage{hyperref}\n";
    }
    if (doc.form == Form::glossaries) {
        out += "\\usepackage{glossaries}\n\\makeglossaries\n";
        for (const Term& t : terms) {
            out += "\\newglossaryentry{" + t.key + "}{name={" + t.term + "},description={" +
                   t.description + "}}\n";
        }
    }
    out += "\\begin{document}\n";
}

void write_reference(std::string& out, const Document& doc, const Term& t) {
    switch (doc.form) {
    case Form::plain:
        if (doc.links) {
            out += "\\hyperlink{wordlark.glo." + t.key + "}{" + t.term + "}";
        } else {
            out += t.term;
        }
        break;
    case Form::wordlark:
        out += "\\wlk{" + t.key + "}";
        break;
    case Form::glossaries:
        out += "\\gls{" + t.key + "}";
        break;
    }
}

// The list that the plain forms write by hand: the terms named, by key, in the look of
// wordlark's default list, with the pages of pages where it has them.
void write_list(std::string& out, const Document& doc, const std::vector<Term>& terms,
                const std::vector<bool>& named, const PageLists& pages) {
    switch (doc.form) {
    case Form::plain: {
        out += "\\section*{Glossary}\n";
        std::vector<const Term*> listed;
        for (std::size_t i = 0; i < terms.size(); ++i) {
            if (named[i]) {
                listed.push_back(&terms[i]);
            }
        }
        std::sort(listed.begin(), listed.end(),
                  [](const Term* a, const Term* b) { return a->key < b->key; });
        for (const Term* t : listed) {
            out += "\\par\\noindent\\hangindent=2em\\hangafter=1 ";
            std::string term = "\\textbf{" + t->term + "}";
            if (doc.links) {
                term = "\\hypertarget{wordlark.glo." + t->key + "}{" + term + "}";
            }
            out += term + "\\quad " + t->description;
            auto found = doc.pages ? pages.find(t->key) : pages.end();
            if (found != pages.end() && !found->second.empty()) {
                out += "\\quad " + page_list(found->second, doc.links);
            }
            out += "\\par\n";
        }
        break;
    }
    case Form::wordlark:
        out += "\\printwordlark{Glossary}\n";
        break;
    case Form::glossaries:
        out += "\\printglossaries\n";
        break;
    }
}

int write_file(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "gen_document: cannot write %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir;
    std::string pages_dir;
    std::uint64_t refs = 2500;
    std::uint64_t term_count = 2000;
    std::uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view option = argv[i];
        bool ok = true;
        if (option == "--out") {
            dir = argv[i + 1];
        } else if (option == "--refs") {
            ok = parse_number(argv[i + 1], refs);
        } else if (option == "--terms") {
            ok = parse_number(argv[i + 1], term_count) && term_count > 0;
        } else if (option == "--seed") {
            ok = parse_number(argv[i + 1], seed);
        } else if (option == "--pages") {
            pages_dir = argv[i + 1];
        } else {
            ok = false;
        }
        if (!ok) {
            dir.clear();
            break;
        }
    }
    if (dir.empty() || argc % 2 == 0) {
        std::fprintf(stderr,
                     "Usage: %s --out DIR [--refs N] [--terms N] [--seed N] [--pages DIR]\n",
                     argv[0]);
        return 1;
    }

    PageLists pages[2];
    if (!pages_dir.empty()) {
        for (bool links : {false, true}) {
            bool ok = false;
            std::string path = pages_dir + (links ? "/wordlark-links.aux" : "/wordlark.aux");
            pages[links] = read_pages(path, ok);
            if (!ok) {
                std::fprintf(stderr, "gen_document: cannot read %s: %s\n", path.c_str(),
                             std::strerror(errno));
                return 1;
            }
        }
    }
    std::vector<Term> terms = make_terms(term_count, seed);
    std::vector<std::size_t> picks(refs);
    std::vector<bool> named(terms.size());
    std::vector<std::size_t> fillers(refs * words_between);
    std::uint64_t state = seed;
    for (std::size_t r = 0; r < refs; ++r) {
        state = splitmix(state);
        picks[r] = state % terms.size();
        named[picks[r]] = true;
        for (int w = 0; w < words_between; ++w) {
            fillers[r * words_between + w] = (state >> (10 + 5 * w)) % std::size(words);
        }
    }

    std::string gdf;
    for (const Term& t : terms) {
        gdf += "@entry{" + t.key + ", " + t.term + ", " + t.description + "}\n";
    }
    if (write_file(dir + "/terms.gdf", gdf) != 0) {
        return 1;
    }
    for (const Document& doc : documents) {
        std::string out;
        write_preamble(out, doc, terms);
        for (std::size_t r = 0; r < refs; ++r) {
            write_reference(out, doc, terms[picks[r]]);
            for (int w = 0; w < words_between; ++w) {
                out += ' ';
                out += words[fillers[r * words_between + w]];
            }
            out += (r + 1) % refs_per_paragraph == 0 ? ".\n\n" : "\n";
        }
        write_list(out, doc, terms, named, pages[doc.links]);
        out += "\\end{document}\n";
        if (write_file(dir + "/" + doc.name, out) != 0) {
            return 1;
        }
    }
    return 0;
}
