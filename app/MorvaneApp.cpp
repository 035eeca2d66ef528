#include "app/MorvaneApp.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "crypto/TextFormat.h"
#include "framework/FileDialog.h"
#include "framework/FileOpen.h"
#include "framework/StartupTrace.h"
#include "tasks/ChecksumLookup.h"
#include "tasks/DigestTask.h"
#include "tasks/ProgressDlg.h"
#include "ui/MorvaneDlg.h"

CMorvaneApp theApp;

namespace {

// Calls a path conversion of the GetLongPathNameW kind with a buffer of MAX_PATH, then with
// one of the size it asks for. Empty on failure.
template <class Convert>
CString ConvertPath(const wchar_t* path, Convert convert)
{
    wchar_t buffer[MAX_PATH];
    const DWORD needed = convert(path, buffer, MAX_PATH);
    if (needed == 0)
        return CString();
    if (needed < MAX_PATH)
        return CString(buffer, static_cast<int>(needed));
    std::vector<wchar_t> large(needed);
    const DWORD got = convert(path, large.data(), needed);
    return got > 0 && got < needed ? CString(large.data(), static_cast<int>(got)) : CString();
}

// The long form of a path, found in the file-system view of a command-line path (the real
// System32 also for the 32-bit build); when that cannot be had, the path made absolute, or as
// given.
CString LongPathOf(const wchar_t* path)
{
    // A path of MAX_PATH characters or more is converted in its \\?\ form, which every
    // Windows takes at any length, and shown without the prefix.
    const std::wstring extended = AfxExtendedLengthPath(path);
    CString result = ConvertPath(extended.c_str(), [](const wchar_t* p, wchar_t* buffer, DWORD size) {
        return AfxGetLongPathName(p, buffer, size, FileSystemView::Native);
    });
    if (!result.IsEmpty() && extended != path)
        result = AfxWithoutExtendedLengthPrefix(result.str()).c_str();
    if (result.IsEmpty()) {
        // Not there (yet): name the file the user asked for, as a full path.
        result = ConvertPath(path, [](const wchar_t* p, wchar_t* buffer, DWORD size) {
            return ::GetFullPathNameW(p, size, buffer, nullptr);
        });
    }
    return result.IsEmpty() ? CString(path) : result;
}

// A test hook: when the variable (MORVANE_TEST_HOLD_CHECKSUM_FILES, MORVANE_TEST_HOLD_SIGNATURE)
// names an event, the reading of the checksum files, or the check of the signature, waits on
// its thread until another program sets that event, so that tests can show the results while
// it runs. Nothing but that thread waits, and no more can come of it than of a slow network
// share: the line comes late, or says it is still reading or checking.
std::function<void()> TestHold(const wchar_t* variable)
{
    wchar_t name[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(variable, name, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring event(name, length);
    return [event] {
        if (HANDLE held = ::OpenEventW(SYNCHRONIZE, FALSE, event.c_str())) {
            ::WaitForSingleObject(held, INFINITE);
            ::CloseHandle(held);
        }
    };
}

} // namespace

void CMorvaneCommandLineInfo::ParseParam(const wchar_t* param, BOOL, BOOL)
{
    m_strPath = LongPathOf(param);
}

BEGIN_MESSAGE_MAP(CMorvaneApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CMorvaneApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    AfxEnableControlContainer();

    SetRegistryKey(L"Quillfen");

    CMorvaneCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    // A path from the command line comes from the shell, which in a 64-bit Windows sees the
    // real System32; a path picked in this program's Open dialog is one of this process's view.
    FileSystemView view = FileSystemView::Process;
    if (!commandLine.m_strPath.IsEmpty()) {
        m_strFilePath = commandLine.m_strPath;
        view = FileSystemView::Native;
    } else {
        CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"All Files (*.*)|*.*||", nullptr);
        if (open.DoModal() != IDOK)
            return FALSE;
        m_strFilePath = open.GetPathName();
    }

    // Every digest from one read of the file, on threads of their own. A file that takes
    // longer than a moment shows the progress window, whose Cancel ends the program at once,
    // as cancelling the Open dialog does. The window stays until the results dialog is up,
    // which so takes over the foreground from it.
    // The checksum files beside the file are read meanwhile, on a thread of their own.
    m_checksumFiles =
        std::make_shared<CChecksumFileTask>(m_strFilePath.str(), view, TestHold(L"MORVANE_TEST_HOLD_CHECKSUM_FILES"));
    // The signature inside the file: its kind is told from its first bytes at once, and the
    // system's libraries of its check are loaded meanwhile for a file of a signed type.
    m_signature = std::make_shared<CSignatureTask>(m_strFilePath.str(), view, TestHold(L"MORVANE_TEST_HOLD_SIGNATURE"));
    CDigestTask digests(m_strFilePath, view);
    std::optional<CProgressDlg> progress;
    if (!digests.Wait(kProgressDelayMs)) {
        progress.emplace(digests, m_strFilePath);
        if (progress->DoModal() == IDCANCEL)
            return FALSE;
    }
    // The result is read only once the run has finished, whatever ended the window (or when
    // no window could be shown).
    digests.Wait(INFINITE);
    AfxStartupMark("digests");
    const MFC::Cryptography::FileDigests& result = digests.Result();
    for (size_t d = 0; d < MFC::Cryptography::kDigestCount; ++d)
        if (result.ok[d])
            DigestText(d) = BytesToHex(result.value[d].GetData(), static_cast<unsigned>(result.value[d].GetSize()));
    // The signature is checked from now on: the file has just been read whole and is likely
    // still in the system's cache.
    m_signature->Check();
    // A moment for the checksum files and the signature, so that the results usually open
    // with their lines; the progress window, still up, keeps answering meanwhile. A longer
    // reading adds its line to the open results when it ends; a longer check, whose line's
    // place the file's first bytes keep, fills it in. The check of a larger file takes longer
    // than the moment anyway: the results do not wait for it.
    const ULONGLONG waitEnd = ::GetTickCount64() + kChecksumFileShortWaitMs;
    const auto left = [waitEnd] {
        const ULONGLONG now = ::GetTickCount64();
        return now < waitEnd ? static_cast<DWORD>(waitEnd - now) : 0;
    };
    bool sizeKnown = false;
    const bool quickCheck = digests.Size(&sizeKnown) <= kSignatureWaitLargestFile && sizeKnown;
    m_signature->WaitHandlingMessages(left(), true);
    m_checksumFiles->WaitHandlingMessages(left());
    AfxStartupMark("checksums");
    if (quickCheck)
        m_signature->WaitHandlingMessages(left());
    AfxStartupMark("signature");

    CMorvaneDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
