#pragma once
// Runs the real kavodrive executable with arguments and collects its exit code and output
// (standard output and errors together).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

inline std::pair<int, std::string> RunKavodrive(const std::string& arguments,
                                                const std::string& prefix = "") {
    const std::string command = prefix + std::string(KAVODRIVE_EXE) + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pipe ? pclose(pipe) : -1;
    return {WEXITSTATUS(status), output};
}

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// The run of a command with its two outputs apart, and how it ended.
struct KavodriveRun {
    int exitCode = -1;  ///< when it exited
    int signal = 0;     ///< the signal that ended it, or 0
    std::string out, err;
};

// Runs the real executable (after `prefix`: variables or a `cd dir &&`) with stderr kept
// apart. The shell execs the program, so a crash shows as the signal, not as an exit code.
inline KavodriveRun RunKavodriveApart(const std::string& arguments, const std::string& prefix = "") {
    static int runs = 0;
    const std::filesystem::path errFile =
        std::filesystem::temp_directory_path() /
        ("kavo_run_err_" + std::to_string(getpid()) + "_" + std::to_string(runs++));
    const std::string command =
        prefix + "exec " + std::string(KAVODRIVE_EXE) + " " + arguments + " 2>" + errFile.string();
    KavodriveRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
    const int status = pipe ? pclose(pipe) : -1;
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (status != -1 && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    std::stringstream text;
    text << std::ifstream(errFile).rdbuf();
    run.err = text.str();
    std::filesystem::remove(errFile);
    return run;
}

// A file of this test process's own scratch folder (emptied of `name` first): two test runs at
// once, say of two build trees, must not write over each other's outputs.
inline std::filesystem::path ScratchFile(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kavo_app_tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / name;
    std::filesystem::remove(file);
    return file;
}
