// Digest throughput and memory of CCrypto::HashFile, beside a bare loop over the same
// provider. Driven by bench/hash-bench, which adds md5sum and sha1sum and the ratios.
//
//   hash_bench speed FILE   MB/s of HashFile and of the bare loop, for MD5 and SHA-1
//   hash_bench memory FILE  peak working set and peak private bytes after both digests
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "crypto/Crypto.h"

using MFC::Cryptography::CCrypto;

namespace {

double Seconds()
{
    static LARGE_INTEGER frequency = [] { LARGE_INTEGER f; ::QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

unsigned long long FileSize(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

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

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    const wchar_t* path = argv[2];
    const double megabytes = static_cast<double>(FileSize(path)) / 1e6;
    CCrypto crypto;
    CByteArray digest;

    if (std::wcscmp(argv[1], L"speed") == 0) {
        const struct { const char* name; ALG_ID id; } algorithms[] = {{"md5", CALG_MD5}, {"sha1", CALG_SHA1}};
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
        if (!crypto.HashFile(path, digest, CALG_MD5) || !crypto.HashFile(path, digest, CALG_SHA1))
            return 1;
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof(counters);
        ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
        std::printf("peak working set %.2f MiB, peak private %.2f MiB\n",
                    static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0,
                    static_cast<double>(counters.PeakPagefileUsage) / 1048576.0);
        return 0;
    }
    return 2;
}
