#pragma once

#include <cstdint>
#include <string>

namespace orvane::platform {

// An exclusive lock on a file, held by one open file of one process at a time. The system
// releases it when the file is closed, which happens however the process ends, so a program that
// crashed or was killed never leaves it held.
class FileLock {
public:
    enum class Attempt {
        Taken,         // this object holds the lock now
        HeldElsewhere, // another open file holds it (in this or another process)
        Impossible,    // the file cannot be opened or created (no folder, no permission)
    };

    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file, creating it when needed, and takes the lock without waiting for it; the
    // file is there only while somebody holds it.
    // Another attempt while the lock is held by this object is Taken at once.
    Attempt TryLock(const std::string& path);

    // Removes the file and gives the lock up.
    void Release();

    bool Held() const { return handle_ != NoHandle; }

private:
    static constexpr std::intptr_t NoHandle = -1;
    std::intptr_t handle_ = NoHandle; // a file descriptor, or a Windows HANDLE
    std::string path_;
};

} // namespace orvane::platform
