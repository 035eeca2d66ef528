// "&Save..." as the user meets it: the real Save dialog, the file it leaves behind, and the
// message when the report cannot be written.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <memory>
#include <set>

#include "Harness.h"
#include "TestClipboard.h"
#include "TestFiles.h"
#include "res/resource.h"

namespace {

const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const char kReportDigests[] = "\r\n"
                              "MD5: 900150983CD24FB0D6963F7D28E17F72\r\n"
                              "SHA: A9993E364706816ABA3E25717850C26C9CD0D89D\r\n";
// The application's name, after its executable: the caption of its message boxes.
const wchar_t kAppName[] = L"Morvane";
const COLORREF kGreen = RGB(4, 124, 5);

// The file-name box of the Explorer-style file dialogs.
HWND NameBox(HWND fileDialog)
{
    HWND name = ::GetDlgItem(fileDialog, 0x47C /* cmb13 */);
    return name ? name : ::GetDlgItem(fileDialog, 0x480 /* edt1 */);
}

bool IsDialog(HWND hwnd)
{
    wchar_t cls[16] = {};
    ::GetClassNameW(hwnd, cls, 16);
    return std::wstring(cls) == L"#32770";
}

// The text of a message box.
std::wstring MessageText(HWND box)
{
    return WindowText(::GetDlgItem(box, 0xFFFF));
}

// The system's own text for an error code, up to its first line end.
std::wstring SystemReason(DWORD error)
{
    wchar_t reason[512] = {};
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason, 512,
                     nullptr);
    return std::wstring(reason, std::wcscspn(reason, L"\r\n"));
}

// ASCII text as bytes.
std::string Narrow(const std::wstring& ascii)
{
    std::string bytes;
    for (wchar_t c : ascii)
        bytes += c < 0x80 ? static_cast<char>(c) : '#';
    return bytes;
}

class SaveReport : public ::testing::Test {
protected:
    // Starts Morvane on a file in the scratch folder and waits for its results dialog.
    void Start(const std::wstring& name)
    {
        m_source = m_dir.Write(name, "abc");
        m_morvane = std::make_unique<MorvaneProcess>(Quote(m_source));
        m_dialog = m_morvane->WaitForDialog(L"Quillfen Morvane");
        ASSERT_TRUE(m_dialog);
    }

    void TearDown() override
    {
        if (!m_dialog)
            return;
        if (HasFailure())
            SaveScreenshot(::GetDesktopWindow(), TestBinaryFolder() + L"\\save-report-failure.bmp");
        ::PostMessageW(m_dialog, WM_COMMAND, IDOK, 0);
        const bool ended = m_morvane->WaitForExit();
        if (!HasFailure()) {
            EXPECT_TRUE(ended);
        }
    }

    // The report of the started file, whose path is plain ASCII.
    std::string Report() const { return "Hashes for '" + Narrow(m_source) + "'.\r\n" + kReportDigests; }

    // A visible window of the process that passes the test, waited for; null on timeout.
    HWND WaitForWindow(const std::function<bool(HWND)>& test, DWORD timeoutMs = 15000) const
    {
        const ULONGLONG end = ::GetTickCount64() + timeoutMs;
        do {
            for (HWND hwnd : m_morvane->Windows())
                if (test(hwnd))
                    return hwnd;
            Settle(50);
        } while (::GetTickCount64() < end);
        return nullptr;
    }

    // Clicks "&Save..." and waits for the Save dialog.
    HWND OpenSaveDialog() const
    {
        ClickAt(Centre(::GetDlgItem(m_dialog, IDC_SAVE)));
        HWND save = WaitForWindow([](HWND h) { return IsDialog(h) && NameBox(h) != nullptr; });
        if (save)
            Settle(500); // the dialog fills its folder view after it shows
        return save;
    }

    // Types the text into the Save dialog's name box.
    static void Type(HWND save, const std::wstring& text)
    {
        HWND name = NameBox(save);
        for (int i = 0; i < 50 && WindowText(name) != text; ++i) {
            ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            Settle(100);
        }
    }

    // Types the name and presses the Save dialog's Save button.
    static void Choose(HWND save, const std::wstring& typed)
    {
        Type(save, typed);
        // The system's dialog is not under test: press its button directly.
        ::PostMessageW(::GetDlgItem(save, IDOK), BM_CLICK, 0, 0);
    }

    // Answers the Save dialog's question whether to replace the file with Yes.
    ::testing::AssertionResult ConfirmReplace() const
    {
        HWND prompt = WaitForWindow([](HWND h) { return IsDialog(h) && ::GetDlgItem(h, IDYES) != nullptr; });
        if (!prompt)
            return ::testing::AssertionFailure() << "no question whether to replace the file";
        ::PostMessageW(::GetDlgItem(prompt, IDYES), BM_CLICK, 0, 0);
        return ::testing::AssertionSuccess();
    }

    // The program's error message box, owned by the results dialog.
    HWND WaitForMessageBox(DWORD timeoutMs = 15000) const
    {
        return WaitForWindow(
            [](HWND h) { return IsDialog(h) && WindowText(h) == kAppName; }, timeoutMs);
    }

    // True once the window is gone and the results dialog takes input again.
    ::testing::AssertionResult BackToTheResults(HWND gone) const
    {
        for (int i = 0; i < 200 && (::IsWindow(gone) || !::IsWindowEnabled(m_dialog)); ++i)
            Settle(50);
        if (::IsWindow(gone))
            return ::testing::AssertionFailure() << "the window stays";
        if (!::IsWindowEnabled(m_dialog))
            return ::testing::AssertionFailure() << "the results dialog stays disabled";
        return ::testing::AssertionSuccess();
    }

    // Waits for the file to hold the bytes; the assertion shows what it holds.
    static ::testing::AssertionResult Holds(const std::wstring& path, const std::string& expected)
    {
        std::string bytes;
        for (int i = 0; i < 100; ++i) {
            bytes = ReadBytes(path);
            if (bytes == expected)
                return ::testing::AssertionSuccess();
            Settle(50);
        }
        return ::testing::AssertionFailure() << "the file holds \"" << bytes << "\"";
    }

    // Saves the report to the path in one go: Save dialog, name, Save.
    ::testing::AssertionResult SaveTo(const std::wstring& path) const
    {
        HWND save = OpenSaveDialog();
        if (!save)
            return ::testing::AssertionFailure() << "no Save dialog";
        Choose(save, path);
        return BackToTheResults(save);
    }

    TempDir m_dir;
    std::wstring m_source;
    std::unique_ptr<MorvaneProcess> m_morvane;
    HWND m_dialog = nullptr;
};

} // namespace

TEST_F(SaveReport, TheOfferedNameSavedInAKnownFolderHoldsTheReport)
{
    Start(L"abc.txt");
    HWND save = OpenSaveDialog();
    ASSERT_TRUE(save);
    EXPECT_EQ(::GetWindow(save, GW_OWNER), m_dialog);
    const std::wstring offered = WindowText(NameBox(save));
    EXPECT_EQ(offered, L"abc.txt Hashes.txt");
    Choose(save, m_dir / offered);
    ASSERT_TRUE(BackToTheResults(save));
    EXPECT_TRUE(Holds(m_dir / L"abc.txt Hashes.txt", Report()));
    EXPECT_EQ(NamesIn(m_dir.Path()), (std::set<std::wstring>{L"abc.txt", L"abc.txt Hashes.txt"}));
    EXPECT_FALSE(WaitForMessageBox(500)) << "a message after a report that was written";
}

TEST_F(SaveReport, ANameTypedWithoutAnExtensionGetsTxt)
{
    Start(L"abc.txt");
    ASSERT_TRUE(SaveTo(m_dir / L"typed report"));
    EXPECT_TRUE(Holds(m_dir / L"typed report.txt", Report()));
    EXPECT_EQ(NamesIn(m_dir.Path()), (std::set<std::wstring>{L"abc.txt", L"typed report.txt"}));
}

TEST_F(SaveReport, TheReportGivesTheDigestsNotWhatTheBoxesShow)
{
    Start(L"abc.txt");
    // Another program changes the text of both boxes.
    for (int id : {IDC_MD5_EDIT, IDC_SHA_EDIT})
        ::SendMessageW(::GetDlgItem(m_dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"0123"));
    ASSERT_EQ(ItemText(m_dialog, IDC_MD5_EDIT), L"0123");
    ASSERT_TRUE(SaveTo(m_dir / L"report.txt"));
    EXPECT_TRUE(Holds(m_dir / L"report.txt", Report()));
}

TEST_F(SaveReport, ANonLatinNameIsCreatedAsItIsAndItsPathWrittenInTheAnsiCodePage)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the expected bytes are those of code page 1252";
    const std::wstring name = L"\u0444\u0430\u0439\u043B \u6587\u4EF6.txt";
    Start(name);
    HWND save = OpenSaveDialog();
    ASSERT_TRUE(save);
    const std::wstring offered = WindowText(NameBox(save));
    EXPECT_EQ(offered, name + L" Hashes.txt");
    Choose(save, m_dir / offered);
    ASSERT_TRUE(BackToTheResults(save));
    EXPECT_EQ(NamesIn(m_dir.Path()), (std::set<std::wstring>{name, name + L" Hashes.txt"}));
    // Code page 1252 has none of these letters and no stand-in for them.
    const std::string path = Narrow(m_dir.Path()) + "\\???? ??.txt";
    EXPECT_TRUE(Holds(m_dir / (name + L" Hashes.txt"), "Hashes for '" + path + "'.\r\n" + kReportDigests));
}

TEST_F(SaveReport, SavingTwiceToOneNameLeavesOneReport)
{
    Start(L"abc.txt");
    const std::wstring target = m_dir.Write(L"twice.txt", std::string(1000, 'x'));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        HWND save = OpenSaveDialog();
        ASSERT_TRUE(save);
        Choose(save, target);
        ASSERT_TRUE(ConfirmReplace());
        ASSERT_TRUE(BackToTheResults(save));
        EXPECT_TRUE(Holds(target, Report()));
    }
}

TEST_F(SaveReport, CancelAndTheCloseBoxWriteNothing)
{
    Start(L"abc.txt");
    {
        HWND save = OpenSaveDialog();
        ASSERT_TRUE(save);
        Type(save, m_dir / L"cancelled.txt");
        ::PostMessageW(::GetDlgItem(save, IDCANCEL), BM_CLICK, 0, 0);
        EXPECT_TRUE(BackToTheResults(save));
    }
    {
        HWND save = OpenSaveDialog();
        ASSERT_TRUE(save);
        Type(save, m_dir / L"closed.txt");
        RECT r{};
        ::GetWindowRect(save, &r);
        const POINT closeBox{r.right - ::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXSIZE) / 2,
                             r.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2};
        ASSERT_EQ(::SendMessageW(save, WM_NCHITTEST, 0, MAKELPARAM(closeBox.x, closeBox.y)), HTCLOSE);
        ClickAt(closeBox);
        EXPECT_TRUE(BackToTheResults(save));
    }
    Settle(500);
    EXPECT_EQ(NamesIn(m_dir.Path()), std::set<std::wstring>{L"abc.txt"});
    EXPECT_EQ(m_morvane->Windows(), std::vector<HWND>{m_dialog});
}

TEST_F(SaveReport, AReportThatCannotBeWrittenIsReportedAndTheDialogGoesOn)
{
    // Targets that cannot be written even by an administrator, with the system's reason.
    Start(L"abc.txt");
    const std::wstring held = m_dir.Write(L"held.txt", "held");
    HANDLE holder = ::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::CreateDirectoryW((m_dir / L"folder.txt").c_str(), nullptr));
    struct Case {
        const char* what;
        std::wstring typed;
        std::wstring path; // as the dialog gives it, extension added
        bool replaces;     // the dialog asks first whether to replace it
        DWORD error;
    };
    const Case cases[] = {
        {"a file held open without sharing", held, held, true, ERROR_SHARING_VIOLATION},
        {"a path through a missing folder", m_dir / L"missing\\report.txt", m_dir / L"missing\\report.txt", false,
         ERROR_PATH_NOT_FOUND},
        {"a name that is a folder", m_dir / L"folder", m_dir / L"folder.txt", true, ERROR_ACCESS_DENIED},
    };
    const std::wstring md5Before = ItemText(m_dialog, IDC_MD5_EDIT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND save = OpenSaveDialog();
        ASSERT_TRUE(save);
        Choose(save, c.typed);
        if (c.replaces) {
            ASSERT_TRUE(ConfirmReplace());
        }
        HWND box = WaitForMessageBox();
        ASSERT_TRUE(box) << "no message";
        EXPECT_EQ(::GetWindow(box, GW_OWNER), m_dialog);
        EXPECT_FALSE(::IsWindowEnabled(m_dialog)) << "the message is not modal to the results dialog";
        const std::wstring text = MessageText(box);
        EXPECT_NE(text.find(c.path), std::wstring::npos) << "the file is not named";
        EXPECT_NE(text.find(SystemReason(c.error)), std::wstring::npos) << "not the system's reason";
        ClickAt(Centre(::GetDlgItem(box, IDOK)));
        ASSERT_TRUE(BackToTheResults(box));
        EXPECT_EQ(ItemText(m_dialog, IDC_MD5_EDIT), md5Before);
    }
    ::CloseHandle(holder);
    // Each target is as it was.
    EXPECT_EQ(ReadBytes(held), "held");
    EXPECT_EQ(::GetFileAttributesW((m_dir / L"missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(NamesIn(m_dir / L"folder.txt").empty());
    EXPECT_NE(::GetFileAttributesW((m_dir / L"folder.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

    // The dialog goes on: another Save works, and the colours still follow the clipboard.
    ASSERT_TRUE(SaveTo(m_dir / L"after.txt"));
    EXPECT_TRUE(Holds(m_dir / L"after.txt", Report()));
    ClipboardPutUnicode(kMD5);
    COLORREF ink = CLR_INVALID;
    WaitUntil([&] {
        Settle(50);
        ink = InkColour(::GetDlgItem(m_dialog, IDC_MD5_EDIT), {kGreen, ::GetSysColor(COLOR_WINDOWTEXT)});
        return ink == kGreen;
    });
    EXPECT_EQ(ink, kGreen);
}
