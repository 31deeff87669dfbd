// The key=value parser. Values are kept as TeX text: only the outer braces that protect a
// comma or a blank go.
#include "keyval.hpp"

#include "scan.hpp"

namespace {

// The items between the commas outside braces.
std::vector<std::string_view> split_items(std::string_view text) {
    std::vector<std::string_view> items;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (c == ',' && depth <= 0) {
            items.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    items.push_back(text.substr(start));
    return items;
}

} // namespace

std::string_view unbrace(std::string_view value) {
    if (value.size() < 2 || value.front() != '{' || value.back() != '}') {
        return value;
    }
    // The first brace must close at the end, not before: "{a}{b}" keeps its braces.
    std::size_t end = 0;
    if (read_group(value, 0, end) && end == value.size()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::vector<KeyValue> parse_keyval(std::string_view text) {
    std::vector<KeyValue> pairs;
    for (std::string_view item : split_items(text)) {
        item = trim(item);
        if (item.empty()) {
            continue;
        }
        KeyValue pair;
        // The first '=' outside braces divides the key from the value.
        int depth = 0;
        std::size_t equals = std::string_view::npos;
        for (std::size_t i = 0; i < item.size(); ++i) {
            if (item[i] == '\\' && i + 1 < item.size()) {
                ++i;
            } else if (item[i] == '{') {
                ++depth;
            } else if (item[i] == '}') {
                --depth;
            } else if (item[i] == '=' && depth == 0) {
                equals = i;
                break;
            }
        }
        if (equals == std::string_view::npos) {
            pair.key = std::string(unbrace(item));
        } else {
            pair.key = std::string(trim(item.substr(0, equals)));
            pair.value = std::string(unbrace(trim(item.substr(equals + 1))));
            pair.has_value = true;
        }
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

std::vector<std::string> split_list(std::string_view text) {
    std::vector<std::string> items;
    for (std::string_view item : split_items(text)) {
        item = trim(unbrace(trim(item)));
        if (!item.empty()) {
            items.emplace_back(item);
        }
    }
    return items;
}
