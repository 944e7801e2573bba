#pragma once

#include "SystemClock.h"

#include "IoError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Paths are UTF-8 everywhere in the program; the Windows implementation converts them to UTF-16.
namespace orvane::platform {

// The separator between folders in a path: '\\' on Windows, '/' elsewhere.
char PathDelimiter();

// True when ch ends the folder part of a path ("\\" and ":" on Windows, "/" elsewhere).
bool IsFolderDelimiter(char ch);

struct DirectoryEntryInfo {
    bool isDirectory = false;
    CalendarTime lastWriteUtc; // finer parts than milliseconds dropped
};

// Looks the path up in its folder's directory without opening it, so a file held open
// elsewhere still answers. Nothing when the path does not exist.
std::optional<DirectoryEntryInfo> LookUpEntry(const std::string& path);

// Size in bytes (low 32 bits) of an existing file opened for reading while others may
// read and write it. Throws IoError when it cannot be opened.
std::int32_t OpenFileSize(const std::string& path);

// Appends the names (without folder) of the entries of the wildcard's folder whose names
// match its last component, in the order the system lists them. "*" and "?" wildcards, compared
// without regard to letter case; files, folders and hidden entries all count. A missing folder
// appends nothing.
void ListMatchingNames(const std::string& wildcardPath, std::vector<std::string>& names);

// The whole content of a file. Only a regular file (after following links) is read: anything
// else, a folder, a named pipe or a device, is refused without waiting for it. Throws IoError when
// it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

// The first maxBytes bytes of a file (all of a shorter one), under the rules of ReadWholeFile.
std::string ReadFileHead(const std::string& path, std::size_t maxBytes);

// What tells one state of a file from another: the file itself (not its name) and its size and
// last-write time.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t lastWrite = 0; // in the system's own units
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at path now (links followed); nothing when it cannot be looked up.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The first and the last bytes of a file, read without reading what lies between.
struct FileEnds {
    std::string head; // the first endBytes bytes, all of a shorter file
    std::string tail; // the last endBytes bytes, all of a shorter file
    FileIdentity identity;
    bool Whole() const { return tail.size() == identity.size; }
};

// Reads the ends of a file under the rules of ReadWholeFile.
FileEnds ReadFileEnds(const std::string& path, std::size_t endBytes);

// Cuts a file back to newSize and makes that durable, when it still has expectedSize; false,
// with nothing changed, when its size is another. Throws IoError when it cannot be done, also
// for a read-only file.
bool CutFile(const std::string& path, std::uint64_t expectedSize, std::uint64_t newSize);

// Replaces path with bytes so that the file afterwards holds either its old content or all of
// the new: the bytes go to a temporary file in the same folder (never named *.txt, *.tle or
// *.List) that only its owner can read, are flushed, and the temporary file is renamed over the
// target. The replaced file keeps its permissions (a new one gets what the process creates files
// with); a read-only file is not replaced ("Permission denied"); a symbolic link stays and the
// file it points to is replaced. Temporary files of ours older than an hour, left in the folder by
// a run that was killed, are removed the first time the folder is written. On failure the
// temporary file is removed, the old file stays as it was, and IoError is thrown.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Replaces many files the way WriteFileAtomically replaces one, and appends to others, but makes
// them durable together, which costs little more than making one durable: Add writes each new
// content to its temporary file, Append adds bytes at the end of a file at once, and Commit
// flushes all of them, then renames each temporary file over its target and flushes each folder
// once. Whenever the process dies, every replaced file holds its old or its new content, and an
// appended file its old content followed by all or the first part of what was appended; temporary
// files not committed are removed when the batch ends.
class FileReplacementBatch {
public:
    FileReplacementBatch();
    ~FileReplacementBatch();
    FileReplacementBatch(const FileReplacementBatch&) = delete;
    FileReplacementBatch& operator=(const FileReplacementBatch&) = delete;

    // Writes bytes to a temporary file beside path, under the rules of WriteFileAtomically.
    // With expected given, the commit replaces the file only while it still has that identity,
    // so that nothing another program wrote meanwhile is lost. Throws IoError, and then nothing
    // is added.
    void Add(const std::string& path, std::string_view bytes,
             std::optional<FileIdentity> expected = std::nullopt);

    // Writes bytes at the end of the existing file at path in one write that never overwrites
    // what another program appends meanwhile, when the file still has expectedSize; false, with
    // nothing written, when its size is another. A read-only file is refused. Throws IoError
    // when it cannot be written; what a failing write left at the end is then cut off again.
    // Like Add, it first waits until the files the last commit replaced are let go of.
    bool Append(const std::string& path, std::string_view bytes, std::uint64_t expectedSize);

    // What has been added since the last commit.
    std::size_t FileCount() const { return files_; }
    std::size_t ByteCount() const { return bytes_; }

    // What a commit does with the files added after one it could not replace.
    enum class AfterAFailure {
        GoOn, // replaces them all the same: each file stands on its own
        Stop, // keeps them as they were, each with the first one's error: each file added
              // depends on those added before it, as a record of what they hold does
    };

    // Makes the appends durable and replaces the files added since the last commit; gives for
    // each, in the order added, the error that kept it from being replaced or made durable (a
    // replaced file then keeps its old content), nothing when it was. A file whose identity was
    // no longer the expected one gives an error that tells so (IoError::ChangedMeanwhile).
    std::vector<std::optional<IoError>> Commit(AfterAFailure after = AfterAFailure::GoOn);

private:
    struct Replacement;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::size_t files_ = 0;
    std::size_t bytes_ = 0;
};

// Sets the last-write time of an existing file; false when that could not be done.
bool SetLastWriteTime(const std::string& path, const CalendarTime& utc);

// Deletes a file; false when it could not be deleted (missing included).
bool DeleteFile(const std::string& path);

bool DirectoryExists(const std::string& path);

// Full path of the running executable.
std::string ExecutablePath();

} // namespace orvane::platform
