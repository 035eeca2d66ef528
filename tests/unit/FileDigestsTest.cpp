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
using MFC::Cryptography::kSHA512;
using MFC::Cryptography::kDigestBlockSize;
using MFC::Cryptography::kDigestRingBlocks;

namespace {

// The tables below are written for these sizes.
static_assert(kDigestBlockSize == 262144, "block edges of the tables");
// Together with the block size this makes a ring of 8 * 262144 = 2097152 bytes, the size the
// tables test exactly and with one byte more. If either constant changes, the build stops here,
// because the sizes in the tables would still pass but no longer sit on an edge.
static_assert(kDigestRingBlocks == 8, "ring edges of the tables");

// One file content and the digests it must give, as uppercase hex. They are compared as plain
// text, so a lowercase value in a table would fail.
struct Expected {
    const char* what;
    std::string content;
    const wchar_t* md5;
    const wchar_t* sha1;
    const wchar_t* sha256;
    const wchar_t* sha512;
};

// Every way of spreading the four digests over the reading thread (0) and threads of their
// own: all on the reader, each alone, pairs, and one on a thread with the other two elsewhere.
const DigestLanes kLaneLayouts[] = {
    {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {1, 2, 3, 4},
    {0, 1, 2, 3}, {1, 1, 1, 1}, {1, 1, 2, 2}, {2, 1, 1, 1}, {0, 1, 1, 0},
};

// Folds the success flag and the value into one string. "(failed)" can equal no hex digest, so a
// single EXPECT_EQ against the table checks both that the digest was made and that it is right.
std::wstring Text(bool ok, const CByteArray& digest)
{
    return ok ? Hex(digest.GetData(), static_cast<size_t>(digest.GetSize())) : L"(failed)";
}

// The single-digest route, put in the same text form as the one-read route so both can be held
// against one expected value.
std::wstring HashFileText(CCrypto& crypto, const std::wstring& path, ALG_ID algorithm)
{
    CByteArray digest;
    // HashFile fills digest while the arguments are evaluated. Text takes digest by reference and
    // looks at it only in its body, so the order in which the two arguments are evaluated does not
    // matter. Taking it by value would change that.
    return Text(crypto.HashFile(path.c_str(), digest, algorithm), digest);
}

// Writes each content to a file, digests it in one read and again with four separate HashFile
// calls, and holds both against the same table row. A failure in only one of the two groups tells
// which route is wrong.
void ExpectDigests(const std::vector<Expected>& cases)
{
    TempDir dir;
    // One object serves all cases and algorithms, so a hash that left something behind for the
    // next one would show up as a wrong digest.
    CCrypto crypto;
    int n = 0;
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives each case a file of its own (f1, f2, ...), so no case can read bytes
        // left by the one before.
        const std::wstring path = dir.Write(L"f" + std::to_wstring(++n), c.content);
        const FileDigests digests = DigestFileOnce(path.c_str());
        EXPECT_EQ(Text(digests.ok[kMD5], digests.value[kMD5]), c.md5);
        EXPECT_EQ(Text(digests.ok[kSHA1], digests.value[kSHA1]), c.sha1);
        EXPECT_EQ(Text(digests.ok[kSHA256], digests.value[kSHA256]), c.sha256);
        EXPECT_EQ(Text(digests.ok[kSHA512], digests.value[kSHA512]), c.sha512);
        // And the same as each digest read on its own.
        EXPECT_EQ(HashFileText(crypto, path, CALG_MD5), c.md5);
        EXPECT_EQ(HashFileText(crypto, path, CALG_SHA1), c.sha1);
        EXPECT_EQ(HashFileText(crypto, path, CALG_SHA_256), c.sha256);
        EXPECT_EQ(HashFileText(crypto, path, CALG_SHA_512), c.sha512);
    }
}

// An observer that records what it is told and runs an action after a given block.
class Recorder : public CDigestObserver {
public:
    // The call is recorded before the count is compared, so afterBlock = 1 runs the action inside
    // the first call. The reader is held in this callback until the action returns, which lets a
    // test change the file between two blocks.
    void OnBytesRead(ULONGLONG bytesRead, ULONGLONG size, bool sizeKnown) override
    {
        calls.push_back({bytesRead, size, sizeKnown});
        if (calls.size() == afterBlock && action)
            action();
    }
    // Turns true once cancelAfter calls are recorded and stays true, since calls only grows. With
    // cancelAfter = 2 the answer is no after the first block and yes after the second.
    bool IsCancelled() override { return calls.size() >= cancelAfter; }

    // One progress notice as it was received; bytesRead is the running total, not the size of the
    // last block.
    struct Call {
        ULONGLONG bytesRead, size;
        bool sizeKnown;
    };
    // Has no lock. It relies on the notices and the cancel question coming from one thread, and
    // the tests look at it only after DigestFileOnce has returned.
    std::vector<Call> calls;
    // 0 means no action: the count is at least 1 when it is compared, so it never matches.
    size_t afterBlock = 0;
    std::function<void()> action;
    // The largest size_t, a count that calls never reaches, so a Recorder does not cancel unless a
    // test sets this.
    size_t cancelAfter = static_cast<size_t>(-1);
};

} // namespace

// The short contents all fit in one read block. The 56-byte one is there for the padding: with the
// end mark and the 8-byte length it no longer fits a 64-byte hash block and spills into a second.
// The million bytes take four reads, three full blocks of 262144 and a last one of 213568.
TEST(DigestFileOnce, PublishedVectors)
{
    ExpectDigests({
        {"empty", "", L"D41D8CD98F00B204E9800998ECF8427E", L"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
         L"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
         L"CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E"},
        {"a", "a", L"0CC175B9C0F1B6A831C399E269772661", L"86F7E437FAA5A7FCE15D1DDCB9EAEAEA377667B8",
         L"CA978112CA1BBDCAFAC231B39A23DC4DA786EFF8147C4E72B9807785AFEE48BB",
         L"1F40FC92DA241694750979EE6CF582F2D5D7D28E18335DE05ABC54D0560E0F5302860C652BF08D560252AA5E74210546F369FBBBCE8C12CFC7957B2652FE9A75"},
        {"abc", "abc", L"900150983CD24FB0D6963F7D28E17F72", L"A9993E364706816ABA3E25717850C26C9CD0D89D",
         L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
         L"DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
        {"message digest", "message digest", L"F96B697D7CB7938D525A2F31AAF161D0",
         L"C12252CEDA8BE8994D5FA0290A47231C1D16AAE3",
          L"F7846F55CF23E14EEBEAB5B4E1550CAD5B509E3348FBC4EFA3A1413D393CB650",
         L"107DBF389D9E9F71A3A95F6C055B9251BC5268C2BE16D6C13492EA45B0199F3309E16455AB1E96118E8A905D5597B72038DDB372A89826046DE66687BB420E7C"},
        {"alphanumerics", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         L"D174AB98D277D9F5A5611C2C9F419D9F", L"761C457BF73B14D27E9E9265C46F4B4DDA11F940",
          L"DB4BFCBD4DA0CD85A60C3C37D3FBD8805C77F15FC6B1FDFE614EE0A7C8FDB4C0",
         L"1E07BE23C26A86EA37EA810C8EC7809352515A970E9253C26F536CFC7A9996C45C8370583E0A78FA4A90041D71A4CEAB7423F19C71B9D5A3E01249F0BEBD5894"},
        {"two SHA-1 blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         L"8215EF0796A20BCAAAE116D3876C664A", L"84983E441C3BD26EBAAE4AA1F95129E5E54670F1",
          L"248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1",
         L"204A8FC6DDA82F0A0CED7BEB8E08A41657C16EF468B228A8279BE331A703C33596FD15C13B1B07F9AA1D3BEA57789CA031AD85C7A71DD70354EC631238CA3445"},
        {"million a", std::string(1000000, 'a'), L"7707D6AE4E027C70EEA2A935C2296F21",
         L"34AA973CD4C4DAA4F61EEB2BDBAD27316534016F",
          L"CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0",
         L"E718483D0CE769644E2E42C7BC15B4638E1F98B13B2044285632A803AFA973EBDE0FF244877EA60A4CB0432CE577C31BEB009C5C2C49AA2E4EADB217AD8CC09B"},
    });
}

// Each edge is tested one byte below, on and above where that matters: 262143 is one short block,
// 262144 one full block with the end of the file right behind it, 262145 a full block and a single
// byte. 2097153 needs a ninth block, one more than the ring holds. 5 MiB + 3 is 20 full blocks and
// 3 bytes, so the ring is filled twice and partly a third time.
TEST(DigestFileOnce, SizesAroundTheBlocksOfBothReads)
{
    // The 64 KiB blocks of HashFile, the blocks of the one read, and the ring's wrap.
    ExpectDigests({
        {"65535", PatternBytes(65535), L"0842E5B8048D717092B8B86212E5BFE5", L"4DC623A5845B2D71F0AC239CC8AC4D6CDBC4BCF2",
         L"E8F3D8D5CA3BBBC3435337AABD9D299B9ED4EBF56D13AE167503259EA24C1C1E",
         L"CAB2FB108C7488386056E65547705CE51833EF2349E4ECB593A881F906F252D4ECBCCE6C611B4856BAB5F045C9829B8766C7B6276E54103304567132B6B2A972"},
        {"65536", PatternBytes(65536), L"107FB79B1F489D6DC1AA22523E4C659A", L"7B368DCAA8082613CBCE5BD3772274FE16567846",
         L"93D1A595BB5828C088E99C53DF8DCA5511567B7724BC2325CF3E54D725FA069B",
         L"E036729A52F054E640AF213F7692C565A2322A69CEB569FA0BE5DB13C1EE484DA42B339ACD8B7A38850D2618F6BC5C7ED05E99EF8C41C5BFEFCCCAF131F3F25F"},
        {"65537", PatternBytes(65537), L"AEE9CB2207B1E3A628184D48FB50882B", L"C7BBFEECBC8AB8490097BD322FE601A74966770A",
         L"1F97534600BC110BC61E3D51829DEADEF8A1EC24E00BB2BECC3F9F75B9527E79",
         L"B9AA76CD0945D6389652A079CD2232795A386044B6DEA979EE4ABC1A1FF6550226A238D6C3C16D3D3779C3E9F23611F336AE4895E4BB44D6F71DF2383EC77CD5"},
        {"131072", PatternBytes(131072), L"CA64D8B3D090073E97DA47A05A192043", L"A86FCB230D73661C7770B4067CD1E8B84F9172D5",
         L"15CFA58B3956AA3C0B306A3E8B4C7CE4FD15D7EE2567628BBA5DDA60F5264CBB",
         L"9E94164DC443C01BC8905C4CA38425AC178E1044740303A1C29354B45C9BE8470D8299B1B7C9111D84996533EE87138220C94BECDBFA019A20CD98A2979861DD"},
        {"262143", PatternBytes(262143), L"558CE1504CA1C42D229D7C2736590D67", L"7E900FA4DF8D7F89C7F697E39C266EBA54DEB25A",
         L"305CEDDCD39E5CCB43B05B03BB2BCFD0CB37D8FD8DC1F316FDD4FB2CAC1FA86B",
         L"A24C1731B4F47E01A328AD71D1897BFF9FCA85823A8CFD8B4588274B944A9289956D7AA6EC7D87904C27370ADCECBC326072249323796E043EE48AE611E4E60A"},
        {"262144", PatternBytes(262144), L"81067EB9447EF9020BA7D554AD83258E", L"6928EA74FEFD97E92615CA6C26AD69BC992120C3",
         L"7B7155584ECDC4C6CE0AF8D810351C508791A6D7B6DB6B8A96CC551CD5620402",
         L"FCC8F2362D96F41A57E33DD908B2ED1AD753A8D450A4CD103D4F5F80B96CD4F4E7B75C162AA9F4F70C095F9547B4DE4D53824AAC2A04F5BF807265B4E330697B"},
        {"262145", PatternBytes(262145), L"5C110EFFB5B5E141F7B30BC4C6E93413", L"DEFD7A545DC655C480ECDE1F9E2DAF9B0E569168",
         L"4CDBFBEED4067345FBA90630E9B9B0CD5481A43B24FE1965822164F89B147FA3",
         L"AC1E292D61A2521EBEF1878775991394005ED41D0F2882906B4970E1069459C354538DACF04552414AA90BE41D1EEF1F710950C6FDC7D3FFD0D8E89D7FD47B06"},
        {"2097152, the whole ring", PatternBytes(2097152), L"B545142ED7A12504E72FA672FA5A0CDF",
         L"B3CCDE54287529BB8FAF6A3DFA0F713A5D55B2D9",
          L"7BCCAD89E708A734FD12ACCB04ED24D8998C423F484EA7F209E9ED4C1617CA95",
         L"DB7F5F66B352A237AF8B65F897D8577DDDB17D91A4410661095175C25A01B588114E265A88928A11879D6848EF75E0A3F8605202645FAE67D5BB7556A78CC2CE"},
        {"2097153", PatternBytes(2097153), L"F8C614EDE4F42A0486A48361740AC00A", L"DFD73824783ECE9AC978CDE6538F09A0E8951A16",
         L"3942198F75748DCBDCDA2DCDFA3E6C692D94AFDB590261D8F3C12EF34068C340",
         L"F981D20B171DD5B469CB401A9FCA69C1FD7B4CE482A835D93C04FD7920F137F5328D709EB544DA884A0D4C56FCCD051E6B4BA145CA045A3D3307222B91537B7F"},
        {"5 MiB + 3, the ring twice round", PatternBytes(5 * 1048576 + 3), L"F2201659B05A4ED3CDED7B19D3D1CA94",
         L"BC34A5F06651F637A6315AD7C5D7B0EFE8F5B1F5",
          L"C265D32D8012D33B0EEC8040AB3567F3F720F6F4FB35C05CBEB6D6B8B55BB31E",
         L"0FC6172D520836D7A872074DD3C5D1DB3CE57374C4D65751ABB7D77A5E818437D1CCFAAB412795F039DC3671F13FBD1304E6ECF13B979A76F3BAA3FFA439353D"},
    });
}

// Covers a missing file, a missing folder, a folder in place of a file, a file held by another
// handle and an empty path. Each must end as a plain failure of all the digests.
TEST(DigestFileOnce, WhatCannotBeReadGivesNeitherDigest)
{
    TempDir dir;
    const std::wstring locked = dir.Write(L"locked.bin", "abc");
    // Share mode 0 makes every later open for reading fail while this handle lives, so it stays
    // open through the loop. The loop uses only EXPECT checks, which do not leave the test, so the
    // handle is closed even after a failure and before the folder is removed.
    HANDLE holder = ::CreateFileW(locked.c_str(), GENERIC_READ, 0 /* no sharing */, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    for (const std::wstring& bad : {dir / L"missing.bin", dir / L"no folder\\file.bin", dir.Path(), locked,
                                    std::wstring()}) {
        // Narrows character by character, which is enough for a trace label; the path handed to
        // DigestFileOnce stays wide.
        SCOPED_TRACE(std::string(bad.begin(), bad.end()));
        Recorder recorder;
        const FileDigests digests = DigestFileOnce(bad.c_str(), &recorder);
        for (size_t d = 0; d < kDigestCount; ++d) {
            EXPECT_FALSE(digests.ok[d]) << d;
            // The value must be empty as well as flagged, so a caller that overlooks ok finds no
            // bytes that look like a digest.
            EXPECT_TRUE(digests.value[d].IsEmpty()) << d;
        }
        // No block was read, so the observer must not have heard anything, not even a notice of 0
        // bytes.
        EXPECT_TRUE(recorder.calls.empty());
    }
    ::CloseHandle(holder);
}

// Windows checks sharing both ways. This handle shares reading, which lets the reader in, and the
// reader in turn must share writing, because a handle with write access already exists. Without
// that the open would fail and all the digests with it.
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

// Three full blocks and 17 bytes: the totals must be 262144, 524288, 786432 and 786449.
TEST(DigestFileOnce, ProgressCountsEveryByteAndNeverPassesTheSize)
{
    TempDir dir;
    const size_t size = 3 * kDigestBlockSize + 17;
    const std::wstring path = dir.Write(L"f.bin", PatternBytes(size));
    Recorder recorder;
    const FileDigests digests = DigestFileOnce(path.c_str(), &recorder);
    EXPECT_TRUE(digests.ok[kMD5] && digests.ok[kSHA1] && digests.ok[kSHA256]);
    // Exactly four: the read that finds the end of the file must not be reported. ASSERT, since
    // the checks below mean little with another number of calls.
    ASSERT_EQ(recorder.calls.size(), 4u);
    ULONGLONG previous = 0;
    for (const Recorder::Call& call : recorder.calls) {
        // Strictly greater, starting from 0, so an empty notice or a repeated total fails too.
        EXPECT_GT(call.bytesRead, previous);
        EXPECT_EQ(call.size, size);
        EXPECT_TRUE(call.sizeKnown);
        previous = call.bytesRead;
    }
    // As the totals only rise and the last one equals the size, no earlier one can have passed it.
    EXPECT_EQ(previous, size);
}

// The recorded digests hold only if the callback for a block comes before the next block is read.
// A reader that fetched ahead could pick up bytes from before the change and give another digest.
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
        const wchar_t* sha512;
    } cases[] = {
        {"grows", 2 * B + 7, 4 * B + 5, L"EBA210863E56A71978B59547257A9E2D", L"1934622A3E3049B71A0D9E130E1C3D3E53B241AC",
         L"62542FAF7438F6B12C11A8520CC31A2D80266EBE59A0B0516747589264540CEA",
         L"9CDD99832D755213BF77CAE0C1454AE382ACA5D6BCB3D40BC5282DFC54E715111890829FB436F73F33317ADE0279AF0099EBF378EB5CE835D65608C1BEC45CDA"},
        {"shrinks", 3 * B + 11, B + 100, L"2E9269F882217E4007EBEDA326B3BB66", L"7A56F99E584FCBEDC99296089B42E16EAB1B5E0B",
         L"AC129D54F4051D169A38CE67E8C3A91978DE59CB3D78F6FCE2A9D0FD12C07105",
         L"1023A57D7ECFE49A7321796E37BE1490842DE6EDF1242B247C382420ED0EFBDA3761F605C0E3644BF202EE8B57344BFD519E745E4E410D3AE63425F6194E28F2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The longer of the two contents. The file starts as its first c.before bytes and ends as
        // its first c.after bytes, so both directions work from the same pattern.
        const std::string whole = PatternBytes(c.before > c.after ? c.before : c.after);
        const std::wstring path = dir.Write(L"changing.bin", whole.substr(0, c.before));
        Recorder recorder;
        // Changes the file when 262144 bytes have been read. The growing file then goes from
        // 524295 to 1048581 bytes; the shrinking one from 786443 to 262244, which leaves 100 bytes
        // to read.
        recorder.afterBlock = 1;
        recorder.action = [&] {
            // The reader still has the file open, so this open must share reading, and it succeeds
            // only if the reader shares writing.
            HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
            // Inside the lambda ASSERT leaves only the lambda, not the test. The file then stays
            // unchanged, and the digest checks below fail as well.
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            LARGE_INTEGER at;
            // The smaller of the two sizes serves both cases: the place to cut when shrinking
            // (262244) and the old end to append at when growing (524295).
            at.QuadPart = static_cast<LONGLONG>(c.after < c.before ? c.after : c.before);
            ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
            if (c.after < c.before) {
                // Cuts the file at the position just set, so the order of the two calls matters.
                EXPECT_TRUE(::SetEndOfFile(file));
            } else {
                DWORD written = 0;
                // Appends the missing tail of the pattern, 1048581 - 524295 = 524286 bytes, so the
                // file becomes equal to whole.
                EXPECT_TRUE(::WriteFile(file, whole.data() + c.before, static_cast<DWORD>(c.after - c.before),
                                        &written, nullptr));
            }
            ::CloseHandle(file);
        };
        const FileDigests digests = DigestFileOnce(path.c_str(), &recorder);
        EXPECT_EQ(Text(digests.ok[kMD5], digests.value[kMD5]), c.md5);
        EXPECT_EQ(Text(digests.ok[kSHA1], digests.value[kSHA1]), c.sha1);
        EXPECT_EQ(Text(digests.ok[kSHA256], digests.value[kSHA256]), c.sha256);
        EXPECT_EQ(Text(digests.ok[kSHA512], digests.value[kSHA512]), c.sha512);
        ASSERT_FALSE(recorder.calls.empty());
        // Shows that reading goes on until the file gives no more bytes, not until the size seen
        // at the start: the growing file must end at 1048581, the shrinking one at 262244.
        EXPECT_EQ(recorder.calls.back().bytesRead, c.after);
        // The reported size has to follow a growing file. If it stayed at 524295 while 1048581
        // bytes were read, a progress display would pass 100 percent.
        for (const Recorder::Call& call : recorder.calls)
            EXPECT_GE(call.size, call.bytesRead) << "at " << call.bytesRead;
    }
}

// Cancels after two of five blocks. What was hashed up to then must not come out as a digest, for
// it would be that of a part of the file.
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
    // Two notices and no third: the cancel is seen before another block is read and reported.
    EXPECT_EQ(recorder.calls.size(), 2u);
    // The file is closed again.
    EXPECT_TRUE(WaitUntilUnused(path, 0));
}

// Which thread computes a digest must not change its value. Each layout runs a long file, an empty
// one and a cancelled run, as these end the threads in different ways.
TEST(DigestFileOnce, EverySpreadOverTheThreadsGivesTheSameDigestsAndCancels)
{
    TempDir dir;
    // The ring twice round and a part block, and the empty file.
    const std::wstring path = dir.Write(L"f.bin", PatternBytes(5 * 1048576 + 3));
    // With an empty file a digest thread gets no block at all, and must still finish and give the
    // digest of no bytes.
    const std::wstring empty = dir.Write(L"empty.bin", "");
    // A layout names a lane for each of the four digests: {0, 1, 2, 3} keeps one on the reader and
    // gives the others a thread each, while {1, 2, 3, 4} leaves the reader nothing but reading.
    for (const DigestLanes& lanes : kLaneLayouts) {
        SCOPED_TRACE(testing::Message() << "lanes " << lanes[0] << lanes[1] << lanes[2] << lanes[3]);
        // The observer and the file system view are spelled out only because the lanes come after
        // them. The content is the 5 MiB + 3 bytes of the size table, so its digests apply here
        // too.
        const FileDigests digests = DigestFileOnce(path.c_str(), nullptr, FileSystemView::Process, lanes);
        EXPECT_EQ(Text(digests.ok[kMD5], digests.value[kMD5]), L"F2201659B05A4ED3CDED7B19D3D1CA94");
        EXPECT_EQ(Text(digests.ok[kSHA1], digests.value[kSHA1]), L"BC34A5F06651F637A6315AD7C5D7B0EFE8F5B1F5");
        EXPECT_EQ(Text(digests.ok[kSHA256], digests.value[kSHA256]),
                  L"C265D32D8012D33B0EEC8040AB3567F3F720F6F4FB35C05CBEB6D6B8B55BB31E");
        EXPECT_EQ(Text(digests.ok[kSHA512], digests.value[kSHA512]),
                  L"0FC6172D520836D7A872074DD3C5D1DB3CE57374C4D65751ABB7D77A5E818437D1CCFAAB412795F039DC3671F13FBD1304E6ECF13B979A76F3BAA3FFA439353D");
        const FileDigests none = DigestFileOnce(empty.c_str(), nullptr, FileSystemView::Process, lanes);
        EXPECT_EQ(Text(none.ok[kSHA256], none.value[kSHA256]),
                  L"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
        EXPECT_EQ(Text(none.ok[kMD5], none.value[kMD5]), L"D41D8CD98F00B204E9800998ECF8427E");
        EXPECT_EQ(Text(none.ok[kSHA512], none.value[kSHA512]),
                  L"CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E");
        // A cancel ends every thread and gives no digest.
        Recorder recorder;
        // The file has 21 blocks, so the cancel comes with most of it unread. The Recorder is made
        // anew for each layout, because its count of calls decides when it cancels.
        recorder.cancelAfter = 3;
        const FileDigests cancelled = DigestFileOnce(path.c_str(), &recorder, FileSystemView::Process, lanes);
        for (size_t d = 0; d < kDigestCount; ++d)
            EXPECT_FALSE(cancelled.ok[d]) << d;
        // The same count under every layout: how the digests are spread must not delay the cancel.
        EXPECT_EQ(recorder.calls.size(), 3u);
    }
    // Checked once after all the layouts, so a handle left open by a finished or a cancelled run
    // of one of them shows here.
    EXPECT_TRUE(WaitUntilUnused(path, 0));
}
