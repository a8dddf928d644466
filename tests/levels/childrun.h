// The disk as it really fails, for the file functions' tests: an operation runs in a child
// process that is restricted first, and its result and messages come back to the test.
// - FileSizeLimit: files cannot grow beyond a given number of bytes (RLIMIT_FSIZE), so that the
//   system's own writes past that point fail with EFBIG, as on a full disk. SIGXFSZ is ignored,
//   or the first such write would kill the child.
// - Unprivileged: the child gives up root (it becomes "nobody"), so that a folder without write
//   permission cannot be written to, as a CD or a shared folder; the folder never needs the
//   immutable attribute, which a test that dies could leave behind.
// POSIX only (the native build).
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "messagesink.h"

namespace levelfix {

struct ChildRun {
    bool Finished = false;               // the child ran the operation to its end and exited
    bool Result = false;                 // what the operation returned
    std::vector<std::string> Messages;   // what it showed the user, in order
};

// A restriction made in the child before the operation; false when it cannot be made.
using Restriction = std::function<bool()>;

inline Restriction FileSizeLimit(rlim_t limit)
{
    return [limit] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        return setrlimit(RLIMIT_FSIZE, &r) == 0;
    };
}

inline Restriction Unprivileged()
{
    return [] {
        if (geteuid() != 0)
            return true;
        const gid_t nogroup = 65534;
        const uid_t nobody = 65534;
        return setgroups(0, nullptr) == 0 && setgid(nogroup) == 0 && setuid(nobody) == 0;
    };
}

// Runs operation in a child restricted by restrict; the messages it shows go through a
// recording sink (which answers questions with answer) and come back through a pipe, one a
// line.
inline ChildRun RunInChild(const Restriction& restrict, const std::function<bool()>& operation, bool answer = false)
{
    ChildRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (!restrict())
            _exit(3);
        TRecordingSink sink;
        sink.Answer = answer;
        const bool result = operation();
        std::string report = result ? "1\n" : "0\n";
        for (const std::string& m : sink.Messages)
            report += m + "\n";
        for (size_t done = 0; done < report.size();) {
            const ssize_t n = write(pipeEnds[1], report.data() + done, report.size() - done);
            if (n <= 0)
                _exit(4);
            done += size_t(n);
        }
        // No exit handlers: the parent's test state and leak checks are not the child's.
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.Finished = report.size() >= 2;
    run.Result = report.rfind("1\n", 0) == 0;
    for (size_t at = 2; at < report.size();) {
        const size_t end = report.find('\n', at);
        run.Messages.push_back(report.substr(at, end - at));
        at = end + 1;
    }
    return run;
}

}  // namespace levelfix
