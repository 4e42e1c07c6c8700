// Start-up timing of the configurator: from the start of the process to its first shown
// window (start-up question answered by --yes, offscreen platform), side by side with a
// minimal Qt program that shows a window of seven tabs. Each program runs `runs` times,
// alternately; prints the median and best wall time and the peak memory of each, and the
// ratios.
//   configurator_start_up_timing [runs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double wallMs = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs argv in dir; wall time from spawn to exit, and the child's peak resident memory.
Run runOnce(const std::vector<std::string>& argv, const std::string& dir) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run r;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return r;
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    r.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.peakKiB = usage.ru_maxrss;
    r.status = status;
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

struct Summary {
    double medianMs, bestMs;
    long peakKiB;
    bool allOk;
};

Summary summarise(std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.wallMs < b.wallMs; });
    Summary s{runs[runs.size() / 2].wallMs, runs.front().wallMs, 0, true};
    for (const Run& r : runs) {
        s.peakKiB = std::max(s.peakKiB, r.peakKiB);
        s.allOk = s.allOk && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // A working directory with the caption file, as after the first start.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zat_start_up_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(ZAT_SOURCE_DIR "/tests/data/files/e_c_2i0_built_in.txt",
                               dir / "e_c_2i0.txt",
                               std::filesystem::copy_options::overwrite_existing);

    const std::vector<std::string> configurator = {
        ZAT_BINARY_DIR "/configurator/ui/zat_configurator", "--yes", "--quit-when-shown"};
    const std::vector<std::string> minimal = {ZAT_BINARY_DIR "/bench/ui/minimal_tabs"};
    std::vector<Run> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(runOnce(configurator, dir.string()));
        b.push_back(runOnce(minimal, dir.string()));
    }
    std::filesystem::remove_all(dir);

    const Summary sa = summarise(a), sb = summarise(b);
    std::printf("runs: %d each, offscreen\n", runs);
    std::printf("%-28s median %7.1f ms  best %7.1f ms  peak %7.1f MiB%s\n", "zat_configurator",
                sa.medianMs, sa.bestMs, sa.peakKiB / 1024.0, sa.allOk ? "" : "  (FAILED RUNS)");
    std::printf("%-28s median %7.1f ms  best %7.1f ms  peak %7.1f MiB%s\n",
                "minimal seven-tab window", sb.medianMs, sb.bestMs, sb.peakKiB / 1024.0,
                sb.allOk ? "" : "  (FAILED RUNS)");
    std::printf("ratio (configurator / minimal): wall %.2f, memory %.2f\n",
                sa.medianMs / sb.medianMs, double(sa.peakKiB) / double(sb.peakKiB));
    std::printf("targets: wall <= 250 ms: %s, memory <= 50 MiB: %s\n",
                sa.medianMs <= 250 ? "met" : "NOT met",
                sa.peakKiB <= 50 * 1024 ? "met" : "NOT met");
    return sa.allOk && sb.allOk ? 0 : 1;
}
