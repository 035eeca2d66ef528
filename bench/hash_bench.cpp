// Digest throughput and memory of CCrypto::HashFile, beside a bare loop over the same
// provider, and the one-read path of start-up beside a separate pass of HashFile for each
// digest. Driven by bench/hash-bench, which adds md5sum ... sha512sum and the ratios.
//
//   hash_bench speed FILE        MB/s of HashFile and of the bare loop, for each digest
//   hash_bench memory FILE       peak working set and peak private bytes after the separate
//                                passes
//   hash_bench startup FILE      seconds to all digests, wall clock and CPU: one read with the
//                                digests spread over the threads in several ways, a separate
//                                pass for each, and each digest's bare loop alone (best of three)
//   hash_bench memory-once FILE  peak memory after all digests from one read
//   hash_bench run MORVANE FILE  starts Morvane.exe on the file: seconds from its start to the
//                                results dialog, and how long its progress window took to
//                                answer a message, at most and at the median, while it was open
//   hash_bench io once|separate FILE
//                                all digests, one way, between two lines read from the input:
//                                the script reads the process's /proc/PID/io meanwhile
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "crypto/Crypto.h"
#include "crypto/FileDigests.h"

using MFC::Cryptography::CCrypto;

namespace {

// The least code that digests a file with the provider: read 64 KiB, hash it, repeat.
// Small blocks also stay clear of Wine's SHA-1 fault on single calls of 512 MiB or more.
bool BareLoop(HCRYPTPROV provider, const wchar_t* path, ALG_ID algorithm)
{
    HCRYPTHASH hash = 0;
    if (!::CryptCreateHash(provider, algorithm, 0, 0, &hash))
        return false;
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    std::vector<BYTE> block(65536);
    DWORD got = 0;
    while (ok && ::ReadFile(file, block.data(), 65536, &got, nullptr) && got > 0)
        ok = ::CryptHashData(hash, block.data(), got, 0) != FALSE;
    BYTE value[64];
    DWORD length = sizeof(value);
    ok = ok && ::CryptGetHashParam(hash, HP_HASHVAL, value, &length, 0);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    ::CryptDestroyHash(hash);
    return ok;
}

double ProcessCpuSeconds()
{
    FILETIME created, ended, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user))
        return 0;
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

bool SeparatePasses(CCrypto& crypto, const wchar_t* path)
{
    CByteArray digest;
    for (const MFC::Cryptography::DigestAlgorithm& a : MFC::Cryptography::kDigestAlgorithms)
        if (!crypto.HashFile(path, digest, a.algorithm))
            return false;
    return true;
}

bool OnePass(const wchar_t* path,
             const MFC::Cryptography::DigestLanes& lanes = MFC::Cryptography::kDefaultDigestLanes)
{
    const MFC::Cryptography::FileDigests digests = MFC::Cryptography::DigestFileOnce(path, nullptr, FileSystemView::Process, lanes);
    for (bool ok : digests.ok)
        if (!ok)
            return false;
    return true;
}

void PrintPeakMemory()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    std::printf("peak working set %.2f MiB, peak private %.2f MiB\n",
                static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0,
                static_cast<double>(counters.PeakPagefileUsage) / 1048576.0);
}

struct WindowSearch {
    DWORD pid;
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND hwnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    wchar_t text[64] = {};
    if (pid == search->pid && ::IsWindowVisible(hwnd) && ::GetWindowTextW(hwnd, text, 64) &&
        std::wcscmp(text, search->caption) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND WindowOf(DWORD pid, const wchar_t* caption)
{
    WindowSearch search{pid, caption, nullptr};
    ::EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Morvane.exe as the user starts it, timed from outside.
int RunMorvane(const wchar_t* exe, const wchar_t* path)
{
    std::wstring commandLine = std::wstring(L"\"") + exe + L"\" \"" + path + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    const double start = Seconds();
    if (!::CreateProcessW(exe, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 1;
    std::vector<double> answers;
    HWND results = nullptr;
    while (!results && ::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
        if (HWND progress = WindowOf(pi.dwProcessId, L"Computing Hashes")) {
            const double asked = Seconds();
            DWORD_PTR ignored = 0;
            if (::SendMessageTimeoutW(progress, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored))
                answers.push_back(Seconds() - asked);
        }
        results = WindowOf(pi.dwProcessId, L"Quillfen Morvane");
        ::Sleep(results ? 0 : 5);
    }
    const double shown = Seconds() - start;
    if (results)
        ::PostMessageW(results, WM_COMMAND, IDOK, 0);
    ::WaitForSingleObject(pi.hProcess, 30000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    if (!results)
        return 1;
    std::sort(answers.begin(), answers.end());
    std::printf("results %.3f\n", shown);
    if (answers.empty())
        std::printf("answers 0\n");
    else
        std::printf("answers %u max %.1f ms median %.1f ms\n", static_cast<unsigned>(answers.size()), answers.back() * 1000,
                    answers[answers.size() / 2] * 1000);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 4 && std::wcscmp(argv[1], L"run") == 0)
        return RunMorvane(argv[2], argv[3]);
    if (argc == 4 && std::wcscmp(argv[1], L"io") == 0) {
        // The script reads this process's counters in /proc while it waits at each line.
        const bool once = std::wcscmp(argv[2], L"once") == 0;
        CCrypto crypto;
        char line[16];
        std::printf("ready\n");
        std::fflush(stdout);
        if (!std::fgets(line, sizeof(line), stdin))
            return 1;
        const bool ok = once ? OnePass(argv[3]) : SeparatePasses(crypto, argv[3]);
        std::printf("%s\n", ok ? "done" : "failed");
        std::fflush(stdout);
        std::fgets(line, sizeof(line), stdin);
        return ok ? 0 : 1;
    }
    if (argc != 3)
        return 2;
    const wchar_t* path = argv[2];
    const double megabytes = static_cast<double>(FileSize(path)) / 1e6;
    CCrypto crypto;
    CByteArray digest;

    if (std::wcscmp(argv[1], L"speed") == 0) {
        const struct { const char* name; ALG_ID id; } algorithms[] = {
            {"md5", CALG_MD5}, {"sha1", CALG_SHA1}, {"sha256", CALG_SHA_256}, {"sha512", CALG_SHA_512}};
        for (const auto& algorithm : algorithms) {
            // Best of three for each, alternating, so both see the same cache and load.
            double bestFile = 1e30, bestBare = 1e30;
            for (int round = 0; round < 3; ++round) {
                double start = Seconds();
                if (!crypto.HashFile(path, digest, algorithm.id))
                    return 1;
                bestFile = std::min(bestFile, Seconds() - start);
                start = Seconds();
                if (!BareLoop(crypto.GetProvider(), path, algorithm.id))
                    return 1;
                bestBare = std::min(bestBare, Seconds() - start);
            }
            std::printf("%s HashFile %.1f MB/s\n", algorithm.name, megabytes / bestFile);
            std::printf("%s bare %.1f MB/s\n", algorithm.name, megabytes / bestBare);
        }
        return 0;
    }
    if (std::wcscmp(argv[1], L"memory") == 0) {
        if (!SeparatePasses(crypto, path))
            return 1;
        PrintPeakMemory();
        return 0;
    }
    if (std::wcscmp(argv[1], L"memory-once") == 0) {
        if (!OnePass(path))
            return 1;
        PrintPeakMemory();
        return 0;
    }
    if (std::wcscmp(argv[1], L"startup") == 0) {
        // Everything start-up does between the file's choice and the results dialog, as
        // wall-clock time and as the CPU time of all the process's threads.
        struct Way {
            const char* name;
            std::function<bool()> run;
            double wall = 1e30, cpu = 1e30;
        } ways[] = {
            // once-LLLL: the lanes of MD5, SHA-1, SHA-256 and SHA-512 (0 the reading thread).
            {"once", [&] { return OnePass(path); }},
            {"once-0011", [&] { return OnePass(path, {0, 0, 1, 1}); }},
            {"once-0110", [&] { return OnePass(path, {0, 1, 1, 0}); }},
            {"once-1001", [&] { return OnePass(path, {1, 0, 0, 1}); }},
            {"once-0010", [&] { return OnePass(path, {0, 0, 1, 0}); }},
            {"once-0001", [&] { return OnePass(path, {0, 0, 0, 1}); }},
            {"once-1110", [&] { return OnePass(path, {1, 1, 1, 0}); }},
            {"once-0012", [&] { return OnePass(path, {0, 0, 1, 2}); }},
            {"once-1234", [&] { return OnePass(path, {1, 2, 3, 4}); }},
            {"separate", [&] { return SeparatePasses(crypto, path); }},
            {"bare-md5", [&] { return BareLoop(crypto.GetProvider(), path, CALG_MD5); }},
            {"bare-sha1", [&] { return BareLoop(crypto.GetProvider(), path, CALG_SHA1); }},
            {"bare-sha256", [&] { return BareLoop(crypto.GetProvider(), path, CALG_SHA_256); }},
            {"bare-sha512", [&] { return BareLoop(crypto.GetProvider(), path, CALG_SHA_512); }},
        };
        for (int round = 0; round < 3; ++round) {
            for (Way& way : ways) {
                const double cpu = ProcessCpuSeconds(), wall = Seconds();
                if (!way.run())
                    return 1;
                way.wall = std::min(way.wall, Seconds() - wall);
                way.cpu = std::min(way.cpu, ProcessCpuSeconds() - cpu);
            }
        }
        for (const Way& way : ways)
            std::printf("%s %.3f %.3f\n", way.name, way.wall, way.cpu);
        return 0;
    }
    return 2;
}
