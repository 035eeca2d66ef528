// Which file the program reads, and that it can read it: long paths, files that others hold
// open, and the 32-bit build among 64-bit system files, by command line and by Open dialog.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "Harness.h"
#include "TestFiles.h"
#include "res/resource.h"

namespace {

const wchar_t kCaption[] = L"Quillfen Morvane";
const wchar_t kAbcMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kAbcSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";

struct Shown {
    std::wstring md5, sha, headline;
};

// Runs the program with the arguments, reads what its dialog shows and closes it.
Shown Show(const std::wstring& arguments, const std::wstring& exe = MorvaneExe())
{
    MorvaneProcess morvane(arguments, exe);
    HWND dialog = morvane.WaitForDialog(kCaption, 120000);
    if (!dialog) {
        ADD_FAILURE() << "no results dialog";
        return {};
    }
    Shown shown{ItemText(dialog, IDC_MD5_EDIT), ItemText(dialog, IDC_SHA_EDIT), ItemText(dialog, IDC_HEADLINE)};
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(morvane.WaitForExit(60000));
    return shown;
}

// A digest of the file's bytes as this test program reads them, through the system's
// provider directly; empty when the file cannot be read.
std::wstring DigestOf(const std::wstring& path, ALG_ID algorithm)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return L"";
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::wstring text;
    if (::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) &&
        ::CryptCreateHash(provider, algorithm, 0, 0, &hash)) {
        std::vector<BYTE> block(65536);
        DWORD got = 0;
        bool ok = true;
        while (ok && ::ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) && got > 0)
            ok = ::CryptHashData(hash, block.data(), got, 0) != FALSE;
        BYTE value[20];
        DWORD size = sizeof(value);
        if (ok && ::CryptGetHashParam(hash, HP_HASHVAL, value, &size, 0))
            text = Hex(value, size);
    }
    if (hash)
        ::CryptDestroyHash(hash);
    if (provider)
        ::CryptReleaseContext(provider, 0);
    ::CloseHandle(file);
    return text;
}

// The folder of the 32-bit build beside this one: build\win32 for build\win64.
std::wstring Win32BuildFolder()
{
    std::wstring folder = MorvaneExe();
    for (int i = 0; i < 2; ++i)
        folder = folder.substr(0, folder.find_last_of(L'\\'));
    return folder + L"\\win32";
}

// Why a 32-bit program cannot run here, or empty when one can: a small program of the
// 32-bit build must start and end normally.
std::wstring Why32BitCannotRun()
{
    const std::wstring probe = Win32BuildFolder() + L"\\tests\\e2e\\close_dialog.exe";
    if (::GetFileAttributesW((Win32BuildFolder() + L"\\Morvane.exe").c_str()) == INVALID_FILE_ATTRIBUTES ||
        ::GetFileAttributesW(probe.c_str()) == INVALID_FILE_ATTRIBUTES)
        return L"the 32-bit build is not there (build it with the win32 preset)";
    std::wstring commandLine = Quote(probe);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(probe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return L"a 32-bit program cannot be started in this prefix (error " + std::to_wstring(::GetLastError()) + L")";
    DWORD code = 1;
    if (::WaitForSingleObject(pi.hProcess, 180000) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(pi.hProcess, &code);
    else
        ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    return code == 0 ? L"" : L"a 32-bit program does not run in this prefix (exit code " + std::to_wstring(code) + L")";
}

// Whether this test program is a 32-bit one on 64-bit Windows, as Morvane.exe of its build is.
bool ThisIsA32BitProcessOn64BitWindows()
{
    BOOL wow64 = FALSE;
    return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

// The system folder by the name the shell passes (System32), and by the name under which this
// test program reaches the real one: the same for a 64-bit program, Sysnative for a 32-bit one.
std::wstring System32Name()
{
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    return system;
}
std::wstring RealSystem32()
{
    if (!ThisIsA32BitProcessOn64BitWindows())
        return System32Name();
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\Sysnative";
}

// A file that exists only in the real System32 (here in its drivers folder), removed at the end.
class System32OnlyFile {
public:
    explicit System32OnlyFile(const std::string& bytes)
    {
        const std::wstring name = L"\\drivers\\morvane-test-" + std::to_wstring(::GetCurrentProcessId()) + L".bin";
        m_path = System32Name() + name;
        m_real = RealSystem32() + name;
        HANDLE file = ::CreateFileW(m_real.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        DWORD written = 0;
        if (file != INVALID_HANDLE_VALUE) {
            m_made = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size();
            ::CloseHandle(file);
        }
    }
    ~System32OnlyFile() { ::DeleteFileW(m_real.c_str()); }
    System32OnlyFile(const System32OnlyFile&) = delete;
    System32OnlyFile& operator=(const System32OnlyFile&) = delete;
    bool Made() const { return m_made; }
    // The path as the shell passes it.
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path, m_real;
    bool m_made = false;
};

// RFC 1321's vector "message digest", and sha1sum of the same 14 bytes.
const wchar_t kMessageDigestMD5[] = L"F96B697D7CB7938D525A2F31AAF161D0";
const wchar_t kMessageDigestSHA[] = L"C12252CEDA8BE8994D5FA0290A47231C1D16AAE3";

std::wstring Lower(std::wstring text)
{
    if (!text.empty())
        ::CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// One file name in both system folders of 64-bit Windows: "abc" in the real (64-bit) one and
// "message digest" in the 32-bit one, which a 32-bit program sees as System32. Made by this
// 32-bit program through the names it has for them, Sysnative and SysWOW64; removed at the end.
class TwinSystemFiles {
public:
    TwinSystemFiles()
    {
        wchar_t windows[MAX_PATH] = {};
        ::GetWindowsDirectoryW(windows, MAX_PATH);
        m_windows = windows;
        m_name = L"morvane-view-" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
        m_made = Write(In(L"Sysnative"), "abc") && Write(In(L"SysWOW64"), "message digest");
    }
    ~TwinSystemFiles()
    {
        ::DeleteFileW(In(L"Sysnative").c_str());
        ::DeleteFileW(In(L"SysWOW64").c_str());
    }
    TwinSystemFiles(const TwinSystemFiles&) = delete;
    TwinSystemFiles& operator=(const TwinSystemFiles&) = delete;
    bool Made() const { return m_made; }
    // The file's path through the named folder of the Windows folder.
    std::wstring In(const wchar_t* folder) const { return m_windows + L"\\" + folder + L"\\" + m_name; }

private:
    static bool Write(const std::wstring& path, const std::string& bytes)
    {
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                        written == bytes.size();
        ::CloseHandle(file);
        return ok;
    }
    std::wstring m_windows, m_name;
    bool m_made = false;
};

} // namespace

TEST(FileAccess, AFileAtAPathOfAbout400CharactersHashesExactly)
{
    TempDir dir;
    const std::wstring path = DeepFilePath(dir.Path(), L"deep file.txt", 400);
    ASSERT_GE(path.size(), 400u);
    WriteFileAt(path, "abc");
    const Shown shown = Show(Quote(path));
    EXPECT_EQ(shown.md5, kAbcMD5);
    EXPECT_EQ(shown.sha, kAbcSHA);
    EXPECT_NE(shown.headline.find(L"<a href=\"file:\\" + path + L"\">deep file.txt</a>"), std::wstring::npos)
        << std::string(shown.headline.begin(), shown.headline.end());
}

TEST(FileAccess, AFileThatItsDownloaderHoldsOpenToRenameOrDeleteHashes)
{
    TempDir dir;
    const std::wstring path = dir.Write(L"download.part", "abc");
    HANDLE downloader = ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
    ASSERT_NE(downloader, INVALID_HANDLE_VALUE);
    const Shown shown = Show(Quote(path));
    ::CloseHandle(downloader);
    EXPECT_EQ(shown.md5, kAbcMD5);
    EXPECT_EQ(shown.sha, kAbcSHA);
}

TEST(FileAccess, The32BitBuildHashesTheFilesOfTheReal64BitSystem32)
{
    // On 64-bit Windows a 32-bit program that names System32 is led to the 32-bit system
    // folder unless it says otherwise; the program must digest the file the user named.
    const std::wstring why = Why32BitCannotRun();
    if (!why.empty())
        GTEST_SKIP() << std::string(why.begin(), why.end());
    const std::wstring morvane32 = Win32BuildFolder() + L"\\Morvane.exe";
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring notepad = System32Name() + L"\\notepad.exe";
    const std::wstring notepadReal = RealSystem32() + L"\\notepad.exe";
    const std::wstring notepad32 = std::wstring(windows) + L"\\SysWOW64\\notepad.exe";
    const std::wstring md5 = DigestOf(notepadReal, CALG_MD5), sha = DigestOf(notepadReal, CALG_SHA1);
    ASSERT_EQ(md5.size(), 32u);
    EXPECT_NE(DigestOf(notepad32, CALG_MD5), md5) << "the two notepads are alike: this part shows nothing";
    const Shown shown = Show(Quote(notepad), morvane32);
    EXPECT_EQ(shown.md5, md5);
    EXPECT_EQ(shown.sha, sha);

    System32OnlyFile only("abc");
    ASSERT_TRUE(only.Made()) << "cannot write into System32";
    const Shown onlyShown = Show(Quote(only.Path()), morvane32);
    EXPECT_EQ(onlyShown.md5, kAbcMD5);
    EXPECT_EQ(onlyShown.sha, kAbcSHA);
}

TEST(FileAccess, InA32BitProcessOn64BitWindowsACommandLinePathNamesTheFileAsTheShellSawIt)
{
    // The 64-bit shell passes the real System32; a 32-bit program names the same folder
    // Sysnative; SysWOW64 is the 32-bit folder by any view.
    if (!ThisIsA32BitProcessOn64BitWindows())
        GTEST_SKIP() << "not a 32-bit test program on 64-bit Windows";
    TwinSystemFiles files;
    ASSERT_TRUE(files.Made()) << "cannot write into the system folders";
    struct Case {
        const wchar_t* folder;
        const wchar_t* md5;
        const wchar_t* sha;
    };
    const Case cases[] = {
        {L"System32", kAbcMD5, kAbcSHA},
        {L"Sysnative", kAbcMD5, kAbcSHA},
        {L"SysWOW64", kMessageDigestMD5, kMessageDigestSHA},
    };
    for (const Case& c : cases) {
        const std::wstring path = files.In(c.folder);
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        const Shown shown = Show(Quote(path));
        EXPECT_EQ(shown.md5, c.md5);
        EXPECT_EQ(shown.sha, c.sha);
        // The path as given, in the letter case of the folders on disk.
        EXPECT_NE(Lower(shown.headline).find(Lower(L"file:\\" + path + L"\"")), std::wstring::npos)
            << std::string(shown.headline.begin(), shown.headline.end());
    }
}

TEST(FileAccess, InA32BitProcessOn64BitWindowsAPathFromTheOpenDialogIsReadAsTheDialogShowedIt)
{
    // The program's own Open dialog shows the 32-bit program's view: its System32 is the
    // 32-bit folder, and that file's digests are the ones to show.
    if (!ThisIsA32BitProcessOn64BitWindows())
        GTEST_SKIP() << "not a 32-bit test program on 64-bit Windows";
    TwinSystemFiles files;
    ASSERT_TRUE(files.Made()) << "cannot write into the system folders";
    const std::wstring typed = files.In(L"System32");
    MorvaneProcess morvane(L"");
    HWND open = morvane.WaitForDialog(L"Open");
    ASSERT_TRUE(open);
    ASSERT_TRUE(ChooseInOpenDialog(open, typed));
    HWND dialog = morvane.WaitForDialog(kCaption, 30000);
    if (!dialog)
        SaveScreenshot(open, TestBinaryFolder() + L"\\open-dialog-view-failure.bmp");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_MD5_EDIT), kMessageDigestMD5);
    EXPECT_EQ(ItemText(dialog, IDC_SHA_EDIT), kMessageDigestSHA);
    EXPECT_NE(ItemText(dialog, IDC_HEADLINE).find(L"file:\\" + typed + L"\""), std::wstring::npos);
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(morvane.WaitForExit());
}
