#include "platform/FileLock.h"

#include "platform/WideText_win.h"

namespace orvane::platform {

// A file opened without sharing cannot be opened again until it is closed, by this process or
// any other; Windows closes it when the process ends, however it ends.
FileLock::Attempt FileLock::TryLock(const std::string& path)
{
    if (Held())
        return Attempt::Taken;
    const HANDLE file = CreateFileW(win::ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? Attempt::HeldElsewhere
                                                         : Attempt::Impossible;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    path_ = path;
    return Attempt::Taken;
}

// Nobody can open the file between the close and the removal but to hold it: then the removal
// fails, as it should, and the file stays theirs.
void FileLock::Release()
{
    if (!Held())
        return;
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = NoHandle;
    DeleteFileW(win::ToWide(path_).c_str());
}

} // namespace orvane::platform
