#include "platform/Files.h"

#include "platform/Concurrently.h"
#include "platform/FilePrimitives.h"

#include <algorithm>
#include <future>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace orvane::platform {

using native::ErrorAbout;
using native::FolderOf;
using native::OpenFile;

namespace {

// Up to size bytes from offset on; fewer at the end of the file.
std::string ReadAt(const OpenFile& file, const std::string& path, std::uint64_t offset,
                   std::size_t size)
{
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const std::size_t read =
            native::ReadSome(file, path, offset + got, bytes.data() + got, size - got);
        if (read == 0)
            break;
        got += read;
    }
    bytes.resize(got);
    return bytes;
}

// Removes what a killed run left in folder, once per folder and process.
void RemoveStaleTemporaryFilesOnce(const std::string& folder)
{
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    {
        const std::lock_guard lock(mutex);
        if (!cleaned.insert(folder).second)
            return;
    }
    native::RemoveStaleTemporaryFiles(folder);
}

} // namespace

std::string native::FolderOf(const std::string& path)
{
    const auto end = std::find_if(path.rbegin(), path.rend(), IsFolderDelimiter);
    return std::string(path.begin(), end.base());
}

std::string ReadWholeFile(const std::string& path)
{
    return ReadFileHead(path, std::numeric_limits<std::size_t>::max());
}

std::string ReadFileHead(const std::string& path, std::size_t maxBytes)
{
    const OpenFile file = native::OpenForReading(path);
    const std::uint64_t size = native::IdentityOf(file).size;
    std::string content =
        ReadAt(file, path, 0, static_cast<std::size_t>(std::min<std::uint64_t>(size, maxBytes)));
    // A file that grew since it was opened is read on to its new end.
    constexpr std::size_t Chunk = 65536;
    while (content.size() < maxBytes) {
        const std::string more =
            ReadAt(file, path, content.size(), std::min(Chunk, maxBytes - content.size()));
        if (more.empty())
            break;
        content += more;
    }
    return content;
}

std::int32_t OpenFileSize(const std::string& path)
{
    const OpenFile file = native::OpenForReading(path);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(native::IdentityOf(file).size));
}

FileEnds ReadFileEnds(const std::string& path, std::size_t endBytes)
{
    const OpenFile file = native::OpenForReading(path);
    FileEnds ends;
    ends.identity = native::IdentityOf(file);
    const auto size = static_cast<std::size_t>(ends.identity.size);
    ends.head = ReadAt(file, path, 0, std::min(size, endBytes));
    if (size <= endBytes)
        ends.tail = ends.head;
    else
        ends.tail = ReadAt(file, path, size - endBytes, endBytes);
    // A file that changed size while it was read is taken as far as it was read.
    ends.identity.size = std::max<std::uint64_t>(ends.tail.size(), size);
    return ends;
}

bool CutFile(const std::string& path, std::uint64_t expectedSize, std::uint64_t newSize)
{
    const OpenFile file = native::OpenForWriting(path, native::WriteAt::Anywhere);
    if (native::IdentityOf(file).size != expectedSize)
        return false;
    if (!native::SetSize(file, newSize) || !native::Flush(file))
        throw ErrorAbout("Cannot write file", path);
    return true;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    FileReplacementBatch batch;
    batch.Add(path, bytes);
    if (auto error = std::move(batch.Commit().front()))
        throw *error;
}

// The new content of one file, in a temporary file beside it until it is moved over it, or bytes
// appended to a file in place; the temporary file is removed when this ends first.
struct FileReplacementBatch::Replacement {
    std::string path;   // as the caller named it
    std::string target; // the file replaced: path, or the file a link there leads to
    std::string temporary;
    OpenFile file;
    std::optional<FileIdentity> expected; // what the target must still be for the move
    bool appended = false;                // written in place: nothing to move

    Replacement() = default;
    Replacement(Replacement&& other) noexcept
        : path(std::move(other.path)), target(std::move(other.target)),
          temporary(std::exchange(other.temporary, {})), file(std::move(other.file)),
          expected(other.expected), appended(other.appended)
    {
    }
    Replacement& operator=(Replacement&&) = delete;
    ~Replacement()
    {
        file.Close(); // Windows deletes no open file
        if (!temporary.empty())
            DeleteFile(temporary);
    }
};

struct FileReplacementBatch::Impl {
    std::vector<Replacement> pending;
    // Lets go of the files the last commit replaced, in the background.
    std::future<void> releasing;

    // Waits until the files the last commit replaced are let go of, so that a batch never holds
    // more than one batch of files open, whether it replaces them or appends to them.
    void WaitForRelease()
    {
        if (releasing.valid())
            releasing.wait();
    }

    // Lets go of the replaced files many side by side, in the background when there are several:
    // freeing a file's blocks can wait on the disk (a file system mounted with discard trims them
    // at once), and inside the moves those waits would add up one file after the other.
    void Release(std::vector<OpenFile> replaced)
    {
        const auto release = [](std::vector<OpenFile>& files) {
            constexpr std::size_t ReleaseThreads = 16;
            ForEachConcurrently(files.size(), ReleaseThreads,
                                [&](std::size_t i) { files[i].Close(); });
        };
        // One file is let go of at once: a thread would cost more than it saves.
        if (replaced.size() < 2)
            return;
        try {
            releasing =
                std::async(std::launch::async, [release, replaced = std::move(replaced)]() mutable {
                    release(replaced);
                });
        } catch (const std::system_error&) {
            release(replaced); // no thread to spare: the files are let go of here
        }
    }
};

FileReplacementBatch::FileReplacementBatch() : impl_(std::make_unique<Impl>()) {}

FileReplacementBatch::~FileReplacementBatch() = default;

void FileReplacementBatch::Add(const std::string& path, std::string_view bytes,
                               std::optional<FileIdentity> expected)
{
    impl_->WaitForRelease();
    Replacement replacement;
    replacement.path = path;
    replacement.expected = expected;
    replacement.target = native::ResolveLinks(path);
    const std::string folder = FolderOf(replacement.target);
    RemoveStaleTemporaryFilesOnce(folder);
    const native::CarriedAttributes attributes =
        native::AttributesForReplacing(replacement.target, path);

    native::TemporaryFile temporary =
        native::CreateTemporaryFile(folder, replacement.target.substr(folder.size()), path);
    replacement.temporary = std::move(temporary.path);
    replacement.file = std::move(temporary.file);
    if (!native::WriteAll(replacement.file, bytes) ||
        !native::GiveAttributes(replacement.file, attributes))
        throw ErrorAbout("Cannot write file", path);
    impl_->pending.push_back(std::move(replacement));
    ++files_;
    bytes_ += bytes.size();
}

bool FileReplacementBatch::Append(const std::string& path, std::string_view bytes,
                                  std::uint64_t expectedSize)
{
    impl_->WaitForRelease();
    Replacement appended;
    appended.path = appended.target = path;
    appended.appended = true;
    appended.file = native::OpenForWriting(path, native::WriteAt::End);
    if (native::IdentityOf(appended.file).size != expectedSize)
        return false;
    if (!native::WriteAll(appended.file, bytes)) {
        const IoError error = ErrorAbout("Cannot write file", path);
        // What did reach the file is taken back, unless another program appended meanwhile;
        // should that fail too, the next run finds an unfinished pair and cuts it off.
        try {
            const OpenFile writable = native::OpenForWriting(path, native::WriteAt::Anywhere);
            if (native::IdentityOf(writable).size <= expectedSize + bytes.size())
                native::SetSize(writable, expectedSize);
        } catch (const IoError&) {
        }
        throw error;
    }
    impl_->pending.push_back(std::move(appended));
    ++files_;
    bytes_ += bytes.size();
    return true;
}

std::vector<std::optional<IoError>> FileReplacementBatch::Commit(AfterAFailure after)
{
    std::vector<Replacement> pending = std::exchange(impl_->pending, {});
    files_ = bytes_ = 0;
    impl_->WaitForRelease();
    std::vector<OpenFile*> written;
    for (Replacement& replacement : pending)
        written.push_back(&replacement.file);
    std::vector<native::ErrorCode> errors = native::FlushAndClose(written);

    std::vector<OpenFile> replaced;
    std::vector<std::optional<IoError>> results(pending.size());
    std::set<std::string> folders;
    std::optional<std::size_t> firstFailed;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!firstFailed && i > 0 && results[i - 1])
            firstFailed = i - 1;
        if (firstFailed && after == AfterAFailure::Stop) {
            results[i] = results[*firstFailed];
            continue;
        }
        Replacement& replacement = pending[i];
        if (errors[i] == 0 && replacement.appended)
            continue;
        if (errors[i] == 0 && replacement.expected &&
            IdentityOf(replacement.target) != replacement.expected) {
            results[i] = IoError::ChangedMeanwhile(replacement.path);
            continue;
        }
        if (errors[i] == 0) {
            OpenFile old = native::HoldReplacedFile(replacement.target);
            if (!native::MoveOver(replacement.temporary, replacement.target))
                errors[i] = native::LastError();
            if (old.IsOpen())
                replaced.push_back(std::move(old));
        }
        if (errors[i] != 0) {
            results[i] = ErrorAbout("Cannot write file", replacement.path, errors[i]);
            continue;
        }
        replacement.temporary.clear();
        folders.insert(FolderOf(replacement.target));
    }

    // Makes the moves themselves durable. The new contents are already in place, so a folder
    // that cannot be flushed is no failure of the writes.
    for (const std::string& folder : folders)
        native::FlushFolder(folder);
    impl_->Release(std::move(replaced));
    return results;
}

} // namespace orvane::platform
