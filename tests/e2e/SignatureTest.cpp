// The signature inside a program or an installer: the line that tells who signed it, as the
// screen and screen readers show it. The signed files are made by the test fixture
// make-signed-files with a throwaway certificate authority of its own.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <string>
#include <vector>

#include "Harness.h"
#include "TestAccessible.h"
#include "TestClipboard.h"
#include "TestFiles.h"
#include "res/resource.h"

namespace {

const COLORREF kGreen = RGB(4, 124, 5);
const COLORREF kRed = RGB(186, 75, 20);
const wchar_t kResults[] = L"Quillfen Morvane";
const wchar_t kSigned[] = L"Signed by Quillfen Test Signer.";
const wchar_t kChecking[] = L"Checking the signature\u2026";

RECT RectInParent(HWND hwnd)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

HWND SignatureLine(HWND dialog)
{
    return ::GetDlgItem(dialog, IDC_SIGNATURE_LINE);
}

// The line shows the text in the colour, with the mark of that colour before it (none in the
// neutral colour), under the digest boxes and above the buttons, covering nothing; screen
// readers read the text as its name.
void ExpectSignatureLine(HWND dialog, const std::wstring& text, COLORREF colour)
{
    HWND line = SignatureLine(dialog);
    ASSERT_TRUE(line) << "no signature line";
    EXPECT_TRUE(::IsWindowVisible(line));
    EXPECT_EQ(WindowText(line), text);
    ExpectInkAndMark(line, colour, {kGreen, kRed}, colour == kGreen || colour == kRed);

    const RECT box = RectInParent(::GetDlgItem(dialog, IDC_SHA512_EDIT));
    const RECT at = RectInParent(line);
    const RECT ok = RectInParent(::GetDlgItem(dialog, IDOK));
    EXPECT_GE(at.top, box.bottom);
    EXPECT_LT(at.bottom, ok.top);
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == line || !::IsWindowVisible(child))
            continue;
        RECT other = RectInParent(child), overlap{};
        EXPECT_FALSE(::IntersectRect(&overlap, &other, &at)) << "the line covers control " << ::GetDlgCtrlID(child);
    }
    ComApartment com;
    ClientObject object(line);
    EXPECT_EQ(object.Name(), text);
    EXPECT_EQ(object.Role(), ROLE_SYSTEM_STATICTEXT);
    EXPECT_FALSE(object.State() & STATE_SYSTEM_FOCUSABLE) << "the keyboard never stops at the line";
}

// Tests over a folder of signed files that a fixture test made and named in a variable.
class SignedFilesTest : public ::testing::Test {
protected:
    SignedFilesTest(const wchar_t* variable, const char* maker) : m_variable(variable), m_maker(maker) {}
    void SetUp() override
    {
        m_files = FolderFromEnvironment(m_variable);
        if (m_files.empty())
            GTEST_SKIP() << m_variable << " names no folder (the test " << m_maker << " makes it)";
        ClipboardEmpty();
    }
    // The fixture's file of this name.
    std::wstring File(const std::wstring& name) const { return m_files + L"\\" + name; }

private:
    const wchar_t* m_variable;
    const char* m_maker;

protected:
    std::wstring m_files;
};

class Signature : public SignedFilesTest {
protected:
    Signature() : SignedFilesTest(L"MORVANE_SIGNED_FILES", "make_signed_files") {}
    // The fingerprint of the certificate that signed the fixture's files, as it wrote it.
    std::wstring SignerFingerprint() const
    {
        std::string hex = ReadBytes(File(L"signer.sha256")).substr(0, 64);
        std::wstring upper;
        for (char c : hex)
            upper += static_cast<wchar_t>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
        return upper;
    }

    std::wstring m_files;
};

// Morvane on a file; the results dialog waited for, and closed at the end.
class Shown {
public:
    explicit Shown(const std::wstring& path) : m_process(Quote(path)), m_dialog(m_process.WaitForDialog(kResults)) {}
    ~Shown()
    {
        if (m_dialog) {
            ::PostMessageW(m_dialog, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(m_process.WaitForExit());
        }
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    HWND Dialog() const { return m_dialog; }
    const MorvaneProcess& Process() const { return m_process; }
    // Waits until the line no longer says that the check runs.
    bool Checked() const
    {
        return WaitUntil([this] { return WindowText(SignatureLine(m_dialog)) != kChecking; }, 60000);
    }

private:
    MorvaneProcess m_process;
    HWND m_dialog;
};

} // namespace

TEST_F(Signature, TheLineTellsWhatTheSignatureSays)
{
    struct Case {
        const wchar_t* file;
        const wchar_t* text;
        COLORREF colour;
    };
    const Case cases[] = {
        {L"signed.exe", kSigned, kGreen},
        {L"changed.exe", L"The signature does not match this file: it was changed after it was signed.", kRed},
        {L"unsigned.exe", L"No signature inside the file.", ::GetSysColor(COLOR_WINDOWTEXT)},
        {L"signed.msi", kSigned, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.file)));
        Shown shown(File(c.file));
        ASSERT_TRUE(shown.Dialog());
        ASSERT_TRUE(shown.Checked());
        ExpectSignatureLine(shown.Dialog(), c.text, c.colour);
        if (HasFailure())
            SaveScreenshot(shown.Dialog(), TestBinaryFolder() + L"\\signature-failure.bmp");
    }
}

// The fingerprint of the signer's certificate, which tells more than a name: screen readers
// read it as the line's description, and a tip shows it while the pointer rests on the line.
TEST_F(Signature, TheSignersFingerprintIsHeardAndShownUnderThePointer)
{
    Shown shown(File(L"signed.exe"));
    ASSERT_TRUE(shown.Dialog());
    ASSERT_TRUE(shown.Checked());
    const std::wstring fingerprint = L"SHA-256 fingerprint of the signer's certificate: " + SignerFingerprint();
    {
        ComApartment com;
        ClientObject line(SignatureLine(shown.Dialog()));
        EXPECT_EQ(line.Description(), fingerprint);
    }
    Activate(shown.Dialog());
    HWND line = SignatureLine(shown.Dialog());
    RECT at{};
    ::GetWindowRect(line, &at);
    PointAt(POINT{at.left + 40, (at.top + at.bottom) / 2});
    // The tip: a visible tooltip window of the program, showing the fingerprint.
    std::wstring tip;
    const bool shownTip = WaitUntil([&] {
        for (HWND window : shown.Process().Windows()) {
            wchar_t className[64] = {};
            ::GetClassNameW(window, className, 64);
            if (std::wstring(className) == TOOLTIPS_CLASSW && ::IsWindowVisible(window))
                tip = WindowText(window);
        }
        return tip == fingerprint;
    });
    EXPECT_TRUE(shownTip) << "the tip showed " << testing::PrintToString(tip);
    SaveScreenshot(shown.Dialog(), TestBinaryFolder() + L"\\signature-fingerprint-tip.bmp");
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 2, ::GetSystemMetrics(SM_CYSCREEN) - 2);
}

// The line is decided by what the file is, not by its name: no line for a text, even one
// named .exe; the line for a signed program, even one named .txt.
TEST_F(Signature, TheFilesContentNotItsNameDecides)
{
    TempDir dir;
    const std::string program = ReadBytes(File(L"signed.exe"));
    struct Case {
        std::wstring path;
        bool line;
    };
    const Case cases[] = {
        {dir.Write(L"notes.txt", "abc"), false},
        {dir.Write(L"setup.exe", "not a program\r\n"), false},
        {dir.Write(L"program.txt", program), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        Shown shown(c.path);
        ASSERT_TRUE(shown.Dialog());
        if (!c.line) {
            Settle(500);
            EXPECT_FALSE(SignatureLine(shown.Dialog())) << "a line for a file of no signed type";
            continue;
        }
        ASSERT_TRUE(shown.Checked());
        ExpectSignatureLine(shown.Dialog(), kSigned, kGreen);
    }
}

// A check that outlasts the results: the line says so, in its place from the start; its
// verdict replaces the text in that place, and screen readers hear it. Nothing moves.
TEST_F(Signature, ALateVerdictTakesTheLinesPlaceAndNothingMoves)
{
    SignatureHold hold;
    EventRecorder renamed(EVENT_OBJECT_NAMECHANGE, 0);
    Shown shown(File(L"signed.exe"));
    HWND dialog = shown.Dialog();
    ASSERT_TRUE(dialog);
    Settle(300);
    ExpectSignatureLine(dialog, kChecking, ::GetSysColor(COLOR_WINDOWTEXT));
    RECT okAt{}, lineAt{}, dialogAt{};
    ::GetWindowRect(::GetDlgItem(dialog, IDOK), &okAt);
    ::GetWindowRect(SignatureLine(dialog), &lineAt);
    ::GetWindowRect(dialog, &dialogAt);
    renamed.Take(SignatureLine(dialog));

    hold.Release();
    ASSERT_TRUE(shown.Checked());
    ExpectSignatureLine(dialog, kSigned, kGreen);
    RECT okNow{}, lineNow{}, dialogNow{};
    ::GetWindowRect(::GetDlgItem(dialog, IDOK), &okNow);
    ::GetWindowRect(SignatureLine(dialog), &lineNow);
    ::GetWindowRect(dialog, &dialogNow);
    EXPECT_TRUE(::EqualRect(&okAt, &okNow)) << "OK moved";
    EXPECT_TRUE(::EqualRect(&lineAt, &lineNow)) << "the line moved or changed its size";
    EXPECT_TRUE(::EqualRect(&dialogAt, &dialogNow)) << "the dialog changed its size";
    bool toldName = false;
    for (const EventRecorder::Event& e : renamed.Take(SignatureLine(dialog)))
        toldName = toldName || e.event == EVENT_OBJECT_NAMECHANGE;
    EXPECT_TRUE(toldName) << "screen readers were not told of the verdict";
}

// Closing the results while the check runs ends the program at once: nothing waits for it.
TEST_F(Signature, ClosingDuringTheCheckEndsTheProgramAtOnce)
{
    SignatureHold hold; // never released while the program runs
    MorvaneProcess morvane(Quote(File(L"signed.exe")));
    HWND dialog = morvane.WaitForDialog(kResults);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(WindowText(SignatureLine(dialog)), kChecking);
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(morvane.WaitForExit());
}

// Files of 1 GiB, signed and unsigned.
class SignedLargeFile : public SignedFilesTest {
protected:
    SignedLargeFile() : SignedFilesTest(L"MORVANE_SIGNED_LARGE_FILES", "make_signed_large_files") {}
};

// The check of a signed one runs after its digests are shown: they come as soon as an
// unsigned one's would.
TEST_F(SignedLargeFile, TheDigestsDoNotWaitForTheCheck)
{
    // The digests are up while the check of the signed one still runs.
    MorvaneProcess signed_(Quote(File(L"large-signed.exe")));
    HWND dialog = signed_.WaitForDialog(kResults, 1200000);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(WindowText(SignatureLine(dialog)), kChecking);
    EXPECT_EQ(ItemText(dialog, IDC_SHA512_EDIT).size(), 128u);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(SignatureLine(dialog)) != kChecking; }, 1200000));
    EXPECT_EQ(WindowText(SignatureLine(dialog)), kSigned);
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(signed_.WaitForExit());
}

// The same files again: an unsigned one says so, and the dialog closed during the real check
// of a large one (not a held one) ends the program. Neither reads a large file differently
// from the case above, so the 32-bit build, slow to read gigabytes where it runs under
// emulation, leaves them to the 64-bit one.
TEST_F(SignedLargeFile, AnUnsignedOneSaysSoAndClosingDuringTheCheckEndsTheProgram)
{
    {
        MorvaneProcess unsigned_(Quote(File(L"large-unsigned.exe")));
        HWND dialog = unsigned_.WaitForDialog(kResults, 1200000);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(ItemText(dialog, IDC_MD5_EDIT).size(), 32u);
        ASSERT_TRUE(WaitUntil([&] { return WindowText(SignatureLine(dialog)) != kChecking; }, 60000));
        EXPECT_EQ(WindowText(SignatureLine(dialog)), L"No signature inside the file.");
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(unsigned_.WaitForExit());
    }
    {
        MorvaneProcess signed_(Quote(File(L"large-signed.exe")));
        HWND dialog = signed_.WaitForDialog(kResults, 1200000);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(WindowText(SignatureLine(dialog)), kChecking);
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(signed_.WaitForExit()) << "closed during the check, the program did not end";
    }
}
