// Fuzzes the two scanners of aux lines, scan_label_fields and scan_include_name, on the text
// after the keyword. The oracle is the C library's own scanf with the formats that define
// the two line kinds:
//   reference  "{%128[^}]}{%128[^}]}{%128[^}]}{%128[^}]}{%128[^}]}\n", well formed when all
//              five fields were taken;
//   include    "{%128[^}]}\n", counted when the name was taken.
// Both must agree on success and on every field, byte for byte. The text stops at its first
// NUL byte, as a line piece's visible text does.
#include "aux_reader.hpp"
#include "labels.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    std::string text(bytes, strnlen(bytes, size));

    char expected[5][label_field_max + 1] = {};
    int taken = std::sscanf(text.c_str(), "{%128[^}]}{%128[^}]}{%128[^}]}{%128[^}]}{%128[^}]}\n",
                            expected[0], expected[1], expected[2], expected[3], expected[4]);
    std::string_view fields[5];
    int result = scan_label_fields(text, fields);
    if (result != (taken == 5 ? 0 : 1)) {
        std::abort();
    }
    if (result == 0) {
        for (int i = 0; i < 5; ++i) {
            if (fields[i] != expected[i]) {
                std::abort();
            }
        }
    }

    char expected_name[label_field_max + 1] = {};
    taken = std::sscanf(text.c_str(), "{%128[^}]}\n", expected_name);
    std::string_view name;
    result = scan_include_name(text, name);
    if (result != (taken == 1 ? 0 : 1) || (result == 0 && name != expected_name)) {
        std::abort();
    }
    return 0;
}
