// The framework's Save dialog in-process: the Common Item Dialog's file types and the events of
// a type change, what a change proposes (a name and a folder), the default extension, and the
// older dialog where COM is missing.
#include <gtest/gtest.h>

#include <functional>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "TestAccessible.h"
#include "TestFiles.h"
#include "framework/FileDialog.h"

namespace {

const wchar_t kTypes[] = L"Report (*.*)|*.*|Checksum (*.sha256)|*.sha256||";

// A Save dialog whose second type proposes "file.sha256" in a folder of its own and whose
// first proposes "report.txt"; it notes each type change.
class ProposingDialog : public CFileDialog {
public:
    explicit ProposingDialog(const std::wstring& checksumFolder)
        : CFileDialog(FALSE, L"txt", L"report.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTypes),
          m_checksumFolder(checksumFolder)
    {
    }
    using CFileDialog::SetFolder;

    std::vector<UINT> m_changes;

protected:
    void OnTypeChange() override
    {
        m_changes.push_back(GetFileTypeIndex());
        if (GetFileTypeIndex() == 2) {
            SetFileName(L"file.sha256");
            SetFolder(m_checksumFolder);
        } else {
            SetFileName(L"report.txt");
        }
    }

private:
    std::wstring m_checksumFolder;
};

bool IsDialog(HWND hwnd)
{
    wchar_t cls[16] = {};
    ::GetClassNameW(hwnd, cls, 16);
    return std::wstring(cls) == L"#32770" && ::IsWindowVisible(hwnd);
}

struct DialogSearch {
    const std::function<bool(HWND)>* test;
    HWND found;
};

BOOL CALLBACK TestDialog(HWND hwnd, LPARAM data)
{
    DialogSearch* search = reinterpret_cast<DialogSearch*>(data);
    if (IsDialog(hwnd) && (*search->test)(hwnd)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of the thread that passes the test, waited for; null on timeout.
HWND WaitForDialog(DWORD thread, const std::function<bool(HWND)>& test)
{
    DialogSearch search{&test, nullptr};
    for (int i = 0; i < 300 && !search.found; ++i) {
        ::EnumThreadWindows(thread, TestDialog, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            ::Sleep(50);
    }
    return search.found;
}

// The file dialogs' name box and type list (the same ids in both dialogs).
HWND NameBox(HWND dialog)
{
    HWND name = ::GetDlgItem(dialog, 0x47C /* cmb13 */);
    return name ? name : ::GetDlgItem(dialog, 0x480 /* edt1 */);
}
HWND TypeList(HWND dialog)
{
    return ::GetDlgItem(dialog, 0x470 /* cmb1 */);
}

std::wstring Text(HWND hwnd)
{
    wchar_t text[512] = {};
    ::SendMessageW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

// Picks the type (counted from 0) as a click in the list does: the selection, then both
// notices (the Common Item Dialog acts on the first, the older dialog on the second).
void ChooseType(HWND dialog, int type)
{
    HWND list = TypeList(dialog);
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(type), 0);
    for (WORD notice : {CBN_SELCHANGE, CBN_SELENDOK})
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), notice), reinterpret_cast<LPARAM>(list));
    ::Sleep(300);
}

void Press(HWND dialog, int button)
{
    ::PostMessageW(::GetDlgItem(dialog, button), BM_CLICK, 0, 0);
}

// Shows the dialog on this thread while the driver acts on it from another; the dialog's
// answer.
INT_PTR ShowAndDrive(CFileDialog& dialog, const std::function<void(HWND)>& driver)
{
    const DWORD self = ::GetCurrentThreadId();
    std::thread acting([&] {
        HWND shown = WaitForDialog(self, [](HWND h) { return NameBox(h) != nullptr; });
        if (!shown)
            return;
        ::Sleep(500); // the dialog fills its folder view after it shows
        driver(shown);
    });
    const INT_PTR answer = dialog.DoModal();
    acting.join();
    return answer;
}

} // namespace

TEST(FileSaveDialog, ATypeChangeProposesItsNameAndFolder)
{
    ComApartment com;
    TempDir start, beside;
    ProposingDialog dialog(beside.Path());
    dialog.SetFolder(start.Path());
    std::vector<std::wstring> names, types;
    const INT_PTR answer = ShowAndDrive(dialog, [&](HWND shown) {
        HWND list = TypeList(shown);
        for (int i = 0; i < static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0)); ++i) {
            wchar_t item[128] = {};
            ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            types.push_back(item);
        }
        names.push_back(Text(NameBox(shown)));
        ChooseType(shown, 1);
        names.push_back(Text(NameBox(shown)));
        ChooseType(shown, 0);
        names.push_back(Text(NameBox(shown)));
        ChooseType(shown, 1);
        // The name alone: the dialog's folder decides where it goes.
        Press(shown, IDOK);
    });
    ASSERT_EQ(answer, IDOK);
    EXPECT_EQ(types, (std::vector<std::wstring>{L"Report (*.*)", L"Checksum (*.sha256)"}));
    // Once as the dialog opens, then once for each pick.
    EXPECT_EQ(dialog.m_changes, (std::vector<UINT>{1, 2, 1, 2}));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"report.txt", L"file.sha256", L"report.txt"}));
    EXPECT_EQ(dialog.GetPathName().str(), beside / L"file.sha256");
    EXPECT_EQ(dialog.GetFileTypeIndex(), 2u);
}

TEST(FileSaveDialog, ANameWithoutExtensionGetsTheDefaultOneAndReplacingItIsAsked)
{
    ComApartment com;
    TempDir dir;
    struct Case {
        const char* what;
        bool exists;
        int answer; // to the question whether to replace it
        INT_PTR result;
    };
    const Case cases[] = {
        {"a new file", false, 0, IDOK},
        {"an existing file, replaced", true, IDYES, IDOK},
        {"an existing file, kept", true, IDNO, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring target = dir / L"typed.txt";
        ::DeleteFileW(target.c_str());
        if (c.exists)
            dir.Write(L"typed.txt", "before");
        CFileDialog dialog(FALSE, L"txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTypes);
        bool asked = false;
        const INT_PTR answer = ShowAndDrive(dialog, [&](HWND shown) {
            ::SendMessageW(NameBox(shown), WM_SETTEXT, 0, reinterpret_cast<LPARAM>((dir / L"typed").c_str()));
            Press(shown, IDOK);
            if (!c.exists)
                return;
            const DWORD thread = ::GetWindowThreadProcessId(shown, nullptr);
            HWND question = WaitForDialog(thread, [](HWND h) { return ::GetDlgItem(h, IDYES) != nullptr; });
            asked = question != nullptr;
            if (!question)
                return;
            Press(question, c.answer);
            if (c.answer == IDNO) {
                ::Sleep(300);
                EXPECT_TRUE(::IsWindowVisible(shown)) << "the Save dialog closed although nothing was chosen";
                Press(shown, IDCANCEL);
            }
        });
        EXPECT_EQ(asked, c.exists);
        EXPECT_EQ(answer, c.result);
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.GetPathName().str(), target);
        }
    }
}

TEST(FileSaveDialog, WithoutCOMTheOlderDialogTellsTheChosenType)
{
    // A thread of its own, where COM was never started: the Common Item Dialog cannot be made.
    TempDir dir;
    std::vector<UINT> changes;
    INT_PTR answer = 0;
    std::wstring path;
    UINT type = 0;
    std::thread withoutCom([&] {
        ProposingDialog dialog(dir.Path());
        answer = ShowAndDrive(dialog, [&](HWND shown) {
            ChooseType(shown, 1);
            ::SendMessageW(NameBox(shown), WM_SETTEXT, 0, reinterpret_cast<LPARAM>((dir / L"chosen").c_str()));
            Press(shown, IDOK);
        });
        changes = dialog.m_changes;
        path = dialog.GetPathName().str();
        type = dialog.GetFileTypeIndex();
    });
    withoutCom.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(type, 2u);
    EXPECT_TRUE(changes.empty()) << "the older dialog has no type-change events";
    EXPECT_EQ(path.substr(0, dir.Path().size()), dir.Path());
}

TEST(SavePathWithExtension, TheChosenTypeOrTheDefaultGivesAMissingExtension)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* pattern;
        const wchar_t* saved;
    };
    const Case cases[] = {
        // Each type of the Save dialog, a name without an extension.
        {L"C:\\dl\\sums", L"*.*", L"C:\\dl\\sums.txt"},
        {L"C:\\dl\\sums", L"*.sha256", L"C:\\dl\\sums.sha256"},
        {L"C:\\dl\\sums", L"*.sha1", L"C:\\dl\\sums.sha1"},
        {L"C:\\dl\\sums", L"*.md5", L"C:\\dl\\sums.md5"},
        // A name with an extension keeps it, under any type.
        {L"C:\\dl\\tool.zip", L"*.sha256", L"C:\\dl\\tool.zip"},
        {L"C:\\dl\\report.log", L"*.*", L"C:\\dl\\report.log"},
        // A name ending in a dot has none, and gets none.
        {L"C:\\dl\\sums.", L"*.sha256", L"C:\\dl\\sums"},
        {L"C:\\dl\\sums..", L"*.*", L"C:\\dl\\sums"},
        // A dot in a folder's name is no extension of the file's.
        {L"C:\\v1.2\\sums", L"*.md5", L"C:\\v1.2\\sums.md5"},
        // Wine's "*.*", a bare "*", several patterns, and none: the default, or the first.
        {L"C:\\dl\\sums", L"*", L"C:\\dl\\sums.txt"},
        {L"C:\\dl\\sums", L"*.txt;*.log", L"C:\\dl\\sums.txt"},
        {L"C:\\dl\\sums", L"", L"C:\\dl\\sums.txt"},
        {L"", L"*.sha256", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::wcslen(c.path)) + " under " +
                     std::string(c.pattern, c.pattern + std::wcslen(c.pattern)));
        EXPECT_EQ(SavePathWithExtension(c.path, c.pattern, L"txt"), c.saved);
    }
    // Without a default extension, a type without one of its own adds nothing.
    EXPECT_EQ(SavePathWithExtension(L"C:\\dl\\sums", L"*.*", L""), L"C:\\dl\\sums");
}
