// What the dialog's thread does when the reading of the checksum files ends late: with a
// listing of 16 MiB under each of 16 checksum files' names (as many as are read) beside the
// file, and in a folder that holds the file alone. The reading runs on its own thread, as in
// the program, while this thread stands in for the dialog's: it handles its messages, answers a
// timer every 10 ms, and once the reading tells it is done makes the checksum line as the
// dialog does. Prints, as medians of the runs: this thread's CPU time (GetThreadTimes) from the
// start to the line, answering the timer included, and for the line alone; the longest it went
// without handling a message; the time from the reading's end to the line; and the process's
// working set while the dialog would be open (what the reading left it to hold) and at its
// peak.
//   lookup_bench [RUNS]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "tasks/ChecksumLookup.h"

namespace {

const ComputedDigests kDigests = {L"900150983CD24FB0D6963F7D28E17F72", L"A9993E364706816ABA3E25717850C26C9CD0D89D",
                                  L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"};
constexpr UINT kDone = WM_APP + 1;

// A digest text that differs from line to line.
std::string Digest(unsigned n)
{
    std::string hex(64, '0');
    unsigned x = n * 2654435761u + 1;
    for (char& c : hex) {
        x = x * 1103515245u + 12345u;
        c = "0123456789abcdef"[(x >> 16) & 15];
    }
    return hex;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    ::CloseHandle(file);
    return ok;
}

double Milliseconds(const FILETIME& kernel, const FILETIME& user)
{
    auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

double ThreadCpuMs()
{
    FILETIME created, ended, kernel, user;
    ::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user);
    return Milliseconds(kernel, user);
}

struct Run {
    double cpuMs = 0;
    double longestMs = 0; // without handling a message
    double lineMs = 0;    // from the reading's end to the line
    double lineCpuMs = 0; // this thread's CPU time for it
    double heldMiB = 0;   // the process's working set once the line is made
    double peakMiB = 0;
    std::wstring line;
};

Run LookUp(const std::wstring& file)
{
    Run run;
    const double cpu = ThreadCpuMs();
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    CChecksumFileTask task(file, FileSystemView::Process);
    bool done = task.Follow(window, kDone);
    ::SetTimer(window, 1, 10, nullptr);
    double last = Seconds();
    MSG msg;
    while (!done && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        const double now = Seconds();
        run.longestMs = std::max(run.longestMs, (now - last) * 1000.0 - 10.0);
        last = now;
        done = msg.message == kDone;
    }
    // The dialog's work once the reading is done: the line.
    const double start = Seconds();
    const double lineCpu = ThreadCpuMs();
    run.line = SummarizeChecksumFiles(ChecksumFileVerdictsOf(task.Files(), kDigests)).text;
    run.lineMs = (Seconds() - start) * 1000.0;
    run.lineCpuMs = ThreadCpuMs() - lineCpu;
    run.longestMs = std::max(run.longestMs, run.lineMs);
    run.cpuMs = ThreadCpuMs() - cpu;
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
    run.heldMiB = static_cast<double>(memory.WorkingSetSize) / (1 << 20);
    run.peakMiB = static_cast<double>(memory.PeakWorkingSetSize) / (1 << 20);
    ::KillTimer(window, 1);
    ::DestroyWindow(window);
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void Report(const char* what, const std::vector<Run>& runs)
{
    auto median = [&](double Run::*field) {
        std::vector<double> values;
        for (const Run& r : runs)
            values.push_back(r.*field);
        return Median(values);
    };
    std::printf("%-30s thread CPU %7.1f ms (the line %7.1f ms)  longest without a message %7.1f ms  line after "
                "%7.1f ms  working set %6.1f MiB (peak %6.1f MiB)\n",
                what, median(&Run::cpuMs), median(&Run::lineCpuMs), median(&Run::longestMs), median(&Run::lineMs),
                median(&Run::heldMiB), median(&Run::peakMiB));
    std::wprintf(L"%-30hs \"%.100ls...\"\n", "", runs.back().line.c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"lookup-bench-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring full = root + L"\\full", empty = root + L"\\empty";
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW(full.c_str(), nullptr);
    ::CreateDirectoryW(empty.c_str(), nullptr);
    // A listing as large as is read: other files' lines, then this file's.
    std::string listing;
    for (unsigned n = 0; listing.size() < kLargestChecksumFile - 200; ++n)
        listing += Digest(n) + "  release-" + std::to_string(n) + ".zip\n";
    listing += "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  tool.zip\n";
    std::vector<std::wstring> made;
    for (const std::wstring& folder : {full, empty}) {
        made.push_back(folder + L"\\tool.zip");
        WriteBytes(made.back(), "abc");
    }
    // As many checksum files as are read, of the names found first and last.
    const wchar_t* const names[] = {L"tool.zip.md5",     L"tool.zip.sha1",      L"tool.zip.sha256",
                                    L"tool.zip.sha512",  L"tool.zip.sha256sum", L"tool.zip.sha256.txt",
                                    L"tool_checksums.txt", L"tool-SHA256SUMS",  L"checksums.txt",
                                    L"CHECKSUMS",        L"MD5SUMS",            L"SHA1SUMS",
                                    L"SHA256SUMS",       L"SHA512SUMS",         L"SHASUMS256.txt",
                                    L"sha256sum.txt"};
    static_assert(sizeof(names) / sizeof(names[0]) == kMostChecksumFilesRead, "as many as are read");
    for (const wchar_t* name : names) {
        made.push_back(full + L"\\" + name);
        if (!WriteBytes(made.back(), listing)) {
            std::fprintf(stderr, "lookup_bench: cannot write the listings\n");
            return 1;
        }
    }
    std::printf("%zu listings of %.1f MiB beside the file, %d runs each (medians)\n", made.size() - 2,
                static_cast<double>(listing.size()) / (1 << 20), runs);
    std::string().swap(listing); // held by nobody from here on
    std::vector<Run> withListings, alone;
    for (int r = 0; r < runs; ++r) {
        alone.push_back(LookUp(empty + L"\\tool.zip"));
        withListings.push_back(LookUp(full + L"\\tool.zip"));
    }
    Report("in a folder of the file alone", alone);
    Report("beside the listings", withListings);
    for (const std::wstring& path : made)
        ::DeleteFileW(path.c_str());
    ::RemoveDirectoryW(full.c_str());
    ::RemoveDirectoryW(empty.c_str());
    ::RemoveDirectoryW(root.c_str());
    return 0;
}
