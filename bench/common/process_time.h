#pragma once

// Wall and CPU time of this process, for the timed harnesses.

#include <sys/resource.h>

#include <QElapsedTimer>

namespace zat::bench {

// CPU time (user and system) this process has used so far, in seconds.
inline double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Wall and CPU time spent since start().
class ProcessTime {
  public:
    void start() {
        cpu0_ = processCpuSeconds();
        wall_.start();
    }
    double wallSeconds() const { return double(wall_.nsecsElapsed()) / 1e9; }
    double cpuSeconds() const { return processCpuSeconds() - cpu0_; }

  private:
    QElapsedTimer wall_;
    double cpu0_ = 0;
};

}  // namespace zat::bench
