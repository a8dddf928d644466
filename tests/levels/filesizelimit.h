// A full disk, for real: an operation runs in a child process whose files cannot grow beyond a
// given number of bytes (RLIMIT_FSIZE), so that its writes past that point fail with EFBIG as
// the system's own writes, flushes and closes would on a full disk. SIGXFSZ is ignored in the
// child, or the first such write would kill it. POSIX only (the native build).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "messagesink.h"

namespace levelfix {

struct LimitedRun {
    bool Finished = false;               // the child ran the operation to its end and exited
    bool Result = false;                 // what the operation returned
    std::vector<std::string> Messages;   // what it showed the user, in order
};

// Runs operation in a child limited to limit bytes per file; the messages it shows go through
// a recording sink (which answers questions with answer) and come back through a pipe, one a
// line.
inline LimitedRun RunWithFileSizeLimit(rlim_t limit, const std::function<bool()>& operation, bool answer = false)
{
    LimitedRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0)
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
