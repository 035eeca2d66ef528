// File digests through the system's provider, checked against published test vectors
// (RFC 1321, FIPS 180) and against md5sum/sha1sum output recorded once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestFiles.h"
#include "crypto/Crypto.h"

using MFC::Cryptography::CCrypto;

namespace {

// One check of a digest: content goes into a file of its own, HashFile reads it with algorithm,
// and the result is compared with expected as a whole string. The letter case counts, so a new
// entry needs upper-case digits like the present ones. what only names the case when it fails.
struct DigestCase {
    const char* what;
    // A std::string carries its own length, so the content may be empty, a million bytes long or
    // hold zero bytes.
    std::string content;
    ALG_ID algorithm;
    const wchar_t* expected;
};

// Gives the digest as hexadecimal text. A refused file gives "(failed)", which equals no digest,
// so callers need only one comparison to catch both a wrong digest and a failed call.
std::wstring HashText(CCrypto& crypto, const std::wstring& path, ALG_ID algorithm)
{
    // A new array for each call, so that no bytes of an earlier digest can stand in for a missing
    // result.
    CByteArray digest;
    if (!crypto.HashFile(path.c_str(), digest, algorithm))
        return L"(failed)";
    // The array's own size goes to Hex, not the size the algorithm should have, so a digest of the
    // wrong length also fails the comparison.
    return Hex(digest.GetData(), static_cast<size_t>(digest.GetSize()));
}

// Hashes the cases in their order with one CCrypto, so state left behind by one case would spoil
// the digest of the next. The checks are EXPECT, so a wrong case does not hide the ones after it.
void ExpectDigests(const std::vector<DigestCase>& cases)
{
    TempDir dir;
    CCrypto crypto; // one object for all cases, as the program uses it
    int n = 0;
    for (const DigestCase& c : cases) {
        // All cases fail at the same line; this trace tells which one it was.
        SCOPED_TRACE(c.what);
        // The counter goes up first, so the files are f1, f2 and so on, and no case can read the
        // content of another.
        const std::wstring path = dir.Write(L"f" + std::to_wstring(++n), c.content);
        EXPECT_EQ(HashText(crypto, path, c.algorithm), c.expected);
    }
}

} // namespace

// The lengths matter as well as the texts. MD5, SHA-1 and SHA-256 work on 64-byte blocks and add
// at least 9 bytes of padding, so the 56-byte message needs 65 and spills into a second block.
// SHA-512 has 128-byte blocks and at least 17 bytes of padding: there 56 bytes fit in one block,
// and only the 112-byte message, needing 129, takes two.
TEST(HashFile, PublishedVectors)
{
    ExpectDigests({
        {"md5 empty", "", CALG_MD5, L"D41D8CD98F00B204E9800998ECF8427E"},
        {"md5 a", "a", CALG_MD5, L"0CC175B9C0F1B6A831C399E269772661"},
        {"md5 abc", "abc", CALG_MD5, L"900150983CD24FB0D6963F7D28E17F72"},
        {"md5 message digest", "message digest", CALG_MD5, L"F96B697D7CB7938D525A2F31AAF161D0"},
        {"md5 alphabet", "abcdefghijklmnopqrstuvwxyz", CALG_MD5, L"C3FCD3D76192E4007DFB496CCA67E13B"},
        {"md5 alphanumerics", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", CALG_MD5,
         L"D174AB98D277D9F5A5611C2C9F419D9F"},
        {"md5 digits x8",
         "12345678901234567890123456789012345678901234567890123456789012345678901234567890", CALG_MD5,
         L"57EDF4A22BE3C955AC49DA2E2107B67A"},
        {"md5 million a", std::string(1000000, 'a'), CALG_MD5, L"7707D6AE4E027C70EEA2A935C2296F21"},
        {"sha1 empty", "", CALG_SHA1, L"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"sha1 abc", "abc", CALG_SHA1, L"A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"sha1 two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", CALG_SHA1,
         L"84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"sha1 million a", std::string(1000000, 'a'), CALG_SHA1, L"34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        // NIST's SHA-256 examples: one block, the 448-bit message of two blocks, a million 'a'.
        {"sha256 empty", "", CALG_SHA_256, L"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"sha256 abc", "abc", CALG_SHA_256, L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"sha256 448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", CALG_SHA_256,
         L"248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {"sha256 million a", std::string(1000000, 'a'), CALG_SHA_256,
         L"CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
        // FIPS 180's SHA-512 examples: one block, the empty message, the 448-bit and 896-bit
        // messages, a million 'a'.
        {"sha512 abc", "abc", CALG_SHA_512,
         L"DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
        {"sha512 empty", "", CALG_SHA_512,
         L"CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E"},
        {"sha512 448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", CALG_SHA_512,
         L"204A8FC6DDA82F0A0CED7BEB8E08A41657C16EF468B228A8279BE331A703C33596FD15C13B1B07F9AA1D3BEA57789CA031AD85C7A71DD70354EC631238CA3445"},
        {"sha512 896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         CALG_SHA_512,
         L"8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018501D289E4900F7E4331B99DEC4B5433AC7D329EEB6DD26545E96E55B874BE909"},
        {"sha512 million a", std::string(1000000, 'a'), CALG_SHA_512,
         L"E718483D0CE769644E2E42C7BC15B4638E1F98B13B2044285632A803AFA973EBDE0FF244877EA60A4CB0432CE577C31BEB009C5C2C49AA2E4EADB217AD8CC09B"},
    });
}

// A reader taking 65536 bytes at a time meets a different end in each size: 65535 ends in a short
// read, 65536 right after a full one, 65537 leaves one byte for a second read, and 131072 is two
// full reads. A block dropped, repeated or hashed at its full size when only partly filled changes
// the digest.
TEST(HashFile, SizesAroundTheReadBlock)
{
    // Expected values: md5sum and sha1sum of the same pattern files.
    ExpectDigests({
        {"65535 md5", PatternBytes(65535), CALG_MD5, L"0842E5B8048D717092B8B86212E5BFE5"},
        {"65535 sha1", PatternBytes(65535), CALG_SHA1, L"4DC623A5845B2D71F0AC239CC8AC4D6CDBC4BCF2"},
        {"65536 md5", PatternBytes(65536), CALG_MD5, L"107FB79B1F489D6DC1AA22523E4C659A"},
        {"65536 sha1", PatternBytes(65536), CALG_SHA1, L"7B368DCAA8082613CBCE5BD3772274FE16567846"},
        {"65537 md5", PatternBytes(65537), CALG_MD5, L"AEE9CB2207B1E3A628184D48FB50882B"},
        {"65537 sha1", PatternBytes(65537), CALG_SHA1, L"C7BBFEECBC8AB8490097BD322FE601A74966770A"},
        {"131072 md5", PatternBytes(131072), CALG_MD5, L"CA64D8B3D090073E97DA47A05A192043"},
        {"131072 sha1", PatternBytes(131072), CALG_SHA1, L"A86FCB230D73661C7770B4067CD1E8B84F9172D5"},
    });
}

TEST(HashFile, UnreadablePathsFailAndLeaveTheDigestAlone)
{
    TempDir dir;
    const std::wstring good = dir.Write(L"abc.txt", "abc");
    const std::wstring locked = dir.Write(L"locked.bin", "abc");
    // With no sharing granted, every other open of the file for reading fails while this handle
    // lives, so it has to stay open until the loop is done.
    HANDLE holder = ::CreateFileW(locked.c_str(), GENERIC_READ, 0 /* no sharing */, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    // Without the lock the file would be hashed normally, and the loop would report a failure that
    // has nothing to do with HashFile.
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    CCrypto crypto;
    // A file that does not exist, a folder, the locked file and an empty path. The last is written
    // as std::wstring() because a braced list in a range-for needs elements of one type.
    for (const std::wstring& bad : {dir / L"missing.bin", dir.Path(), locked, std::wstring()}) {
        SCOPED_TRACE(std::string(bad.begin(), bad.end()));
        CByteArray digest;
        // A marker byte tells an untouched array from one that was emptied, resized or overwritten
        // before the failure.
        digest.Add(0x5A);
        EXPECT_FALSE(crypto.HashFile(bad.c_str(), digest, CALG_MD5));
        // ASSERT, because the next line reads element 0 and must not do so in an empty array.
        ASSERT_EQ(digest.GetSize(), 1);
        EXPECT_EQ(digest[0], 0x5A);
        // The object is still usable afterwards.
        EXPECT_EQ(HashText(crypto, good, CALG_SHA1), L"A9993E364706816ABA3E25717850C26C9CD0D89D");
    }
    ::CloseHandle(holder);
}

TEST(HashFile, ReadsAFileThatAnotherProgramHasOpenForWriting)
{
    TempDir dir;
    const std::wstring path = dir.Write(L"busy.log", "abc");
    // This handle holds write access, so a second open succeeds only if it grants FILE_SHARE_WRITE
    // itself; sharing for reading alone would end in a sharing violation.
    HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    CCrypto crypto;
    EXPECT_EQ(HashText(crypto, path, CALG_MD5), L"900150983CD24FB0D6963F7D28E17F72");
    ::CloseHandle(writer);
}

TEST(HashFile, ReadsAFileThatItsDownloaderIsRenamingOrDeleting)
{
    TempDir dir;
    const std::wstring path = dir.Write(L"download.part", "abc");
    // DELETE is the access needed to rename or remove a file. Holding it is enough for the test: a
    // later open has to grant FILE_SHARE_DELETE, and here FILE_SHARE_WRITE too.
    HANDLE downloader = ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
    ASSERT_NE(downloader, INVALID_HANDLE_VALUE);
    CCrypto crypto;
    EXPECT_EQ(HashText(crypto, path, CALG_MD5), L"900150983CD24FB0D6963F7D28E17F72");
    ::CloseHandle(downloader);
}

TEST(HashFile, AFileAtAPathOfAbout400Characters)
{
    TempDir dir;
    // 400 characters is well past MAX_PATH, which is 260, so a path handed to the system in its
    // plain form could be refused.
    const std::wstring path = DeepFilePath(dir.Path(), L"deep file.txt", 400);
    WriteFileAt(path, "abc");
    CCrypto crypto;
    EXPECT_EQ(HashText(crypto, path, CALG_MD5), L"900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(HashText(crypto, path, CALG_SHA1), L"A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(HashFile, TwoCallsOnOneObjectGiveBothDigestsAndTheArrayIsReused)
{
    TempDir dir;
    // Cyrillic and Chinese letters do not both survive a conversion to one ANSI code page, and %s
    // would be replaced if the path were ever used as a format string.
    const std::wstring path = dir.Write(L"\u0444\u0430\u0439\u043B \u6587\u4EF6 %s.txt", "abc");
    CCrypto crypto;
    CByteArray digest;
    ASSERT_TRUE(crypto.HashFile(path.c_str(), digest, CALG_MD5));
    EXPECT_EQ(Hex(digest.GetData(), 16), L"900150983CD24FB0D6963F7D28E17F72");
    ASSERT_EQ(digest.GetSize(), 16);
    ASSERT_TRUE(crypto.HashFile(path.c_str(), digest, CALG_SHA1));
    // 20 shows that the second call replaced the 16 bytes of the first; appending would give 36.
    ASSERT_EQ(digest.GetSize(), 20);
    EXPECT_EQ(Hex(digest.GetData(), 20), L"A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(HashFile, ProviderIsAcquiredWithoutAKeyContainer)
{
    // A fresh profile (and a fresh Wine prefix) has no default key container.
    CCrypto crypto;
    // An acquisition that asks for the default container, without CRYPT_VERIFYCONTEXT, fails where
    // none exists and would leave no handle here.
    EXPECT_NE(crypto.GetProvider(), 0u);
}

namespace {
// A CCrypto whose provider (or only its hash object) has gone.
class CrippledCrypto : public CCrypto {
public:
    // The base constructor has already run, so the handles are real ones and are taken away
    // afterwards. The hash goes first because it belongs to the provider's context, which must
    // outlive it.
    explicit CrippledCrypto(bool dropProvider)
    {
        if (m_hHash)
            ::CryptDestroyHash(m_hHash);
        // Zeroed so that the destroyed handle is not used again as if it were alive.
        m_hHash = 0;
        if (dropProvider && m_hProv) {
            ::CryptReleaseContext(m_hProv, 0);
            m_hProv = 0;
        }
    }
};
} // namespace

TEST(HashFile, WithoutProviderOrHashObjectEveryCallFails)
{
    TempDir dir;
    const std::wstring path = dir.Write(L"a.txt", "abc");
    for (bool dropProvider : {true, false}) {
        CrippledCrypto crypto(dropProvider);
        // Checks the setup itself: the provider is gone in the first round and still there in the
        // second, where only the hash object is missing.
        EXPECT_EQ(crypto.GetProvider() == 0, dropProvider);
        CByteArray digest;
        EXPECT_FALSE(crypto.HashFile(path.c_str(), digest, CALG_MD5));
        EXPECT_FALSE(crypto.HashFile(path.c_str(), digest, CALG_SHA1));
        EXPECT_TRUE(digest.IsEmpty());
    }
}

TEST(HashFile, FileLargerThanFourGiB)
{
    // 2^32 + 1 zero bytes: any 32-bit size or offset on the way would lose all but one byte.
    TempDir dir;
    const std::wstring path = dir / L"large.bin";
    {
        // Opened without sharing, so it has to be closed before HashFile can open the file; the
        // inner block ends its use in time.
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        size.QuadPart = 0x100000001LL;
        // Moving the pointer past the end and setting the end there gives the file its size
        // without writing 4 GiB. The second call runs only if the first succeeded, or the file
        // would be cut at the wrong place.
        const bool sized = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
        ::CloseHandle(file);
        // Checked after the handle is closed, since the skip leaves the test at once.
        if (!sized)
            GTEST_SKIP() << "no room for a 4 GiB file";
    }
    CCrypto crypto;
    // md5sum and sha1sum of `head -c 4294967297 /dev/zero`.
    EXPECT_EQ(HashText(crypto, path, CALG_MD5), L"F18C798FF5D450DFE4D3ACDC12B621FF");
    EXPECT_EQ(HashText(crypto, path, CALG_SHA1), L"E7D747B75F76E0E41E83B75BCE4642816136304F");
}
