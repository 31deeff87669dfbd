// Writes the documents of the LaTeX benchmark: the same text with the same references in
// six forms, and the database they share.
//
//   gen_document --out DIR [--refs N] [--terms N] [--seed N]
//
// The forms, each a file of DIR:
//   plain.tex              the terms written out, and a list of the terms named, by hand
//   plain-links.tex        the same with hyperref, each term a \hyperlink to its list entry
//   wordlark.tex           \wlk references, \printwordlark, database terms.gdf
//   wordlark-links.tex     the same with hyperref
//   glossaries.tex         \gls references to \newglossaryentry terms, \printglossaries
//   glossaries-links.tex   the same with hyperref
// Six words of text stand between two references, ten references make a paragraph. The
// same arguments always give the same bytes.
#include "workload.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
    const char* name;
};

constexpr Document documents[] = {
    {Form::plain, false, "plain.tex"},           {Form::plain, true, "plain-links.tex"},
    {Form::wordlark, false, "wordlark.tex"},     {Form::wordlark, true, "wordlark-links.tex"},
    {Form::glossaries, false, "glossaries.tex"}, {Form::glossaries, true, "glossaries-links.tex"},
};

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
// wordlark's default list (without pages, which only a glossary tool knows).
void write_list(std::string& out, const Document& doc, const std::vector<Term>& terms,
                const std::vector<bool>& named) {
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
            out += term + "\\quad " + t->description + "\\par\n";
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
        } else {
            ok = false;
        }
        if (!ok) {
            dir.clear();
            break;
        }
    }
    if (dir.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "Usage: %s --out DIR [--refs N] [--terms N] [--seed N]\n", argv[0]);
        return 1;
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
        write_list(out, doc, terms, named);
        out += "\\end{document}\n";
        if (write_file(dir + "/" + doc.name, out) != 0) {
            return 1;
        }
    }
    return 0;
}
