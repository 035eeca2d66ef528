// Copy a digest, look at the colour: the colours as the screen shows them.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <sstream>
#include <thread>

#include "Harness.h"
#include "TestClipboard.h"
#include "TestFiles.h"
#include "res/resource.h"

namespace {

const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
const wchar_t kSHA256[] = L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
// As sha256sum prints it.
const wchar_t kSHA256Lower[] = L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const COLORREF kGreen = RGB(4, 124, 5);
const COLORREF kRed = RGB(186, 75, 20);

class MatchColour : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PutClipboard()) << "the clipboard could not be set";
        m_morvane = std::make_unique<MorvaneProcess>(Quote(m_dir.Write(m_name, "abc")));
        m_dialog = m_morvane->WaitForDialog(L"Quillfen Morvane");
        ASSERT_TRUE(m_dialog);
        m_neutral = ::GetSysColor(COLOR_WINDOWTEXT);
    }
    void TearDown() override
    {
        if (!m_dialog)
            return;
        if (HasFailure())
            SaveScreenshot(m_dialog, TestBinaryFolder() + L"\\match-colour-failure.bmp");
        ::PostMessageW(m_dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(m_morvane->WaitForExit());
    }

    // What the clipboard holds when the program starts: nothing.
    virtual bool PutClipboard() { return ClipboardEmpty(); }

    COLORREF Ink(int id) const { return InkColour(::GetDlgItem(m_dialog, id), {kGreen, kRed, m_neutral}); }

    // Waits for the three boxes to show the colours; true when they do.
    ::testing::AssertionResult Shows(COLORREF md5, COLORREF sha, COLORREF sha256) const
    {
        COLORREF seenMd5 = 0, seenSha = 0, seenSha256 = 0;
        if (WaitUntil([&] {
                seenMd5 = Ink(IDC_MD5_EDIT);
                seenSha = Ink(IDC_SHA_EDIT);
                seenSha256 = Ink(IDC_SHA256_EDIT);
                return seenMd5 == md5 && seenSha == sha && seenSha256 == sha256;
            }))
            return ::testing::AssertionSuccess();
        // What the clipboard holds tells a fault of the program from a change behind the test's back.
        // (An AssertionResult streams each piece on its own: std::hex must go into one stream.)
        std::ostringstream colours;
        colours << std::hex << "MD5 box 0x" << seenMd5 << " (want 0x" << md5 << "), SHA box 0x" << seenSha
                << " (want 0x" << sha << "), SHA-256 box 0x" << seenSha256 << " (want 0x" << sha256 << ")";
        return ::testing::AssertionFailure() << colours.str() << "; the clipboard holds \"" << ClipboardAnsi()
                                             << "\"";
    }
    // Waits for the clipboard to hold the text, as a copy puts it there.
    static ::testing::AssertionResult Copied(const std::string& text)
    {
        if (WaitUntil([&] { return ClipboardAnsi() == text; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the clipboard holds \"" << ClipboardAnsi() << "\"";
    }
    // The same with the SHA-256 box neutral.
    ::testing::AssertionResult Shows(COLORREF md5, COLORREF sha) const { return Shows(md5, sha, m_neutral); }

    POINT LinkText(int id) const
    {
        // The label's text stands at its right edge, next to the box.
        RECT r{};
        ::GetWindowRect(::GetDlgItem(m_dialog, id), &r);
        return POINT{r.right - 6, (r.top + r.bottom) / 2};
    }

    // The file whose digests the dialog shows: "abc".
    std::wstring m_name = L"abc.txt";
    TempDir m_dir;
    std::unique_ptr<MorvaneProcess> m_morvane;
    HWND m_dialog = nullptr;
    COLORREF m_neutral = 0;
};

} // namespace

TEST_F(MatchColour, ClipboardTextsFromAnotherProgram)
{
    EXPECT_TRUE(Shows(m_neutral, m_neutral)) << "at start, with an empty clipboard";
    struct Case {
        const char* what;
        std::wstring text;
        bool image;
        COLORREF md5;
        COLORREF sha;
        COLORREF sha256;
    };
    const COLORREF n = m_neutral;
    std::wstring lastDigitWrong = kSHA256Lower;
    lastDigitWrong[63] = L'c';
    const Case cases[] = {
        {"the MD5", kMD5, false, kGreen, n, n},
        {"the MD5 in lowercase", L"900150983cd24fb0d6963f7d28e17f72", false, kGreen, n, n},
        {"the MD5 and a blank", std::wstring(kMD5) + L" ", false, kGreen, n, n},
        {"the MD5 and CR LF", std::wstring(kMD5) + L"\r\n", false, kGreen, n, n},
        {"another 32 characters", L"0123456789ABCDEF0123456789ABCDEF", false, kRed, n, n},
        {"the SHA-1", kSHA, false, n, kGreen, n},
        {"the SHA-1 in lowercase", L"a9993e364706816aba3e25717850c26c9cd0d89d", false, n, kGreen, n},
        {"another 40 characters", std::wstring(40, L'7'), false, n, kRed, n},
        {"the SHA-256", kSHA256, false, n, n, kGreen},
        {"the SHA-256 in lowercase", kSHA256Lower, false, n, n, kGreen},
        {"the SHA-256 in lowercase, its last digit wrong", lastDigitWrong, false, n, n, kRed},
        {"another 64 characters", std::wstring(64, L'7'), false, n, n, kRed},
        {"the SHA-256 and a blank", std::wstring(kSHA256Lower) + L" ", false, n, n, kGreen},
        {"a triple-click's line break", std::wstring(kSHA256Lower) + L"\n", false, n, n, kGreen},
        {"a sha256: label", L"sha256:" + std::wstring(kSHA256Lower), false, n, n, kGreen},
        {"a listing whose line for this file is wrong",
         std::wstring(kSHA256Lower) + L"  other.txt\n" + lastDigitWrong + L"  abc.txt\n", false, n, n, kRed},
        {"64 digits labelled BLAKE3", L"BLAKE3: " + lastDigitWrong, false, n, n, n},
        {"certutil's output",
         L"SHA1 hash of abc.txt:\r\na9 99 3e 36 47 06 81 6a ba 3e 25 71 78 50 c2 6c 9c d0 d8 9d\r\n"
         L"CertUtil: -hashfile command completed successfully.\r\n",
         false, n, kGreen, n},
        {"an empty clipboard", L"", false, n, n, n},
        {"only an image", L"", true, n, n, n},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool put = c.image ? ClipboardPutImage() : c.text.empty() ? ClipboardEmpty() : ClipboardPutUnicode(c.text);
        EXPECT_TRUE(put) << "the clipboard could not be set";
        EXPECT_TRUE(Shows(c.md5, c.sha, c.sha256));
    }
}

TEST_F(MatchColour, ClickingALabelCopiesItsDigest)
{
    ClipboardPutUnicode(L"something else");
    Settle(500);
    // One click after another: Wine's clipboard bridge to X opens the clipboard for a moment
    // after every change, and the copy waits for it.
    ClickAt(LinkText(IDC_MD5_LINK));
    EXPECT_TRUE(Copied("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(::GetClipboardOwner(), m_dialog) << "the dialog owns what it placed";
    EXPECT_TRUE(Shows(kGreen, m_neutral));
    ClickAt(LinkText(IDC_SHA_LINK));
    EXPECT_TRUE(Copied("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    EXPECT_TRUE(Shows(m_neutral, kGreen));
    ClickAt(LinkText(IDC_SHA256_LINK));
    EXPECT_TRUE(Copied("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    EXPECT_TRUE(Shows(m_neutral, m_neutral, kGreen));
}

TEST_F(MatchColour, AClipboardHeldOpenElsewhereKeepsItsColoursUntilReleased)
{
    ClipboardPutUnicode(kSHA);
    ASSERT_TRUE(Shows(m_neutral, kGreen));
    // Another program (this one) keeps the clipboard open for a while: as long as the content
    // stays, so do the colours.
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(::OpenClipboard(owner));
    Settle(500);
    EXPECT_TRUE(Shows(m_neutral, kGreen)) << "held open, unchanged";
    // It changes the content and still holds the clipboard: the change is not finished until
    // the clipboard is closed, and the system tells of it then. Until then the dialog judges
    // the text that was last there.
    ::EmptyClipboard();
    const std::string md5(kMD5, kMD5 + 32);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, md5.size() + 1);
    std::memcpy(::GlobalLock(block), md5.c_str(), md5.size() + 1);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    Settle(500);
    EXPECT_TRUE(Shows(m_neutral, kGreen)) << "held open, changed";
    ::CloseClipboard();
    ::DestroyWindow(owner);
    EXPECT_TRUE(Shows(kGreen, m_neutral)) << "released";
    // Held again for a moment, as clipboard tools do after each change: a click meanwhile
    // copies once the clipboard is let go.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ClickAt(LinkText(IDC_SHA_LINK));
    ::CloseClipboard();
    EXPECT_TRUE(Copied("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    EXPECT_TRUE(Shows(m_neutral, kGreen));
}

TEST_F(MatchColour, ASteadyClipboardIsLeftFreeForOtherPrograms)
{
    ClipboardPutUnicode(kMD5);
    ASSERT_TRUE(Shows(kGreen, m_neutral));
    // A program that copies and pastes as fast as it can is never refused the clipboard
    // while its content stays the same.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Many polls of the dialog long: at least 10000 attempts and 3 seconds.
    int attempts = 0, refused = 0;
    for (const ULONGLONG end = ::GetTickCount64() + 3000; attempts < 10000 || ::GetTickCount64() < end; ++attempts) {
        if (::OpenClipboard(window))
            ::CloseClipboard();
        else
            ++refused;
    }
    ::DestroyWindow(window);
    EXPECT_EQ(refused, 0) << "of " << attempts << " attempts";
    EXPECT_TRUE(Shows(kGreen, m_neutral));
}

TEST_F(MatchColour, ColoursFollowTheClipboardWhileTheDialogIsInactive)
{
    HWND other = ::CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 400, 300,
                                   200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    Activate(other);
    EXPECT_NE(::GetForegroundWindow(), m_dialog);
    ClipboardPutUnicode(kMD5);
    EXPECT_TRUE(Shows(kGreen, m_neutral));
    ClipboardPutUnicode(std::wstring(40, L'1'));
    EXPECT_TRUE(Shows(m_neutral, kRed));
    ::DestroyWindow(other);
}

TEST_F(MatchColour, WhileTheAboutBoxIsOpenClicksDoNothingButColoursFollow)
{
    ClipboardPutUnicode(L"something else");
    ::PostMessageW(m_dialog, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = m_morvane->WaitForDialog(L"About Morvane");
    ASSERT_TRUE(about);
    // Out of the way, so that the labels and boxes can be clicked and seen: below or above.
    RECT dialog{}, box{};
    ::GetWindowRect(m_dialog, &dialog);
    ::GetWindowRect(about, &box);
    const int height = box.bottom - box.top;
    const int y = dialog.bottom + 8 + height <= ::GetSystemMetrics(SM_CYSCREEN) ? dialog.bottom + 8
                                                                                 : dialog.top - 8 - height;
    ASSERT_GE(y, 0) << "no room for the About box";
    ::SetWindowPos(about, nullptr, dialog.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle(500);

    ClickAt(LinkText(IDC_MD5_LINK));
    Settle(500);
    EXPECT_EQ(ClipboardAnsi(), "something else") << "the results dialog took a click";
    ClipboardPutUnicode(kMD5);
    EXPECT_TRUE(Shows(kGreen, m_neutral));
    ClipboardPutUnicode(std::wstring(40, L'7'));
    EXPECT_TRUE(Shows(m_neutral, kRed));

    // Once it is closed the same click copies.
    ::PostMessageW(about, WM_COMMAND, IDCANCEL, 0);
    for (int i = 0; i < 100 && ::IsWindow(about); ++i)
        Settle(50);
    ASSERT_FALSE(::IsWindow(about));
    ClickAt(LinkText(IDC_MD5_LINK));
    EXPECT_TRUE(Copied("900150983CD24FB0D6963F7D28E17F72"));
}

// A listing's line names the file in its own script: the clipboard is read as Unicode text.
class MatchColourCyrillicName : public MatchColour {
protected:
    MatchColourCyrillicName() { m_name = L"\x041F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x0430.txt"; }
};

TEST_F(MatchColourCyrillicName, AGnuLineForTheFileDecides)
{
    ClipboardPutUnicode(std::wstring(kSHA256Lower) + L"  " + m_name + L"\n");
    EXPECT_TRUE(Shows(m_neutral, m_neutral, kGreen));
    std::wstring wrong = kSHA256Lower;
    wrong[0] = L'c';
    ClipboardPutUnicode(wrong + L" *" + m_name + L"\n");
    EXPECT_TRUE(Shows(m_neutral, m_neutral, kRed));
    // The same line for another name says nothing.
    ClipboardPutUnicode(wrong + L" *other.txt\n");
    EXPECT_TRUE(Shows(m_neutral, m_neutral, m_neutral));
}

// A release's download, checked against what its page lists.
class MatchColourRelease : public MatchColour {
protected:
    MatchColourRelease() { m_name = L"tool-2.0.zip"; }

    HWND Note() const { return ::GetDlgItem(m_dialog, IDC_CLIPBOARD_NOTE); }
    // Waits for the line under the digests to say the text.
    ::testing::AssertionResult NoteSays(const std::wstring& text) const
    {
        if (WaitUntil([&] { return WindowText(Note()) == text; }, 5000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the note says \"" << std::string(WindowText(Note()).begin(),
                                                                                  WindowText(Note()).end())
                                             << "\"";
    }
    // The pixels of the colour beside the SHA-256 box, where its mark stands.
    size_t MarkPixels(COLORREF colour) const
    {
        RECT box{}, room{};
        ::GetWindowRect(::GetDlgItem(m_dialog, IDC_SHA256_EDIT), &box);
        ::MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&box), 2);
        ::GetClientRect(m_dialog, &room);
        size_t n = 0;
        for (bool b : PixelsOfColour(m_dialog, RECT{box.right, box.top, room.right, box.bottom}, colour))
            n += b;
        return n;
    }
};

TEST_F(MatchColourRelease, AMirrorsOldReleaseIsRedAgainstTheCopiedTable)
{
    HWND note = Note();
    ASSERT_TRUE(note) << "no place for the clipboard's note";
    RECT noteAt{}, okAt{};
    ::GetWindowRect(note, &noteAt);
    ::GetWindowRect(::GetDlgItem(m_dialog, IDOK), &okAt);
    std::wstring releasedDigest = kSHA256Lower;
    releasedDigest[0] = L'c';
    // The page lists 2.0 with its digest and 1.9 with the digest that the mirror's file has.
    ClipboardPutUnicode(L"tool-2.0.zip\t" + releasedDigest + L"\r\ntool-1.9.zip\t" + kSHA256Lower + L"\r\n");
    EXPECT_TRUE(Shows(m_neutral, m_neutral, kRed));
    // The mark is drawn beside the box, in a paint of its own that may come after the box's.
    EXPECT_TRUE(WaitUntil([&] { return MarkPixels(kRed) >= 12u; })) << "no cross beside the box";
    EXPECT_EQ(MarkPixels(kGreen), 0u);
    EXPECT_TRUE(NoteSays(L""));

    // Our digest beside another name only: no colour, and the note says why.
    ClipboardPutUnicode(std::wstring(kSHA256Lower) + L"  tool-1.9.zip\r\n");
    EXPECT_TRUE(Shows(m_neutral, m_neutral, m_neutral));
    EXPECT_TRUE(NoteSays(L"The clipboard lists this SHA-256 for tool-1.9.zip."));

    // Two builds told apart by a qualifier: the one that matches is named.
    ClipboardPutUnicode(L"SHA-256 (Windows x64): " + releasedDigest + L"\r\nSHA-256 (Windows ARM64): " +
                        kSHA256Lower + L"\r\n");
    EXPECT_TRUE(Shows(m_neutral, m_neutral, kGreen));
    EXPECT_TRUE(NoteSays(L"SHA-256 matches (Windows ARM64)."));

    // The note's place was kept from the start: nothing the pointer may be on has moved.
    RECT noteNow{}, okNow{};
    ::GetWindowRect(note, &noteNow);
    ::GetWindowRect(::GetDlgItem(m_dialog, IDOK), &okNow);
    EXPECT_TRUE(::EqualRect(&noteAt, &noteNow)) << "the note moved";
    EXPECT_TRUE(::EqualRect(&okAt, &okNow)) << "the OK button moved";
    EXPECT_GE(noteAt.top, [&] {
        RECT box{};
        ::GetWindowRect(::GetDlgItem(m_dialog, IDC_SHA256_EDIT), &box);
        return box.bottom;
    }()) << "the note is not under the digests";
    EXPECT_LE(noteAt.bottom, okAt.top) << "the note is not above the buttons";
}

// A browser saved the download a second time as "tool-2.0 (1).zip".
class MatchColourDuplicateDownload : public MatchColour {
protected:
    MatchColourDuplicateDownload() { m_name = L"tool-2.0 (1).zip"; }
};

TEST_F(MatchColourDuplicateDownload, AGnuLineForTheNameWithoutTheMarkerDecides)
{
    ClipboardPutUnicode(std::wstring(kSHA256Lower) + L"  tool-2.0.zip\n");
    EXPECT_TRUE(Shows(m_neutral, m_neutral, kGreen));
    std::wstring wrong = kSHA256Lower;
    wrong[0] = L'c';
    ClipboardPutUnicode(wrong + L"  tool-2.0.zip\n");
    EXPECT_TRUE(Shows(m_neutral, m_neutral, kRed));
}

// A clipboard text as long as the program reads, of the shapes that cost most to read: one
// line of distinct 8-digit hex words, which gives no verdict however it goes on; and the same
// words over many lines, then this file's line.
class MatchColourLongText : public MatchColour {
protected:
    static std::wstring Words(size_t perLine)
    {
        std::wstring text;
        for (unsigned n = 1; text.size() < 1000 * 1000; ++n) {
            wchar_t word[16] = {};
            std::swprintf(word, 16, L"%08x%c", n * 2654435761u, n % perLine ? L' ' : L'\n');
            text += word;
        }
        return text;
    }
    // On the clipboard as the program starts: the one line, then this file's line.
    bool PutClipboard() override { return ClipboardPutUnicode(Words(1000 * 1000) + L"\n" + kSHA256Lower + L"  abc.txt\n"); }
};

TEST_F(MatchColourLongText, TheDialogAppearsAndItsVerdictFollows)
{
    // SetUp waited for the dialog to appear. The one line of words gives no verdict.
    EXPECT_TRUE(Shows(m_neutral, m_neutral, m_neutral));
    ASSERT_TRUE(ClipboardPutUnicode(Words(1000) + L"\n" + kSHA256Lower + L"  abc.txt\n"));
    EXPECT_TRUE(Shows(m_neutral, m_neutral, kGreen));
    std::wstring wrong = kSHA256Lower;
    wrong[0] = L'c';
    ASSERT_TRUE(ClipboardPutUnicode(Words(1000) + L"\n" + wrong + L"  abc.txt\n"));
    EXPECT_TRUE(Shows(m_neutral, m_neutral, kRed));
}
