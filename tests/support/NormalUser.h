#pragma once

// Runs parts of a test as a user whose permissions are checked, as a user's are: as nobody when
// the test runs as root, who may write anywhere, and as the test's own user otherwise.

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

inline bool RunsAsRoot()
{
    return geteuid() == 0;
}

struct UserIds
{
    uid_t user;
    gid_t group;
};

inline UserIds Nobody()
{
    const passwd* user = getpwnam("nobody");
    const group* group = getgrnam("nogroup");
    return {user ? user->pw_uid : 65534, group ? group->gr_gid : 65534};
}

// Hands the folder and all it holds to nobody when the test runs as root; false when that failed.
inline bool HandToNormalUser(const std::filesystem::path& folder)
{
    if (!RunsAsRoot())
        return true;
    const UserIds nobody = Nobody();
    bool handed = lchown(folder.c_str(), nobody.user, nobody.group) == 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        handed = lchown(entry.path().c_str(), nobody.user, nobody.group) == 0 && handed;
    return handed;
}

// Runs body in a child process, as nobody when asNormalUser is set and the test runs as root,
// and gives the status body returned: -1 when the child ended otherwise (a crash, an exception,
// or a hang of more than ten seconds), 127 when it could not become nobody.
inline int RunInChild(const std::function<int()>& body, bool asNormalUser)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (asNormalUser && RunsAsRoot()) {
            const UserIds nobody = Nobody();
            if (setgroups(0, nullptr) != 0 || setgid(nobody.group) != 0 || setuid(nobody.user) != 0)
                _exit(127);
        }
        alarm(10);
        try {
            _exit(body());
        } catch (...) {
            std::abort();
        }
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline int RunAsNormalUser(const std::function<int()>& body)
{
    return RunInChild(body, true);
}

// The start of a shell command that runs the rest as nobody when the test runs as root.
inline std::string NormalUserCommandPrefix()
{
    return RunsAsRoot() ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
}
