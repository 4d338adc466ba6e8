// Start-up: from process start to the main window's first frame (catalog and
// first preview in place), against anchors built the same way and ended by
// the same "painted, then quit" rule. The fair anchor is a window with the
// same widgets doing nothing (startup_samewidgets.cpp); a bare window of the
// same size and one with a line of text are kept for reference. Each program
// is started as a real process, all in turn; the time runs from just before
// the fork to the moment the child reports, and the peak memory is the
// child's maximum resident set from wait4(), over its whole run; the peak up
// to the first frame, as the child reports it, is printed beside it.
// Goals: the median of the paired time ratios against the same-widgets window
// at most 1.10; the peak memory at most 1 MiB more than the same-widgets
// window given the program's window icon as start-up gives it. The icon is
// the window system's to keep: on X, Qt hands the window manager every image
// of it as pixels, a cost any program with that icon pays, so it is measured
// on its own (same widgets with the icon against without) and the anchor
// includes it.
//
// Plain C++ on purpose: a child's maximum resident set starts from its
// parent's at the fork, so the driver must stay far smaller than either child.
//
//   bench_startup [--runs N] [--platform offscreen|xcb]
// For xcb, run it on a display: tools/with-xvfb.sh bench_startup --platform xcb.

#include "benchclock.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using BenchClock::median;
using BenchClock::monotonicNanoseconds;

struct Sample
{
    double milliseconds = 0;
    double peakMiB = 0;
    // The peak up to the first frame, as the child read it then.
    double framePeakMiB = 0;
};

struct Program
{
    const char *label;
    const char *path;
    std::vector<Sample> samples;
};

// Starts `program` once and waits for its first-frame report and its end.
Sample runOnce(const Program &program, const std::string &stderrLog)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const long long started = monotonicNanoseconds();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const int log = open(stderrLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0)
            dup2(log, STDERR_FILENO);
        execl(program.path, program.path, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);

    std::string output;
    char buffer[256];
    pollfd watch{pipeFds[0], POLLIN, 0};
    const long long deadline = started + 60LL * 1000000000LL;
    for (;;) {
        const int waitMs = int(std::max(0LL, (deadline - monotonicNanoseconds()) / 1000000));
        if (poll(&watch, 1, waitMs) <= 0) {
            std::fprintf(stderr, "%s: no first frame within 60 s; see %s\n", program.label, stderrLog.c_str());
            kill(child, SIGKILL);
            break;
        }
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, size_t(got));
    }
    close(pipeFds[0]);

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    long long frameAt = 0;
    const size_t at = output.find("first-frame-ns ");
    if (at != std::string::npos)
        frameAt = std::atoll(output.c_str() + at + 15);
    if (frameAt == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not report a first frame (status %d); see %s\n", program.label, status,
                     stderrLog.c_str());
        std::exit(1);
    }
    Sample sample;
    sample.milliseconds = double(frameAt - started) / 1e6;
    sample.peakMiB = double(usage.ru_maxrss) / 1024.0; // KiB on Linux
    const size_t peakAt = output.find("first-frame-peak-kib ");
    if (peakAt != std::string::npos)
        sample.framePeakMiB = double(std::atoll(output.c_str() + peakAt + 21)) / 1024.0;
    return sample;
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 60;
    std::string platform = "offscreen";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--platform" && i + 1 < argc)
            platform = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--platform offscreen|xcb]\n", argv[0]);
            return 2;
        }
    }
    // The children keep PATH (the presence check looks for soffice there) but
    // get a settings folder of their own, so the user's settings stay as they are.
    char configTemplate[] = "/tmp/tamberlyn-bench-startup-XXXXXX";
    const char *configDir = mkdtemp(configTemplate);
    if (!configDir) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", configDir, 1);
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    const std::string stderrLog = std::string(configDir) + "/children.log";

    Program tamberlyn{"Tamberlyn", BENCH_STARTUP_TAMBERLYN, {}};
    Program sameWidgets{"same widgets", BENCH_STARTUP_SAMEWIDGETS, {}};
    Program bare{"bare window", BENCH_STARTUP_BARE, {}};
    Program text{"with text", BENCH_STARTUP_TEXT, {}};
    Program sameWidgetsIcon{"same + icon", BENCH_STARTUP_SAMEWIDGETS_ICON, {}};
    constexpr int ProgramCount = 5;
    Program *programs[ProgramCount] = {&tamberlyn, &sameWidgets, &bare, &text, &sameWidgetsIcon};

    // One unmeasured start each: disk cache, font cache and the first
    // settings file.
    for (Program *program : programs)
        runOnce(*program, stderrLog);
    for (int run = 0; run < runs; ++run) {
        // Rotate which goes first, so none always follows another.
        for (int p = 0; p < ProgramCount; ++p) {
            Program &next = *programs[(run + p) % ProgramCount];
            next.samples.push_back(runOnce(next, stderrLog));
        }
    }

    std::vector<double> times[ProgramCount], peaks[ProgramCount], framePeaks[ProgramCount];
    for (int p = 0; p < ProgramCount; ++p)
        for (const Sample &sample : programs[p]->samples) {
            times[p].push_back(sample.milliseconds);
            peaks[p].push_back(sample.peakMiB);
            framePeaks[p].push_back(sample.framePeakMiB);
        }
    // Run i of the program and run i of an anchor make a pair: they ran next
    // to each other, under the same load.
    const auto pairedRatios = [&](int anchor) {
        std::vector<double> ratios;
        for (size_t i = 0; i < times[0].size(); ++i)
            ratios.push_back(times[0][i] / times[anchor][i]);
        return ratios;
    };
    const auto minOf = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    const auto maxOf = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };

    std::printf("start-up to first frame, platform %s, %d runs each\n", platform.c_str(), runs);
    for (int p = 0; p < ProgramCount; ++p) {
        std::printf("  %-12s median %7.1f ms  (min %7.1f, max %7.1f)   peak memory median %6.1f MiB"
                    " (min %6.1f, max %6.1f), up to the first frame %6.1f MiB\n",
                    programs[p]->label, median(times[p]), minOf(times[p]), maxOf(times[p]), median(peaks[p]),
                    minOf(peaks[p]), maxOf(peaks[p]), median(framePeaks[p]));
    }
    const std::vector<double> ratios = pairedRatios(1);
    const double ratio = median(ratios);
    const double extra = median(peaks[0]) - median(peaks[1]);
    const double frameExtra = median(framePeaks[0]) - median(framePeaks[1]);
    std::printf("  Tamberlyn / same widgets, %d pairs: median %.3f (min %.3f, max %.3f), goal <= 1.10;"
                " ratio of the medians %.3f\n",
                runs, ratio, minOf(ratios), maxOf(ratios), median(times[0]) / median(times[1]));
    // The window icon's own cost on this platform, and the program's extra
    // over the same widgets with the same icon.
    const double iconCost = median(peaks[4]) - median(peaks[1]);
    const double extraOverIcon = median(peaks[0]) - median(peaks[4]);
    std::printf("  extra peak memory over the same widgets %+.2f MiB; up to the first frame %+.2f MiB\n", extra,
                frameExtra);
    std::printf("  the window icon alone (same widgets + icon over same widgets) %+.2f MiB\n", iconCost);
    std::printf("  extra peak memory over the same widgets + icon %+.2f MiB (goal <= +1)\n", extraOverIcon);

    rusage own{};
    getrusage(RUSAGE_SELF, &own);
    if (double(own.ru_maxrss) / 1024.0 > median(peaks[2]) / 2)
        std::printf("  note: the driver's own peak (%.1f MiB) may show in the children's figures\n",
                    double(own.ru_maxrss) / 1024.0);

    // Rows of the summary table: name, figure, anchor, comparison, goal, met.
    std::printf("TABLE\tstart-up vs same-widgets window (%s, %d pairs)\t%.1f ms (%.1f-%.1f)\t%.1f ms (%.1f-%.1f)"
                "\t%.3f x (pairs %.3f-%.3f; of medians %.3f)\t<= 1.10 x\t%s\n",
                platform.c_str(), runs, median(times[0]), minOf(times[0]), maxOf(times[0]), median(times[1]),
                minOf(times[1]), maxOf(times[1]), ratio, minOf(ratios), maxOf(ratios),
                median(times[0]) / median(times[1]), ratio <= 1.10 ? "yes" : "no");
    std::printf("TABLE\tstart-up peak memory vs same-widgets window with the same window icon (%s)\t%.1f MiB"
                "\t%.1f MiB\t%+.2f MiB\t<= +1 MiB\t%s\n",
                platform.c_str(), median(peaks[0]), median(peaks[4]), extraOverIcon,
                extraOverIcon <= 1.0 ? "yes" : "no");
    std::printf("TABLE\tstart-up peak memory vs same-widgets window, no icon (%s)\t%.1f MiB\t%.1f MiB\t%+.2f MiB"
                "\t(reference)\t-\n",
                platform.c_str(), median(peaks[0]), median(peaks[1]), extra);
    std::printf("TABLE\tthe window icon's own peak memory: same widgets with icon vs without (%s)\t%.1f MiB"
                "\t%.1f MiB\t%+.2f MiB\t(platform's cost)\t-\n",
                platform.c_str(), median(peaks[4]), median(peaks[1]), iconCost);
    // What the work left until after the first frame adds shows apart.
    std::printf("TABLE\tstart-up peak memory up to the first frame (%s)\t%.1f MiB\t%.1f MiB\t%+.2f MiB"
                "\t(reference)\t-\n",
                platform.c_str(), median(framePeaks[0]), median(framePeaks[1]), frameExtra);
    for (int anchor : {2, 3}) {
        const std::vector<double> other = pairedRatios(anchor);
        std::printf("TABLE\tstart-up vs %s (%s)\t%.1f ms\t%.1f ms\t%.3f x (pairs %.3f-%.3f)\t(reference)\t-\n",
                    programs[anchor]->label, platform.c_str(), median(times[0]), median(times[anchor]), median(other),
                    minOf(other), maxOf(other));
    }

    std::error_code ignored;
    std::filesystem::remove_all(configDir, ignored);
    return 0;
}
