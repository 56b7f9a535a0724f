// Entry point of the end-to-end cases. The designer runs in child processes;
// this program only starts them and reads what they leave behind.
//
// "test_e2e --together=N SUITE.CASE..." runs this program once per named
// case, N at a time, each in a process of its own as if started alone, and
// fails when any of them fails or names no case. A case spends about half its
// time waiting for the designer (the snapshot's delay, an export's tools), so
// cases side by side keep the machine busy instead of idle.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Every case this program holds, as "Suite.Case".
std::set<std::string> allCases() {
    std::set<std::string> names;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
            names.insert(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
    }
    return names;
}

struct Running {
    std::string name;
    std::string log;
    std::chrono::steady_clock::time_point start;
};

// Starts this program on one case, its output into a file of its own.
pid_t startCase(const std::string& name, Running& run) {
    std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                          "/zul-e2e-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return -1;
    run = {name, pattern, std::chrono::steady_clock::now()};
    const std::string filter = "--gtest_filter=" + name;
    const char* argv[] = {"/proc/self/exe", "--gtest_brief=1", filter.c_str(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, fd, 1);
    posix_spawn_file_actions_adddup2(&files, fd, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, "/proc/self/exe", &files, nullptr, const_cast<char* const*>(argv), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    ::close(fd);
    return pid;
}

int runTogether(std::size_t jobs, const std::vector<std::string>& cases) {
    const std::set<std::string> known = allCases();
    int failures = 0;
    for (const std::string& name : cases)
        if (!known.count(name)) {
            std::printf("[ FAILED ] %s: no such case\n", name.c_str());
            ++failures;
        }
    std::map<pid_t, Running> running;
    std::size_t next = 0;
    while (next < cases.size() || !running.empty()) {
        while (next < cases.size() && running.size() < jobs) {
            const std::string& name = cases[next++];
            if (!known.count(name)) continue;
            Running run;
            const pid_t pid = startCase(name, run);
            if (pid < 0) {
                std::printf("[ FAILED ] %s: could not start\n", name.c_str());
                ++failures;
                continue;
            }
            running.emplace(pid, run);
        }
        if (running.empty()) continue;
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) break;
        const auto found = running.find(pid);
        if (found == running.end()) continue;
        const Running& run = found->second;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start).count();
        std::ifstream in(run.log, std::ios::binary);
        const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ::unlink(run.log.c_str());
        const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!passed) {
            std::fwrite(output.data(), 1, output.size(), stdout);
            if (WIFSIGNALED(status)) std::printf("(ended by signal %d)\n", WTERMSIG(status));
            ++failures;
        }
        std::printf("[ %s ] %s (%.1f s)\n", passed ? "    OK" : "FAILED", run.name.c_str(), seconds);
        std::fflush(stdout);
        running.erase(found);
    }
    std::printf("%zu cases, %d failed\n", cases.size(), failures);
    return failures == 0 && !cases.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1 && std::string(argv[1]).starts_with("--together=")) {
        const long jobs = std::strtol(argv[1] + std::strlen("--together="), nullptr, 10);
        return runTogether(jobs > 0 ? static_cast<std::size_t>(jobs) : 1, std::vector<std::string>(argv + 2, argv + argc));
    }
    QApplication application(argc, argv);  // the panel checks of some cases are widgets
    return RUN_ALL_TESTS();
}
