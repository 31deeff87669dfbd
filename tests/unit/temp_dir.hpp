// A scratch directory for tests that need real files; removed with everything in it.
#ifndef WORDLARK_TESTS_UNIT_TEMP_DIR_HPP
#define WORDLARK_TESTS_UNIT_TEMP_DIR_HPP

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

struct TempDir {
    std::string path;

    // A name of its own, as mkdtemp would make (which Windows lacks): the first of a few
    // tries that no other test, run at the same time, has taken.
    TempDir() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            return;
        }
        auto seed = static_cast<std::uint64_t>(
                        std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    reinterpret_cast<std::uintptr_t>(this);
        for (std::uint64_t attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::path candidate =
                base / ("wordlark-unit-" + std::to_string((seed + attempt * 7919) % 1000000007));
            if (std::filesystem::create_directory(candidate, ec)) {
                path = candidate.generic_string();
                return;
            }
            if (ec) {
                return;
            }
        }
    }

    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) {
            std::filesystem::remove_all(path, ec);
        }
    }

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes bytes, exactly as given, to the file name inside the directory; returns its path.
    std::string write(std::string_view name, std::string_view bytes) const {
        std::string file = path + "/" + std::string(name);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        EXPECT_TRUE(out.good()) << file;
        return file;
    }
};

#endif
