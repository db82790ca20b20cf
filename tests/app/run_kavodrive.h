#pragma once
// Runs the real kavodrive executable with arguments and collects its exit code and output
// (standard output and errors together).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

inline std::pair<int, std::string> RunKavodrive(const std::string& arguments, const std::string& prefix = "") {
    const std::string command = prefix + std::string(KAVODRIVE_EXE) + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pipe ? pclose(pipe) : -1;
    return {WEXITSTATUS(status), output};
}
