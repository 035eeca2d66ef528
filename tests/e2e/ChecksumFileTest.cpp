// Checksum files beside the file: the line under the digest boxes, as the screen and screen
// readers show it, and a dialog unchanged when no checksum file lists the file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Harness.h"
#include "TestAccessible.h"
#include "TestClipboard.h"
#include "TestFiles.h"
#include "res/resource.h"

namespace {

const COLORREF kGreen = RGB(4, 124, 5);
const COLORREF kRed = RGB(186, 75, 20);

// The digests of "abc", from the published test vectors (RFC 1321, FIPS 180-2), in the
// lowercase that checksum tools print.
const std::string md5 = "900150983cd24fb0d6963f7d28e17f72";
const std::string sha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";
const std::string otherSha1 = "a9993e364706816aba3e25717850c26c9cd0d89e";
const std::string sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string otherSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae";

// The text as UTF-16 with its byte-order mark, little endian.
std::string Utf16(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// A file to put beside tool.zip: its name and bytes.
using Beside = std::pair<std::wstring, std::string>;

// Morvane on dl\tool.zip ("abc") in a scratch folder of its own, with the files given beside
// it; closed at the end.
class Opened {
public:
    explicit Opened(const std::vector<Beside>& files = {})
    {
        ::CreateDirectoryW((m_dir / L"dl").c_str(), nullptr);
        for (const Beside& file : files)
            m_dir.Write(L"dl\\" + file.first, file.second);
        m_path = m_dir.Write(L"dl\\tool.zip", "abc");
    }
    ~Opened()
    {
        if (m_dialog) {
            ::PostMessageW(m_dialog, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(m_process->WaitForExit());
        }
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    // Beside tool.zip.
    std::wstring operator/(const std::wstring& name) const { return m_dir / (L"dl\\" + name); }
    // Starts the program on tool.zip: the results dialog, or null.
    HWND Start()
    {
        m_process = std::make_unique<MorvaneProcess>(Quote(m_path));
        m_dialog = m_process->WaitForDialog(L"Quillfen Morvane");
        if (m_dialog) {
            Activate(m_dialog);
            Settle(300);
        }
        return m_dialog;
    }
    HWND Line() const { return ::GetDlgItem(m_dialog, IDC_CHECKSUM_LINE); }

private:
    TempDir m_dir;
    std::wstring m_path;
    std::unique_ptr<MorvaneProcess> m_process;
    HWND m_dialog = nullptr;
};

RECT RectInParent(HWND hwnd)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The window as the screen shows it, frame included: its size and pixels.
std::pair<SIZE, std::vector<DWORD>> Grab(HWND hwnd)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<DWORD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), pixels.data(), &bi, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return {SIZE{w, h}, pixels};
}

// A few pictures of the window over a second and a half: the caret of the focused box
// blinks, so two dialogs that look alike show the same picture in at least one pair.
std::vector<std::pair<SIZE, std::vector<DWORD>>> Pictures(HWND hwnd)
{
    std::vector<std::pair<SIZE, std::vector<DWORD>>> pictures;
    for (int i = 0; i < 6; ++i) {
        pictures.push_back(Grab(hwnd));
        Settle(250);
    }
    return pictures;
}

// The pointer where it touches no window of the program.
void PointerAway()
{
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 2, ::GetSystemMetrics(SM_CYSCREEN) - 2);
}

// The line shows the text in the colour, with the mark of that colour before it (none in the
// neutral colour), between the last digest box and the help text, which it pushed down.
// A line that came after the dialog appeared stands under the buttons instead.
void ExpectLine(const Opened& opened, HWND dialog, const std::wstring& text, COLORREF colour, bool late = false)
{
    const bool marked = colour == kGreen || colour == kRed;
    HWND line = opened.Line();
    ASSERT_TRUE(line) << "no checksum line";
    EXPECT_TRUE(::IsWindowVisible(line));
    EXPECT_EQ(WindowText(line), text);
    ExpectInkAndMark(line, colour, {kGreen, kRed}, marked);

    const RECT box = RectInParent(::GetDlgItem(dialog, IDC_SHA256_EDIT));
    const RECT at = RectInParent(line);
    const RECT ok = RectInParent(::GetDlgItem(dialog, IDOK));
    RECT dialogClient{};
    ::GetClientRect(dialog, &dialogClient);
    EXPECT_GE(at.top, box.bottom);
    if (late)
        EXPECT_GT(at.top, ok.bottom);
    else
        EXPECT_LT(at.bottom, ok.top);
    EXPECT_LE(ok.bottom, dialogClient.bottom) << "the buttons were pushed out of the dialog";
    EXPECT_LE(at.bottom, dialogClient.bottom) << "the line is cut off";
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == line || !::IsWindowVisible(child))
            continue;
        RECT other = RectInParent(child), overlap{};
        EXPECT_FALSE(::IntersectRect(&overlap, &other, &at)) << "the line covers control " << ::GetDlgCtrlID(child);
    }
}

} // namespace

TEST(ChecksumFiles, TheLineTellsWhatTheChecksumFilesSay)
{
    ClipboardEmpty();
    PointerAway();
    struct Case {
        const char* what;
        std::vector<Beside> files;
        const wchar_t* text;
        COLORREF colour;
    };
    const Case cases[] = {
        {"a matching SHA256SUMS", {{L"SHA256SUMS", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef  "
                                                    "other.iso\n" + sha256 + " *tool.zip\n"}},
         L"SHA256SUMS lists this file: SHA-256 matches.", kGreen},
        {"a mismatching <file>.sha256", {{L"tool.zip.sha256", otherSha256 + "  tool.zip\n"}},
         L"tool.zip.sha256 lists a different SHA-256.", kRed},
        // A line about the file that no form reads may say it is another: no green.
        {"a SHA256SUMS with a line about the file that is not understood",
         {{L"SHA256SUMS", sha256 + "  tool.zip\ntool.zip = " + otherSha256 + "\n"}},
         L"SHA256SUMS has a line about tool.zip that is not understood (line 2). SHA256SUMS lists this file: SHA-256 "
         L"matches.",
         ::GetSysColor(COLOR_WINDOWTEXT)},
        {"a matching SHA1SUMS", {{L"SHA1SUMS", "0123456789abcdef0123456789abcdef01234567  other.zip\n" + sha1 +
                                                    "  tool.zip\n"}},
         L"SHA1SUMS lists this file: SHA-1 matches.", kGreen},
        {"a mismatching <file>.sha1 holding a bare digest", {{L"tool.zip.sha1", otherSha1 + "\n"}},
         L"tool.zip.sha1 lists a different SHA-1.", kRed},
        {"an MD5SUMS in lowercase, CR LF", {{L"MD5SUMS", md5 + " *tool.zip\r\n"}},
         L"MD5SUMS lists this file: MD5 matches.", kGreen},
        {"a BSD line in UTF-16", {{L"sha1sum.txt", Utf16("SHA1 (TOOL.ZIP) = " + sha1 + "\r\n")}},
         L"sha1sum.txt lists this file: SHA-1 matches.", kGreen},
        {"two checksum files that disagree",
         {{L"tool.zip.sha256", sha256 + "\n"}, {L"SHA256SUMS", otherSha256 + "  ./tool.zip\n"}},
         L"SHA256SUMS lists a different SHA-256. tool.zip.sha256 lists this file: SHA-256 matches.", kRed},
        {"two that disagree on SHA-1, and MD5 agrees",
         {{L"tool.zip.sha1", otherSha1 + "  tool.zip\n"}, {L"SHA1SUMS", sha1 + "  ./tool.zip\n"},
          {L"md5sum.txt", "MD5 (tool.zip) = " + md5 + "\n"}},
         L"tool.zip.sha1 lists a different SHA-1. md5sum.txt lists this file: MD5 matches. SHA1SUMS lists this "
         L"file: SHA-1 matches.", kRed},
        // Checksum files of release folders, found among other files of the release.
        {"a release tool's <project>_<version>_checksums.txt",
         {{L"tool_1.4.2_checksums.txt", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef  "
                                        "tool_1.4.2_linux_amd64.tar.gz\n" + sha256 + "  tool.zip\n"},
          {L"tool_1.4.2_linux_amd64.tar.gz", "not checked"}, {L"README.txt", "abc"}},
         L"tool_1.4.2_checksums.txt lists this file: SHA-256 matches.", kGreen},
        // As `gpg --print-md SHA512 tool.zip` prints it for "abc".
        {"a <file>.sha512 in gpg's grouped form",
         {{L"tool.zip.sha512", "tool.zip: DDAF35A1 93617ABA CC417349 AE204131 12E6FA4E 89A97EA2 0A9EEEE6\n"
                               "          4B55D39A 2192992A 274FC1A8 36BA3C23 A3FEEBBD 454D4423 643CE80E\n"
                               "          2A9AC94F A54CA49F\n"}},
         L"tool.zip.sha512 lists this file: SHA-512 matches.", kGreen},
        // A clear-signed listing in BSD form with comments: the signature is not checked, and
        // the line says nothing of it.
        {"a clear-signed -CHECKSUM that lists this file with another digest",
         {{L"Tool-1.0-x86_64-CHECKSUM",
           "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n"
           "# Tool-1.0-x86_64.iso: 2048 bytes\n"
           "SHA256 (Tool-1.0-x86_64.iso) = 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n"
           "# tool.zip: 3 bytes\n"
           "SHA256 (tool.zip) = " + otherSha256 + "\n"
           "- --- end of list ---\n"
           "-----BEGIN PGP SIGNATURE-----\n\niQIzBAEBCAAdFiEEexampleexampleexampleexampleexample=\n=abcd\n"
           "-----END PGP SIGNATURE-----\n"}},
         L"Tool-1.0-x86_64-CHECKSUM lists a different SHA-256.", kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened opened(c.files);
        HWND dialog = opened.Start();
        ASSERT_TRUE(dialog);
        ExpectLine(opened, dialog, c.text, c.colour);
        if (HasFailure())
            SaveScreenshot(dialog, TestBinaryFolder() + L"\\checksum-failure.bmp");
    }
}

TEST(ChecksumFiles, AReadingThatTakesLongNeverKeepsTheResultsWaiting)
{
    ClipboardEmpty();
    PointerAway();
    const std::vector<Beside> files = {{L"tool.zip.sha256", sha256 + "\n"}};
    // How long the results take to appear here, where the checksum files are read at once.
    ULONGLONG quickMs = 0;
    {
        Opened quick(files);
        const ULONGLONG start = ::GetTickCount64();
        ASSERT_TRUE(quick.Start());
        quickMs = ::GetTickCount64() - start;
        ASSERT_TRUE(quick.Line());
    }

    ChecksumFilesHold hold;
    Opened opened(files);
    EventRecorder shown(EVENT_OBJECT_SHOW, 0);
    EventRecorder renamed(EVENT_OBJECT_NAMECHANGE, 0);
    const ULONGLONG start = ::GetTickCount64();
    HWND dialog = opened.Start();
    ASSERT_TRUE(dialog);
    const ULONGLONG appeared = ::GetTickCount64();
    EXPECT_LT(appeared - start, quickMs + 5000) << "the results waited for the checksum files";
    EXPECT_FALSE(opened.Line()) << "a line before anything was read: " << WindowText(opened.Line());
    RECT okAt{};
    ::GetWindowRect(::GetDlgItem(dialog, IDOK), &okAt);

    // Some seconds on, the line says the reading goes on, in the neutral colour, under the
    // buttons, which stay where they were.
    ASSERT_TRUE(WaitUntil([&] { return opened.Line() && ::IsWindowVisible(opened.Line()); }, 20000));
    EXPECT_GE(::GetTickCount64() - appeared, 9000u);
    Settle(300);
    ExpectLine(opened, dialog, L"Still reading the checksum files beside the file\u2026",
               ::GetSysColor(COLOR_WINDOWTEXT), true);
    RECT okNow{};
    ::GetWindowRect(::GetDlgItem(dialog, IDOK), &okNow);
    EXPECT_TRUE(::EqualRect(&okAt, &okNow)) << "OK moved";
    EXPECT_FALSE(shown.Take(opened.Line()).empty()) << "screen readers were not told of the line";
    SaveScreenshot(dialog, TestBinaryFolder() + L"\\checksum-still-reading.bmp");

    // The reading ends: its verdict replaces the text, and screen readers hear the new one.
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return WindowText(opened.Line()) != L"Still reading the checksum files beside the "
                                                                   L"file\u2026"; }, 10000));
    Settle(300);
    ExpectLine(opened, dialog, L"tool.zip.sha256 lists this file: SHA-256 matches.", kGreen, true);
    ::GetWindowRect(::GetDlgItem(dialog, IDOK), &okNow);
    EXPECT_TRUE(::EqualRect(&okAt, &okNow)) << "OK moved";
    bool toldName = false;
    for (const EventRecorder::Event& e : renamed.Take(opened.Line()))
        toldName = toldName || e.event == EVENT_OBJECT_NAMECHANGE;
    EXPECT_TRUE(toldName) << "screen readers were not told of the new text";
    ComApartment com;
    ClientObject line(opened.Line());
    EXPECT_EQ(line.Name(), L"tool.zip.sha256 lists this file: SHA-256 matches.");
    if (HasFailure())
        SaveScreenshot(dialog, TestBinaryFolder() + L"\\checksum-failure.bmp");
}

TEST(ChecksumFiles, ScreenReadersReadTheLine)
{
    ClipboardEmpty();
    Opened opened({{L"MD5SUMS", md5 + "  tool.zip\n"}});
    HWND dialog = opened.Start();
    ASSERT_TRUE(dialog);
    ComApartment com;
    ClientObject line(opened.Line());
    ASSERT_EQ(line.Result(), S_OK);
    EXPECT_EQ(line.Name(), L"MD5SUMS lists this file: MD5 matches.");
    EXPECT_EQ(line.Role(), ROLE_SYSTEM_STATICTEXT);
    EXPECT_TRUE(line.State() & STATE_SYSTEM_READONLY);
    EXPECT_FALSE(line.State() & STATE_SYSTEM_FOCUSABLE) << "the keyboard never stops at the line";
}

TEST(ChecksumFiles, ChecksumFilesThatCannotBeReadAreNamedAndTheLineIsNeutral)
{
    ClipboardEmpty();
    PointerAway();
    const COLORREF neutral = ::GetSysColor(COLOR_WINDOWTEXT);
    // MD5SUMS lists another digest, but another program holds it open and shares nothing: the
    // matching SHA1SUMS must not turn the line green.
    Opened opened({{L"SHA1SUMS", sha1 + "  tool.zip\n"}, {L"MD5SUMS", "00000000000000000000000000000000  tool.zip\n"},
                   {L"SHA1SUMS.txt", std::string(100000, 'a') + "\n" + sha1 + "  tool.zip\n"},
                   {L"SHA256SUMS", sha256 + "  tool.zip\n" + PatternBytes(1000)}});
    ASSERT_TRUE(MakeZeroFile(opened / L"sha256sum.txt", 17 * 1024 * 1024));
    HANDLE locked = ::CreateFileW((opened / L"MD5SUMS").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    HWND dialog = opened.Start();
    ASSERT_TRUE(dialog);
    ExpectLine(opened, dialog,
               L"MD5SUMS could not be read: locked. SHA1SUMS.txt could not be read: a line too long. sha256sum.txt "
               L"could not be read: larger than 16 MiB. SHA256SUMS could not be read: not UTF-8 or UTF-16 text. "
               L"SHA1SUMS lists this file: SHA-1 matches.",
               neutral);
    if (HasFailure())
        SaveScreenshot(dialog, TestBinaryFolder() + L"\\checksum-failure.bmp");
    ::CloseHandle(locked);
}

TEST(ChecksumFiles, WithoutAListingTheDialogIsUnchangedPixelForPixel)
{
    ClipboardEmpty();
    PointerAway();
    std::vector<std::pair<SIZE, std::vector<DWORD>>> plain;
    {
        Opened opened;
        HWND dialog = opened.Start();
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(opened.Line());
        plain = Pictures(dialog);
        SaveScreenshot(dialog, TestBinaryFolder() + L"\\checksum-none.bmp");
    }
    // Names looked for are there, read whole, and none of them lists the file in a way that
    // counts.
    Opened opened({
        {L"tool.zip.sha256", sha1 + "\n"},                                         // a digest of another length
        {L"tool.zip.md5", "\xFF\xFE" + std::string("x\0", 2)},                     // UTF-16, no listing
        {L"SHA256SUMS", sha1 + "  other.zip\n"},                                   // another file
        {L"SHA256SUMS.txt", sha1 + "  sub/tool.zip\n" + sha1 + "  ..\\tool.zip\n"}, // names with a path
        {L"md5sum.txt", "tool.zip: 3 bytes\n" + sha1 + " other.zip\n"},            // no form of listing
    });
    // A folder of that name is no checksum file.
    ASSERT_TRUE(::CreateDirectoryW((opened / L"MD5SUMS").c_str(), nullptr));
    HWND dialog = opened.Start();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(opened.Line()) << WindowText(opened.Line());
    const auto decoyed = Pictures(dialog);
    SaveScreenshot(dialog, TestBinaryFolder() + L"\\checksum-decoys.bmp");

    bool same = false;
    for (const auto& a : plain)
        for (const auto& b : decoyed)
            same = same || (a.first.cx == b.first.cx && a.first.cy == b.first.cy && a.second == b.second);
    EXPECT_TRUE(same) << "the dialog looks different: " << plain[0].first.cx << "x" << plain[0].first.cy
                      << " without checksum files, " << decoyed[0].first.cx << "x" << decoyed[0].first.cy
                      << " with them";
}
