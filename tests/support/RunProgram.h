// Runs a program as a shell would find it on PATH, but with no shell in
// between: each argument reaches the program exactly as given.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rm4::test {

// Each member has an initializer, so a designated initializer may leave any out.
struct RunOptions {
    std::string directory{}; // the program's working folder; empty: ours
    std::string out{}; // the file its standard output goes to; empty: ours
    std::string err{}; // the file its standard error goes to; empty: ours
    std::vector<std::string> unset{}; // environment variables it does not get
};

// The program's exit status; 127 when it could not be started (as a shell
// says), -1 when it did not exit by itself.
inline int RunProgram(std::vector<std::string> arguments, const RunOptions& options = {})
{
    // All the child needs is made here: between fork and exec it only
    // calls what is safe in a copy of a process that may have threads.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        bool keep = true;
        for (const std::string& name : options.unset)
            keep = keep && !(entry.starts_with(name) && entry.substr(name.size()).starts_with('='));
        if (keep)
            envp.push_back(*variable);
    }
    envp.push_back(nullptr);
    const std::string failure = "cannot run " + arguments.front() + "\n";

    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const auto redirect = [](const std::string& file, int descriptor) {
            if (file.empty())
                return true;
            const int opened = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (opened == descriptor) // the descriptor was free: keep it open past exec
                return fcntl(opened, F_SETFD, 0) == 0;
            return opened >= 0 && dup2(opened, descriptor) == descriptor;
        };
        if ((options.directory.empty() || chdir(options.directory.c_str()) == 0) && redirect(options.out, STDOUT_FILENO)
            && redirect(options.err, STDERR_FILENO))
            execvpe(argv[0], argv.data(), envp.data());
        if (write(STDERR_FILENO, failure.data(), failure.size()) < 0) {
            // Nothing more can be said; the exit status tells.
        }
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace rm4::test
