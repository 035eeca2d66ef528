// Password-based encryption of texts, objects and files.
//
// Expected ciphertexts were made once with
//   openssl enc -rc2-cbc -provider legacy -provider default -K KEY -iv 0000000000000000
// where KEY is the first 16 bytes of the SHA-1 of the password's UTF-16LE code units (what
// the system's provider derives), and are recorded here as bytes or as the SHA-1 of the
// ciphertext (sha1sum).
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ArchiveCause.h"
#include "TestFiles.h"
#include "crypto/Crypto.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "framework/FileOpen.h"

using MFC::Cryptography::CCrypto;

namespace {

// The characters outside ASCII tie the expected results to the UTF-16 code units. Hashing a
// narrowed copy of the password would give another SHA-1 and so another key.
const wchar_t kPassword[] = L"Sesam \u00F6ffne dich \u6C34";
// Differs from kPassword in the case of the first letter alone, which is enough to change the
// whole digest and the key taken from it.
const wchar_t kWrongPassword[] = L"sesam \u00F6ffne dich \u6C34";
// "abc" under kPassword.
const wchar_t kAbcCipher[] = L"82074889C240A6C11B3262361E3FFB0F";

// A CCrypto whose key and staging file a test can look at.
class CTestCrypto : public CCrypto {
public:
    // This is the object's own handle and not a duplicate, so a test may query or export it but
    // must not destroy it.
    HCRYPTKEY Key() const { return m_hKey; }
    // The staged bytes, read without moving the staging file's position.
    std::wstring StagedHex()
    {
        // Reading has to start at the beginning, so the position is saved here and put back below.
        // Otherwise looking at the staging could change what the next operation does.
        const ULONGLONG position = m_memFile.GetPosition();
        std::vector<BYTE> bytes(static_cast<size_t>(m_memFile.GetLength()));
        m_memFile.SeekToBegin();
        if (!bytes.empty())
            m_memFile.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        m_memFile.Seek(static_cast<LONGLONG>(position), CMemFile::begin);
        return Hex(bytes.data(), bytes.size());
    }
};

// The tests' own serialisable objects.
class CTestObject : public CObject {
public:
    bool IsSerializable() const override { return true; }
    virtual std::wstring Describe() const = 0;
};

class CContact : public CTestObject {
public:
    CContact() = default;
    CContact(DWORD id, const wchar_t* name, BYTE flags) : m_id(id), m_name(name), m_flags(flags) {}
    void Serialize(CArchive& ar) override
    {
        // The data carries no field tags, so loading must take the members in the order and with
        // the types that storing used. A change to one branch needs the same change in the other.
        if (ar.IsStoring())
            ar << m_id << m_name << m_flags;
        else
            ar >> m_id >> m_name >> m_flags;
    }
    std::wstring Describe() const override
    {
        return std::to_wstring(m_id) + L"|" + m_name.str() + L"|" + std::to_wstring(m_flags);
    }

private:
    DWORD m_id = 0;
    CString m_name;
    BYTE m_flags = 0;
};

// Writes its bytes as they are; reads back as many as it holds.
class CRawBytes : public CTestObject {
public:
    // The length given here is also the number of bytes a load will take. A blank to decrypt into
    // therefore needs as many bytes as the stored object, whatever their values.
    explicit CRawBytes(std::string bytes) : m_bytes(std::move(bytes)) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.Write(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
        } else {
            // Extracting single bytes makes the archive throw if the data ends before the string
            // is filled, so a short plaintext cannot pass as a complete one.
            for (char& c : m_bytes) {
                BYTE b = 0;
                ar >> b;
                c = static_cast<char>(b);
            }
        }
    }
    std::wstring Describe() const override { return Hex(m_bytes.data(), m_bytes.size()); }

private:
    std::string m_bytes;
};

// A class that does not serialise.
class CPlain : public CObject {};

// Takes two digits for a byte, so "5A" gives one byte of 90. A last digit without a partner is
// dropped, an empty string gives an empty array, and a pair that does not start with a hex digit
// makes std::stoi throw.
CByteArray FromHex(const std::wstring& hex)
{
    CByteArray bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.Add(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::wstring HexOf(const CByteArray& bytes)
{
    return Hex(bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
}

// SHA-1 through a provider context of the test's own.
std::wstring Sha1(const void* data, size_t size)
{
    // Both handles start at zero so that the cleanup below can tell which of them were obtained
    // when a call fails part of the way.
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    BYTE value[20] = {};
    DWORD length = sizeof(value);
    // The chain stops at the first failing call, so no later call gets a handle that was not made.
    // CRYPT_VERIFYCONTEXT avoids the need for a stored key container.
    const bool ok = ::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
                    ::CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash) &&
                    ::CryptHashData(hash, static_cast<const BYTE*>(data), static_cast<DWORD>(size), 0) &&
                    ::CryptGetHashParam(hash, HP_HASHVAL, value, &length, 0);
    if (hash)
        ::CryptDestroyHash(hash);
    if (provider)
        ::CryptReleaseContext(provider, 0);
    // The failure text can never equal a digest of 40 hex digits, so a provider error shows up as
    // a failed comparison.
    return ok ? Hex(value, sizeof(value)) : L"(no digest)";
}

std::wstring Sha1(const CByteArray& bytes)
{
    return Sha1(bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
}

std::string ReadAll(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened gives a text of its own, which keeps it apart from an empty
    // file, whose result is an empty string.
    if (file == INVALID_HANDLE_VALUE)
        return "(missing)";
    char block[65536];
    DWORD got = 0;
    // Ends at a successful read of zero bytes, which is the end of the file, and also at a failed
    // read, in which case the bytes gathered so far are returned.
    while (::ReadFile(file, block, sizeof(block), &got, nullptr) && got > 0)
        bytes.append(block, got);
    ::CloseHandle(file);
    return bytes;
}

// Folders count as well as files, which lets a test check that an output folder was not created.
bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// One row of the round-trip table. The test looks at fileSize first, then at object, and takes the
// row as a text otherwise. An empty text thus needs no mark of its own, but a row that is no file
// must have a negative fileSize.
struct RoundTrip {
    const char* what;
    std::wstring text;                        // a text case, unless one of the two below is set
    std::shared_ptr<CTestObject> object;      // an object case: the object and
    std::shared_ptr<CTestObject> blank;       //   an empty one of its class to decrypt into
    long long fileSize;                       // a file case of PatternBytes(fileSize) when >= 0
    const wchar_t* cipherSha1;
};

RoundTrip Text(const char* what, std::wstring text, const wchar_t* sha1)
{
    return {what, std::move(text), nullptr, nullptr, -1, sha1};
}
RoundTrip Object(const char* what, std::shared_ptr<CTestObject> object, std::shared_ptr<CTestObject> blank,
                 const wchar_t* sha1)
{
    return {what, L"", std::move(object), std::move(blank), -1, sha1};
}
RoundTrip File(const char* what, long long size, const wchar_t* sha1)
{
    return {what, L"", nullptr, nullptr, size, sha1};
}

// The alphabet repeats every 26 characters, so a lost or shifted stretch changes the text, which a
// run of one letter would hide. For 254 characters the last index is 253, and 253 % 26 is 19, a
// "t".
std::wstring Letters(size_t count)
{
    std::wstring text(count, L'a');
    for (size_t i = 0; i < count; ++i)
        text[i] = static_cast<wchar_t>(L'a' + i % 26);
    return text;
}

} // namespace

TEST(Encryption, RoundTripsDecryptedByAFreshObjectWithTheSamePassword)
{
    // The text lengths lie on both sides of the points where the length prefix changes form: 254
    // still fits in one byte, 255 does not. The file sizes lie around 64 KiB and around the
    // padding, which adds 1 to 8 bytes: 0 bytes become 8, 65535 become 65536, and both 65536 and
    // 65537 become 65544.
    const RoundTrip cases[] = {
        Text("empty text", L"", L"0F0CCE6BD1D2D38E33EB06BC0B6C4C47147180E5"),
        Text("one character", L"x", L"837BC4AD51427B22747FAED01A2B65FBC8FEF424"),
        Text("254 characters", Letters(254), L"6FE85ADD1ABAE63989497C717A6852331A0270D5"),
        Text("255 characters", Letters(255), L"07B8C9DB1A7808C910443F5822590B8D9B89CFF2"),
        Text("65534 characters", Letters(65534), L"1C37DC8EE2942E6C248733B4E7ED5EE34E17E371"),
        Text("65535 characters", Letters(65535), L"5127D37455BCADC21D74D663E4A7CBADCB495B6E"),
        Text("100000 characters", Letters(100000), L"5B497B2E6B1E01FF7E0B132CF8B1F9087D265FA9"),
        Text("non-Latin", L"\u0444\u0430\u0439\u043B \u6587\u4EF6 \U0001F600", L"40E2178225452058FB96CFBAA9ACFA7EA7E346B5"),
        Object("contact", std::make_shared<CContact>(42, L"Zo\u00EB \u6C34", 7), std::make_shared<CContact>(),
               L"54A157E1D02A3E0C7F18E516C5CAD4A90A3A7C2E"),
        Object("object of 1 byte", std::make_shared<CRawBytes>("\x5A"), std::make_shared<CRawBytes>(std::string(1, '\0')),
               L"12D701F905F70036FDAE712E4A7153D615A07740"),
        Object("object of 3 bytes", std::make_shared<CRawBytes>("\x01\x02\x03"),
               std::make_shared<CRawBytes>(std::string(3, '\0')), L"B0F4D7AE1810C92CF5BB6044554014E89D187A0D"),
        Object("object of 8 bytes", std::make_shared<CRawBytes>(std::string("\0\1\2\3\4\5\6\7", 8)),
               std::make_shared<CRawBytes>(std::string(8, '\0')), L"D3A92DFE4F4BD12BE31811CA9940EFE234F2FABF"),
        File("empty file", 0, L"DB91F232F9EA54233330F5A02BE45838FFC01A02"),
        File("1 byte", 1, L"26744424B1F98AAB8725D68C37C7C92B13546B19"),
        File("65535 bytes (a ciphertext of 65536)", 65535, L"E3BB11585E1C74F57036F9C6E9AD8350E19AF6D9"),
        File("65536 bytes", 65536, L"497881552BD9537093162DCA9F3C9F861845D567"),
        File("65537 bytes", 65537, L"E06D989F506853C942B9BF922C72F3A681832246"),
        File("131072 bytes", 131072, L"15D8C62CD1F99385A75FCBFB6F8AB878121318EA"),
        File("4 MiB and 3 bytes", 4 * 1048576 + 3, L"A85ABFA291FE5916ED8C8920670DF39AAC333B8F"),
    };

    TempDir dir;
    // One encryptor serves the whole table, so any state left over from one case would change the
    // ciphertext of the next. The decryptor is made anew for each case, which shows that the
    // password is all it needs.
    CCrypto encryptor;
    ASSERT_TRUE(encryptor.DeriveKey(kPassword));
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        CCrypto decryptor;
        ASSERT_TRUE(decryptor.DeriveKey(kPassword));
        if (c.fileSize >= 0) {
            const std::string plain = PatternBytes(static_cast<size_t>(c.fileSize));
            const std::wstring input = dir.Write(L"plain.bin", plain);
            const std::wstring encrypted = dir / L"encrypted.bin";
            const std::wstring output = dir / L"decrypted.bin";
            ASSERT_TRUE(encryptor.EncryptFile(input.c_str(), encrypted.c_str()));
            const std::string cipher = ReadAll(encrypted);
            // Checking the ciphertext itself fixes the stored format. A round trip alone would
            // still succeed if both directions changed in the same way.
            EXPECT_EQ(Sha1(cipher.data(), cipher.size()), c.cipherSha1);
            ASSERT_TRUE(decryptor.DecryptFile(encrypted.c_str(), output.c_str()));
            const std::string back = ReadAll(output);
            EXPECT_EQ(back.size(), plain.size());
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents on a
            // failure, and the largest case has more than 4 MiB.
            EXPECT_TRUE(back == plain);
        } else if (c.object) {
            CByteArray cipher;
            ASSERT_TRUE(encryptor.Encrypt(*c.object, cipher));
            EXPECT_EQ(Sha1(cipher), c.cipherSha1);
            ASSERT_TRUE(decryptor.Decrypt(cipher, *c.blank));
            EXPECT_EQ(c.blank->Describe(), c.object->Describe());
        } else {
            CByteArray cipher;
            ASSERT_TRUE(encryptor.Encrypt(CString(c.text), cipher));
            EXPECT_EQ(Sha1(cipher), c.cipherSha1);
            // The starting text makes the empty case count: a Decrypt that returned true without
            // assigning anything would leave "before" here.
            CString back(L"before");
            ASSERT_TRUE(decryptor.Decrypt(cipher, back));
            EXPECT_EQ(back.GetLength(), static_cast<int>(c.text.size()));
            EXPECT_TRUE(back.str() == c.text);
        }
    }
}

TEST(Encryption, StagesTheWideTextRecord)
{
    // In the wide records FF FE FF marks 16-bit characters, the next byte is their count, and the
    // characters follow with the low byte first. "abc" takes 4 + 6 = 10 bytes and is padded to 16,
    // while the empty text takes 4 and is padded to 8.
    const struct {
        const wchar_t* password;
        const wchar_t* text;
        const wchar_t* record;
        const wchar_t* cipher;
    } cases[] = {
        {kPassword, L"abc", L"FFFEFF03610062006300", kAbcCipher},
        {kPassword, L"", L"FFFEFF00", L"E784FC852FB5E93E"},
        // The empty password: the key comes from the SHA-1 of no bytes.
        {L"", L"abc", L"FFFEFF03610062006300", L"19834417837C4C32C1A38947F9E9CBE3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "password length " << wcslen(c.password));
        CTestCrypto crypto;
        ASSERT_TRUE(crypto.DeriveKey(c.password));
        CByteArray cipher;
        ASSERT_TRUE(crypto.Encrypt(CString(c.text), cipher));
        EXPECT_EQ(HexOf(cipher), c.cipher);
        EXPECT_EQ(crypto.StagedHex(), L""); // emptied by the encryption
        CString back(L"before");
        ASSERT_TRUE(crypto.Decrypt(cipher, back));
        EXPECT_EQ(back, c.text);
        EXPECT_EQ(crypto.StagedHex(), c.record); // the plaintext stays until the next operation
    }
}

TEST(Encryption, DecryptsAn8BitRecordMadeElsewhere)
{
    CCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    CString text;
    // Without the FF FE FF mark the first byte is the count and the characters have one byte each.
    // The 4 bytes of this record are padded to one block of 8.
    ASSERT_TRUE(crypto.Decrypt(FromHex(L"21A9E6BFE71E8406"), text)); // 03 'abc'
    EXPECT_EQ(text, L"abc");
    // An 8-bit record does not name its code page. The byte E9 is the expected letter under 1252,
    // while another system code page may map it differently, so the check depends on the system's
    // setting.
    if (::GetACP() == 1252) {
        ASSERT_TRUE(crypto.Decrypt(FromHex(L"4EA43FF716FA95DA"), text)); // 04 'caf' E9
        EXPECT_EQ(text, L"caf\u00E9");
    }
}

TEST(Encryption, ADecryptedRecordShorterThanItsLengthThrowsWithoutMakingRoomForIt)
{
    CTestCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    // The lengths are passed explicitly because a literal would otherwise end at its first zero
    // byte. "abcd" is appended separately because its letters are hex digits and would be read as
    // part of the escape before them. In the last record FF and FF FF lead to a 32-bit count of
    // 7FFFFFFF, with 4 bytes behind it.
    const std::string records[] = {
        std::string("\xFF\xFE\xFF\x05h\0i\0", 8),                            // 5 characters claimed, 2 there
        std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFE\xFF\xFF\xFF", 10) + "abcd", // four billion claimed
        std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7) + "abcd",             // two billion 8-bit ones
    };
    for (const std::string& record : records) {
        // CRawBytes adds no length of its own, so the record becomes the whole plaintext. The
        // ciphertext is properly padded, and the failure comes from reading the string and not
        // from the cipher.
        CRawBytes staged(record);
        CByteArray cipher;
        ASSERT_TRUE(crypto.Encrypt(staged, cipher));

        // The peak is used because it keeps a rise even after the memory has been freed again,
        // which the current working set would not show.
        PROCESS_MEMORY_COUNTERS before = {}, after = {};
        ::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before));
        CString text(L"before");
        // The padding fits, so this is no false return: the archive's exception leaves Decrypt,
        // and the caller's text must still be the old one.
        EXPECT_EQ(ArchiveCause([&] { crypto.Decrypt(cipher, text); }), CArchiveException::endOfFile);
        ::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after));
        EXPECT_EQ(text, L"before");
        // The limit of 64 MiB leaves room for ordinary work, yet is far below the two billion
        // bytes that the smaller of the two huge claims would need.
        EXPECT_LT(after.PeakWorkingSetSize - before.PeakWorkingSetSize, 64u * 1048576);
    }
}

TEST(Encryption, FailuresOfAnObjectsSerializeReachTheCaller)
{
    CCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    CRawBytes oneByte("\x07");
    CByteArray cipher;
    ASSERT_TRUE(crypto.Encrypt(oneByte, cipher));
    CContact contact(1, L"kept", 2);
    // The contact's first member needs 4 bytes and the plaintext has 1. A caller of Decrypt
    // therefore has to expect two kinds of failure: false from the cipher, and an exception from
    // the object's own Serialize.
    EXPECT_EQ(ArchiveCause([&] { crypto.Decrypt(cipher, contact); }), CArchiveException::endOfFile);
}

TEST(Encryption, EveryOperationFailsBeforeAKeyIsDerived)
{
    TempDir dir;
    const std::wstring input = dir.Write(L"in.bin", "abc");
    const std::wstring output = dir / L"out.bin";
    CTestCrypto crypto;
    CByteArray bytes;
    // The single byte serves as a mark: if it is still there alone after the calls, none of them
    // cleared the caller's array or added to it.
    bytes.Add(0x5A);
    CString text(L"before");
    CContact contact(1, L"kept", 2);
    const CByteArray cipher = FromHex(kAbcCipher);

    EXPECT_FALSE(crypto.Encrypt(CString(L"abc"), bytes));
    EXPECT_FALSE(crypto.Encrypt(contact, bytes));
    // The calls that work on the staging file directly have to check for the key too, as they can
    // be reached without Encrypt or Decrypt.
    EXPECT_FALSE(crypto.EncryptMemFile(bytes));
    EXPECT_EQ(HexOf(bytes), L"5A");
    EXPECT_FALSE(crypto.Decrypt(cipher, text));
    EXPECT_FALSE(crypto.Decrypt(cipher, contact));
    EXPECT_FALSE(crypto.DecryptToMemFile(cipher));
    EXPECT_EQ(text, L"before");
    EXPECT_EQ(contact.Describe(), L"1|kept|2");
    EXPECT_FALSE(crypto.EncryptFile(input.c_str(), output.c_str()));
    EXPECT_FALSE(crypto.DecryptFile(input.c_str(), output.c_str()));
    EXPECT_FALSE(Exists(output));
    // Encrypt was asked to store a text and an object, yet nothing is staged, so the key has to be
    // checked before the plaintext is written.
    EXPECT_EQ(crypto.StagedHex(), L"");
}

TEST(Encryption, TheKeyIsExportableAndTakesTheFirst16BytesOfThePasswordsSha1)
{
    // The context is verify-only (no key container); a derived key is still exportable.
    CTestCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    DWORD permissions = 0;
    DWORD length = sizeof(permissions);
    ASSERT_TRUE(::CryptGetKeyParam(crypto.Key(), KP_PERMISSIONS, reinterpret_cast<BYTE*>(&permissions), &length, 0));
    EXPECT_TRUE(permissions & CRYPT_EXPORT);
    BYTE blob[64];
    // CryptExportKey takes the buffer's size from length and returns the blob's size in it. The
    // query above left 4 there, so it has to be set again.
    length = sizeof(blob);
    ASSERT_TRUE(::CryptExportKey(crypto.Key(), 0, PLAINTEXTKEYBLOB, 0, blob, &length));
    // BLOBHEADER, the key's length, the key. sha1sum of the password's UTF-16LE code units
    // begins 5E2F147BDDC11DDC93EE125705AB7B05.
    const size_t header = sizeof(BLOBHEADER) + sizeof(DWORD);
    // The header has 8 bytes and the length field 4, so the blob must have 28. Requiring exactly
    // that also fixes the key at 16 bytes, or 128 bits.
    ASSERT_EQ(length, header + 16);
    EXPECT_EQ(Hex(blob + header, 16), L"5E2F147BDDC11DDC93EE125705AB7B05");
}

TEST(Encryption, AWrongPasswordIsRejectedWhenThePaddingDoesNotFit)
{
    TempDir dir;
    CCrypto right, wrong;
    ASSERT_TRUE(right.DeriveKey(kPassword));
    ASSERT_TRUE(wrong.DeriveKey(kWrongPassword));

    // Under the wrong key "abc" decrypts to a last byte of 0x61, which is no padding.
    CString text(L"before");
    // With blocks of 8 bytes a plaintext must end in a byte from 01 to 08 that tells how much
    // padding to remove. 0x61 is 97, so the final decryption fails before any text is read.
    EXPECT_FALSE(wrong.Decrypt(FromHex(kAbcCipher), text));
    EXPECT_EQ(text, L"before");

    const std::wstring input = dir.Write(L"plain.bin", PatternBytes(65535));
    const std::wstring encrypted = dir / L"encrypted.bin";
    const std::wstring output = dir / L"decrypted.bin";
    ASSERT_TRUE(right.EncryptFile(input.c_str(), encrypted.c_str()));
    EXPECT_FALSE(wrong.DecryptFile(encrypted.c_str(), output.c_str())); // last byte 0x3D
    // The mismatch appears only at the last block of 65536 bytes, by which time output may have
    // been written. A failed run must not leave a partial file behind.
    EXPECT_FALSE(Exists(output));
}

TEST(Encryption, AWrongPasswordWhosePaddingHappensToFitIsNotDetected)
{
    // The data carries no check value: for about one wrong key in 256 the last decrypted
    // bytes pass as padding, and the garbage goes on as if it were the plaintext.
    TempDir dir;
    CCrypto right, wrong;
    ASSERT_TRUE(right.DeriveKey(kPassword));
    ASSERT_TRUE(wrong.DeriveKey(kWrongPassword));

    // "note 633" decrypts under the wrong key to 4B 38 ... 01: an 8-bit record claiming 75
    // characters where 22 bytes follow.
    CString text(L"before");
    // The 24 bytes lose one byte of padding, which leaves 23: the count 4B, or 75, and 22 more.
    // The wrong password thus shows here as an archive exception, not as a false return.
    EXPECT_EQ(ArchiveCause([&] { wrong.Decrypt(FromHex(L"93E55ACFD07F39FBAEF9A65E0D2AC8776F7978F72EED70F9"), text); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(text, L"before");

    // 127 bytes decrypt under the wrong key to 127 bytes of garbage and a 01.
    const std::wstring input = dir.Write(L"plain.bin", PatternBytes(127));
    const std::wstring encrypted = dir / L"encrypted.bin";
    const std::wstring output = dir / L"decrypted.bin";
    ASSERT_TRUE(right.EncryptFile(input.c_str(), encrypted.c_str()));
    // A file has no record structure to contradict the garbage, so the run succeeds. Callers
    // cannot take true as proof that the password was right.
    EXPECT_TRUE(wrong.DecryptFile(encrypted.c_str(), output.c_str()));
    const std::string garbage = ReadAll(output);
    EXPECT_EQ(Sha1(garbage.data(), garbage.size()), L"5AB91162CDF1287FA700CB0BE1181B25E3DE81F0");
}

namespace {
// The ciphertext of PatternBytes(17) without its last byte.
std::string CutCiphertextOf17Bytes()
{
    // 17 bytes are padded with 7 more to 24, and the 46 digits here give the first 23 of them.
    const CByteArray bytes = FromHex(L"53AD19A49934AF13D18D5C962BE111A60743D7C8CC3697");
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}
} // namespace

TEST(Encryption, DamagedOrCutCiphertextsAreRejected)
{
    CTestCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    const std::wstring good = kAbcCipher;
    // The offsets count hex digits, two for a byte: 30 digits leave 15 bytes, which is no whole
    // number of blocks. 16 digits leave one whole block, which decrypts to FF FE FF 03 61 00 62
    // 00, and its last byte 00 is no padding.
    const struct {
        const char* what;
        std::wstring cipher;
    } texts[] = {
        {"last byte changed", good.substr(0, 30) + L"0E"},
        {"one byte cut", good.substr(0, 30)},
        {"last block cut", good.substr(0, 16)},
        {"nothing", L""},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.what);
        CString text(L"before");
        EXPECT_FALSE(crypto.Decrypt(FromHex(c.cipher), text));
        EXPECT_EQ(text, L"before");
        // A rejected ciphertext may already have been partly decrypted, so the staging must be
        // empty again after the failure.
        EXPECT_EQ(crypto.StagedHex(), L"");
    }

    TempDir dir;
    const std::wstring input = dir.Write(L"plain.bin", PatternBytes(65535));
    const std::wstring encrypted = dir / L"encrypted.bin";
    ASSERT_TRUE(crypto.EncryptFile(input.c_str(), encrypted.c_str()));
    std::string cipher = ReadAll(encrypted);
    ASSERT_EQ(cipher.size(), 65536u);
    std::string changed = cipher;
    // Flipping one bit always gives a different byte, whatever the ciphertext ends in. In the last
    // block this garbles the decrypted padding.
    changed.back() = static_cast<char>(changed.back() ^ 1);
    // 65528 is 65536 less one block of 8, so that case has a valid length and has to be caught by
    // its padding, while 65535 is already wrong in length.
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        {"last byte changed", changed},
        {"one byte cut", cipher.substr(0, 65535)},
        {"last block cut", cipher.substr(0, 65528)},
        {"empty", ""},
        // Decrypted with a zero byte in place of the missing one, this ends in 01.
        {"one byte cut from 24", CutCiphertextOf17Bytes()},
    };
    for (const auto& c : files) {
        SCOPED_TRACE(c.what);
        const std::wstring damaged = dir.Write(L"damaged.bin", c.bytes);
        const std::wstring output = dir / L"decrypted.bin";
        EXPECT_FALSE(crypto.DecryptFile(damaged.c_str(), output.c_str()));
        EXPECT_FALSE(Exists(output));
    }
}

TEST(Encryption, FileOperationsThatCannotStartLeaveNoOutput)
{
    TempDir dir;
    CCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    const std::wstring input = dir.Write(L"in.bin", PatternBytes(100));
    const std::wstring missing = dir / L"missing.bin";
    const std::wstring output = dir / L"out.bin";
    const std::wstring noFolder = dir / L"no such folder";
    for (bool encrypt : {true, false}) {
        SCOPED_TRACE(encrypt ? "EncryptFile" : "DecryptFile");
        // Both directions go through the same checks, so the rules on paths below hold for
        // encrypting and for decrypting.
        auto run = [&](const std::wstring& from, const std::wstring& to) {
            return encrypt ? crypto.EncryptFile(from.c_str(), to.c_str()) : crypto.DecryptFile(from.c_str(), to.c_str());
        };
        EXPECT_FALSE(run(missing, output));
        EXPECT_FALSE(Exists(output));
        EXPECT_FALSE(run(input, noFolder + L"\\out.bin"));
        EXPECT_FALSE(Exists(noFolder));

        // A file already at the output path is left alone when the input cannot be read...
        const std::wstring existing = dir.Write(L"existing.txt", "keep me");
        // The input has to be opened before the output is created, since creating the output first
        // would already have emptied the existing file.
        EXPECT_FALSE(run(missing, existing));
        EXPECT_EQ(ReadAll(existing), "keep me");
        // ...and when it is the input itself, by its own name or by another (a hard link).
        EXPECT_FALSE(run(input, input));
        EXPECT_TRUE(ReadAll(input) == PatternBytes(100));
        // The loop runs twice and CreateHardLinkW fails when the new name already exists, so the
        // link from the first pass is deleted before it is made again.
        const std::wstring link = dir / L"input under another name.bin";
        ::DeleteFileW(link.c_str());
        ASSERT_TRUE(::CreateHardLinkW(link.c_str(), input.c_str(), nullptr));
        // Comparing the paths as text would miss this, as the two names differ. Emptying the
        // output would here destroy the input before it was read.
        EXPECT_FALSE(run(input, link));
        EXPECT_FALSE(run(link, input));
        EXPECT_TRUE(ReadAll(input) == PatternBytes(100));
    }
}

TEST(Encryption, TheInputIsSharedForReadingOnly)
{
    // Under another name through a second share, the input can look like another file to the
    // identity check; opening it for writing must then fail of itself. Sharing is checked
    // both ways, so a second handle to the same file shows it: one that may write stops the
    // run, one that only reads does not.
    TempDir dir;
    CCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    const std::wstring input = dir.Write(L"in.bin", PatternBytes(100));
    const std::wstring output = dir / L"out.bin";
    struct Case {
        const char* what;
        DWORD access;
        bool runs;
    };
    const Case cases[] = {
        {"another handle may write", GENERIC_WRITE, false},
        {"another handle reads", GENERIC_READ, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This handle permits all sharing, so it does not block the run itself. What decides is
        // its access: a handle that may write conflicts with an opening that shares reading alone.
        HANDLE other = ::CreateFileW(input.c_str(), c.access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        EXPECT_EQ(crypto.EncryptFile(input.c_str(), output.c_str()), c.runs);
        EXPECT_EQ(Exists(output), c.runs);
        ::CloseHandle(other);
        ::DeleteFileW(output.c_str());
        // Read after the other handle is closed, because ReadAll itself shares for reading only
        // and would return "(missing)" while a writing handle was open.
        EXPECT_TRUE(ReadAll(input) == PatternBytes(100));
    }
}

TEST(Encryption, AnExistingOutputThatCannotBeToldFromTheInputIsLeftAlone)
{
    // The input is a pipe, whose identity the system cannot give: a file already at the
    // output path might be the input itself, and is not touched.
    const std::wstring pipeName = L"\\\\.\\pipe\\morvane-identity-" + std::to_wstring(::GetCurrentProcessId());
    // The pipe exists before serve returns, so a client can open it at once. The thread holds its
    // own copies of the handle and the bytes and closes the pipe, so the caller keeps the thread
    // to join and must not close the handle.
    auto serve = [&pipeName](const std::string& bytes) {
        HANDLE pipe = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                         PIPE_UNLIMITED_INSTANCES, 65536, 65536, 0, nullptr);
        return std::make_pair(pipe, std::thread([pipe, bytes] {
                                  if (pipe == INVALID_HANDLE_VALUE)
                                      return;
                                  ::ConnectNamedPipe(pipe, nullptr);
                                  // Flushing waits until the client has read everything, as
                                  // disconnecting discards bytes that are still unread.
                                  DWORD written = 0;
                                  ::WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
                                  ::FlushFileBuffers(pipe);
                                  ::DisconnectNamedPipe(pipe);
                                  ::CloseHandle(pipe);
                              }));
    };
    TempDir dir;
    const std::wstring existing = dir.Write(L"existing.bin", "keep me");
    {
        // Asks the system first, with a pipe and a file opened for reading. If it can tell the two
        // apart, the undecided answer does not arise here and the test has nothing to check.
        auto probe = serve("");
        ASSERT_NE(probe.first, INVALID_HANDLE_VALUE);
        HANDLE client = AfxOpenFileForReading(pipeName, 0);
        HANDLE file = AfxOpenFileForReading(existing, 0);
        const SameFileAnswer answer = AfxSameFile(client, file);
        ::CloseHandle(file);
        ::CloseHandle(client);
        // The thread has to be joined before the skip below can leave the test, since destroying a
        // joinable std::thread ends the process.
        probe.second.join();
        if (answer != SameFileAnswer::CannotTell)
            GTEST_SKIP() << "this system tells a pipe's identity";
    }
    CCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    for (bool encrypt : {true, false}) {
        SCOPED_TRACE(encrypt ? "EncryptFile" : "DecryptFile");
        // Eight bytes make one whole cipher block, so DecryptFile has no reason to refuse the
        // input for its length.
        auto served = serve(std::string(8, 'x'));
        ASSERT_NE(served.first, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(encrypt ? crypto.EncryptFile(pipeName.c_str(), existing.c_str())
                             : crypto.DecryptFile(pipeName.c_str(), existing.c_str()));
        // The server waits for a client that never came.
        if (HANDLE unblock = ::CreateFileW(pipeName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            unblock != INVALID_HANDLE_VALUE)
            ::CloseHandle(unblock);
        // Once the thread has ended, its pipe is closed, and the next pass can serve under the
        // same name without a client reaching the old one.
        served.second.join();
        EXPECT_EQ(ReadAll(existing), "keep me");
    }
}

TEST(Encryption, AnObjectThatDoesNotSerialiseIsRefusedBeforeTheStagingIsTouched)
{
    CTestCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    CString text;
    // A decryption leaves its plaintext staged, so the refused calls below have a known record in
    // front of them.
    ASSERT_TRUE(crypto.Decrypt(FromHex(kAbcCipher), text));
    const std::wstring staged = crypto.StagedHex();
    ASSERT_EQ(staged, L"FFFEFF03610062006300");

    CPlain plain;
    CByteArray bytes;
    bytes.Add(0x5A);
    EXPECT_FALSE(crypto.Encrypt(plain, bytes));
    EXPECT_EQ(HexOf(bytes), L"5A");
    EXPECT_FALSE(crypto.Decrypt(FromHex(kAbcCipher), plain));
    EXPECT_EQ(crypto.StagedHex(), staged);
}

TEST(Encryption, HashFileBetweenDeriveKeyAndEncryptLeavesTheKeyAlone)
{
    TempDir dir;
    const std::wstring path = dir.Write(L"abc.txt", "abc");
    CCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    CByteArray digest;
    // Hashing goes through the same object that holds the derived key. Two algorithms are run so
    // that the key has to outlast more than one hash.
    ASSERT_TRUE(crypto.HashFile(path.c_str(), digest, CALG_MD5));
    ASSERT_TRUE(crypto.HashFile(path.c_str(), digest, CALG_SHA1));
    CByteArray cipher;
    ASSERT_TRUE(crypto.Encrypt(CString(L"abc"), cipher));
    // Any change to the key or its chaining state would give other bytes than the known
    // ciphertext.
    EXPECT_EQ(HexOf(cipher), kAbcCipher);
}

TEST(Encryption, AFileRunThatBreaksOffLeavesNoOutputAndDoesNotSpoilTheNext)
{
    // The input is a pipe whose writer goes away after three blocks: the read fails after
    // two blocks went through the cipher.
    const std::wstring pipeName = L"\\\\.\\pipe\\morvane-test-" + std::to_wstring(::GetCurrentProcessId());
    HANDLE pipe = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536,
                                     65536, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    // ConnectNamedPipe blocks until a client opens the pipe, so the writer needs a thread of its
    // own while EncryptFile reads on this one.
    std::thread writer([pipe] {
        ::ConnectNamedPipe(pipe, nullptr);
        const std::string block = PatternBytes(65536);
        for (int i = 0; i < 3; ++i) {
            DWORD written = 0;
            // The write fails if the reader closes its end early. Leaving the loop then lets the
            // thread finish, so that the join below returns.
            if (!::WriteFile(pipe, block.data(), 65536, &written, nullptr))
                break;
        }
        ::FlushFileBuffers(pipe);
        ::CloseHandle(pipe);
    });
    TempDir dir;
    const std::wstring output = dir / L"out.bin";
    CCrypto crypto;
    ASSERT_TRUE(crypto.DeriveKey(kPassword));
    // When the writer closes its end, ReadFile reports a broken pipe and not an ordinary end of
    // file. The run must count as failed, although the 196608 bytes may all have arrived.
    EXPECT_FALSE(crypto.EncryptFile(pipeName.c_str(), output.c_str()));
    writer.join();
    EXPECT_FALSE(Exists(output));

    // The next file starts from the key's beginning, as a fresh object would.
    const std::wstring input = dir.Write(L"one.bin", PatternBytes(1));
    // In CBC mode the first block is mixed with the initial vector, and each later one with the
    // ciphertext before it. The same object is used again here, so chaining left over from the
    // broken run would show in this output.
    ASSERT_TRUE(crypto.EncryptFile(input.c_str(), output.c_str()));
    const std::string cipher = ReadAll(output);
    // One byte and 7 bytes of padding make a single block, hence the 16 digits.
    EXPECT_EQ(Hex(cipher.data(), cipher.size()), L"FFB8003348589434");
}
