// Started by the process tests:
//   exit <code>              ends with that exit code
//   sleep <ms>               ends with 0 after sleeping
//   record <file> <args...>  writes each argument on a line of its own into file, ends with 0
//   environment <file> <names...>  writes the value of each variable on a line of its own into
//                            file ("(unset)" for one it does not have), ends with 0
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "exit" && argc == 3)
        return std::stoi(argv[2]);
    if (command == "sleep" && argc == 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[2])));
        return 0;
    }
    if (command == "record" && argc >= 3) {
        std::ofstream out(argv[2], std::ios::binary);
        for (int i = 3; i < argc; ++i)
            out << argv[i] << '\n';
        return out ? 0 : 1;
    }
    if (command == "environment" && argc >= 3) {
        std::ofstream out(argv[2], std::ios::binary);
        for (int i = 3; i < argc; ++i) {
            const char* value = std::getenv(argv[i]);
            out << (value ? value : "(unset)") << '\n';
        }
        return out ? 0 : 1;
    }
    return 100;
}
