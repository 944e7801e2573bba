// Started by the process tests:
//   exit <code>              ends with that exit code
//   sleep <ms>               ends with 0 after sleeping
//   record <file> <args...>  writes each argument on a line of its own into file, ends with 0
//   environment <file> <names...>  writes the value of each variable on a line of its own into
//                            file ("(unset)" for one it does not have), ends with 0
//   write <bytes>            writes that many "x" to its standard output, ends with 0
//   flood                    writes to its standard output without end
//   leave <file> <ms> <command...>  starts a copy of itself that writes file after ms, with this
//                            one's standard output, then does the command
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
extern char** environ;
#endif

namespace {

// Starts this program again with the arguments, without waiting for it; false when it cannot.
bool StartCopy(const std::string& self, const std::vector<std::string>& arguments)
{
#ifdef _WIN32
    std::string commandLine = "\"" + self + "\"";
    for (const std::string& argument : arguments)
        commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
#else
    std::vector<char*> argv{const_cast<char*>(self.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    return posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
#endif
}

int Run(const std::string& self, const std::vector<std::string>& args)
{
    const std::string command = args.empty() ? "" : args[0];
    const std::size_t count = args.size();
    if (command == "exit" && count == 2)
        return std::stoi(args[1]);
    if (command == "sleep" && count == 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args[1])));
        return 0;
    }
    if (command == "record" && count >= 2) {
        std::ofstream out(args[1], std::ios::binary);
        for (std::size_t i = 2; i < count; ++i)
            out << args[i] << '\n';
        return out ? 0 : 1;
    }
    if (command == "environment" && count >= 2) {
        std::ofstream out(args[1], std::ios::binary);
        for (std::size_t i = 2; i < count; ++i) {
            const char* value = std::getenv(args[i].c_str());
            out << (value ? value : "(unset)") << '\n';
        }
        return out ? 0 : 1;
    }
    if (command == "write" && count == 2) {
        const std::string bytes(std::stoul(args[1]), 'x');
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        return written && std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (command == "flood") {
        const std::string bytes(64 * 1024, 'x');
        while (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) {
        }
        return 1;
    }
    if (command == "later" && count == 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args[2])));
        std::ofstream(args[1], std::ios::binary) << "late\n";
        return 0;
    }
    if (command == "leave" && count >= 4) {
        if (!StartCopy(self, {"later", args[1], args[2]}))
            return 101;
        return Run(self, std::vector<std::string>(args.begin() + 3, args.end()));
    }
    return 100;
}

} // namespace

int main(int argc, char** argv)
{
    return Run(argv[0], std::vector<std::string>(argv + 1, argv + argc));
}
