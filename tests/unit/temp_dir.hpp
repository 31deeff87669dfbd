// A scratch directory for tests that need real files; removed with everything in it.
#ifndef WORDLARK_TESTS_UNIT_TEMP_DIR_HPP
#define WORDLARK_TESTS_UNIT_TEMP_DIR_HPP

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

struct TempDir {
    std::string path;

    TempDir() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        std::string pattern = base.string() + "/wordlark-unit-XXXXXX";
        if (!ec && mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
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
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << file;
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            close(fd);
        }
        return file;
    }
};

#endif
