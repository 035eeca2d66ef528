// Both digests from one read of the file: the same bytes as HashFile gives, at every block
// edge of either, for files that change while they are read, and nothing for what cannot be
// read. Expected values: published test vectors (RFC 1321, FIPS 180) and md5sum/sha1sum (or
// Python's hashlib) output for the same bytes, recorded once.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestFiles.h"
#include "crypto/Crypto.h"
#include "crypto/FileDigests.h"

using MFC::Cryptography::CCrypto;
using MFC::Cryptography::CDigestObserver;
using MFC::Cryptography::DigestFileOnce;
using MFC::Cryptography::FileDigests;
using MFC::Cryptography::kDigestBlockSize;
using MFC::Cryptography::kDigestRingBlocks;

namespace {

// The tables below are written for these sizes.
static_assert(kDigestBlockSize == 262144, "block edges of the tables");
static_assert(kDigestRingBlocks == 8, "ring edges of the tables");

struct Expected {
    const char* what;
    std::string content;
    const wchar_t* md5;
    const wchar_t* sha1;
};

std::wstring Text(bool ok, const CByteArray& digest)
{
    return ok ? Hex(digest.GetData(), static_cast<size_t>(digest.GetSize())) : L"(failed)";
}

std::wstring HashFileText(CCrypto& crypto, const std::wstring& path, ALG_ID algorithm)
{
    CByteArray digest;
    return Text(crypto.HashFile(path.c_str(), digest, algorithm), digest);
}

void ExpectDigests(const std::vector<Expected>& cases)
{
    TempDir dir;
    CCrypto crypto;
    int n = 0;
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = dir.Write(L"f" + std::to_wstring(++n), c.content);
        const FileDigests digests = DigestFileOnce(path.c_str());
        EXPECT_EQ(Text(digests.md5Ok, digests.md5), c.md5);
        EXPECT_EQ(Text(digests.sha1Ok, digests.sha1), c.sha1);
        // And the same as each digest read on its own.
        EXPECT_EQ(HashFileText(crypto, path, CALG_MD5), c.md5);
        EXPECT_EQ(HashFileText(crypto, path, CALG_SHA1), c.sha1);
    }
}

// An observer that records what it is told and runs an action after a given block.
class Recorder : public CDigestObserver {
public:
    void OnBytesRead(ULONGLONG bytesRead, ULONGLONG size, bool sizeKnown) override
    {
        calls.push_back({bytesRead, size, sizeKnown});
        if (calls.size() == afterBlock && action)
            action();
    }
    bool IsCancelled() override { return calls.size() >= cancelAfter; }

    struct Call {
        ULONGLONG bytesRead, size;
        bool sizeKnown;
    };
    std::vector<Call> calls;
    size_t afterBlock = 0;
    std::function<void()> action;
    size_t cancelAfter = static_cast<size_t>(-1);
};

} // namespace

TEST(DigestFileOnce, PublishedVectors)
{
    ExpectDigests({
        {"empty", "", L"D41D8CD98F00B204E9800998ECF8427E", L"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"a", "a", L"0CC175B9C0F1B6A831C399E269772661", L"86F7E437FAA5A7FCE15D1DDCB9EAEAEA377667B8"},
        {"abc", "abc", L"900150983CD24FB0D6963F7D28E17F72", L"A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"message digest", "message digest", L"F96B697D7CB7938D525A2F31AAF161D0",
         L"C12252CEDA8BE8994D5FA0290A47231C1D16AAE3"},
        {"alphanumerics", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         L"D174AB98D277D9F5A5611C2C9F419D9F", L"761C457BF73B14D27E9E9265C46F4B4DDA11F940"},
        {"two SHA-1 blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         L"8215EF0796A20BCAAAE116D3876C664A", L"84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"million a", std::string(1000000, 'a'), L"7707D6AE4E027C70EEA2A935C2296F21",
         L"34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    });
}

TEST(DigestFileOnce, SizesAroundTheBlocksOfBothReads)
{
    // The 64 KiB blocks of HashFile, the blocks of the one read, and the ring's wrap.
    ExpectDigests({
        {"65535", PatternBytes(65535), L"0842E5B8048D717092B8B86212E5BFE5", L"4DC623A5845B2D71F0AC239CC8AC4D6CDBC4BCF2"},
        {"65536", PatternBytes(65536), L"107FB79B1F489D6DC1AA22523E4C659A", L"7B368DCAA8082613CBCE5BD3772274FE16567846"},
        {"65537", PatternBytes(65537), L"AEE9CB2207B1E3A628184D48FB50882B", L"C7BBFEECBC8AB8490097BD322FE601A74966770A"},
        {"131072", PatternBytes(131072), L"CA64D8B3D090073E97DA47A05A192043", L"A86FCB230D73661C7770B4067CD1E8B84F9172D5"},
        {"262143", PatternBytes(262143), L"558CE1504CA1C42D229D7C2736590D67", L"7E900FA4DF8D7F89C7F697E39C266EBA54DEB25A"},
        {"262144", PatternBytes(262144), L"81067EB9447EF9020BA7D554AD83258E", L"6928EA74FEFD97E92615CA6C26AD69BC992120C3"},
        {"262145", PatternBytes(262145), L"5C110EFFB5B5E141F7B30BC4C6E93413", L"DEFD7A545DC655C480ECDE1F9E2DAF9B0E569168"},
        {"2097152, the whole ring", PatternBytes(2097152), L"B545142ED7A12504E72FA672FA5A0CDF",
         L"B3CCDE54287529BB8FAF6A3DFA0F713A5D55B2D9"},
        {"2097153", PatternBytes(2097153), L"F8C614EDE4F42A0486A48361740AC00A", L"DFD73824783ECE9AC978CDE6538F09A0E8951A16"},
        {"5 MiB + 3, the ring twice round", PatternBytes(5 * 1048576 + 3), L"F2201659B05A4ED3CDED7B19D3D1CA94",
         L"BC34A5F06651F637A6315AD7C5D7B0EFE8F5B1F5"},
    });
}

TEST(DigestFileOnce, WhatCannotBeReadGivesNeitherDigest)
{
    TempDir dir;
    const std::wstring locked = dir.Write(L"locked.bin", "abc");
    HANDLE holder = ::CreateFileW(locked.c_str(), GENERIC_READ, 0 /* no sharing */, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    for (const std::wstring& bad : {dir / L"missing.bin", dir / L"no folder\\file.bin", dir.Path(), locked,
                                    std::wstring()}) {
        SCOPED_TRACE(std::string(bad.begin(), bad.end()));
        Recorder recorder;
        const FileDigests digests = DigestFileOnce(bad.c_str(), &recorder);
        EXPECT_FALSE(digests.md5Ok);
        EXPECT_FALSE(digests.sha1Ok);
        EXPECT_TRUE(digests.md5.IsEmpty());
        EXPECT_TRUE(digests.sha1.IsEmpty());
        EXPECT_TRUE(recorder.calls.empty());
    }
    ::CloseHandle(holder);
}

TEST(DigestFileOnce, ReadsAFileThatAnotherProgramHasOpenForWriting)
{
    TempDir dir;
    const std::wstring path = dir.Write(L"busy.log", "abc");
    HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const FileDigests digests = DigestFileOnce(path.c_str());
    EXPECT_EQ(Text(digests.md5Ok, digests.md5), L"900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Text(digests.sha1Ok, digests.sha1), L"A9993E364706816ABA3E25717850C26C9CD0D89D");
    ::CloseHandle(writer);
}

TEST(DigestFileOnce, ProgressCountsEveryByteAndNeverPassesTheSize)
{
    TempDir dir;
    const size_t size = 3 * kDigestBlockSize + 17;
    const std::wstring path = dir.Write(L"f.bin", PatternBytes(size));
    Recorder recorder;
    const FileDigests digests = DigestFileOnce(path.c_str(), &recorder);
    EXPECT_TRUE(digests.md5Ok && digests.sha1Ok);
    ASSERT_EQ(recorder.calls.size(), 4u);
    ULONGLONG previous = 0;
    for (const Recorder::Call& call : recorder.calls) {
        EXPECT_GT(call.bytesRead, previous);
        EXPECT_EQ(call.size, size);
        EXPECT_TRUE(call.sizeKnown);
        previous = call.bytesRead;
    }
    EXPECT_EQ(previous, size);
}

TEST(DigestFileOnce, AFileThatChangesWhileReadGivesTheDigestsOfTheBytesRead)
{
    // After the first block the file grows, or shrinks; the result is that of exactly the
    // bytes read: the grown file whole, or the shrunk file's remaining bytes.
    const size_t B = kDigestBlockSize;
    struct Case {
        const char* what;
        size_t before, after;
        const wchar_t* md5;
        const wchar_t* sha1;
    } cases[] = {
        {"grows", 2 * B + 7, 4 * B + 5, L"EBA210863E56A71978B59547257A9E2D", L"1934622A3E3049B71A0D9E130E1C3D3E53B241AC"},
        {"shrinks", 3 * B + 11, B + 100, L"2E9269F882217E4007EBEDA326B3BB66", L"7A56F99E584FCBEDC99296089B42E16EAB1B5E0B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string whole = PatternBytes(c.before > c.after ? c.before : c.after);
        const std::wstring path = dir.Write(L"changing.bin", whole.substr(0, c.before));
        Recorder recorder;
        recorder.afterBlock = 1;
        recorder.action = [&] {
            HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            LARGE_INTEGER at;
            at.QuadPart = static_cast<LONGLONG>(c.after < c.before ? c.after : c.before);
            ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
            if (c.after < c.before) {
                EXPECT_TRUE(::SetEndOfFile(file));
            } else {
                DWORD written = 0;
                EXPECT_TRUE(::WriteFile(file, whole.data() + c.before, static_cast<DWORD>(c.after - c.before),
                                        &written, nullptr));
            }
            ::CloseHandle(file);
        };
        const FileDigests digests = DigestFileOnce(path.c_str(), &recorder);
        EXPECT_EQ(Text(digests.md5Ok, digests.md5), c.md5);
        EXPECT_EQ(Text(digests.sha1Ok, digests.sha1), c.sha1);
        ASSERT_FALSE(recorder.calls.empty());
        EXPECT_EQ(recorder.calls.back().bytesRead, c.after);
        for (const Recorder::Call& call : recorder.calls)
            EXPECT_GE(call.size, call.bytesRead) << "at " << call.bytesRead;
    }
}

TEST(DigestFileOnce, ACancelledRunGivesNeitherDigestAndStopsReading)
{
    TempDir dir;
    const std::wstring path = dir.Write(L"f.bin", PatternBytes(5 * kDigestBlockSize));
    Recorder recorder;
    recorder.cancelAfter = 2;
    const FileDigests digests = DigestFileOnce(path.c_str(), &recorder);
    EXPECT_FALSE(digests.md5Ok);
    EXPECT_FALSE(digests.sha1Ok);
    EXPECT_TRUE(digests.md5.IsEmpty());
    EXPECT_TRUE(digests.sha1.IsEmpty());
    EXPECT_EQ(recorder.calls.size(), 2u);
    // The file is closed again.
    EXPECT_TRUE(WaitUntilUnused(path, 0));
}
