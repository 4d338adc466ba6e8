// Start-up under Windows (Wine here): from process creation to the main
// window's first frame, against a window with the same widgets doing nothing
// else, the same window that first creates and lets go of PowerPoint's
// automation object (the fair anchor: the program's start-up check must do
// that before its window is shown, and under COM it starts PowerPoint's
// server process), a bare Qt window of the same size and the same window with
// a line of text, all cross-built the same way and started in turn as real
// processes, so that each run of the program is paired with a run of each
// anchor next to it in time. Goal: the median of the paired ratios to the
// fair anchor at most 1.10. Each child writes the moment of its first frame
// (firstframe.h) to a pipe; the clock is QueryPerformanceCounter's, which
// clock_gettime(CLOCK_MONOTONIC) reads in every process alike. Peak memory is
// the child's peak working set.
//
//   bench_startup_win --out FILE [--runs N] [--platform windows|offscreen]
//                     SAMEWIDGETS.exe BARE.exe TEXT.exe TAMBERLYN.exe SAMEWIDGETS_CHECK.exe
// The table goes to FILE as well as to standard output, which Wine does not
// pass on to a Unix pipe.

#include <windows.h>

#include <psapi.h>

#include "benchclock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <vector>

namespace {

struct Program
{
    const char *label;
    std::string path;
    std::vector<double> milliseconds;
    std::vector<double> peakMiB;
};

// One start, its figures added to the program's; false with `error` on failure.
bool RunOnce(Program &program, std::string &error)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        error = "no pipe";
        return false;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    std::string commandLine = "\"" + program.path + "\"";

    const long long started = BenchClock::monotonicNanoseconds();
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        error = "cannot start " + program.path;
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return false;
    }
    CloseHandle(writeEnd);

    std::string output;
    char buffer[256];
    DWORD got = 0;
    long long frame = -1;
    while (frame < 0 && ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        output.append(buffer, got);
        const size_t at = output.find("first-frame-ns ");
        if (at != std::string::npos && output.find('\n', at) != std::string::npos)
            frame = std::atoll(output.c_str() + at + 15);
    }
    // Asked while the child is still ending: Wine forgets an ended process's
    // counters.
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
    CloseHandle(readEnd);
    const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (frame < 0 || !ended || exitCode != 0) {
        error = std::string(program.label) + " did not report a first frame (exit code " + std::to_string(exitCode)
                + "): " + output;
        return false;
    }
    program.milliseconds.push_back(double(frame - started) / 1e6);
    program.peakMiB.push_back(double(memory.PeakWorkingSetSize) / (1024.0 * 1024.0));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 15;
    std::string platform = "windows";
    std::string out;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--platform" && i + 1 < argc)
            platform = argv[++i];
        else if (argument == "--out" && i + 1 < argc)
            out = argv[++i];
        else
            paths.push_back(argument);
    }
    if (paths.size() != 5 || out.empty()) {
        std::fprintf(stderr,
                     "usage: %s --out FILE [--runs N] [--platform windows|offscreen] SAMEWIDGETS BARE TEXT TAMBERLYN "
                     "SAMEWIDGETS_CHECK\n",
                     argv[0]);
        return 2;
    }
    SetEnvironmentVariableA("QT_QPA_PLATFORM", platform.c_str());

    std::vector<Program> programs{{"same widgets", paths[0], {}, {}},
                                  {"bare window", paths[1], {}, {}},
                                  {"window with text", paths[2], {}, {}},
                                  {"Tamberlyn", paths[3], {}, {}},
                                  {"same widgets+check", paths[4], {}, {}}};
    std::string error;
    // One start of each first, not counted: the files are then in the cache.
    for (Program &program : programs) {
        Program warm = program;
        if (!RunOnce(warm, error))
            break;
    }
    for (int run = 0; run < runs && error.empty(); ++run)
        for (Program &program : programs)
            if (!RunOnce(program, error))
                break;

    std::string table;
    if (!error.empty()) {
        table = "bench_startup_win: " + error + "\n";
    } else {
        char line[256];
        std::snprintf(line, sizeof line, "start-up to first frame under Wine, platform %s, %d runs each\n",
                      platform.c_str(), runs);
        table += line;
        for (const Program &program : programs) {
            std::snprintf(line, sizeof line, "  %-18s median %8.1f ms   peak working set %7.1f MiB\n", program.label,
                          BenchClock::median(program.milliseconds), BenchClock::median(program.peakMiB));
            table += line;
        }
        // Each run of the program against the runs of the anchors beside it.
        const auto paired = [&programs](size_t anchor) {
            std::vector<double> ratios;
            for (size_t i = 0; i < programs[3].milliseconds.size(); ++i)
                ratios.push_back(programs[3].milliseconds[i] / programs[anchor].milliseconds[i]);
            return ratios;
        };
        const std::vector<double> fair = paired(4);
        const double ratio = BenchClock::median(fair);
        std::snprintf(line, sizeof line,
                      "  Tamberlyn / same widgets with the check for PowerPoint, %d pairs: median %.3f (min %.3f, "
                      "max %.3f), goal <= 1.10: %s\n",
                      runs, ratio, *std::min_element(fair.begin(), fair.end()),
                      *std::max_element(fair.begin(), fair.end()), ratio <= 1.10 ? "met" : "not met");
        table += line;
        std::snprintf(line, sizeof line,
                      "  Tamberlyn / same widgets: %.3f   / bare window: %.3f   / window with text: %.3f (paired "
                      "medians; none of them starts PowerPoint)\n",
                      BenchClock::median(paired(0)), BenchClock::median(paired(1)), BenchClock::median(paired(2)));
        table += line;
    }
    std::fputs(table.c_str(), stdout);
    if (FILE *file = std::fopen(out.c_str(), "w")) {
        std::fputs(table.c_str(), file);
        std::fclose(file);
    }
    return error.empty() ? 0 : 1;
}
