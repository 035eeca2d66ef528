// The clipboard functions on the real clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <cwchar>
#include <string>
#include <thread>

#include "TestClipboard.h"
#include "ui/Clipboard.h"
#include "verdict/ClipboardVerdict.h"

namespace {

const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";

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

// The readers' clock in the tests below: milliseconds that the test moves on.
ULONGLONG g_now = 0;
ULONGLONG TestClock()
{
    return g_now;
}

// Another thread owns the clipboard and offers text that it never renders, counting how
// often it is asked to.
class FailingOwner {
public:
    FailingOwner()
    {
        m_thread = std::thread([this] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Procedure;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"FailingClipboardOwner";
            ::RegisterClassW(&wc);
            HWND owner = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                           wc.hInstance, nullptr);
            ::SetWindowLongPtrW(owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            if (::OpenClipboard(owner)) {
                ::EmptyClipboard();
                ::SetClipboardData(CF_UNICODETEXT, nullptr); // rendered when asked: never
                ::CloseClipboard();
            }
            m_window = owner;
            ::SetEvent(m_ready);
            MSG msg;
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
                ::DispatchMessageW(&msg);
            ::DestroyWindow(owner);
        });
        ::WaitForSingleObject(m_ready, 10000);
    }
    ~FailingOwner()
    {
        ::PostThreadMessageW(::GetWindowThreadProcessId(m_window, nullptr), WM_QUIT, 0, 0);
        m_thread.join();
        ::CloseHandle(m_ready);
    }
    LONG Requests() const { return m_requests; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_RENDERFORMAT) {
            auto* self = reinterpret_cast<FailingOwner*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            if (self)
                ::InterlockedIncrement(&self->m_requests);
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HANDLE m_ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND m_window = nullptr;
    volatile LONG m_requests = 0;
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

TEST(Clipboard, TextIsReadAsUnicodeAndWrittenInTheAnsiCodePage)
{
    ASSERT_EQ(::GetACP(), 1252u) << "the test environment sets an English locale";
    ClipboardPutAnsi(std::string("caf\xE9\0hidden", 12));
    EXPECT_EQ(GetClipboardText(), L"caf\u00e9"); // ends at the first NUL
    // A name in another script keeps its letters, which no ANSI code page holds together.
    const std::wstring cyrillicAndChinese = L"\x041F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x0430 \u6587\u4EF6";
    ClipboardPutUnicode(cyrillicAndChinese.c_str());
    EXPECT_EQ(GetClipboardText(), cyrillicAndChinese.c_str());
    SetClipboardText(L"\u00e9\u4e2d");
    EXPECT_EQ(ClipboardAnsi(), "\xE9?"); // no ANSI form: the code page's default character
}

TEST(Clipboard, ABoundedReadOfALongTextIsStillTooLongToJudge)
{
    ClipboardPutAnsi(std::string(5 * 1024 * 1024, 'A'));
    const CString cut = GetClipboardText(kLongestClipboardText + 1);
    EXPECT_EQ(cut.GetLength(), static_cast<int>(kLongestClipboardText + 1));
    const ComputedDigests digests = {kMD5, kSHA, L""};
    for (Verdict v : ChooseClipboardVerdicts(cut.str(), L"tool.zip", digests))
        EXPECT_EQ(v, Verdict::None);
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

TEST(Clipboard, ACopyWaitsForAClipboardHeldForAMoment)
{
    SetClipboardText(kSHA);
    auto holder = std::make_unique<ClipboardHolder>();
    std::thread release([&holder] {
        ::Sleep(100);
        holder.reset();
    });
    // Patient enough for any machine: the copy goes on as soon as the holder lets go.
    SetClipboardText(kMD5, nullptr, 60000);
    release.join();
    EXPECT_EQ(GetClipboardText(), kMD5);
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
    CClipboardTextReader reader(100);
    bool changed = false;
    SetClipboardText(kMD5);
    EXPECT_EQ(reader.Read(&changed), kMD5);
    EXPECT_TRUE(changed);
    EXPECT_EQ(reader.Read(&changed), kMD5);
    EXPECT_FALSE(changed); // kept: the text is neither read nor judged again
    ClipboardPutAnsi(std::string(100000, 'x'));
    EXPECT_EQ(reader.Read(&changed).GetLength(), 100); // no more than it reads
    EXPECT_TRUE(changed);
    SetClipboardText(kSHA);
    EXPECT_EQ(reader.Read(), kSHA);
    {
        // Unchanged: the reader does not open it, so another holder changes nothing.
        ClipboardHolder holder;
        EXPECT_EQ(reader.Read(), kSHA);
    }
    {
        // Changed and still held: the text from before for a moment, then none until it can
        // be read.
        ClipboardHolder holder(kMD5);
        EXPECT_EQ(reader.Read(&changed), kSHA);
        EXPECT_FALSE(changed);
        EXPECT_TRUE(reader.Unread());
    }
    EXPECT_EQ(reader.Read(), kMD5);
    ClipboardEmpty();
    EXPECT_EQ(reader.Read(), L"");
    ClipboardPutImage();
    EXPECT_EQ(reader.Read(), L"");
    ClipboardPutUnicode(kSHA);
    EXPECT_EQ(reader.Read(), kSHA);
}

TEST(ClipboardTextReader, AClipboardHeldAfterAChangeKeepsTheTextForAMomentOnly)
{
    g_now = 1000;
    CClipboardTextReader reader(100, TestClock);
    SetClipboardText(kSHA);
    EXPECT_EQ(reader.Read(), kSHA);
    bool changed = true;
    {
        ClipboardHolder holder(kMD5);
        EXPECT_EQ(reader.Read(&changed), kSHA) << "the verdicts flickered at the first busy tick";
        EXPECT_FALSE(changed);
        g_now += kClipboardBusyKeepMs - 1;
        EXPECT_EQ(reader.Read(&changed), kSHA);
        EXPECT_FALSE(changed);
        g_now += 1;
        EXPECT_EQ(reader.Read(&changed), L"") << "an old text judged as if it were still there";
        EXPECT_TRUE(changed);
        g_now += 1000;
        EXPECT_EQ(reader.Read(&changed), L"");
        EXPECT_FALSE(changed);
    }
    EXPECT_EQ(reader.Read(&changed), kMD5);
    EXPECT_TRUE(changed);
}

TEST(ClipboardTextReader, ATextItsOwnerFailsToRenderIsAskedForTwiceMoreThenLeft)
{
    g_now = 1000;
    CClipboardTextReader reader(100, TestClock);
    FailingOwner owner;
    const LONG before = owner.Requests();
    EXPECT_EQ(reader.Read(), L"");
    const LONG asked = owner.Requests() - before;
    ASSERT_GE(asked, 1) << "the owner was never asked to render";
    // Not again at every tick ...
    for (int tick = 0; tick < 19; ++tick) {
        g_now += 50;
        EXPECT_FALSE(reader.Unread());
        EXPECT_EQ(reader.Read(), L"");
    }
    EXPECT_EQ(owner.Requests() - before, asked);
    // ... but after a second, and five seconds after the first try.
    g_now = 1000 + kClipboardRenderRetryMs[0];
    EXPECT_TRUE(reader.Unread());
    reader.Read();
    EXPECT_EQ(owner.Requests() - before, 2 * asked);
    g_now = 1000 + kClipboardRenderRetryMs[1] - 1;
    EXPECT_FALSE(reader.Unread());
    reader.Read();
    EXPECT_EQ(owner.Requests() - before, 2 * asked);
    g_now += 1;
    EXPECT_TRUE(reader.Unread());
    reader.Read();
    EXPECT_EQ(owner.Requests() - before, 3 * asked);
    // Then only a change is read.
    g_now += 60000;
    EXPECT_FALSE(reader.Unread());
    reader.Read();
    EXPECT_EQ(owner.Requests() - before, 3 * asked);
    ClipboardPutUnicode(kMD5);
    EXPECT_EQ(reader.Read(), kMD5);
}
