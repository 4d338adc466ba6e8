// Start-up: from process start to the main window's first frame (catalog and
// first preview in place), against a bare Qt window of the same size built the
// same way. Each program is started as a real process, the two alternately;
// the time runs from just before the fork to the moment the child reports,
// and the peak memory is the child's maximum resident set from wait4().
// Goals: time within 15% of the bare window, peak memory within 15 MiB.
//
// Plain C++ on purpose: a child's maximum resident set starts from its
// parent's at the fork, so the driver must stay far smaller than either child.
//
//   bench_startup [--runs N] [--platform offscreen|xcb] [--xvfb]
// --xvfb starts the driver again under xvfb-run on the xcb platform.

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

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Sample
{
    double milliseconds = 0;
    double peakMiB = 0;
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
            std::fprintf(stderr, "%s: no first frame within 60 s; see %s\n", program.label,
                         stderrLog.c_str());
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
        std::fprintf(stderr, "%s did not report a first frame (status %d); see %s\n", program.label,
                     status, stderrLog.c_str());
        std::exit(1);
    }
    Sample sample;
    sample.milliseconds = double(frameAt - started) / 1e6;
    sample.peakMiB = double(usage.ru_maxrss) / 1024.0; // KiB on Linux
    return sample;
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 15;
    std::string platform = "offscreen";
    bool xvfb = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--platform" && i + 1 < argc)
            platform = argv[++i];
        else if (argument == "--xvfb")
            xvfb = true;
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--platform offscreen|xcb] [--xvfb]\n", argv[0]);
            return 2;
        }
    }
    if (xvfb) {
        const std::string runsText = std::to_string(runs);
        execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", argv[0], "--runs",
               runsText.c_str(), "--platform", "xcb", static_cast<char *>(nullptr));
        std::perror("xvfb-run");
        return 1;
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

    Program bare{"bare window", BENCH_STARTUP_BARE, {}};
    Program tamberlyn{"Tamberlyn", BENCH_STARTUP_TAMBERLYN, {}};
    // A second anchor: the bare window with one line of text.
    Program text{"with text", BENCH_STARTUP_TEXT, {}};
    Program *programs[3] = {&tamberlyn, &bare, &text};

    // One unmeasured start each: disk cache, font cache and the first
    // settings file.
    for (Program *program : programs)
        runOnce(*program, stderrLog);
    for (int run = 0; run < runs; ++run) {
        // Rotate which goes first, so none always follows another.
        for (int p = 0; p < 3; ++p) {
            Program &next = *programs[(run + p) % 3];
            next.samples.push_back(runOnce(next, stderrLog));
        }
    }

    std::vector<double> figures[3][2];
    for (int p = 0; p < 3; ++p)
        for (const Sample &sample : programs[p]->samples) {
            figures[p][0].push_back(sample.milliseconds);
            figures[p][1].push_back(sample.peakMiB);
        }
    std::printf("start-up to first frame, platform %s, %d runs each\n", platform.c_str(), runs);
    for (int p = 0; p < 3; ++p) {
        const auto &times = figures[p][0];
        std::printf("  %-12s median %7.1f ms  (min %7.1f, max %7.1f)   peak memory median %6.1f MiB\n",
                    programs[p]->label, median(times), *std::min_element(times.begin(), times.end()),
                    *std::max_element(times.begin(), times.end()), median(figures[p][1]));
    }
    const double time = median(figures[0][0]);
    const double bareTime = median(figures[1][0]);
    const double memory = median(figures[0][1]);
    const double bareMemory = median(figures[1][1]);
    const double ratio = time / bareTime;
    const double extra = memory - bareMemory;
    std::printf("  ratio Tamberlyn/bare %.3f (goal <= 1.15); extra peak memory %+.1f MiB (goal <= 15)\n",
                ratio, extra);

    rusage own{};
    getrusage(RUSAGE_SELF, &own);
    if (double(own.ru_maxrss) / 1024.0 > bareMemory / 2)
        std::printf("  note: the driver's own peak (%.1f MiB) may show in the children's figures\n",
                    double(own.ru_maxrss) / 1024.0);

    // Rows of the summary table: name, figure, anchor, comparison, goal, met.
    std::printf("TABLE\tstart-up (%s)\t%.1f ms\t%.1f ms\t%.3f x\t<= 1.15 x\t%s\n", platform.c_str(), time,
                bareTime, ratio, ratio <= 1.15 ? "yes" : "no");
    const double textTime = median(figures[2][0]);
    std::printf("TABLE\tstart-up vs a window with one line of text (%s)\t%.1f ms\t%.1f ms\t%.3f x\t(second anchor)\t-\n",
                platform.c_str(), time, textTime, time / textTime);
    std::printf("TABLE\tstart-up peak memory (%s)\t%.1f MiB\t%.1f MiB\t%+.1f MiB\t<= +15 MiB\t%s\n",
                platform.c_str(), memory, bareMemory, extra, extra <= 15 ? "yes" : "no");

    std::error_code ignored;
    std::filesystem::remove_all(configDir, ignored);
    return 0;
}
