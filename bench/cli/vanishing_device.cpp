// What a command-line tool costs once its device has vanished: zatcfg read (or zatload) runs
// against the simulator on a pseudo-terminal, the simulator is killed in the middle of the
// exchange, and the tool's exit is awaited. Prints the time from the loss to the exit and
// the processor time the tool used after the loss (its total less what it had used when the
// simulator was killed). Exits 1 when the exit took 1 s or more or the processor time after
// the loss reached 0.05 s.
//   vanishing_device BUILD_DIR [read|load] [kill-after-ms]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& args, int stdoutFd) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (stdoutFd >= 0) ::dup2(stdoutFd, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    std::_Exit(127);
}

// Processor seconds a running process has used so far (user and system).
double cpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 13; ++i) rest >> field;  // state .. majflt
    long utime = 0, stime = 0;
    rest >> utime >> stime;
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vanishing_device BUILD_DIR [read|load] [kill-after-ms]\n");
        return 2;
    }
    const std::string build = argv[1];
    const bool load = argc > 2 && std::string(argv[2]) == "load";
    const int killAfterMs = argc > 3 ? std::atoi(argv[3]) : 2500;

    // The simulator prints its terminal's path as its first line.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return 2;
    std::vector<std::string> simArgs = {build + "/tools/zat_device_sim", "--exit-after-ms",
                                        "60000"};
    if (load) {
        simArgs.insert(simArgs.end(), {"--loader", "UH", "--answer-delay-ms", "200"});
    } else {
        simArgs.insert(simArgs.end(), {"--chunk", "32:100", "--status-ms", "500"});
    }
    const pid_t sim = spawn(simArgs, pipeFds[1]);
    ::close(pipeFds[1]);
    std::string tty;
    for (char c; ::read(pipeFds[0], &c, 1) == 1 && c != '\n';) tty += c;
    if (tty.empty()) return 2;

    std::vector<std::string> toolArgs;
    // The firmware file goes into a scratch folder of this run, removed at the end.
    char scratch[] = "/tmp/vanishing_device.XXXXXX";
    std::string firmware;
    if (load) {
        if (!::mkdtemp(scratch)) return 2;
        firmware = std::string(scratch) + "/fw.u";
        std::ofstream f(firmware, std::ios::binary);
        f.write("\xF0\x00\x01\x00", 4);
        for (int i = 0; i < 31 * 1040; ++i) f.put(char((i * 11) & 0xFF));
        f.close();
        toolArgs = {build + "/loader/cli/zatload", "--port", tty, "--timeout", "10", firmware};
    } else {
        toolArgs = {build + "/configurator/cli/zatcfg", "read", "--port", tty, "--timeout", "10"};
    }
    const pid_t tool = spawn(toolArgs, -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
    const double cpuBefore = cpuSecondsOf(tool);
    ::kill(sim, SIGKILL);
    const auto lost = Clock::now();
    int status = 0;
    rusage usage{};
    ::wait4(tool, &status, 0, &usage);
    const double exitS = std::chrono::duration<double>(Clock::now() - lost).count();
    ::waitpid(sim, nullptr, 0);
    if (!firmware.empty()) {
        std::remove(firmware.c_str());
        ::rmdir(scratch);
    }

    const double total = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    const double after = total > cpuBefore ? total - cpuBefore : 0.0;
    std::printf(
        "%s: exit status %d, %.3f s from the loss to the exit, %.3f s of processor "
        "time after the loss (%.3f s in all)\n",
        load ? "zatload" : "zatcfg read", WIFEXITED(status) ? WEXITSTATUS(status) : -1, exitS,
        after, total);
    return exitS < 1.0 && after < 0.05 ? 0 : 1;
}
