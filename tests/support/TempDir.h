// A fresh folder for a test's files, removed with everything in it when the
// object goes: at the end of the test, and also when a failed assertion
// returns from it early or an exception leaves it.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib> // mkdtemp
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rm4::test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "rm4test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::string file(const std::string& name) const { return (path_ / name).string(); }

    std::string write(const std::string& name, const std::string& contents) const
    {
        std::ofstream(file(name), std::ios::binary) << contents;
        return file(name);
    }

    template <class Bytes>
    std::string writeBytes(const std::string& name, const Bytes& bytes) const
    {
        return write(name, std::string(bytes.begin(), bytes.end()));
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<std::uint8_t> readBytes(const std::string& name) const
    {
        const std::string text = read(name);
        return {text.begin(), text.end()};
    }

private:
    std::filesystem::path path_;
};

} // namespace rm4::test
