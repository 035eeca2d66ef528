// The clipboard functions on the real clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

#include "TestClipboard.h"
#include "ui/Clipboard.h"
#include "verdict/Verdict.h"

namespace {

const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
constexpr COLORREF kNeutral = RGB(1, 2, 3);

// Another thread keeps the clipboard open while this object lives. Given a text, it first
// puts that text on the clipboard and keeps the changed clipboard open.
class ClipboardHolder {
public:
    explicit ClipboardHolder(const wchar_t* replacement = nullptr)
    {
        m_thread = std::thread([this, replacement] {
            HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            const BOOL ok = ::OpenClipboard(owner);
            if (ok && replacement) {
                const size_t bytes = (std::wcslen(replacement) + 1) * sizeof(wchar_t);
                HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
                std::memcpy(::GlobalLock(block), replacement, bytes);
                ::GlobalUnlock(block);
                ::EmptyClipboard();
                ::SetClipboardData(CF_UNICODETEXT, block);
            }
            ::SetEvent(m_opened);
            ::WaitForSingleObject(m_release, 10000);
            if (ok)
                ::CloseClipboard();
            ::DestroyWindow(owner);
        });
        ::WaitForSingleObject(m_opened, 10000);
    }
    ~ClipboardHolder()
    {
        ::SetEvent(m_release);
        m_thread.join();
        ::CloseHandle(m_opened);
        ::CloseHandle(m_release);
    }

private:
    HANDLE m_opened = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread m_thread;
};

} // namespace

TEST(Clipboard, ADigestGoesOnAsExactlyItsText)
{
    SetClipboardText(kMD5);
    EXPECT_EQ(ClipboardAnsi(), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(GetClipboardText(), kMD5);
    // Other programs read it as Unicode text too.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE unicode = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(unicode);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(::GlobalLock(unicode))), kMD5);
    ::GlobalUnlock(unicode);
    ::CloseClipboard();

    SetClipboardText(L"");
    EXPECT_EQ(ClipboardAnsi(), "");
    EXPECT_EQ(GetClipboardText(), L"");
}

TEST(Clipboard, TextIsConvertedWithTheAnsiCodePage)
{
    ASSERT_EQ(::GetACP(), 1252u) << "the test environment sets an English locale";
    ClipboardPutAnsi(std::string("caf\xE9\0hidden", 12));
    EXPECT_EQ(GetClipboardText(), L"caf\u00e9"); // ends at the first NUL
    SetClipboardText(L"\u00e9\u4e2d");
    EXPECT_EQ(ClipboardAnsi(), "\xE9?"); // no ANSI form: the code page's default character
}

TEST(Clipboard, ABoundedReadOfALongTextIsStillTooLongForADigest)
{
    ClipboardPutAnsi(std::string(5 * 1024 * 1024, 'A'));
    const CString cut = GetClipboardText(kLongestDigestTextBytes + 1);
    EXPECT_EQ(cut.GetLength(), static_cast<int>(kLongestDigestTextBytes + 1));
    EXPECT_EQ(ChooseHashColours(cut, kMD5, kSHA, kNeutral).md5, kNeutral);
    EXPECT_EQ(GetClipboardText().GetLength(), 5 * 1024 * 1024);
}

TEST(Clipboard, AClipboardHeldByAnotherThreadReadsEmptyAndIsNotWritten)
{
    SetClipboardText(kSHA);
    {
        ClipboardHolder holder;
        EXPECT_EQ(GetClipboardText(), L"");
        SetClipboardText(kMD5);
    }
    EXPECT_EQ(GetClipboardText(), kSHA);
}

TEST(Clipboard, NoTextReadsEmpty)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HDC screen = ::GetDC(nullptr);
    ::SetClipboardData(CF_BITMAP, ::CreateCompatibleBitmap(screen, 8, 8));
    ::ReleaseDC(nullptr, screen);
    ::CloseClipboard();
    EXPECT_EQ(GetClipboardText(), L"");
}

TEST(Clipboard, TheWriterOwnsWhatItPlacesAndTheTextOutlivesIt)
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    SetClipboardText(kMD5, window);
    EXPECT_EQ(::GetClipboardOwner(), window);
    ::DestroyWindow(window);
    EXPECT_EQ(ClipboardAnsi(), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(ClipboardTextReader, FollowsEveryChangeAndOpensTheClipboardOnlyAfterOne)
{
    CClipboardTextReader reader(kLongestDigestTextBytes + 1);
    SetClipboardText(kMD5);
    EXPECT_EQ(reader.Read(), kMD5);
    EXPECT_EQ(reader.Read(), kMD5);
    ClipboardPutAnsi(std::string(100000, 'x'));
    EXPECT_EQ(reader.Read().GetLength(), static_cast<int>(kLongestDigestTextBytes + 1));
    SetClipboardText(kSHA);
    EXPECT_EQ(reader.Read(), kSHA);
    {
        // Unchanged: the reader does not open it, so another holder changes nothing.
        ClipboardHolder holder;
        EXPECT_EQ(reader.Read(), kSHA);
    }
    {
        // Changed and still held: empty until it can be read.
        ClipboardHolder holder(kMD5);
        EXPECT_EQ(reader.Read(), L"");
        EXPECT_EQ(reader.Read(), L"");
    }
    EXPECT_EQ(reader.Read(), kMD5);
    ClipboardEmpty();
    EXPECT_EQ(reader.Read(), L"");
    ClipboardPutImage();
    EXPECT_EQ(reader.Read(), L"");
    ClipboardPutUnicode(kSHA);
    EXPECT_EQ(reader.Read(), kSHA);
}
