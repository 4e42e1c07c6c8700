// Start-up timing of both windows: from the start of the process to its end once its window
// is shown (--quit-when-shown; the configurator's question answered by --yes; offscreen
// platform), side by side in the same run with a bare Qt program that shows a window of
// seven tabs. Each program runs `runs` times, in turn; prints the min, median and max wall
// time and peak memory of each, and their ratios to the bare window's.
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

// Min, median and max of one measure over the runs.
struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

struct Program {
    const char* name;
    std::vector<std::string> argv;
    std::vector<Run> runs;
    Spread wall, peakMiB;
    bool allOk = true;
};

void summarise(Program& p) {
    std::vector<double> wall, peak;
    for (const Run& r : p.runs) {
        wall.push_back(r.wallMs);
        peak.push_back(r.peakKiB / 1024.0);
        p.allOk = p.allOk && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
    }
    p.wall = spread(wall);
    p.peakMiB = spread(peak);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // A working directory with both caption files, as after the first start.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zat_start_up_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto options = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(ZAT_SOURCE_DIR "/tests/data/files/e_c_2i0_built_in.txt",
                               dir / "e_c_2i0.txt", options);
    std::filesystem::copy_file(ZAT_SOURCE_DIR "/tests/data/loader/u_l_config_fresh.txt",
                               dir / "u_l_config.txt", options);

    // The bare window first: the yardstick the others are measured against.
    std::vector<Program> programs = {
        {"bare seven-tab window", {ZAT_BINARY_DIR "/bench/ui/minimal_tabs"}, {}, {}, {}, true},
        {"zat_configurator",
         {ZAT_BINARY_DIR "/configurator/ui/zat_configurator", "--yes", "--quit-when-shown"},
         {},
         {},
         {},
         true},
        {"zat_loader",
         {ZAT_BINARY_DIR "/loader/ui/zat_loader", "--quit-when-shown"},
         {},
         {},
         {},
         true},
    };
    // In turn, so that whatever else the machine does falls on every program alike.
    for (int i = 0; i < runs; ++i)
        for (Program& p : programs) p.runs.push_back(runOnce(p.argv, dir.string()));
    std::filesystem::remove_all(dir);

    bool allOk = true;
    std::printf("runs: %d each, in turn, offscreen; wall time from start to exit once shown\n",
                runs);
    std::printf("%-24s %26s %26s\n", "", "wall ms (min/median/max)", "peak MiB (min/median/max)");
    for (Program& p : programs) {
        summarise(p);
        allOk = allOk && p.allOk;
        std::printf("%-24s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f%s\n", p.name, p.wall.min,
                    p.wall.median, p.wall.max, p.peakMiB.min, p.peakMiB.median, p.peakMiB.max,
                    p.allOk ? "" : "  (FAILED RUNS)");
    }
    const Program& bare = programs[0];
    std::printf(
        "\nratio to the bare window (min/median/max of each against the same of the bare "
        "window)\n");
    for (std::size_t i = 1; i < programs.size(); ++i) {
        const Program& p = programs[i];
        std::printf("%-24s wall %.2f %.2f %.2f   memory %.2f %.2f %.2f\n", p.name,
                    p.wall.min / bare.wall.min, p.wall.median / bare.wall.median,
                    p.wall.max / bare.wall.max, p.peakMiB.min / bare.peakMiB.min,
                    p.peakMiB.median / bare.peakMiB.median, p.peakMiB.max / bare.peakMiB.max);
    }
    return allOk ? 0 : 1;
}
