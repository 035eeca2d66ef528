// The headline's file link opens exactly that file with the program of its type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "TestFiles.h"
#include "res/resource.h"

namespace {

const wchar_t kExtension[] = L".mvtrecord";
const wchar_t kProgId[] = L"Morvane.TestRecord";

bool SetDefault(HKEY root, const std::wstring& key, const std::wstring& value)
{
    HKEY k = nullptr;
    if (::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG set = ::RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(k);
    return set == ERROR_SUCCESS;
}

// A file type of the test's own, opened by the recording program, for this object's
// lifetime. Wine's shell reads the machine's classes, Windows both the user's and the
// machine's: it is registered in both where it can be.
class RecordingFileType {
public:
    RecordingFileType()
    {
        const std::wstring recorder = TestBinaryFolder() + L"\\record_file_open.exe";
        const std::wstring command = L"\"" + recorder + L"\" \"%1\"";
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            if (SetDefault(root, std::wstring(L"Software\\Classes\\") + kExtension, kProgId) &&
                SetDefault(root, std::wstring(L"Software\\Classes\\") + kProgId + L"\\shell\\open\\command", command))
                m_roots.push_back(root);
        }
    }
    ~RecordingFileType()
    {
        for (HKEY root : m_roots) {
            ::RegDeleteTreeW(root, (std::wstring(L"Software\\Classes\\") + kExtension).c_str());
            ::RegDeleteTreeW(root, (std::wstring(L"Software\\Classes\\") + kProgId).c_str());
        }
    }
    RecordingFileType(const RecordingFileType&) = delete;
    RecordingFileType& operator=(const RecordingFileType&) = delete;
    bool Registered() const { return !m_roots.empty(); }

private:
    std::vector<HKEY> m_roots;
};

std::string Utf8(const std::wstring& text)
{
    const int length = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), length, &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

std::string ReadText(const std::wstring& path)
{
    std::string text;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        text.append(buffer, got);
    ::CloseHandle(file);
    return text;
}

// A point on the headline's file link: the headline begins with plain text up to the
// file's name, in the link label's font.
POINT FileLinkPoint(HWND headline)
{
    const std::wstring before = L"Below are the hashes for '";
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    ::GetTextExtentPoint32W(screen, before.c_str(), static_cast<int>(before.size()), &size);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    POINT point{size.cx + 8, size.cy / 2};
    ::ClientToScreen(headline, &point);
    return point;
}

} // namespace

TEST(ShellLinks, TheFileLinkOpensExactlyThatFile)
{
    RecordingFileType type;
    if (!type.Registered())
        GTEST_SKIP() << "cannot register a file type here";
    TempDir dir;
    const std::wstring record = dir / L"opened.txt";
    ::SetEnvironmentVariableW(L"MORVANE_TEST_RECORD", record.c_str()); // inherited down to the recorder
    // "b A" is what the shell would make of "b %41" read as a URL.
    dir.Write(std::wstring(L"b A") + kExtension, "decoy");
    for (const std::wstring name : {L"a #1", L"b %41", L"c with  blanks"}) {
        SCOPED_TRACE(Utf8(name));
        const std::wstring path = dir.Write(name + kExtension, "abc");
        const size_t recordedBefore = ReadText(record).size();
        MorvaneProcess morvane(Quote(path));
        HWND dialog = morvane.WaitForDialog(L"Quillfen Morvane");
        ASSERT_TRUE(dialog);
        ClickAt(FileLinkPoint(::GetDlgItem(dialog, IDC_HEADLINE)));
        std::string opened;
        for (int i = 0; i < 300 && opened.empty(); ++i) {
            Settle(100);
            const std::string all = ReadText(record);
            if (all.size() > recordedBefore && all.back() == '\n')
                opened = all.substr(recordedBefore, all.size() - recordedBefore - 1);
        }
        EXPECT_EQ(opened, Utf8(path));
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(morvane.WaitForExit());
    }
    ::SetEnvironmentVariableW(L"MORVANE_TEST_RECORD", nullptr);
}
