/*
 * Generates benchmark input as a pure function of the parameters: LaTeX aux files full of glossary
 * references, and the two databases those references resolve against. Both sides derive a term's
 * key and list from its index and the seed through term_key and list_of, which is how labels match
 * entries without any shared table. The aux writer passes one AuxState through all its helpers, so
 * its random draws form a single sequence, and adding or moving a draw changes what follows. The
 * database writer seeds a new generator per entry instead, which keeps entries independent of each
 * other. Output buffers the text and holds back write errors until close().
 */
#include "workload.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Every random choice comes from these integer generators, so that the files are the same
// on any machine and with any standard library (no <random> distributions, no floating point).
std::uint64_t splitmix(std::uint64_t x) {
    // The addition comes first because the steps below map 0 to 0. Each step can be inverted, so
    // different inputs give different results.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// An independent hash for each purpose (salt) and item (index).
std::uint64_t mix(std::uint64_t seed, std::uint64_t salt, std::uint64_t index) {
    // Seed and salt are scrambled before the index is mixed in, so neighbouring seeds or salts do
    // not give shifted copies of one sequence. For a fixed seed and salt, two indices cannot share
    // a hash.
    return splitmix(splitmix(seed ^ (salt * 0x9e3779b97f4a7c15ULL)) ^ index);
}

// These values shape the files: renumbering them changes the output for every seed.
// write_entry_text also uses salt_term + 1 for its second variant, so a salt added at the end must
// skip that value.
enum Salt : std::uint64_t {
    salt_aux = 1,
    salt_permutation,
    salt_chapter,
    salt_list,
    salt_suffix,
    salt_term,
};

// 128 bits hold the full product of two 64-bit numbers, which below() and key_base need. The
// __extension__ keyword keeps pedantic builds from warning about the non-standard type.
__extension__ using wide = unsigned __int128;

// xoshiro256**.
struct Rng {
    // Four zero words would make next() return 0 for ever. The constructor cannot produce them:
    // each word is splitmix of the one before, and splitmix(0) is not 0.
    std::uint64_t s[4];

    explicit Rng(std::uint64_t seed) {
        for (auto& word : s) {
            seed = splitmix(seed);
            word = seed;
        }
    }

    std::uint64_t next() {
        std::uint64_t result = rotl(s[1] * 5, 7) * 9;
        std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }

    // Uniform in [0, n), n > 0.
    std::uint64_t below(std::uint64_t n) {
        // Takes the high half of the product, which scales the draw from [0, 2^64) to [0, n): with
        // n = 10, a draw of 2^63 gives 5. There is no rejection loop, so a call uses exactly one
        // draw and the sequence stays easy to follow.
        return static_cast<std::uint64_t>((static_cast<wide>(next()) * n) >> 64);
    }

    // True with probability per_mille / 1000.
    bool chance(std::uint64_t per_mille) { return below(1000) < per_mille; }

    // k must be from 1 to 63, since a shift by 64 is undefined.
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
};

// Zipf's law with exponent 1 over ranks [0, n): rank r has weight 2^40 / (r + 1), rounded
// down, so the table is exact integer arithmetic.
struct Zipf {
    // Entry r is the sum of the weights of ranks 0 to r. draw() reads the last entry, so n must be
    // at least 1.
    std::vector<std::uint64_t> cumulative;

    explicit Zipf(std::uint64_t n) {
        cumulative.resize(n);
        std::uint64_t total = 0;
        for (std::uint64_t r = 0; r < n; ++r) {
            total += (std::uint64_t{1} << 40) / (r + 1);
            cumulative[r] = total;
        }
    }

    std::uint64_t draw(Rng& rng) const {
        // Rank r is chosen for exactly as many values of u as its weight. With n = 2 the table is
        // {2^40, 2^40 + 2^39}: u = 2^40 - 1 gives rank 0 and u = 2^40 gives rank 1. As u is below
        // the last entry, the search cannot run off the end.
        std::uint64_t u = rng.below(cumulative.back());
        return static_cast<std::uint64_t>(
            std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin());
    }
};

// A file written through a large buffer.
struct Output {
    std::FILE* file = nullptr;
    std::string buffer;
    // Grows in flush(), so it is the full size only after close().
    std::uint64_t bytes = 0;
    bool failed = false;

    int open(const std::string& path) {
        // Binary mode keeps "\n" as one byte on every platform, which byte-identical files depend
        // on.
        file = std::fopen(path.c_str(), "wb");
        buffer.reserve(1 << 20);
        return file == nullptr ? 1 : 0;
    }

    Output& operator<<(std::string_view text) {
        buffer.append(text);
        // The threshold equals the reserved size. The text is appended whole before the test, so a
        // flush can write somewhat more than 1 MiB.
        if (buffer.size() >= (1 << 20)) {
            flush();
        }
        return *this;
    }

    Output& operator<<(std::uint64_t number) { return *this << std::to_string(number); }

    // A short write is only remembered in failed, so that chains of << need no checks. The buffer
    // is emptied either way, and close() reports the failure.
    void flush() {
        if (!buffer.empty() &&
            std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
            failed = true;
        }
        bytes += buffer.size();
        buffer.clear();
    }

    // Returns 0, or 1 with errno set.
    int close() {
        // The last partial buffer goes out here, so a file that is not closed lacks its end.
        // fclose can fail too, as it writes what stdio still holds.
        flush();
        if (std::fclose(file) != 0) {
            failed = true;
        }
        file = nullptr;
        // Callers are promised a set errno on failure, so a failure that left it at 0 is reported
        // as a general I/O error.
        if (failed && errno == 0) {
            errno = EIO;
        }
        return failed ? 1 : 0;
    }
};

constexpr std::string_view consonants = "bdfgklmnprstvz";
constexpr std::string_view vowels = "aeiou";
// Must stay the product of the two string lengths above: key_base splits a syllable number from 0
// to 69 into a consonant (number / 5) and a vowel (number % 5).
constexpr std::uint64_t syllable_count = 14 * 5;

constexpr std::string_view key_suffixes[] = {"rate", "set",  "map",  "log",   "unit", "node",
                                             "flow", "mode", "base", "frame", "cost", "step"};

// Keep these in plain lowercase ASCII: write_description_line capitalises the first letter by
// arithmetic on its code.
constexpr std::string_view words[] = {
    "the",       "a",        "of",        "and",       "to",       "in",        "is",
    "that",      "for",      "which",     "each",      "every",    "with",      "by",
    "an",        "or",       "as",        "its",       "over",     "under",     "between",
    "value",     "measure",  "process",   "system",    "function", "element",   "number",
    "set",       "order",    "structure", "method",    "result",   "part",      "rule",
    "relation",  "sequence", "interval",  "boundary",  "operator", "component", "signal",
    "quantity",  "density",  "frequency", "transform", "matrix",   "vector",    "space",
    "field",     "domain",   "network",   "protocol",  "memory",   "register",  "buffer",
    "channel",   "device",   "standard",  "unit",      "model",    "kernel",    "mapping",
    "defined",   "used",     "given",     "taken",     "measured", "computed",  "stored",
    "linear",    "finite",   "discrete",  "local",     "global",   "central",   "partial",
    "principal", "average",  "total",     "first",     "second",   "common",    "formal"};

constexpr std::string_view greek[] = {"alpha", "beta",  "gamma", "delta", "epsilon", "lambda",
                                      "mu",    "sigma", "tau",   "phi",   "omega",   "rho"};

// Indexed by the result of list_of. write_term and write_database_files test the same numbers, 1
// being "acr", so the order matters.
constexpr std::string_view list_names[] = {"main", "acr", "sym", "notation"};

// The syllables of a key: 3 for the first 70^3 indices, then 4, and so on.
std::string key_base(std::uint64_t index) {
    // Finds the length class and the position inside it. Indices 0 to 342999 get three syllables;
    // 343000 becomes position 0 of the four-syllable class, whose span is 24010000.
    std::uint64_t length = 3;
    std::uint64_t span = syllable_count * syllable_count * syllable_count;
    while (index >= span) {
        index -= span;
        span *= syllable_count;
        ++length;
    }
    // An affine bijection of the class, so that neighbouring indices get unrelated keys; the
    // multiplier shares no factor with 70.
    index = static_cast<std::uint64_t>((static_cast<wide>(index) * 104729 + 12345) %
                                       static_cast<wide>(span));
    // Writes the position in base 70, lowest digit first and padded to the full length, so keys
    // within a class differ. Index 0 maps to 12345, digits 25, 36, 2, giving "lanebi"; index 1
    // maps to 117074, giving "muviko".
    std::string base;
    for (std::uint64_t i = 0; i < length; ++i) {
        std::uint64_t syllable = index % syllable_count;
        index /= syllable_count;
        base.push_back(consonants[syllable / 5]);
        base.push_back(vowels[syllable % 5]);
    }
    return base;
}

// The list a term belongs to: main 55%, acr 25%, sym 12%, notation 8%.
std::size_t list_of(std::uint64_t index, std::uint64_t seed) {
    // Computed from the index whenever it is needed, so both writers agree on a term's list. The
    // limits are cumulative: 79 is still acr, 80 is sym.
    std::uint64_t h = mix(seed, salt_list, index) % 100;
    return h < 55 ? 0 : h < 80 ? 1 : h < 92 ? 2 : 3;
}

// Greedy subtraction down a table in falling order, which holds the subtractive pairs as values of
// their own: 29 gives x, x, ix. Zero gives an empty string.
std::string roman(std::uint64_t n) {
    static constexpr std::pair<std::uint64_t, std::string_view> digits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string text;
    for (auto [value, letters] : digits) {
        for (; n >= value; n -= value) {
            text += letters;
        }
    }
    return text;
}

// Pads to at least two digits; 24 bytes are enough for the 20 digits of the largest 64-bit value.
std::string two_digits(std::uint64_t n) {
    char text[24];
    std::snprintf(text, sizeof text, "%02llu", static_cast<unsigned long long>(n));
    return text;
}

// ---- aux files ----

struct AuxState {
    // A reference to the caller's parameters, which must outlive this state.
    const WorkloadParams& params;
    // Number of distinct terms that references can name, and the size of both zipf and
    // permutation.
    std::uint64_t label_space;
    Rng rng;
    Zipf zipf;
    std::vector<std::uint32_t> permutation; // popularity rank -> term index
    std::uint64_t ref_no = 0;               // references written so far, in document order
    // Distance in references between two malformed lines.
    std::uint64_t malformed_stride;
    // Last section number used by write_noise; write_aux_files sets it back to 0 for each chapter.
    std::uint64_t section = 0;
};

void write_label(Output& out, AuxState& state, std::uint64_t chapter_shift,
                 const std::string& page) {
    Rng& rng = state.rng;
    // Half of the references follow the document-wide popularity, half a chapter's own
    // (the same law over a rotated ranking), so terms cluster where they are discussed.
    std::uint64_t rank = state.zipf.draw(rng);
    // Rotation keeps the shape of the law but moves its peak. With 300 labels and a shift of 120,
    // rank 0 becomes 120 and rank 200 becomes 20.
    if (rng.below(2) == 0) {
        rank = (rank + chapter_shift) % state.label_space;
    }
    std::uint64_t index = state.permutation[rank];
    std::string label = term_key(index, state.params.seed);
    // Two references in a thousand name a key that no database can hold, so they stay unresolved.
    if (rng.chance(2)) {
        label = key_base(index) + "q"; // a misspelt key: no term ends in "q"
    }
    std::size_t list = list_of(index, state.params.seed);
    if (rng.chance(30)) {
        list = list == 0 ? 1 : 0; // the same term in a second list
    }
    std::uint64_t mode = rng.below(100);
    std::string_view pageref_mode = mode < 90 ? "p" : mode < 95 ? "n" : "hyperbf";
    std::string_view list_mode = rng.chance(970) ? "n" : "b";
    out << "\\WLK@entry{" << label << "}{" << pageref_mode << "}{" << list_names[list] << "}{"
        << list_mode << "}{" << page << "}\n";
}

// A reference line that the reader must refuse, one of five kinds in turn.
void write_malformed(Output& out, std::uint64_t kind, const std::string& page) {
    // In turn: a space between two fields, an empty field, a missing page, a label of 140
    // characters where a field may have 128, and a longer keyword.
    switch (kind % 5) {
    case 0:
        out << "\\WLK@entry{kalomi} {p}{main}{n}{" << page << "}\n";
        break;
    case 1:
        out << "\\WLK@entry{kalomi}{}{main}{n}{" << page << "}\n";
        break;
    case 2:
        out << "\\WLK@entry{kalomi}{p}{main}{n}\n";
        break;
    case 3:
        out << "\\WLK@entry{" << std::string(140, 'k') << "}{p}{main}{n}{" << page << "}\n";
        break;
    default:
        out << "\\WLK@entryx{kalomi}{p}{main}{n}{" << page << "}\n";
        break;
    }
}

// Lines LaTeX writes between the references: section labels, contents lines, citations.
void write_noise(Output& out, AuxState& state, std::uint64_t chapter, const std::string& page) {
    // Half of the noise lines are sections, which share one counter whether they come out as a
    // label or as a contents line.
    std::uint64_t kind = state.rng.below(4);
    if (kind == 0 || kind == 1) {
        ++state.section;
        std::string number = std::to_string(chapter) + "." + std::to_string(state.section);
        if (kind == 0) {
            out << "\\newlabel{sec:" << number << "}{{" << number << "}{" << page
                << "}{Section title}{section." << number << "}{}}\n";
        } else {
            out << "\\@writefile{toc}{\\contentsline {section}{\\numberline {" << number
                << "}Section title}{" << page << "}{section." << number << "}}\n";
        }
    } else if (kind == 2) {
        out << "\\citation{author" << state.rng.below(400) << "}\n";
    } else {
        out << "\\@writefile{lof}{\\contentsline {figure}{\\numberline {" << chapter << "."
            << state.rng.below(40) << "}{\\ignorespaces Figure}}{" << page
            << "}{figure.caption}}\n";
    }
}

// Writes count references over pages [first_page, first_page + pages), in page order.
void write_references(Output& out, AuxState& state, std::uint64_t count, std::uint64_t first_page,
                      std::uint64_t pages, bool roman_pages, std::uint64_t chapter) {
    const std::uint64_t refs = state.params.refs;
    // Hashed from the chapter number instead of drawn from state.rng, so a chapter's favourite
    // terms do not depend on what was written before it.
    std::uint64_t shift = mix(state.params.seed, salt_chapter, chapter) % state.label_space;
    for (std::uint64_t j = 0; j < count; ++j) {
        // Spreads the references evenly over the pages: 8 references on 3 pages get offsets 0, 0,
        // 0, 1, 1, 1, 2, 2. A count of 0 skips the loop, so there is no division by zero.
        std::uint64_t number = first_page + j * pages / count;
        std::string page = roman_pages ? roman(number) : std::to_string(number);
        std::uint64_t g = state.ref_no++;
        // "*" references: every term of the list "sym" (three times) and of "notation" (twice).
        if (g == refs / 100 || g == refs * 35 / 100 || g == refs * 70 / 100) {
            out << "\\WLK@entry{*}{p}{sym}{n}{" << page << "}\n";
        } else if (g == refs / 2 || g == refs * 995 / 1000) {
            out << "\\WLK@entry{*}{n}{notation}{n}{" << page << "}\n";
        } else if (g % state.malformed_stride == state.malformed_stride / 3) {
            write_malformed(out, g / state.malformed_stride, page);
        } else {
            write_label(out, state, shift, page);
        }
        // Noise lines come on top of count and do not advance ref_no.
        if (state.rng.chance(120)) {
            write_noise(out, state, chapter, page);
        }
    }
}

} // namespace

bool parse_number(const char* text, std::uint64_t& value) {
    char* end = nullptr;
    // strtoull reports overflow only through errno, so an old value must be cleared first. The
    // other two tests refuse text without digits and text with a tail, such as "12k".
    errno = 0;
    unsigned long long n = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0') {
        return false;
    }
    value = n;
    return true;
}

std::string term_key(std::uint64_t index, std::uint64_t seed) {
    std::string key = key_base(index);
    std::uint64_t h = mix(seed, salt_suffix, index);
    if (h % 6 == 0) {
        key += "-";
        // The shift brings in other bits of the hash. Since h is a multiple of 6 here, h % 12
        // could only be 0 or 6, and just two of the twelve suffixes would ever appear.
        key += key_suffixes[(h >> 8) % std::size(key_suffixes)];
    }
    return key;
}

int write_aux_files(const WorkloadParams& params, const std::string& dir, WorkloadFiles& files) {
    // From 100 references up, the five "*" positions are all different and front, body and back
    // are all non-empty: 100 splits into 2, 97 and 1.
    const std::uint64_t refs = std::max<std::uint64_t>(params.refs, 100);
    WorkloadParams clamped = params;
    clamped.refs = refs;
    // At least one label, because the Zipf table needs an entry and the shuffle below starts at
    // label_space - 1, which would wrap around at 0.
    std::uint64_t label_space =
        std::max<std::uint64_t>(params.ref_terms ? params.ref_terms : params.terms, 1);
    // The values follow the member order of AuxState. The stride gives at least three malformed
    // lines, and one per 25000 references in large documents: a million references get 40.
    AuxState state{clamped,
                   label_space,
                   Rng(mix(params.seed, salt_aux, 0)),
                   Zipf(label_space),
                   {},
                   0,
                   refs / std::max<std::uint64_t>(3, refs / 25000),
                   0};
    state.permutation.resize(label_space);
    for (std::uint64_t i = 0; i < label_space; ++i) {
        state.permutation[i] = static_cast<std::uint32_t>(i);
    }
    // Fisher-Yates with a generator of its own, so the popularity ranking depends only on the seed
    // and the number of labels, not on the reference count.
    Rng shuffle(mix(params.seed, salt_permutation, label_space));
    for (std::uint64_t i = label_space - 1; i > 0; --i) {
        std::swap(state.permutation[i], state.permutation[shuffle.below(i + 1)]);
    }

    // Layout: front matter (2%), chapters of uneven length, back matter (1%).
    std::uint64_t isqrt = 1;
    // An integer square root, in keeping with the ban on floating point.
    while ((isqrt + 1) * (isqrt + 1) <= refs) {
        ++isqrt;
    }
    // The chapter count grows with the square root: 2000 references give 3 chapters, a million
    // give 50. The cap of 99 fits the two-digit file names.
    const std::uint64_t chapters = std::clamp<std::uint64_t>((isqrt + 19) / 20, 3, 99);
    const std::uint64_t front = refs / 50;
    const std::uint64_t back = refs / 100;
    // Taken as the remainder, so the three parts add up to refs exactly.
    const std::uint64_t body = refs - front - back;
    const std::uint64_t pages = std::max<std::uint64_t>(20, refs / 250);
    const std::uint64_t front_pages = std::clamp<std::uint64_t>(pages / 50, 3, 30);
    std::vector<std::uint64_t> weights(chapters);
    std::uint64_t weight_total = 0;
    for (auto& weight : weights) {
        // Weights run from 50 to 150, so the longest chapter is about three times the shortest at
        // most.
        weight = 50 + state.rng.below(101);
        weight_total += weight;
    }

    Output main;
    std::string main_name = "main.aux";
    if (main.open(dir + "/" + main_name) != 0) {
        return 1;
    }
    files.aux.push_back(main_name);
    main << "\\relax \n"
            "\\providecommand\\hyper@newdestlabel[2]{}\n"
            "\\providecommand\\HyField@AuxAddToFields[1]{}\n"
            "\\@writefile{toc}{\\contentsline {chapter}{Preface}{i}{chapter*.1}}\n";
    write_references(main, state, front, 1, front_pages, true, 0);

    std::uint64_t page = 1;
    std::uint64_t assigned = 0;
    for (std::uint64_t c = 1; c <= chapters; ++c) {
        // The last chapter takes what rounding left over. With a body of 1940 and weights 60, 100
        // and 140, the counts are 388, 646 and 906.
        std::uint64_t count =
            c == chapters ? body - assigned : body * weights[c - 1] / weight_total;
        assigned += count;
        std::uint64_t chapter_pages = std::max<std::uint64_t>(1, pages * count / body);
        std::string name = "chap" + two_digits(c) + ".aux";
        // The include line stands where the chapter belongs, between front and back matter. A
        // reader that follows it meets the references in the order of ref_no.
        main << "\\@input{" << name << "}\n";
        files.aux.push_back(name);
        Output chapter;
        if (chapter.open(dir + "/" + name) != 0) {
            return 1;
        }
        state.section = 0;
        // The last of these lines is a reference indented by one space, so it does not begin its
        // line as a reference must. It is not counted in refs.
        chapter << "\\relax \n\\@writefile{toc}{\\contentsline {chapter}{\\numberline {" << c
                << "}Chapter title}{" << page << "}{chapter." << c << "}}\n"
                << "\\@writefile{lof}{\\addvspace {10\\p@ }}\n"
                << "\\newlabel{chap:" << c << "}{{" << c << "}{" << page
                << "}{Chapter title}{chapter." << c << "}{}}\n"
                << " \\WLK@entry{indented}{p}{main}{n}{" << page << "}\n";
        write_references(chapter, state, count, page, chapter_pages, false, c);
        page += chapter_pages;
        if (chapter.close() != 0) {
            main.close();
            return 1;
        }
        files.aux_bytes += chapter.bytes;
    }
    // Back matter passes a chapter number past the last one, which gives it a popularity shift of
    // its own.
    write_references(main, state, back, page, std::max<std::uint64_t>(2, pages / 100), false,
                     chapters + 1);
    main << "\\gdef \\@abspage@last{" << page + front_pages + pages / 100 << "}\n";
    if (main.close() != 0) {
        return 1;
    }
    files.aux_bytes += main.bytes;
    return 0;
}

// ---- database ----

namespace {

void write_description_line(Output& out, Rng& rng, std::uint64_t index, std::uint64_t seed,
                            bool capital) {
    std::uint64_t count = 7 + rng.below(5);
    for (std::uint64_t w = 0; w < count; ++w) {
        if (w > 0) {
            out << " ";
        }
        // Shares in thousandths; about 94% are plain words. Commas and balanced braces are fine
        // here, as a description runs to the closing brace of its entry.
        std::uint64_t kind = rng.below(1000);
        if (kind < 25) {
            out << "{\\em " << words[rng.below(std::size(words))] << "}";
        } else if (kind < 35) {
            out << "$x_{" << rng.below(10) << "}$";
        } else if (kind < 40) {
            out << "$\\{a, b\\}$"; // escaped braces, and a comma inside them
        } else if (kind < 55 && index > 0) {
            // Half the index names an earlier term, so the target exists in any database that
            // holds this entry. Index 0 is left out because it would name itself.
            out << "see \\gls{" << term_key(index / 2, seed) << "}";
        } else {
            std::string_view word = words[rng.below(std::size(words))];
            if (capital && w == 0) {
                out << std::string(1, static_cast<char>(word[0] - 'a' + 'A')) << word.substr(1);
            } else {
                out << word;
            }
        }
        if (w + 1 < count && rng.chance(90)) {
            out << ",";
        }
    }
}

void write_term(Output& out, std::uint64_t index, std::uint64_t seed, std::size_t list, Rng& rng) {
    // None of the four forms may write a comma, since the first one after the term ends that
    // field.
    std::string base = key_base(index);
    if (list == 1) {
        // An acronym: the consonants in capitals, in a braced small-caps group.
        std::string letters;
        // Keys alternate consonant and vowel, so every second letter from the start is a
        // consonant: "lanebi" gives "LNB".
        for (std::size_t i = 0; i < base.size(); i += 2) {
            letters.push_back(static_cast<char>(base[i] - 'a' + 'A'));
        }
        out << "{\\textsc{" << letters << "}}";
    } else if (list == 2) {
        out << "$\\" << greek[rng.below(std::size(greek))] << "_{" << base.substr(0, 2) << "}$";
    } else if (list == 3) {
        out << "\\ensuremath{\\mathcal{" << std::string(1, static_cast<char>(base[0] - 'a' + 'A'))
            << "}(" << base << ")}";
    } else {
        out << std::string(1, static_cast<char>(base[0] - 'a' + 'A')) << base.substr(1);
        std::string key = term_key(index, seed);
        // The key is longer than its base exactly when it has a suffix. The + 1 drops the hyphen,
        // so "lanebi-rate" would read "Lanebi rate".
        if (key.size() > base.size()) {
            out << " " << key.substr(base.size() + 1);
        }
    }
}

// One entry of one to three description lines; unterminated when closed is false.
void write_entry_text(Output& out, std::uint64_t index, std::uint64_t seed, std::uint64_t variant,
                      bool closed) {
    // The variant changes the text but not the key or the list, so variant 1 is a second,
    // different definition of the same term.
    Rng rng(mix(seed, salt_term + variant, index));
    std::size_t list = list_of(index, seed);
    std::uint64_t style = rng.below(100);
    // One draw sets the layout. Below 45 the entry has one description line beside the term; from
    // 45 it has one to three, on lines of their own; from 80 the term moves to a new line as well.
    std::uint64_t lines = style < 45 ? 1 : 1 + rng.below(3);
    out << "@entry{" << term_key(index, seed) << ",";
    if (style >= 80) {
        out << "\n  ";
    } else {
        out << " ";
    }
    write_term(out, index, seed, list, rng);
    out << ",";
    for (std::uint64_t line = 0; line < lines; ++line) {
        out << (line == 0 && style < 45 ? " " : "\n  ");
        write_description_line(out, rng, index, seed, line == 0);
        // Needs a further description line, because otherwise the closing brace would land on the
        // "%" line.
        if (line == 0 && lines > 1 && rng.chance(20)) {
            out << "\n% to be revised";
        }
    }
    if (closed) {
        out << "}";
    }
    // In 4% of entries something follows the closing brace: trailing spaces or a braced sort key.
    std::uint64_t trailer = rng.below(100);
    if (trailer < 3) {
        out << "   ";
    } else if (trailer < 4) {
        out << " {sort=" << key_base(index) << "}";
    }
    out << "\n";
    if (rng.chance(80)) {
        out << "\n";
    }
}

} // namespace

int write_database_files(const WorkloadParams& params, const std::string& dir,
                         WorkloadFiles& files) {
    const std::string names[2] = {"glossary.gdf", "acronyms.gdf"};
    Output out[2];
    for (int f = 0; f < 2; ++f) {
        if (out[f].open(dir + "/" + names[f]) != 0) {
            return 1;
        }
        files.databases.push_back(names[f]);
        out[f] << "% Glossary database: " << (f == 0 ? "terms, symbols and notation" : "acronyms")
               << "\n% Lines before the first entry are not read.\n"
               << "Revision 1\n@string{publisher = {none}}\n\n";
    }
    for (std::uint64_t i = 0; i < params.terms; ++i) {
        // The acronyms go to the second file and the other three lists to the first. Both files
        // are filled in one pass, so each stays in index order.
        int f = list_of(i, params.seed) == 1 ? 1 : 0;
        if (i % 50 == 0) {
            out[f] << "% ---- from term " << i << " ----\n";
        }
        // A few entries lack their closing brace, and a few keys are defined a second time
        // in the other file; both by index, so a larger database keeps them.
        write_entry_text(out[f], i, params.seed, 0, i % 19997 != 250);
        // With the default 300 terms this gives one duplicate, term 150, while term 250 is the one
        // left open.
        if (i % 2999 == 150) {
            write_entry_text(out[1 - f], i, params.seed, 1, true);
        }
    }
    int status = 0;
    // Both files are closed even when the first one fails.
    for (auto& file : out) {
        if (file.close() != 0) {
            status = 1;
        }
        files.database_bytes += file.bytes;
    }
    return status;
}
