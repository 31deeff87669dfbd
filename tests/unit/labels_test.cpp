// The label store: the duplicate rule, and the lookup over the references an aux file
// leaves.
#include "labels.hpp"

#include "aux_reader.hpp"
#include "aux_text.hpp"
#include "globals.hpp"
#include "main.hpp"
#include "temp_dir.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct OverrideCase {
    const char* stored_pageref_mode;
    const char* stored_list_mode;
    const char* new_pageref_mode;
    const char* new_list_mode;
    bool overrides;
};

TEST(LabelOverrides, Table) {
    const OverrideCase rows[] = {
        // An "n" pageref_mode turned into something else decides, whatever the list_mode.
        {"n", "n", "p", "n", true},
        {"n", "x", "p", "x", true},
        {"n", "x", "p", "n", true},
        {"n", "n", "nn", "n", true},
        // Otherwise an "n" list_mode turned into something else.
        {"p", "n", "p", "m", true},
        {"n", "n", "n", "m", true},
        {"p", "n", "n", "m", true},
        // Everything else is ignored.
        {"n", "n", "n", "n", false},
        {"p", "p", "p", "p", false},
        {"p", "x", "q", "y", false},
        {"p", "x", "n", "x", false},
        {"p", "n", "n", "n", false},
        {"p", "p", "n", "n", false},
        {"n", "p", "n", "n", false},
        // Only the exact one-letter text "n" is the weak value.
        {"N", "N", "p", "p", false},
        {"nn", "n ", "p", "p", false},
        {" n", "x", "p", "x", false},
    };
    for (const OverrideCase& row : rows) {
        SCOPED_TRACE(std::string("stored [") + row.stored_pageref_mode + "] " +
                     row.stored_list_mode + ", new [" + row.new_pageref_mode + "] " +
                     row.new_list_mode);
        EXPECT_EQ(label_overrides(row.stored_pageref_mode, row.stored_list_mode,
                                  row.new_pageref_mode, row.new_list_mode),
                  row.overrides);
    }
}

// find_label works on the global label store, which read_aux_file fills. Messages are
// kept quiet and the run state is cleared around each test.
class FindLabel : public testing::Test {
  protected:
    void SetUp() override {
        run_reset();
        verbosity = -1;
        ASSERT_FALSE(dir.path.empty());
    }

    void TearDown() override { run_reset(); }

    void read(const std::string& name) { ASSERT_EQ(read_aux_file(name.c_str()), 0); }

    TempDir dir;
};

// The pages of every label that the calling pattern restart 0, then restart 1 until null,
// visits.
std::vector<std::string> visit(std::string_view label,
                               std::optional<std::string_view> list = std::nullopt) {
    std::vector<std::string> pages;
    ListCursor cursor{};
    for (Label* found = find_label(cursor, 0, label, list); found != nullptr;
         found = find_label(cursor, 1, label, list)) {
        EXPECT_EQ(label_texts(*found).label, label);
        if (list) {
            EXPECT_EQ(label_texts(*found).list, *list);
        }
        pages.push_back(std::string(label_texts(*found).list) + "@" +
                        std::string(label_texts(*found).page));
        if (pages.size() > 20) {
            ADD_FAILURE() << "lookup does not end";
            break;
        }
    }
    // After a null result, restart 1 stays null.
    EXPECT_EQ(find_label(cursor, 1, label, list), nullptr);
    EXPECT_EQ(find_label(cursor, 1, label, list), nullptr);
    return pages;
}

using Pages = std::vector<std::string>;

TEST_F(FindLabel, EmptyStore) {
    ListCursor cursor{};
    EXPECT_EQ(find_label(cursor, 0, "a"), nullptr);
    EXPECT_EQ(find_label(cursor, 1, "a"), nullptr);
    EXPECT_EQ(find_label(cursor, 0, "a", "main"), nullptr);
    EXPECT_EQ(find_label(cursor, 1, "a", "main"), nullptr);
    EXPECT_EQ(find_label(cursor, 0, "*"), nullptr);
}

TEST_F(FindLabel, VisitsMatchesInReadingOrder) {
    // The chapter is read at its include line, so its references come between those of
    // the lines around it; its override of "a" in main keeps the record's place.
    std::string chapter = dir.write("chap.aux", "\\WLK@entry{a}{n}{acr}{n}{3}\n"
                                                "\\WLK@entry{a}{p}{main}{n}{4}\n"
                                                "\\WLK@entry{c}{n}{acr}{n}{9}\n");
    ASSERT_LT(chapter.size(), label_field_max);
    std::string top = dir.write("paper.aux", "\\WLK@entry{a}{n}{main}{n}{1}\n"
                                             "\\WLK@entry{b}{n}{main}{n}{2}\n"
                                             "\\@input{" +
                                                 chapter +
                                                 "}\n"
                                                 "\\WLK@entry{a}{p}{main}{n}{5}\n"
                                                 "\\WLK@entry{a}{p}{sym}{n}{6}\n"
                                                 "\\WLK@entry{A}{n}{main}{n}{7}\n"
                                                 "\\WLK@entry{a b}{n}{main}{n}{8}\n"
                                                 "\\WLK@entry{b}{n}{acr}{n}{10}\n"
                                                 "\\WLK@entry{*}{n}{acr}{n}{11}\n");
    read(top);

    EXPECT_EQ(visit("a"), (Pages{"main@4", "acr@3", "sym@6"}));
    EXPECT_EQ(visit("a", "main"), (Pages{"main@4"}));
    EXPECT_EQ(visit("a", "acr"), (Pages{"acr@3"}));
    EXPECT_EQ(visit("a", "sym"), (Pages{"sym@6"}));
    EXPECT_EQ(visit("a", "none"), Pages{});
    EXPECT_EQ(visit("b"), (Pages{"main@2", "acr@10"}));
    EXPECT_EQ(visit("b", "acr"), (Pages{"acr@10"}));
    EXPECT_EQ(visit("c"), (Pages{"acr@9"}));
    EXPECT_EQ(visit("*"), (Pages{"acr@11"}));
    // Exact comparison over the whole text: case matters, blanks count, no prefixes.
    EXPECT_EQ(visit("A"), (Pages{"main@7"}));
    EXPECT_EQ(visit("a b"), (Pages{"main@8"}));
    EXPECT_EQ(visit("ab"), Pages{});
    EXPECT_EQ(visit("a "), Pages{});
    EXPECT_EQ(visit(""), Pages{});
    EXPECT_EQ(visit("a", "Main"), Pages{});
    EXPECT_EQ(visit("a", "mai"), Pages{});
}

// Texts are compared in fixed-size pieces that depend on their length: every length up to
// the longest field must still compare whole texts, where each stored text is a prefix of
// the next one and lookups differ in a single character.
TEST_F(FindLabel, ComparesWholeTextsOfEveryLength) {
    std::string alphabet;
    while (alphabet.size() < label_field_max) {
        alphabet += "abcdefghijklmnopqrstuvwxyz0123456789";
    }
    std::vector<std::size_t> lengths;
    for (std::size_t n = 1; n <= 40; ++n) {
        lengths.push_back(n);
    }
    lengths.insert(lengths.end(), {63, 64, 65, 127, label_field_max});
    std::string aux;
    for (std::size_t n : lengths) {
        // Label and list of the same length: both comparisons see every length.
        std::string text = alphabet.substr(0, n);
        aux += "\\WLK@entry{" + text + "}{n}{" + text + "}{n}{" + std::to_string(n) + "}\n";
    }
    read(dir.write("paper.aux", aux));
    for (std::size_t n : lengths) {
        std::string text = alphabet.substr(0, n);
        std::string page = text + "@" + std::to_string(n);
        SCOPED_TRACE("length " + std::to_string(n));
        EXPECT_EQ(visit(text), Pages{page});
        EXPECT_EQ(visit(text, text), Pages{page});
        for (std::size_t at : {std::size_t{0}, n / 2, n - 1}) {
            std::string changed = text;
            changed[at] = '#';
            EXPECT_EQ(visit(changed), Pages{});
            EXPECT_EQ(visit(text, changed), Pages{});
        }
        EXPECT_EQ(visit(text + "#"), Pages{});
        EXPECT_EQ(visit(text, text + "#"), Pages{});
    }
    // Keys from a database may be longer than any stored label.
    EXPECT_EQ(visit(alphabet + "a"), Pages{});
    EXPECT_EQ(visit(std::string(5000, 'a')), Pages{});
}

// The same for the list texts that a lookup with a list compares along a label's records,
// where no hash tells them apart first: one label in lists of every length, each stored
// right before lists of its length that differ from it in one character.
TEST_F(FindLabel, ComparesWholeListTextsAlongALabel) {
    std::string alphabet;
    while (alphabet.size() < label_field_max) {
        alphabet += "abcdefghijklmnopqrstuvwxyz0123456789";
    }
    std::vector<std::string> lists;
    for (std::size_t n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 64, 127, 128}) {
        std::string text = alphabet.substr(0, n);
        lists.push_back(text);
        for (std::size_t at : {n - 1, n / 2, std::size_t{0}}) {
            std::string changed = text;
            changed[at] = '#';
            if (std::find(lists.begin(), lists.end(), changed) == lists.end()) {
                lists.push_back(changed);
            }
        }
    }
    std::string aux;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        aux += "\\WLK@entry{k}{n}{" + lists[i] + "}{n}{" + std::to_string(i) + "}\n";
    }
    read(dir.write("paper.aux", aux));
    // All records of the label, in reading order (this also links them for the walks below).
    std::size_t records = 0;
    ListCursor cursor{};
    for (Label* found = find_label(cursor, 0, "k"); found != nullptr;
         found = find_label(cursor, 1, "k")) {
        EXPECT_EQ(label_texts(*found).list, lists[records]);
        ++records;
    }
    EXPECT_EQ(records, lists.size());
    for (std::size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE("list " + lists[i]);
        EXPECT_EQ(visit("k", lists[i]), Pages{lists[i] + "@" + std::to_string(i)});
    }
    EXPECT_EQ(visit("k", "none"), Pages{});
}

// An override replaces pageref_mode, list_mode and page, in the record where the new texts
// fit and elsewhere where they do not, however often a label flips between the two modes:
// after every step each record, and the one stored right after it, holds exactly its texts.
TEST_F(FindLabel, OverridesReplaceTheLastThreeTexts) {
    struct Step {
        std::string pageref_mode, list_mode, page; // of a reference to c in main
        std::string stored;                        // the same texts of c's record afterwards
    };
    const std::string long_page = std::string(label_field_max, '7');
    const std::vector<Step> steps = {
        {"n", "n", "12", "n n 12"},
        {"p", "n", "15", "p n 15"}, // the same sizes
        {"p", "n", "99", "p n 15"}, // no override: the record stays
        {"n", "b", "1", "n b 1"},   // shorter
        {"p", "n", "1000", "p n 1000"},
        {"n", "b", std::string(40, '3'), "n b " + std::string(40, '3')}, // far longer
        {"p", "n", "8", "p n 8"},
        {"n", "b", long_page, "n b " + long_page},
        {"hyperbf", "n", "2", "hyperbf n 2"},
        {"n", "bold", "345", "n bold 345"},
        {"p", "n", "6", "p n 6"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stored);
        read(dir.write("step.aux", "\\WLK@entry{c}" + braced(step.pageref_mode) + "{main}" +
                                       braced(step.list_mode) + braced(step.page) +
                                       "\n\\WLK@entry{d}{n}{main}{n}{4}\n"));
        ListCursor cursor{};
        Label* c = find_label(cursor, 0, "c", "main");
        ASSERT_NE(c, nullptr);
        LabelTexts texts = label_texts(*c);
        EXPECT_EQ(texts.label, "c");
        EXPECT_EQ(texts.list, "main");
        EXPECT_EQ(std::string(texts.pageref_mode) + " " + std::string(texts.list_mode) + " " +
                      std::string(texts.page),
                  step.stored);
        // The record stored right after c's is untouched.
        Label* d = find_label(cursor, 0, "d");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(label_texts(*d).label, "d");
        EXPECT_EQ(label_texts(*d).pageref_mode, "n");
        EXPECT_EQ(label_texts(*d).page, "4");
    }
}

// References are handled a few lines after they are read, with any number of them waiting
// at an include line or at the end of a file: they are still stored in reading order, and
// the first of two equally strong references keeps its page.
TEST_F(FindLabel, ReferencesAreStoredInReadingOrderAcrossIncludes) {
    auto references = [](const std::string& prefix, int count, const std::string& page) {
        std::string lines;
        for (int i = 0; i < count; ++i) {
            lines += "\\WLK@entry{" + prefix + std::to_string(i) + "}{p}{main}{n}{" + page + "}\n";
        }
        return lines;
    };
    for (int before : {1, 7, 8, 9, 16, 17, 40}) {
        SCOPED_TRACE("references before the include: " + std::to_string(before));
        run_reset();
        verbosity = -1;
        // The chapter names the last label of the lines before its include, and is named
        // again after it.
        std::string chapter =
            dir.write("chap.aux", references("k", before, "chapter") + references("c", 20, "1"));
        std::string top = dir.write("paper.aux", references("k", before, "top") + "\\@input{" +
                                                     chapter + "}\n" + references("c", 3, "after"));
        read(top);
        std::vector<std::string> order;
        for (const ListNode* node = label_list.first; node != nullptr; node = node->next) {
            order.emplace_back(label_texts(*static_cast<const Label*>(node->data)).label);
        }
        std::vector<std::string> expected;
        for (int i = 0; i < before; ++i) {
            expected.push_back("k" + std::to_string(i));
        }
        for (int i = 0; i < 20; ++i) {
            expected.push_back("c" + std::to_string(i));
        }
        EXPECT_EQ(order, expected);
        std::string last = "k" + std::to_string(before - 1);
        EXPECT_EQ(visit(last), Pages{"main@top"});
        EXPECT_EQ(visit("c0"), Pages{"main@1"});
    }
}

// The pair index grows as labels are stored, several times over here, and takes every
// stored record again each time: each must still be found in its list, and keep what the
// duplicate rule needs to know of its modes, "n" or not, however often it was moved.
TEST_F(FindLabel, LookupsAndTheDuplicateRuleSurviveEveryGrowth) {
    constexpr int labels = 5000;
    std::string first;
    for (int i = 0; i < labels; ++i) {
        // Weak ("n") pageref_mode for even i, weak list_mode for odd i.
        std::string modes = i % 2 == 0 ? "{n}{main}{b}" : "{p}{main}{n}";
        first += "\\WLK@entry{k" + std::to_string(i) + "}" + modes + "{1}\n";
    }
    read(dir.write("first.aux", first));
    // Every label again with both modes strong: each stored one has a weak mode, so each
    // is overridden, page 2; then once more, which nothing overrides any longer.
    std::string again;
    for (int i = 0; i < labels; ++i) {
        again += "\\WLK@entry{k" + std::to_string(i) + "}{p}{main}{b}{2}\n";
    }
    read(dir.write("again.aux", again));
    std::string last;
    for (int i = 0; i < labels; ++i) {
        last += "\\WLK@entry{k" + std::to_string(i) + "}{hyperbf}{main}{x}{3}\n";
    }
    read(dir.write("last.aux", last));
    EXPECT_EQ(aux_success, labels);
    EXPECT_EQ(aux_overrides, labels);
    for (int i = 0; i < labels; i += 7) {
        std::string key = "k" + std::to_string(i);
        SCOPED_TRACE(key);
        EXPECT_EQ(visit(key, "main"), Pages{"main@2"});
        EXPECT_EQ(visit(key, "acr"), Pages{});
    }
}

// The label index is built in segments of the stored labels, the last segment first: the
// records of a label stored across many segments, and at their edges, still come in
// reading order, and so do those of a second reading that adds more.
TEST_F(FindLabel, ChainsKeepReadingOrderAcrossThousandsOfLabels) {
    constexpr int labels = 20000;
    const std::vector<int> positions = {0, 1, 4095, 4096, 4097, 8191, 8192, 12000, 19999};
    std::string text;
    Pages expected;
    for (int i = 0, next = 0; i < labels; ++i) {
        if (next < static_cast<int>(positions.size()) && positions[next] == i) {
            std::string list = "l" + std::to_string(next++);
            text += "\\WLK@entry{k}{n}{" + list + "}{n}{" + std::to_string(i) + "}\n";
            expected.push_back(list + "@" + std::to_string(i));
        } else {
            text += "\\WLK@entry{f" + std::to_string(i) + "}{n}{main}{n}{1}\n";
        }
    }
    read(dir.write("first.aux", text));
    EXPECT_EQ(visit("k"), expected);
    EXPECT_EQ(visit("k", "l3"), Pages{"l3@4096"});
    EXPECT_EQ(visit("f4098"), Pages{"main@1"});
    EXPECT_EQ(visit("f19998"), Pages{"main@1"});
    read(dir.write("second.aux", "\\WLK@entry{k}{n}{late}{n}{7}\n"));
    expected.push_back("late@7");
    EXPECT_EQ(visit("k"), expected);
}

TEST_F(FindLabel, RestartZeroStartsOver) {
    read(dir.write("paper.aux", "\\WLK@entry{k}{n}{one}{n}{1}\n"
                                "\\WLK@entry{k}{n}{two}{n}{2}\n"));
    ListCursor cursor{};
    Label* first = find_label(cursor, 0, "k");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(label_texts(*first).list, "one");
    Label* second = find_label(cursor, 1, "k");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(label_texts(*second).list, "two");
    EXPECT_EQ(find_label(cursor, 1, "k"), nullptr);
    EXPECT_EQ(find_label(cursor, 1, "k"), nullptr);
    // A new search after the end finds the same records again.
    EXPECT_EQ(find_label(cursor, 0, "k"), first);
    EXPECT_EQ(find_label(cursor, 1, "k"), second);
    // Restart 0 with a list text skips the records of other lists.
    EXPECT_EQ(find_label(cursor, 0, "k", "two"), second);
    EXPECT_EQ(find_label(cursor, 1, "k", "two"), nullptr);
    EXPECT_EQ(first->resolved, 0);
    EXPECT_EQ(second->resolved, 0);
}

TEST_F(FindLabel, AfterResetTheStoreIsEmpty) {
    read(dir.write("paper.aux", "\\WLK@entry{k}{n}{one}{n}{1}\n"));
    ListCursor cursor{};
    EXPECT_NE(find_label(cursor, 0, "k"), nullptr);
    run_reset();
    verbosity = -1;
    EXPECT_EQ(find_label(cursor, 0, "k"), nullptr);
    EXPECT_EQ(label_list.first, nullptr);
    read(dir.write("paper.aux", "\\WLK@entry{k}{n}{two}{n}{2}\n"));
    EXPECT_EQ(visit("k"), (Pages{"two@2"}));
}

} // namespace
