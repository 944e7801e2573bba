#pragma once

#include "platform/Files.h"
#include "platform/IoError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The few file operations each system does its own way (Files_posix.cpp, Files_win.cpp).
// Files.cpp builds reading, cutting and the replacement batch on them once. Used only inside
// src/platform.
namespace orvane::platform::native {

// errno, or a Windows error code.
using ErrorCode = unsigned long;

// The code of the last system call that failed on this thread.
ErrorCode LastError();

// The system's own words for error, e.g. "Permission denied".
std::string Reason(ErrorCode error);

inline IoError ErrorAbout(const std::string& what, const std::string& path,
                          ErrorCode error = LastError())
{
    return IoError(what, path, Reason(error));
}

// The folder part of a path with its trailing delimiter; empty for a bare name. The same on
// every system (Files.cpp).
std::string FolderOf(const std::string& path);

// A file descriptor or handle; both systems use -1 for none.
using NativeHandle = std::intptr_t;
constexpr NativeHandle NoHandle = -1;

// Closes the handle; false when the system reports an error (a delayed write lost).
bool CloseNative(NativeHandle handle);

// An open file, closed when this ends.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(NativeHandle handle) : handle_(handle) {}
    ~OpenFile() { Close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    OpenFile(OpenFile&& other) noexcept : handle_(std::exchange(other.handle_, NoHandle)) {}
    OpenFile& operator=(OpenFile&& other) noexcept
    {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, NoHandle);
        }
        return *this;
    }

    NativeHandle Get() const { return handle_; }
    bool IsOpen() const { return handle_ != NoHandle; }
    // Closes now, so that a failing close can be reported; false then, with LastError() set.
    bool Close() { return !IsOpen() || CloseNative(std::exchange(handle_, NoHandle)); }

private:
    NativeHandle handle_ = NoHandle;
};

// An existing regular file (links followed) opened for reading while others may read and write
// it. Opening does not wait, so that neither a named pipe nor a device can hold the run; what is
// no regular file is refused. Throws IoError ("Cannot open file").
OpenFile OpenForReading(const std::string& path);

enum class WriteAt { Anywhere, End };

// An existing regular file opened for writing; with WriteAt::End every write goes to the end, so
// that it never overwrites what another program appends. A file that may not be written is
// refused, also to an administrator. Throws IoError ("Cannot write file").
OpenFile OpenForWriting(const std::string& path, WriteAt where);

// The identity of an open file; all zero when it cannot be asked.
FileIdentity IdentityOf(const OpenFile& file);

// Reads up to size bytes at offset with one call; 0 at the end of the file. Throws IoError
// ("Cannot read file").
std::size_t ReadSome(const OpenFile& file, const std::string& path, std::uint64_t offset,
                     char* into, std::size_t size);

// Writes all bytes at the file's position; false, with LastError() set, when that fails.
bool WriteAll(const OpenFile& file, std::string_view bytes);

// Sets the file's size; false, with LastError() set, when that fails.
bool SetSize(const OpenFile& file, std::uint64_t size);

// Makes what was written to the file durable; false, with LastError() set, when that fails.
bool Flush(const OpenFile& file);

// Makes the files durable and closes them, however the system does that fastest for many; the
// error of each, 0 for none.
std::vector<ErrorCode> FlushAndClose(const std::vector<OpenFile*>& files);

// The file a write of path replaces: path itself, or the file a symbolic link there leads to (which
// need not exist yet), so that the link stays. Throws IoError when a link cannot be followed.
std::string ResolveLinks(const std::string& path);

// Removes the temporary files older than an hour that a killed run left in folder ("" for the
// current one): an hour is far longer than any write takes, so no other run's file in progress
// is touched.
void RemoveStaleTemporaryFiles(const std::string& folder);

// What the new content of target takes over from the file it replaces: the permissions, or the
// attributes such as hidden. Throws IoError about path when target may not be replaced (a
// read-only file, a folder).
using CarriedAttributes = std::uint32_t;
CarriedAttributes AttributesForReplacing(const std::string& target, const std::string& path);

// Gives a written temporary file what AttributesForReplacing carried over; false, with
// LastError() set, when that fails.
bool GiveAttributes(const OpenFile& file, CarriedAttributes attributes);

// A new, empty temporary file in folder for the new content of the file named name there, that
// only its owner can read and that is never named like a file the program reads (*.txt, *.tle,
// *.List). Throws IoError about path when none can be created.
struct TemporaryFile {
    OpenFile file;
    std::string path;
};
TemporaryFile CreateTemporaryFile(const std::string& folder, const std::string& name,
                                  const std::string& path);

// Holds the file that a move over target will replace, where letting go of it can take long, so
// that it can be let go of later, away from the moves; nothing open where that brings nothing.
OpenFile HoldReplacedFile(const std::string& target);

// Moves the temporary file over target in one step; false, with LastError() set, when that fails.
bool MoveOver(const std::string& temporary, const std::string& target);

// Makes the moves into folder durable where the system allows it; a refusal is no failure.
void FlushFolder(const std::string& folder);

} // namespace orvane::platform::native
