#pragma once

#include <string>

namespace orvane::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing delimiter.
    const std::string& Path() const { return path_; }

    // Path() + delimiter + name.
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

// Writes bytes to a file, creating or replacing it (test set-up, not the program's atomic write).
void WriteBytes(const std::string& path, const std::string& bytes);

// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);

bool FileExists(const std::string& path);

} // namespace orvane::test
