// The program's own reading of its version record, against what Windows' version functions
// read from the same file, and on records cut short or damaged.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "framework/VersionInfo.h"

namespace {

// KEY of this test program's version record as Windows' version functions read it.
std::wstring WindowsVersionString(const wchar_t* key)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
    std::vector<BYTE> data(size);
    if (!size || !::GetFileVersionInfoW(path, 0, size, data.data()))
        return {};
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                          &length) ||
        length < sizeof(Translation))
        return {};
    wchar_t query[64];
    swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, key);
    wchar_t* value = nullptr;
    if (!::VerQueryValueW(data.data(), query, reinterpret_cast<void**>(&value), &length) || !value)
        return {};
    return value;
}

// This program's version resource, as it lies in the module.
std::vector<BYTE> OwnVersionResource()
{
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    if (!found)
        return {};
    const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
    return std::vector<BYTE>(data, data + ::SizeofResource(module, found));
}

// A copy of BYTES that ends where an inaccessible page begins: a read past its end faults.
class GuardedCopy {
public:
    explicit GuardedCopy(const std::vector<BYTE>& bytes)
    {
        SYSTEM_INFO info{};
        ::GetSystemInfo(&info);
        const size_t page = info.dwPageSize;
        const size_t pages = (bytes.size() + page - 1) / page + 1;
        m_base = static_cast<BYTE*>(::VirtualAlloc(nullptr, pages * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        ::VirtualProtect(m_base + (pages - 1) * page, page, PAGE_NOACCESS, &old);
        m_data = m_base + (pages - 1) * page - bytes.size();
        if (!bytes.empty())
            memcpy(m_data, bytes.data(), bytes.size());
        m_size = bytes.size();
    }
    ~GuardedCopy() { ::VirtualFree(m_base, 0, MEM_RELEASE); }
    GuardedCopy(const GuardedCopy&) = delete;
    GuardedCopy& operator=(const GuardedCopy&) = delete;
    std::wstring Read(const wchar_t* key) const { return VersionResourceString(m_data, m_size, key); }

private:
    BYTE* m_base = nullptr;
    BYTE* m_data = nullptr;
    size_t m_size = 0;
};

} // namespace

TEST(VersionInfo, ReadsEachStringAsWindowsDoes)
{
    for (const wchar_t* key : {L"ProductVersion", L"FileVersion", L"CompanyName", L"ProductName", L"LegalCopyright"}) {
        SCOPED_TRACE(std::string(key, key + wcslen(key)));
        const std::wstring expected = WindowsVersionString(key);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(AfxGetModuleVersionString(nullptr, key), expected);
    }
    EXPECT_EQ(AfxGetModuleVersionString(nullptr, L"NoSuchValue"), L"");
    EXPECT_EQ(AfxGetModuleVersionString(nullptr, L"Product"), L"") << "a key's start is not the key";
}

TEST(VersionInfo, ARecordCutShortOrDamagedIsReadWithinItsBytes)
{
    const std::vector<BYTE> record = OwnVersionResource();
    ASSERT_GT(record.size(), 100u);
    const std::wstring whole = WindowsVersionString(L"ProductVersion");
    EXPECT_EQ(GuardedCopy(record).Read(L"ProductVersion"), whole);
    // Cut at every length: the whole value or nothing, and no read past the end.
    for (size_t size = 0; size < record.size(); ++size) {
        const std::vector<BYTE> cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        const std::wstring read = GuardedCopy(cut).Read(L"ProductVersion");
        EXPECT_TRUE(read.empty() || read == whole) << "cut to " << size << " bytes";
    }
    // Each 16-bit word set to a length that is too long, too short or odd: no read past the end.
    for (size_t offset = 0; offset + 1 < record.size(); offset += 2)
        for (WORD value : {WORD{0xFFFF}, WORD{0}, WORD{7}}) {
            std::vector<BYTE> damaged = record;
            memcpy(&damaged[offset], &value, sizeof(value));
            GuardedCopy(damaged).Read(L"ProductVersion");
        }
    std::vector<BYTE> renamed = record;
    renamed[6] = 'X'; // another record's name
    EXPECT_EQ(GuardedCopy(renamed).Read(L"ProductVersion"), L"");
    EXPECT_EQ(VersionResourceString(nullptr, 0, L"ProductVersion"), L"");
}
