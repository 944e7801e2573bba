#include "platform/FileLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

// Whether the path still names the open file: the holder before may have removed it between
// our open and our lock, and a lock on a removed file keeps nobody else out.
bool PathNamesOpenFile(const std::string& path, int fd)
{
    struct stat named {};
    struct stat open {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

} // namespace

// flock belongs to the open file, not to the process as fcntl's record locks do, so a second
// open of the same file in the same process is refused as another process would be, and closing
// some other descriptor of the file never drops the lock.
FileLock::Attempt FileLock::TryLock(const std::string& path)
{
    if (Held())
        return Attempt::Taken;
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return Attempt::Impossible;
        int result;
        do
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
        if (result != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return held ? Attempt::HeldElsewhere : Attempt::Impossible;
        }
        if (PathNamesOpenFile(path, fd)) {
            handle_ = fd;
            path_ = path;
            return Attempt::Taken;
        }
        ::close(fd);
    }
}

// Removed while still locked, so that whoever opened it meanwhile sees it gone once it gets
// the lock, and tries again on a new file.
void FileLock::Release()
{
    if (!Held())
        return;
    ::unlink(path_.c_str());
    ::close(static_cast<int>(handle_));
    handle_ = NoHandle;
}

} // namespace orvane::platform
