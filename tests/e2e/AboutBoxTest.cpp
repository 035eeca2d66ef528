// The About box as the user meets it: opened from the results dialog's system menu, ended
// in each of the usual ways, and its links handed to the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>

#include "Harness.h"
#include "TestFiles.h"
#include "about/AboutSettings.h"
#include "res/resource.h"

namespace {

const wchar_t kCaption[] = L"Quillfen Morvane";
const wchar_t kAboutCaption[] = L"About Morvane";

// The texts of a dialog's controls, in template order.
std::vector<std::wstring> ControlTexts(HWND dialog)
{
    std::vector<std::wstring> texts;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        texts.push_back(WindowText(child));
    return texts;
}

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_morvane = std::make_unique<MorvaneProcess>(Quote(m_dir.Write(L"abc.txt", "abc")));
        m_dialog = m_morvane->WaitForDialog(kCaption);
        ASSERT_TRUE(m_dialog);
    }
    void TearDown() override
    {
        if (!m_dialog)
            return;
        if (HasFailure()) {
            for (HWND window : m_morvane->Windows())
                SaveScreenshot(window, TestBinaryFolder() + L"\\about-box-failure-" +
                                           std::to_wstring(reinterpret_cast<UINT_PTR>(window)) + L".bmp");
        }
        if (HWND about = ::FindWindowW(L"#32770", kAboutCaption))
            ::PostMessageW(about, WM_COMMAND, IDCANCEL, 0);
        ::PostMessageW(m_dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(m_morvane->WaitForExit());
    }

    // Sends the system command as the system menu does; the About box that opens, or null.
    HWND Open(UINT command)
    {
        ::PostMessageW(m_dialog, WM_SYSCOMMAND, command, 0);
        return m_morvane->WaitForDialog(kAboutCaption, 15000);
    }

    TempDir m_dir;
    std::unique_ptr<MorvaneProcess> m_morvane;
    HWND m_dialog = nullptr;
};

} // namespace

TEST_F(AboutBox, OpensModallyFreshEachTimeAndEndsInEachUsualWay)
{
    struct Case {
        const char* how;
        UINT command;
        std::function<void(HWND about)> end;
    };
    const Case cases[] = {
        {"OK", IDM_ABOUTBOX, [](HWND about) { ClickAt(Centre(::GetDlgItem(about, IDOK))); }},
        {"Enter", IDM_ABOUTBOX | 0x3,
         [](HWND about) {
             Activate(about);
             PressKey(VK_RETURN);
         }},
        {"Esc", IDM_ABOUTBOX | 0xF,
         [](HWND about) {
             Activate(about);
             PressKey(VK_ESCAPE);
         }},
        {"the close box", IDM_ABOUTBOX,
         [](HWND about) {
             ASSERT_EQ(::SendMessageW(about, WM_NCHITTEST, 0, MAKELPARAM(CloseBox(about).x, CloseBox(about).y)),
                       HTCLOSE);
             ClickAt(CloseBox(about));
         }},
    };
    std::vector<std::wstring> first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HWND about = Open(c.command);
        ASSERT_TRUE(about) << "command 0x" << std::hex << c.command;
        EXPECT_EQ(::GetWindow(about, GW_OWNER), m_dialog);
        EXPECT_FALSE(::IsWindowEnabled(m_dialog)) << "the results dialog takes input";
        const std::vector<std::wstring> texts = ControlTexts(about);
        if (first.empty()) {
            first = texts;
            ASSERT_EQ(texts.size(), 6u);
            // The version is the one the version record gives, as Explorer reads it.
            EXPECT_EQ(texts[1], L"Morvane Version " + VersionString(MorvaneExe(), L"ProductVersion"));
            EXPECT_EQ(texts[2], VersionString(MorvaneExe(), L"LegalCopyright"));
            EXPECT_EQ(texts[3], L"OK");
            // The icon is the program's.
            EXPECT_TRUE(::SendMessageW(::GetWindow(about, GW_CHILD), STM_GETICON, 0, 0));
        } else {
            EXPECT_EQ(texts, first) << "a second About box shows other texts";
        }
        c.end(about);
        EXPECT_TRUE(WaitUntil([about] { return !::IsWindow(about); })) << "the About box stays";
        EXPECT_TRUE(WaitUntil([this] { return ::IsWindowEnabled(m_dialog) != FALSE; }));
        EXPECT_FALSE(m_morvane->WaitForExit(0)) << "the program ended with the About box";
    }
    // Still the results dialog of before.
    EXPECT_EQ(ItemText(m_dialog, IDC_MD5_EDIT), L"900150983CD24FB0D6963F7D28E17F72");
}

TEST_F(AboutBox, OtherSystemCommandsKeepTheirUsualBehaviour)
{
    // A command that is not the About entry's opens nothing.
    ::PostMessageW(m_dialog, WM_SYSCOMMAND, IDM_ABOUTBOX + 0x10, 0);
    Settle(1000);
    EXPECT_FALSE(::FindWindowW(L"#32770", kAboutCaption));

    ::PostMessageW(m_dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([this] { return ::IsIconic(m_dialog) != FALSE; })) << "not minimised";
    ::PostMessageW(m_dialog, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitUntil([this] { return !::IsIconic(m_dialog); })) << "not restored";
    EXPECT_EQ(ItemText(m_dialog, IDC_SHA_EDIT), L"A9993E364706816ABA3E25717850C26C9CD0D89D");

    ::PostMessageW(m_dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(m_morvane->WaitForExit()) << "close did not end the program";
    m_dialog = nullptr;
}

namespace {

// Makes a program of the tests the prefix's handler of http and https addresses for as long
// as it lives, and puts the handlers back afterwards. The classes root itself is written:
// this Wine does not merge the user's own classes (HKCU\Software\Classes) into it.
class WebHandler {
public:
    explicit WebHandler(const std::wstring& command)
    {
        for (const wchar_t* scheme : {L"https", L"http"}) {
            Saved saved{scheme, false, {}, false};
            HKEY key;
            if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, scheme, 0, KEY_READ, &key) == ERROR_SUCCESS) {
                saved.existed = true;
                ::RegCloseKey(key);
                saved.hadCommand = Read(CommandKey(scheme), &saved.command);
            }
            m_saved.push_back(saved);
            Write(CommandKey(scheme), command);
        }
    }
    ~WebHandler()
    {
        for (const Saved& saved : m_saved) {
            if (!saved.existed)
                ::RegDeleteTreeW(HKEY_CLASSES_ROOT, saved.scheme.c_str());
            else if (saved.hadCommand)
                Write(CommandKey(saved.scheme), saved.command);
            else
                ::RegDeleteKeyValueW(HKEY_CLASSES_ROOT, CommandKey(saved.scheme).c_str(), nullptr);
        }
    }
    WebHandler(const WebHandler&) = delete;
    WebHandler& operator=(const WebHandler&) = delete;

    // True when the handler is in place.
    bool Active(const std::wstring& command) const
    {
        std::wstring value;
        return Read(CommandKey(L"https"), &value) && value == command;
    }

private:
    struct Saved {
        std::wstring scheme;
        bool existed;
        std::wstring command;
        bool hadCommand;
    };

    static std::wstring CommandKey(const std::wstring& scheme) { return scheme + L"\\shell\\open\\command"; }
    static bool Read(const std::wstring& key, std::wstring* value)
    {
        wchar_t text[2048] = {};
        DWORD size = sizeof(text) - sizeof(wchar_t);
        if (::RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, text,
                           &size) != ERROR_SUCCESS)
            return false;
        *value = text;
        return true;
    }
    static void Write(const std::wstring& key, const std::wstring& value)
    {
        HKEY k;
        if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
            ERROR_SUCCESS)
            return;
        ::RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(k);
    }

    std::vector<Saved> m_saved;
};

// A screen point on the label's link text: a pixel drawn in the link colour, found on the
// screen. The label draws plain text in another colour.
bool FindLinkPixel(HWND label, POINT* point)
{
    RECT r{};
    ::GetWindowRect(label, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return false;
    const COLORREF link = ::GetSysColor(COLOR_HIGHLIGHT);
    HDC screen = ::GetDC(nullptr);
    std::vector<POINT> hits;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = ::GetPixel(screen, r.left + x, r.top + y);
            if (std::abs(GetRValue(c) - GetRValue(link)) + std::abs(GetGValue(c) - GetGValue(link)) +
                    std::abs(GetBValue(c) - GetBValue(link)) < 24)
                hits.push_back(POINT{r.left + x, r.top + y});
        }
    ::ReleaseDC(nullptr, screen);
    if (hits.empty())
        return false;
    std::sort(hits.begin(), hits.end(), [](POINT a, POINT b) { return a.x < b.x; });
    *point = hits[hits.size() / 2];
    return true;
}

// What the stand-in browser recorded, once it reads whole: one line per argument, so the
// record ends in a line break. The record appears by a rename, and while the renaming
// handle is still open the file cannot be opened without sharing its deletion; so it is
// opened sharing everything, and read again until it is whole.
std::string WaitForRecord(const std::wstring& path)
{
    std::string bytes;
    WaitUntil(
        [&] {
            bytes.clear();
            HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE)
                return false;
            char buffer[4096];
            DWORD got = 0;
            while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
                bytes.append(buffer, got);
            ::CloseHandle(file);
            return !bytes.empty() && bytes.back() == '\n';
        },
        30000);
    return bytes;
}

std::string Narrow(const wchar_t* text)
{
    return std::string(text, text + wcslen(text)); // the addresses are ASCII
}

} // namespace

TEST_F(AboutBox, AClickOnALinkAsksTheShellToOpenItsAddress)
{
    const std::wstring record = m_dir / L"opened.txt";
    const std::wstring command =
        Quote(TestBinaryFolder() + L"\\record_open.exe") + L" " + Quote(record) + L" \"%1\"";
    WebHandler handler(command);
    ASSERT_TRUE(handler.Active(command)) << "cannot set the handler of web addresses";
    HWND about = Open(IDM_ABOUTBOX);
    ASSERT_TRUE(about);
    struct Case {
        int label;
        const wchar_t* address;
    };
    for (const Case& c : {Case{IDC_DONATE_LINK, kDonatePageAddress}, Case{IDC_TOOLS_LINK, kWebSiteAddress}}) {
        SCOPED_TRACE(Narrow(c.address));
        ::DeleteFileW(record.c_str());
        // The pointer away from the labels: a link under it is drawn in another colour.
        ::SetCursorPos(0, 0);
        POINT onLink{};
        ASSERT_TRUE(WaitUntil([&] { return FindLinkPixel(::GetDlgItem(about, c.label), &onLink); }))
            << "no link drawn";
        ClickAt(onLink);
        const std::string opened = WaitForRecord(record);
        ASSERT_FALSE(opened.empty()) << "the shell started no web browser";
        EXPECT_EQ(opened, Narrow(c.address) + "\n");
    }
    // The About box is still there, unchanged.
    EXPECT_TRUE(::IsWindow(about));
}

TEST_F(AboutBox, TheKeyboardReachesBothLinksAndOpensThemAsAClickDoes)
{
    const std::wstring record = m_dir / L"opened.txt";
    const std::wstring command =
        Quote(TestBinaryFolder() + L"\\record_open.exe") + L" " + Quote(record) + L" \"%1\"";
    WebHandler handler(command);
    ASSERT_TRUE(handler.Active(command)) << "cannot set the handler of web addresses";
    HWND about = Open(IDM_ABOUTBOX);
    ASSERT_TRUE(about);
    Activate(about);
    ASSERT_TRUE(WaitUntil([about] { return FocusIn(about) == ::GetDlgItem(about, IDOK); })) << "the focus starts on OK";
    struct Case {
        int label;
        WORD key;
        const wchar_t* address;
    };
    for (const Case& c : {Case{IDC_DONATE_LINK, VK_SPACE, kDonatePageAddress},
                          Case{IDC_TOOLS_LINK, VK_RETURN, kWebSiteAddress}}) {
        SCOPED_TRACE(Narrow(c.address));
        ::DeleteFileW(record.c_str());
        PressKey(VK_TAB);
        ASSERT_EQ(FocusIn(about), ::GetDlgItem(about, c.label));
        PressKey(c.key);
        const std::string opened = WaitForRecord(record);
        ASSERT_FALSE(opened.empty()) << "the shell started no web browser";
        EXPECT_EQ(opened, Narrow(c.address) + "\n");
        EXPECT_TRUE(::IsWindow(about)) << "the key ended the About box";
    }
    // From the last link Tab goes round to OK.
    PressKey(VK_TAB);
    EXPECT_EQ(FocusIn(about), ::GetDlgItem(about, IDOK));
}
