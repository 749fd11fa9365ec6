// Shared helpers for the test suites: temporary folders and captured warnings.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system temp dir, removed again when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string Str() const { return path_.string() + "/"; }   // ends in "/"
    // Writes a file below the folder (creating folders) and returns its full path.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

// Collects plat::Warning lines while alive.
class CapturedWarnings {
public:
    CapturedWarnings();
    ~CapturedWarnings();
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;

private:
    std::vector<std::string> lines_;
};

std::string FixturePath(const std::string& relative);   // below tests/fixtures/

} // namespace testsupport
