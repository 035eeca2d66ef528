// "&Save..." as the user meets it: the real Save dialog with its types, the report or checksum
// file it leaves behind, and the message when the file cannot be written.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

// The file-type list of the file dialogs.
HWND TypeList(HWND fileDialog)
{
    return ::GetDlgItem(fileDialog, 0x470 /* cmb1 */);
}

// The Save dialog's types, in their order.
const wchar_t* const kSaveTypes[] = {L"Hash report (*.*)", L"SHA-256 checksum file (*.sha256)",
                                     L"SHA-512 checksum file (*.sha512)", L"SHA-1 checksum file (*.sha1)",
                                     L"MD5 checksum file (*.md5)"};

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
        // The dialog goes at once; a process that has run the Save dialog (the shell, COM and
        // their threads) may then take a while to end where the 32-bit Wine runs under
        // emulation on a busy machine.
        const bool closed = WaitUntil([this] { return !::IsWindow(m_dialog); }, 15000);
        const bool ended = m_morvane->WaitForExit(60000);
        if (!HasFailure()) {
            EXPECT_TRUE(closed) << "the results dialog did not close";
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

    // Picks the type (counted from 0) in the Save dialog's list as a click there does: the
    // selection, then the list's notices.
    static void ChooseType(HWND save, int type)
    {
        HWND list = TypeList(save);
        ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(type), 0);
        for (WORD notice : {CBN_SELCHANGE, CBN_SELENDOK})
            ::SendMessageW(save, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), notice), reinterpret_cast<LPARAM>(list));
        Settle(300);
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
    // The report is written once the Save dialog has gone: waited for first, then the names.
    // Code page 1252 has none of these letters and no stand-in for them.
    const std::string path = Narrow(m_dir.Path()) + "\\???? ??.txt";
    EXPECT_TRUE(Holds(m_dir / (name + L" Hashes.txt"), "Hashes for '" + path + "'.\r\n" + kReportDigests));
    EXPECT_EQ(NamesIn(m_dir.Path()), (std::set<std::wstring>{name, name + L" Hashes.txt"}));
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
        DWORD or_ = ERROR_SUCCESS; // another reason the system may give instead
    };
    const Case cases[] = {
        // The new report cannot take the place of a file that another program holds: the
        // system says so as a sharing violation or as access denied.
        {"a file held open without sharing", held, held, true, ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED},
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
        EXPECT_TRUE(text.find(SystemReason(c.error)) != std::wstring::npos ||
                    (c.or_ != ERROR_SUCCESS && text.find(SystemReason(c.or_)) != std::wstring::npos))
            << "not the system's reason: " << Narrow(text);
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

namespace {

// "abc" (FIPS 180-2) as sha256sum and sha512sum print it.
const char kSha256OfAbc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const char kSha512OfAbc[] = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                            "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";

// GNU sha256sum (or another of its family) -c --strict run from Linux in the folder on every
// file there with the tool's extension, as whoever downloads the folder checks it: what it
// printed and its exit status ("exit=0"); empty where no Linux shell can be started from here.
std::string GnuCheck(const std::wstring& folder, const std::wstring& tool = L"sha256sum",
                     const std::wstring& extension = L".sha256")
{
    const std::wstring shell = L"Z:\\bin\\sh";
    if (::GetFileAttributesW(shell.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::string();
    const std::wstring output = folder + L"\\gnu-check.out";
    // Wine reports no exit code of a Linux program, and hands it no pipe: the shell writes both
    // into a file.
    std::wstring command =
        shell + L" -c \"" + tool + L" -c --strict -- *" + extension + L" >gnu-check.out 2>&1; echo exit=$? >>gnu-check.out\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, folder.c_str(),
                          &si, &pi))
        return "(the shell did not start)";
    ::WaitForSingleObject(pi.hProcess, 30000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    std::string printed;
    WaitUntil([&] {
        printed = ReadBytes(output);
        return printed.find("exit=") != std::string::npos && printed.back() == '\n';
    }, 30000);
    ::DeleteFileW(output.c_str());
    return printed;
}

} // namespace

TEST_F(SaveReport, TheHashedFileItselfPickedForTheReportIsRefusedAndKept)
{
    // As a user gets there: a checksum type shows the file's own folder, the report's type
    // then lists every file in it, the hashed file among them, and replacing it is confirmed.
    Start(L"abc.txt");
    HWND save = OpenSaveDialog();
    ASSERT_TRUE(save);
    ChooseType(save, 3);
    ChooseType(save, 0);
    Choose(save, m_source);
    ASSERT_TRUE(ConfirmReplace());
    HWND box = WaitForMessageBox();
    ASSERT_TRUE(box) << "no message";
    const std::wstring text = MessageText(box);
    EXPECT_NE(text.find(m_source), std::wstring::npos) << "the file is not named";
    EXPECT_NE(text.find(L"That is the file whose digests these are"), std::wstring::npos)
        << Narrow(text);
    ClickAt(Centre(::GetDlgItem(box, IDOK)));
    ASSERT_TRUE(BackToTheResults(box));
    EXPECT_EQ(ReadBytes(m_source), "abc");
    EXPECT_EQ(NamesIn(m_dir.Path()), (std::set<std::wstring>{L"abc.txt"}));
}

TEST_F(SaveReport, TheTypesAreTheReportAndAChecksumFileOfEachDigestEachWithItsName)
{
    Start(L"abc.txt");
    HWND save = OpenSaveDialog();
    ASSERT_TRUE(save);
    HWND list = TypeList(save);
    ASSERT_TRUE(list);
    std::vector<std::wstring> types;
    for (int i = 0; i < static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0)); ++i) {
        wchar_t item[128] = {};
        ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        types.push_back(item);
    }
    EXPECT_EQ(types, std::vector<std::wstring>(std::begin(kSaveTypes), std::end(kSaveTypes)));
    EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
    // The list as the user opens it, for a person to look at.
    ::SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
    Settle(500);
    SaveScreenshot(::GetDesktopWindow(), TestBinaryFolder() + L"\\save-dialog-types.bmp");
    ::SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
    Settle(300);

    struct Step {
        int type;
        const wchar_t* offered;
    };
    const Step steps[] = {
        {1, L"abc.txt.sha256"}, {2, L"abc.txt.sha512"}, {3, L"abc.txt.sha1"}, {4, L"abc.txt.md5"},
        {0, L"abc.txt Hashes.txt"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.type);
        ChooseType(save, step.type);
        EXPECT_EQ(WindowText(NameBox(save)), step.offered);
    }
    // Back on the report: its four lines under its name.
    Choose(save, m_dir / WindowText(NameBox(save)));
    ASSERT_TRUE(BackToTheResults(save));
    EXPECT_TRUE(Holds(m_dir / L"abc.txt Hashes.txt", Report()));
    EXPECT_EQ(NamesIn(m_dir.Path()), (std::set<std::wstring>{L"abc.txt", L"abc.txt Hashes.txt"}));
}

TEST_F(SaveReport, ASha256FileSavedBesideTheFileSatisfiesGnuSha256sumAndMorvane)
{
    // A leading dash, blanks and letters outside ASCII: a name that checkers must take as it is.
    const std::wstring name = L"-r\u00e9sum\u00e9 \u0444\u0430\u0439\u043b.zip";
    const std::string utf8Name = "-r\xC3\xA9sum\xC3\xA9 \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.zip";
    Start(name);
    HWND save = OpenSaveDialog();
    ASSERT_TRUE(save);
    ChooseType(save, 1);
    EXPECT_EQ(WindowText(NameBox(save)), name + L".sha256");
    // Only the name is in the box: the dialog shows the file's own folder, and there it goes.
    ::PostMessageW(::GetDlgItem(save, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(BackToTheResults(save));
    const std::wstring checksumFile = m_dir / (name + L".sha256");
    EXPECT_TRUE(Holds(checksumFile, std::string(kSha256OfAbc) + " *" + utf8Name + "\n"));
    EXPECT_EQ(NamesIn(m_dir.Path()), (std::set<std::wstring>{name, name + L".sha256"}));
    EXPECT_FALSE(WaitForMessageBox(500)) << "a message after a checksum file that was written";

    const std::string checked = GnuCheck(m_dir.Path());
    if (checked.empty()) {
        ADD_FAILURE() << "no Linux shell to run sha256sum from";
    } else {
        EXPECT_EQ(checked, utf8Name + ": OK\nexit=0\n");
    }

    // Morvane on the file again: its checksum line finds the new file, in green.
    ::PostMessageW(m_dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(m_morvane->WaitForExit());
    m_morvane = std::make_unique<MorvaneProcess>(Quote(m_source));
    m_dialog = m_morvane->WaitForDialog(L"Quillfen Morvane");
    ASSERT_TRUE(m_dialog);
    HWND line = ::GetDlgItem(m_dialog, IDC_CHECKSUM_LINE);
    const std::wstring verdict = name + L".sha256 lists this file: SHA-256 matches.";
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(line) && WindowText(line) == verdict; }))
        << "the line reads \"" << Narrow(WindowText(line)) << "\"";
    // Its text may be set a moment before its paint reaches the screen.
    COLORREF ink = CLR_INVALID;
    WaitUntil([&] {
        ink = InkColour(line, {kGreen, ::GetSysColor(COLOR_BTNTEXT)});
        return ink == kGreen;
    });
    EXPECT_EQ(ink, kGreen);
}

TEST_F(SaveReport, ASha512FileSavedBesideTheFileSatisfiesGnuSha512sum)
{
    Start(L"abc.txt");
    HWND save = OpenSaveDialog();
    ASSERT_TRUE(save);
    ChooseType(save, 2);
    EXPECT_EQ(WindowText(NameBox(save)), L"abc.txt.sha512");
    ::PostMessageW(::GetDlgItem(save, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(BackToTheResults(save));
    EXPECT_TRUE(Holds(m_dir / L"abc.txt.sha512", std::string(kSha512OfAbc) + " *abc.txt\n"));
    const std::string checked = GnuCheck(m_dir.Path(), L"sha512sum", L".sha512");
    if (checked.empty())
        ADD_FAILURE() << "no Linux shell to run sha512sum from";
    else
        EXPECT_EQ(checked, "abc.txt: OK\nexit=0\n");
}

TEST_F(SaveReport, AReadOnlyChecksumFileIsReportedAndNothingIsLeftBehind)
{
    Start(L"abc.txt");
    const std::wstring target = m_dir.Write(L"abc.txt.sha256", "old\n");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    HWND save = OpenSaveDialog();
    ASSERT_TRUE(save);
    ChooseType(save, 1);
    // The dialog in the file's folder, which holds the older checksum file.
    Settle(500);
    SaveScreenshot(::GetDesktopWindow(), TestBinaryFolder() + L"\\save-dialog-checksum-type.bmp");
    ::PostMessageW(::GetDlgItem(save, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(ConfirmReplace());
    HWND box = WaitForMessageBox();
    ASSERT_TRUE(box) << "no message";
    EXPECT_EQ(::GetWindow(box, GW_OWNER), m_dialog);
    const std::wstring text = MessageText(box);
    EXPECT_NE(text.find(target), std::wstring::npos) << "the file is not named";
    EXPECT_NE(text.find(SystemReason(ERROR_ACCESS_DENIED)), std::wstring::npos) << "not the system's reason";
    ClickAt(Centre(::GetDlgItem(box, IDOK)));
    ASSERT_TRUE(BackToTheResults(box));
    EXPECT_EQ(NamesIn(m_dir.Path()), (std::set<std::wstring>{L"abc.txt", L"abc.txt.sha256"}));
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(target), "old\n");
}
