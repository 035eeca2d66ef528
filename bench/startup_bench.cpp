// Times programs from their start to their window's first paint, alternating them in one run:
//   startup_bench RUNS FILE MORVANE BARE_MESSAGE_BOX BARE_DIALOG [MORE_FILE | OTHER_EXE|FILE ...]
// Each program traces its own start (MORVANE_STARTUP_TRACE, framework/StartupTrace.h): the
// marks it writes and the performance counter read here just before CreateProcess share one
// clock. Morvane runs on FILE (and on each MORE_FILE, as programs of their own in the table;
// OTHER_EXE|FILE runs another build of it, such as an older one, on FILE).
// Prints the median of each program's time to its first paint, each one's ratio to the bare
// message box, and where each of Morvane's runs spends its time, phase by phase (medians).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const wchar_t kEvent[] = L"Local\\morvane-startup-trace";

struct Program {
    std::wstring label;
    std::wstring commandLine;
    std::vector<std::map<std::string, double>> runs; // mark -> ms after CreateProcess
};

double Milliseconds(LONGLONG ticks)
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return 1000.0 * static_cast<double>(ticks) / frequency;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

BOOL CALLBACK CloseWindowsOf(HWND hwnd, LPARAM processId)
{
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    if (owner == static_cast<DWORD>(processId) && ::IsWindowVisible(hwnd))
        ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}

// One start of the program: its marks, or none when it did not paint within a minute.
bool RunOnce(Program& program, const std::wstring& tracePath, HANDLE painted)
{
    ::DeleteFileW(tracePath.c_str());
    ::ResetEvent(painted);
    std::wstring commandLine = program.commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    LARGE_INTEGER start;
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        std::fwprintf(stderr, L"startup_bench: cannot start %ls (%lu)\n", program.commandLine.c_str(),
                      ::GetLastError());
        return false;
    }
    HANDLE both[2] = {painted, process.hProcess};
    const DWORD waited = ::WaitForMultipleObjects(2, both, FALSE, 60000);
    bool ok = waited == WAIT_OBJECT_0;
    if (ok) {
        std::map<std::string, double> marks;
        if (FILE* trace = _wfopen(tracePath.c_str(), L"r")) {
            char phase[64];
            long long ticks = 0;
            while (std::fscanf(trace, "%63s %lld", phase, &ticks) == 2)
                marks.emplace(phase, Milliseconds(ticks - start.QuadPart)); // the first of a name
            std::fclose(trace);
        }
        ok = marks.count("painted") != 0;
        if (ok)
            program.runs.push_back(marks);
    }
    if (!ok)
        std::fwprintf(stderr, L"startup_bench: %ls did not paint\n", program.label.c_str());
    for (int attempt = 0; attempt < 100 && ::WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT; ++attempt)
        ::EnumWindows(CloseWindowsOf, static_cast<LPARAM>(process.dwProcessId));
    if (::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return ok;
}

double MedianOf(const Program& program, const char* mark, const char* from = nullptr)
{
    std::vector<double> values;
    for (const auto& run : program.runs) {
        const auto to = run.find(mark);
        const auto at = from ? run.find(from) : run.end();
        if (to == run.end() || (from && at == run.end()))
            continue;
        values.push_back(to->second - (from ? at->second : 0));
    }
    return Median(values);
}

std::wstring Quoted(const wchar_t* text)
{
    return std::wstring(L"\"") + text + L"\"";
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 6) {
        std::fwprintf(stderr, L"usage: startup_bench RUNS FILE MORVANE BARE_MESSAGE_BOX BARE_DIALOG [MORE_FILE...]\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    std::vector<Program> programs;
    programs.push_back({L"message box", Quoted(argv[4]), {}});
    programs.push_back({L"bare dialog", Quoted(argv[5]), {}});
    programs.push_back({L"Morvane", Quoted(argv[3]) + L" " + Quoted(argv[2]), {}});
    const auto nameOf = [](std::wstring path) { return path.substr(path.find_last_of(L"\\/") + 1); };
    for (int i = 6; i < argc; ++i) {
        const std::wstring argument = argv[i];
        const size_t bar = argument.find(L'|');
        if (bar == std::wstring::npos) {
            programs.push_back({L"Morvane, " + nameOf(argument), Quoted(argv[3]) + L" " + Quoted(argv[i]), {}});
            continue;
        }
        const std::wstring exe = argument.substr(0, bar), file = argument.substr(bar + 1);
        // Labelled by the exe's folder and name: before\Morvane.exe, small.zip.
        const size_t slash = exe.find_last_of(L"\\/");
        const std::wstring folder = exe.substr(0, slash == std::wstring::npos ? 0 : slash);
        programs.push_back({nameOf(folder) + L"\\" + nameOf(exe) + L", " + nameOf(file),
                            Quoted(exe.c_str()) + L" " + Quoted(file.c_str()), {}});
    }

    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring tracePath = std::wstring(folder) + L"morvane-startup-" + std::to_wstring(::GetCurrentProcessId()) +
                                   L".txt";
    ::SetEnvironmentVariableW(L"MORVANE_STARTUP_TRACE", tracePath.c_str());
    HANDLE painted = ::CreateEventW(nullptr, TRUE, FALSE, kEvent);
    if (!painted)
        return 1;

    // One start of each first, not counted: the system's caches warm for all alike.
    for (Program& program : programs) {
        RunOnce(program, tracePath, painted);
        program.runs.clear();
    }
    // Alternating, in a new order each round.
    for (int run = 0; run < runs; ++run)
        for (size_t i = 0; i < programs.size(); ++i)
            RunOnce(programs[(i + static_cast<size_t>(run)) % programs.size()], tracePath, painted);
    ::DeleteFileW(tracePath.c_str());

    const double floor = MedianOf(programs[0], "painted");
    std::wprintf(L"start to first paint, median of %d runs each, alternating:\n", runs);
    for (const Program& program : programs)
        std::wprintf(L"  %-28ls %7.1f ms  %5.2fx the message box  (%zu runs)\n", program.label.c_str(),
                     MedianOf(program, "painted"), MedianOf(program, "painted") / floor, program.runs.size());
    for (size_t p = 2; p < programs.size(); ++p) {
        const Program& morvane = programs[p];
        if (MedianOf(morvane, "digests") == 0)
            continue; // not Morvane: no marks of its work
        std::wprintf(L"where %ls's time goes (medians, ms):\n", morvane.label.c_str());
        std::wprintf(L"  %-58ls %7.1f   (the message box's: %.1f)\n",
                     L"process start and the DLLs it imports, to its entry", MedianOf(morvane, "main"),
                     MedianOf(programs[0], "main"));
        const struct {
            const char* from;
            const char* to;
            const wchar_t* what;
        } phases[] = {
            {"main", "provider", L"entry to the first digest's provider (start, threads, provider)"},
            {"provider", "digests", L"the digests, from the provider to the read's end"},
            {"digests", "checksums", L"the wait for the checksum lookup"},
            {"checksums", "signature", L"the wait for the signature's check"},
            {"signature", "dialog", L"creating the dialog"},
            {"dialog", "painted", L"painting the dialog"},
        };
        for (const auto& phase : phases)
            std::wprintf(L"  %-58ls %7.1f\n", phase.what, MedianOf(morvane, phase.to, phase.from));
        std::wprintf(L"  %-58ls %7.1f\n", L"the signature's check, from the read's end (its own thread)",
                     MedianOf(morvane, "checked", "digests"));
    }
    ::CloseHandle(painted);
    return 0;
}
