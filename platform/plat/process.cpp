// Process start through posix_spawn: glibc reports a program that cannot be executed as the
// spawn's own error, so a failed start is known at once. Each started child gets a thread that
// reaps it, so no zombie stays behind while the caller keeps running.
#include "plat/process.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

namespace plat {

namespace {

bool Spawn(const std::string& program, const std::vector<std::string>& arguments,
           const std::string* workingFolder, bool searchPath, std::string* error) {
    std::vector<std::string> args;
    args.reserve(arguments.size() + 1);
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Our windows, sound device and files stay ours: only the standard streams are passed on.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (workingFolder) posix_spawn_file_actions_addchdir_np(&actions, workingFolder->c_str());
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    const int rc = searchPath
                       ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                       : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = std::strerror(rc);
        return false;
    }
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child stays unreaped until we end, which harms nobody.
    }
    return true;
}

} // namespace

bool StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder, std::string* error) {
    return Spawn(program, arguments, &workingFolder, false, error);
}

void OpenLink(const std::string& link) {
    Spawn("xdg-open", {link}, nullptr, true, nullptr);
}

} // namespace plat
