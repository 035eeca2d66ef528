// The memory file and the archive: buffering, values, and the text record byte for byte.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ArchiveCause.h"
#include "TestFiles.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "framework/MemFile.h"

namespace {

// Reads the whole file through its own interface. The position ends up behind the last byte, so a
// caller that goes on to load from the file has to seek to the start again, as two tests below do.
std::vector<BYTE> Contents(CMemFile& file)
{
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty()) {
        EXPECT_EQ(file.Read(bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
    }
    return bytes;
}

std::wstring HexOf(const std::vector<BYTE>& bytes)
{
    return Hex(bytes.data(), bytes.size());
}

// A memory file holding the given bytes, at its start.
void Fill(CMemFile& file, const std::string& bytes)
{
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
}

} // namespace

TEST(MemFile, ReadWriteSeekAndLength)
{
    CMemFile file;
    // Three bytes leave the position at 3; the seek goes on to 5 and the 'z' lands there, which
    // makes six bytes with zeros at offsets 3 and 4.
    file.Write("abc", 3);
    EXPECT_EQ(file.GetLength(), 3u);
    // Writing past the end fills the gap with zero bytes.
    EXPECT_EQ(file.Seek(2, CMemFile::current), 5u);
    file.Write("z", 1);
    EXPECT_EQ(HexOf(Contents(file)), L"61626300007A");
    EXPECT_EQ(file.Seek(-2, CMemFile::end), 4u);
    char two[4] = {};
    EXPECT_EQ(file.Read(two, 4), 2u); // only two bytes are left
    EXPECT_EQ(std::string(two, 2), std::string("\0z", 2));
    EXPECT_EQ(file.Read(two, 4), 0u);

    // Cutting the file moves a position beyond the new end to it; extending adds zeros.
    file.SetLength(2);
    EXPECT_EQ(file.GetPosition(), 2u);
    file.SetLength(4);
    EXPECT_EQ(HexOf(Contents(file)), L"61620000");

    // With a length of 4, five back from the end would be -1. The seek has to throw and leave the
    // position at 4, where Contents put it.
    try {
        file.Seek(-5, CMemFile::end);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    EXPECT_EQ(file.GetPosition(), 4u);
}

TEST(MemFile, DetachHandsOverTheBlockInWholeGrowthSteps)
{
    // The growth step is 1024 bytes, so a length of 1500 needs two steps. _msize asks the heap for
    // the block's real size and shows 2048, not 1500.
    CMemFile file(1024);
    file.Write("abc", 3);
    file.SetLength(1500);
    BYTE* block = file.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 3), "abc");
    EXPECT_EQ(_msize(block), 2048u);
    // Detach passes the block to the caller, who releases it with free; the file keeps nothing of
    // it, hence the zero length and the null from a second Detach.
    std::free(block);
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.Detach(), nullptr);

    // Still usable afterwards.
    file.Write("x", 1);
    EXPECT_EQ(HexOf(Contents(file)), L"78");
}

TEST(MemFile, ManySmallWritesKeepEveryByte)
{
    CMemFile file(16);
    const std::string pattern = PatternBytes(300000);
    // Writes of 7 bytes do not line up with the growth step of 16, so the space at hand often ends
    // in the middle of a write. 42857 full writes cover 299999 bytes, and std::min cuts the last
    // one to a single byte.
    for (size_t i = 0; i < pattern.size(); i += 7)
        file.Write(pattern.data() + i, static_cast<UINT>(std::min<size_t>(7, pattern.size() - i)));
    const std::vector<BYTE> back = Contents(file);
    EXPECT_EQ(std::string(back.begin(), back.end()), pattern);
}

TEST(Archive, StoresAndLoadsAcrossItsBuffer)
{
    CMemFile file;
    const std::string run = PatternBytes(10000); // longer than the buffer
    {
        CArchive ar(&file, CArchive::store);
        for (int i = 0; i < 5000; ++i)
            ar << static_cast<BYTE>(i);
        ar << static_cast<WORD>(0x1234) << static_cast<DWORD>(0x89ABCDEF);
        ar.Write(run.data(), static_cast<UINT>(run.size()));
        ar << static_cast<BYTE>(0x5A);
        // Nothing beyond whole buffers has reached the file before Close.
        EXPECT_LT(file.GetLength(), 5000u + 6 + 10000 + 1);
        ar.Close();
    }
    ASSERT_EQ(file.GetLength(), 5000u + 6 + 10000 + 1);
    const std::vector<BYTE> bytes = Contents(file);
    // Offsets 5000 to 5005 hold the WORD and the DWORD, low byte first: 34 12, then EF CD AB 89.
    EXPECT_EQ(HexOf(std::vector<BYTE>(bytes.begin() + 5000, bytes.begin() + 5006)), L"3412EFCDAB89");

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    // The count covers the buffer and the file together: the full length before the first read, 1
    // when just the 0x5A is left.
    EXPECT_EQ(ar.GetBytesLeft(), file.GetLength());
    BYTE b = 0;
    for (int i = 0; i < 5000; ++i) {
        ar >> b;
        ASSERT_EQ(b, static_cast<BYTE>(i)) << i;
    }
    WORD w = 0;
    DWORD d = 0;
    ar >> w >> d;
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0x89ABCDEFu);
    std::string back(run.size(), '\0');
    EXPECT_EQ(ar.Read(&back[0], static_cast<UINT>(back.size())), back.size());
    EXPECT_EQ(back, run);
    EXPECT_EQ(ar.GetBytesLeft(), 1u);
    // A read at the end gets what is there; a value that is not all there throws.
    EXPECT_EQ(ar.Read(&back[0], 4), 1u);
    EXPECT_EQ(ArchiveCause([&] { ar >> b; }), CArchiveException::endOfFile);
}

TEST(Archive, ClosingALoadingArchiveLeavesTheFileJustAfterWhatWasRead)
{
    CMemFile file;
    Fill(file, PatternBytes(10));
    CArchive ar(&file, CArchive::load);
    WORD w = 0;
    // The archive may fetch more than the two bytes asked for, yet Close has to put the file at 2,
    // behind the WORD, and not where reading ahead got to.
    ar >> w;
    ar.Close();
    EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(Archive, WrongDirectionThrows)
{
    CMemFile file;
    Fill(file, "abcd");
    CArchive loading(&file, CArchive::load);
    EXPECT_EQ(ArchiveCause([&] { loading << static_cast<BYTE>(1); }), CArchiveException::readOnly);
    CArchive storing(&file, CArchive::store);
    BYTE b = 0;
    EXPECT_EQ(ArchiveCause([&] { storing >> b; }), CArchiveException::writeOnly);
}

namespace {
struct LengthCase {
    UINT_PTR length;
    BOOL wide;
    const wchar_t* prefix; // the bytes in front of the characters
};
} // namespace

TEST(TextRecord, LengthPrefixFormsAtTheirBoundaries)
{
    // A wide record starts with the tag FF FE FF. A length below 255 takes one byte; up to 0xFFFD
    // it takes FF and two bytes; from 0xFFFE on, FF FF FF and four bytes. An 8-bit length of
    // 0xFFFE in the two-byte form would read FF FE FF, the same as the wide tag, so it has to go
    // to the longer form.
    const LengthCase cases[] = {
        {0, TRUE, L"FFFEFF00"},
        {254, TRUE, L"FFFEFFFE"},
        {255, TRUE, L"FFFEFFFFFF00"},
        {0xFFFD, TRUE, L"FFFEFFFFFDFF"},
        {0xFFFE, TRUE, L"FFFEFFFFFFFFFEFF0000"},
        {0x10000, TRUE, L"FFFEFFFFFFFF00000100"},
        {0xFFFFFFFF, TRUE, L"FFFEFFFFFFFFFFFFFFFF"},
        {0, FALSE, L"00"},
        {254, FALSE, L"FE"},
        {255, FALSE, L"FFFF00"},
        {0xFFFD, FALSE, L"FFFDFF"},
        {0xFFFE, FALSE, L"FFFFFFFEFF0000"},
        {0x12345678, FALSE, L"FFFFFF78563412"},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.wide ? " wide" : " 8-bit"));
        CMemFile file;
        CArchive out(&file, CArchive::store);
        AfxWriteStringLength(out, c.length, c.wide);
        out.Close();
        EXPECT_EQ(HexOf(Contents(file)), c.prefix);

        file.SeekToBegin();
        CArchive in(&file, CArchive::load);
        int charSize = 0;
        EXPECT_EQ(AfxReadStringLength(in, charSize), c.length);
        EXPECT_EQ(charSize, c.wide ? 2 : 1);
    }
}

TEST(TextRecord, WideTextsByteForByte)
{
    // The length counts UTF-16 units, not characters: the last text has three characters, but the
    // one beyond U+FFFF takes the pair 3DD8 00DE, so its length byte is 04.
    const struct {
        const wchar_t* text;
        const wchar_t* record;
    } cases[] = {
        {L"abc", L"FFFEFF03610062006300"},
        {L"", L"FFFEFF00"},
        {L"\u00E9\u6C34\U0001F600", L"FFFEFF04E900346C3DD800DE"},
    };
    for (const auto& c : cases) {
        CMemFile file;
        CArchive out(&file, CArchive::store);
        out << CString(c.text);
        out.Close();
        EXPECT_EQ(HexOf(Contents(file)), c.record);
    }
}

TEST(TextRecord, LoadsWideAnd8BitRecordsAndIgnoresWhatFollows)
{
    // Strings with zero bytes get an explicit size, since a plain literal would end at the first
    // zero. Lengths are low byte first: FF 00 01 is 256, and FF FF FF 01 00 01 00 is 65537.
    const struct {
        const char* what;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"wide", std::string("\xFF\xFE\xFF\x02h\0i\0", 8), L"hi"},
        {"wide, then more", std::string("\xFF\xFE\xFF\x01h\0zz", 8), L"h"},
        {"8-bit", "\x03" "abc", L"abc"},
        {"8-bit, two-byte length", std::string("\xFF\x00\x01", 3) + std::string(256, 'q'), std::wstring(256, L'q')},
        {"8-bit, four-byte length", std::string("\xFF\xFF\xFF\x01\x00\x01\x00", 7) + std::string(65537, 'r'),
         std::wstring(65537, L'r')},
        {"empty 8-bit", std::string("\0", 1), L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMemFile file;
        Fill(file, c.bytes);
        CArchive in(&file, CArchive::load);
        CString text(L"before");
        in >> text;
        EXPECT_EQ(text.str(), c.text);
    }
}

TEST(TextRecord, EightBitCharactersAreWidenedThroughTheAnsiCodePage)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "expects the ANSI code page 1252";
    CMemFile file;
    // The literal is in two parts because \x05caf would be read as one hex escape.
    Fill(file, "\x05" "caf\xE9\x80");
    CArchive in(&file, CArchive::load);
    CString text;
    in >> text;
    EXPECT_EQ(text, L"caf\u00E9\u20AC");
}

TEST(TextRecord, ARecordShorterThanItsLengthThrowsAndLeavesTheTextAlone)
{
    // Whatever is cut off, the cause has to be endOfFile. The last two rows claim 0xFFFFFFFE
    // characters with four bytes present; as wide characters that is more bytes than 32 bits can
    // count, and it still has to end as a short record.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wide, two of five characters", std::string("\xFF\xFE\xFF\x05h\0i\0", 8)},
        {"wide, odd byte count", std::string("\xFF\xFE\xFF\x01h", 5)},
        {"8-bit, two of three", "\x03" "ab"},
        {"cut inside the tag", "\xFF\xFE"},
        {"cut inside the long length", "\xFF\xFE\xFF\xFF\xFF\xFF\x01\x02"},
        {"nothing", ""},
        {"four billion wide characters", std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFE\xFF\xFF\xFF", 10) + "abcd"},
        {"four billion 8-bit characters", "\xFF\xFF\xFF\xFE\xFF\xFF\xFF" "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMemFile file;
        Fill(file, c.bytes);
        CArchive in(&file, CArchive::load);
        CString text(L"before");
        EXPECT_EQ(ArchiveCause([&] { in >> text; }), CArchiveException::endOfFile);
        EXPECT_EQ(text, L"before");
    }
}
