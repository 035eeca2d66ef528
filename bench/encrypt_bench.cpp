// File encryption throughput and memory of CCrypto::EncryptFile and DecryptFile, beside a
// bare loop over the same provider and key. Driven by bench/encrypt-bench, which adds the
// ratios.
//
//   encrypt_bench speed FILE    MB/s of EncryptFile, DecryptFile and the two bare loops;
//                               writes FILE.enc, FILE.dec, FILE.bare.enc and FILE.bare.dec
//   encrypt_bench memory FILE   peak working set after EncryptFile and DecryptFile of FILE
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "crypto/Crypto.h"

using MFC::Cryptography::CCrypto;

namespace {

const wchar_t kPassword[] = L"benchmark password";

// The object's own key, for the bare loop.
class CBenchCrypto : public CCrypto {
public:
    HCRYPTKEY Key() const { return m_hKey; }
};

// The least code that runs a file through the cipher: read 64 KiB, encrypt or decrypt it,
// write it, repeat; a short read is the end. (It mishandles a ciphertext whose length is a
// multiple of 64 KiB, which the benchmark's files avoid.)
bool BareLoop(HCRYPTKEY key, const wchar_t* from, const wchar_t* to, bool encrypt)
{
    HANDLE input = ::CreateFileW(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    HANDLE output = ::CreateFileW(to, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE;
    std::vector<BYTE> block(2 * 65536);
    BOOL final = FALSE;
    while (ok && !final) {
        DWORD got = 0, written = 0;
        ok = ::ReadFile(input, block.data(), 65536, &got, nullptr) != FALSE;
        final = got < 65536;
        DWORD length = got;
        ok = ok && (encrypt ? ::CryptEncrypt(key, 0, final, 0, block.data(), &length, 2 * 65536)
                            : ::CryptDecrypt(key, 0, final, 0, block.data(), &length));
        ok = ok && ::WriteFile(output, block.data(), length, &written, nullptr) && written == length;
    }
    if (input != INVALID_HANDLE_VALUE)
        ::CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE)
        ::CloseHandle(output);
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    const std::wstring path = argv[2];
    const std::wstring encrypted = path + L".enc", decrypted = path + L".dec";
    const std::wstring bareEncrypted = path + L".bare.enc", bareDecrypted = path + L".bare.dec";
    CBenchCrypto crypto;
    if (!crypto.DeriveKey(kPassword))
        return 1;

    if (std::wcscmp(argv[1], L"speed") == 0) {
        const double megabytes = static_cast<double>(FileSize(path.c_str())) / 1e6;
        // Best of three for each, alternating, so all see the same cache and load.
        double encryptFile = 1e30, bareEncrypt = 1e30, decryptFile = 1e30, bareDecrypt = 1e30;
        for (int round = 0; round < 3; ++round) {
            double start = Seconds();
            if (!crypto.EncryptFile(path.c_str(), encrypted.c_str()))
                return 1;
            encryptFile = std::min(encryptFile, Seconds() - start);
            start = Seconds();
            if (!BareLoop(crypto.Key(), path.c_str(), bareEncrypted.c_str(), true))
                return 1;
            bareEncrypt = std::min(bareEncrypt, Seconds() - start);
            start = Seconds();
            if (!crypto.DecryptFile(encrypted.c_str(), decrypted.c_str()))
                return 1;
            decryptFile = std::min(decryptFile, Seconds() - start);
            start = Seconds();
            if (!BareLoop(crypto.Key(), bareEncrypted.c_str(), bareDecrypted.c_str(), false))
                return 1;
            bareDecrypt = std::min(bareDecrypt, Seconds() - start);
        }
        std::printf("encrypt EncryptFile %.1f MB/s\n", megabytes / encryptFile);
        std::printf("encrypt bare %.1f MB/s\n", megabytes / bareEncrypt);
        std::printf("decrypt DecryptFile %.1f MB/s\n", megabytes / decryptFile);
        std::printf("decrypt bare %.1f MB/s\n", megabytes / bareDecrypt);
        return 0;
    }
    if (std::wcscmp(argv[1], L"memory") == 0) {
        if (!crypto.EncryptFile(path.c_str(), encrypted.c_str()) ||
            !crypto.DecryptFile(encrypted.c_str(), decrypted.c_str()))
            return 1;
        // Wine 8 reports PeakPagefileUsage as the current figure; the working set's peak is
        // a true peak.
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof(counters);
        ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
        std::printf("peak working set %.2f MiB\n", static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0);
        return 0;
    }
    return 2;
}
