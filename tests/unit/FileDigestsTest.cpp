// Every digest from one read of the file: the same bytes as HashFile gives, at every block
// edge of either, for files that change while they are read, with the digests spread over
// the threads in every way, and nothing for what cannot be read. Expected values: published
// test vectors (RFC 1321, FIPS 180, NIST's SHA-256 examples) and md5sum/sha1sum/sha256sum
// (or Python's hashlib) output for the same bytes, recorded once.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestFiles.h"
#include "crypto/Crypto.h"
#include "crypto/FileDigests.h"

using MFC::Cryptography::CCrypto;
using MFC::Cryptography::CDigestObserver;
using MFC::Cryptography::DigestFileOnce;
using MFC::Cryptography::DigestLanes;
using MFC::Cryptography::FileDigests;
using MFC::Cryptography::kDigestCount;
using MFC::Cryptography::kMD5;
using MFC::Cryptography::kSHA1;
using MFC::Cryptography::kSHA256;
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
    const wchar_t* sha256;
};

// Every way of spreading the three digests over the reading thread (0) and threads of their
// own: all on the reader, each alone, pairs, and one on a thread with the other two elsewhere.
const DigestLanes kLaneLayouts[] = {
    {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 2, 3}, {0, 1, 2}, {1, 1, 1}, {1, 1, 2}, {2, 1, 1},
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
        EXPECT_EQ(Text(digests.ok[kMD5], digests.value[kMD5]), c.md5);
        EXPECT_EQ(Text(digests.ok[kSHA1], digests.value[kSHA1]), c.sha1);
        EXPECT_EQ(Text(digests.ok[kSHA256], digests.value[kSHA256]), c.sha256);
        // And the same as each digest read on its own.
        EXPECT_EQ(HashFileText(crypto, path, CALG_MD5), c.md5);
        EXPECT_EQ(HashFileText(crypto, path, CALG_SHA1), c.sha1);
        EXPECT_EQ(HashFileText(crypto, path, CALG_SHA_256), c.sha256);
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
        {"empty", "", L"D41D8CD98F00B204E9800998ECF8427E", L"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
         L"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"a", "a", L"0CC175B9C0F1B6A831C399E269772661", L"86F7E437FAA5A7FCE15D1DDCB9EAEAEA377667B8",
         L"CA978112CA1BBDCAFAC231B39A23DC4DA786EFF8147C4E72B9807785AFEE48BB"},
        {"abc", "abc", L"900150983CD24FB0D6963F7D28E17F72", L"A9993E364706816ABA3E25717850C26C9CD0D89D",
         L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"message digest", "message digest", L"F96B697D7CB7938D525A2F31AAF161D0",
         L"C12252CEDA8BE8994D5FA0290A47231C1D16AAE3",
          L"F7846F55CF23E14EEBEAB5B4E1550CAD5B509E3348FBC4EFA3A1413D393CB650"},
        {"alphanumerics", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         L"D174AB98D277D9F5A5611C2C9F419D9F", L"761C457BF73B14D27E9E9265C46F4B4DDA11F940",
          L"DB4BFCBD4DA0CD85A60C3C37D3FBD8805C77F15FC6B1FDFE614EE0A7C8FDB4C0"},
        {"two SHA-1 blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         L"8215EF0796A20BCAAAE116D3876C664A", L"84983E441C3BD26EBAAE4AA1F95129E5E54670F1",
          L"248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {"million a", std::string(1000000, 'a'), L"7707D6AE4E027C70EEA2A935C2296F21",
         L"34AA973CD4C4DAA4F61EEB2BDBAD27316534016F",
          L"CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    });
}

TEST(DigestFileOnce, SizesAroundTheBlocksOfBothReads)
{
    // The 64 KiB blocks of HashFile, the blocks of the one read, and the ring's wrap.
    ExpectDigests({
        {"65535", PatternBytes(65535), L"0842E5B8048D717092B8B86212E5BFE5", L"4DC623A5845B2D71F0AC239CC8AC4D6CDBC4BCF2",
         L"E8F3D8D5CA3BBBC3435337AABD9D299B9ED4EBF56D13AE167503259EA24C1C1E"},
        {"65536", PatternBytes(65536), L"107FB79B1F489D6DC1AA22523E4C659A", L"7B368DCAA8082613CBCE5BD3772274FE16567846",
         L"93D1A595BB5828C088E99C53DF8DCA5511567B7724BC2325CF3E54D725FA069B"},
        {"65537", PatternBytes(65537), L"AEE9CB2207B1E3A628184D48FB50882B", L"C7BBFEECBC8AB8490097BD322FE601A74966770A",
         L"1F97534600BC110BC61E3D51829DEADEF8A1EC24E00BB2BECC3F9F75B9527E79"},
        {"131072", PatternBytes(131072), L"CA64D8B3D090073E97DA47A05A192043", L"A86FCB230D73661C7770B4067CD1E8B84F9172D5",
         L"15CFA58B3956AA3C0B306A3E8B4C7CE4FD15D7EE2567628BBA5DDA60F5264CBB"},
        {"262143", PatternBytes(262143), L"558CE1504CA1C42D229D7C2736590D67", L"7E900FA4DF8D7F89C7F697E39C266EBA54DEB25A",
         L"305CEDDCD39E5CCB43B05B03BB2BCFD0CB37D8FD8DC1F316FDD4FB2CAC1FA86B"},
        {"262144", PatternBytes(262144), L"81067EB9447EF9020BA7D554AD83258E", L"6928EA74FEFD97E92615CA6C26AD69BC992120C3",
         L"7B7155584ECDC4C6CE0AF8D810351C508791A6D7B6DB6B8A96CC551CD5620402"},
        {"262145", PatternBytes(262145), L"5C110EFFB5B5E141F7B30BC4C6E93413", L"DEFD7A545DC655C480ECDE1F9E2DAF9B0E569168",
         L"4CDBFBEED4067345FBA90630E9B9B0CD5481A43B24FE1965822164F89B147FA3"},
        {"2097152, the whole ring", PatternBytes(2097152), L"B545142ED7A12504E72FA672FA5A0CDF",
         L"B3CCDE54287529BB8FAF6A3DFA0F713A5D55B2D9",
          L"7BCCAD89E708A734FD12ACCB04ED24D8998C423F484EA7F209E9ED4C1617CA95"},
        {"2097153", PatternBytes(2097153), L"F8C614EDE4F42A0486A48361740AC00A", L"DFD73824783ECE9AC978CDE6538F09A0E8951A16",
         L"3942198F75748DCBDCDA2DCDFA3E6C692D94AFDB590261D8F3C12EF34068C340"},
        {"5 MiB + 3, the ring twice round", PatternBytes(5 * 1048576 + 3), L"F2201659B05A4ED3CDED7B19D3D1CA94",
         L"BC34A5F06651F637A6315AD7C5D7B0EFE8F5B1F5",
          L"C265D32D8012D33B0EEC8040AB3567F3F720F6F4FB35C05CBEB6D6B8B55BB31E"},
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
        for (size_t d = 0; d < kDigestCount; ++d) {
            EXPECT_FALSE(digests.ok[d]) << d;
            EXPECT_TRUE(digests.value[d].IsEmpty()) << d;
        }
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
    EXPECT_EQ(Text(digests.ok[kMD5], digests.value[kMD5]), L"900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Text(digests.ok[kSHA1], digests.value[kSHA1]), L"A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(Text(digests.ok[kSHA256], digests.value[kSHA256]),
              L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    ::CloseHandle(writer);
}

TEST(DigestFileOnce, ProgressCountsEveryByteAndNeverPassesTheSize)
{
    TempDir dir;
    const size_t size = 3 * kDigestBlockSize + 17;
    const std::wstring path = dir.Write(L"f.bin", PatternBytes(size));
    Recorder recorder;
    const FileDigests digests = DigestFileOnce(path.c_str(), &recorder);
    EXPECT_TRUE(digests.ok[kMD5] && digests.ok[kSHA1] && digests.ok[kSHA256]);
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
        const wchar_t* sha256;
    } cases[] = {
        {"grows", 2 * B + 7, 4 * B + 5, L"EBA210863E56A71978B59547257A9E2D", L"1934622A3E3049B71A0D9E130E1C3D3E53B241AC",
         L"62542FAF7438F6B12C11A8520CC31A2D80266EBE59A0B0516747589264540CEA"},
        {"shrinks", 3 * B + 11, B + 100, L"2E9269F882217E4007EBEDA326B3BB66", L"7A56F99E584FCBEDC99296089B42E16EAB1B5E0B",
         L"AC129D54F4051D169A38CE67E8C3A91978DE59CB3D78F6FCE2A9D0FD12C07105"},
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
        EXPECT_EQ(Text(digests.ok[kMD5], digests.value[kMD5]), c.md5);
        EXPECT_EQ(Text(digests.ok[kSHA1], digests.value[kSHA1]), c.sha1);
        EXPECT_EQ(Text(digests.ok[kSHA256], digests.value[kSHA256]), c.sha256);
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
    for (size_t d = 0; d < kDigestCount; ++d) {
        EXPECT_FALSE(digests.ok[d]) << d;
        EXPECT_TRUE(digests.value[d].IsEmpty()) << d;
    }
    EXPECT_EQ(recorder.calls.size(), 2u);
    // The file is closed again.
    EXPECT_TRUE(WaitUntilUnused(path, 0));
}

TEST(DigestFileOnce, EverySpreadOverTheThreadsGivesTheSameDigestsAndCancels)
{
    TempDir dir;
    // The ring twice round and a part block, and the empty file.
    const std::wstring path = dir.Write(L"f.bin", PatternBytes(5 * 1048576 + 3));
    const std::wstring empty = dir.Write(L"empty.bin", "");
    for (const DigestLanes& lanes : kLaneLayouts) {
        SCOPED_TRACE(testing::Message() << "lanes " << lanes[0] << lanes[1] << lanes[2]);
        const FileDigests digests = DigestFileOnce(path.c_str(), nullptr, FileSystemView::Process, lanes);
        EXPECT_EQ(Text(digests.ok[kMD5], digests.value[kMD5]), L"F2201659B05A4ED3CDED7B19D3D1CA94");
        EXPECT_EQ(Text(digests.ok[kSHA1], digests.value[kSHA1]), L"BC34A5F06651F637A6315AD7C5D7B0EFE8F5B1F5");
        EXPECT_EQ(Text(digests.ok[kSHA256], digests.value[kSHA256]),
                  L"C265D32D8012D33B0EEC8040AB3567F3F720F6F4FB35C05CBEB6D6B8B55BB31E");
        const FileDigests none = DigestFileOnce(empty.c_str(), nullptr, FileSystemView::Process, lanes);
        EXPECT_EQ(Text(none.ok[kSHA256], none.value[kSHA256]),
                  L"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
        EXPECT_EQ(Text(none.ok[kMD5], none.value[kMD5]), L"D41D8CD98F00B204E9800998ECF8427E");
        // A cancel ends every thread and gives no digest.
        Recorder recorder;
        recorder.cancelAfter = 3;
        const FileDigests cancelled = DigestFileOnce(path.c_str(), &recorder, FileSystemView::Process, lanes);
        for (size_t d = 0; d < kDigestCount; ++d)
            EXPECT_FALSE(cancelled.ok[d]) << d;
        EXPECT_EQ(recorder.calls.size(), 3u);
    }
    EXPECT_TRUE(WaitUntilUnused(path, 0));
}
