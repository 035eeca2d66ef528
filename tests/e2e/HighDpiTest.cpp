// The program at the display's DPI, as the screen shows it. tests/e2e/dpi-sessions runs this
// suite once for each DPI, each time in a Wine session of its own (Wine takes the display DPI
// from the prefix when a session starts), with MORVANE_TEST_DPI naming the DPI it set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "Harness.h"
#include "TestClipboard.h"
#include "TestFiles.h"
#include "about/AboutSettings.h"
#include "res/resource.h"

namespace {

const wchar_t kCaption[] = L"Quillfen Morvane";
const wchar_t kAboutCaption[] = L"About Morvane";
const char kAbcMD5[] = "900150983CD24FB0D6963F7D28E17F72";
const wchar_t kAbcSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
const wchar_t kAbcSHA256[] = L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
const wchar_t kAbcSHA512[] = L"DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                            L"2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F";
// Long enough for the headline to take both of its lines; the folder's name is a fixed one
// (the scratch folder's has an underscore, which would stand below its line on its own).
const wchar_t kLongName[] = L"a file with a rather long name, long enough for both lines of the headline.txt";
const wchar_t kFolder[] = L"Downloads";

// A user32 function that older systems lack, or null.
template <class Function>
Function User32(const char* name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

UINT SystemDpi()
{
    if (const auto f = User32<UINT(WINAPI*)()>("GetDpiForSystem"))
        return f();
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

UINT WindowDpi(HWND hwnd)
{
    const auto f = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    return f ? f(hwnd) : SystemDpi();
}

int MetricForDpi(int index, UINT dpi)
{
    const auto f = User32<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    return f ? f(index, dpi) : ::GetSystemMetrics(index);
}

// The DPI that dpi-sessions gave this Wine session; 0 when run on its own.
UINT SessionDpi()
{
    const wchar_t* value = _wgetenv(L"MORVANE_TEST_DPI");
    return value ? static_cast<UINT>(_wtoi(value)) : 0;
}

// Pixels as 0x00RRGGBB, rows top first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> data;
    DWORD At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

// A top-down 32-bit DIB section and a context drawing into it.
class Canvas {
public:
    Canvas(int width, int height, DWORD fill) : m_width(width), m_height(height)
    {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC screen = ::GetDC(nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        m_bitmap = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        ::ReleaseDC(nullptr, screen);
        m_old = ::SelectObject(m_dc, m_bitmap);
        std::fill(m_bits, m_bits + static_cast<size_t>(width) * height, fill);
    }
    ~Canvas()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return m_dc; }
    Pixels Take() const
    {
        ::GdiFlush();
        Pixels p{m_width, m_height, {}};
        p.data.reserve(static_cast<size_t>(m_width) * m_height);
        for (size_t i = 0; i < static_cast<size_t>(m_width) * m_height; ++i)
            p.data.push_back(m_bits[i] & 0xFFFFFF);
        return p;
    }

private:
    int m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
};

// What the screen shows in the rectangle.
Pixels Grab(const RECT& screen)
{
    Canvas canvas(screen.right - screen.left, screen.bottom - screen.top, 0);
    HDC dc = ::GetDC(nullptr);
    ::BitBlt(canvas.Dc(), 0, 0, screen.right - screen.left, screen.bottom - screen.top, dc, screen.left, screen.top,
             SRCCOPY);
    ::ReleaseDC(nullptr, dc);
    return canvas.Take();
}

RECT ClientOnScreen(HWND hwnd)
{
    RECT r{};
    ::GetClientRect(hwnd, &r);
    ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Difference(DWORD a, DWORD b)
{
    return std::abs(int(a >> 16 & 255) - int(b >> 16 & 255)) + std::abs(int(a >> 8 & 255) - int(b >> 8 & 255)) +
           std::abs(int(a & 255) - int(b & 255));
}

// What is drawn on a background: the box around the pixels that differ clearly from it, and
// the number of bands of rows that they form (lines of text).
struct Ink {
    RECT box{};
    int lines = 0;
};

Ink InkOf(const Pixels& p)
{
    // The background is the most common colour.
    std::map<DWORD, int> counts;
    for (DWORD c : p.data)
        ++counts[c];
    const DWORD background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    Ink ink;
    ink.box = RECT{p.width, p.height, -1, -1};
    bool previousRow = false;
    for (int y = 0; y < p.height; ++y) {
        bool row = false;
        for (int x = 0; x < p.width; ++x) {
            if (Difference(p.At(x, y), background) < 60)
                continue;
            row = true;
            ink.box.left = std::min<LONG>(ink.box.left, x);
            ink.box.right = std::max<LONG>(ink.box.right, x + 1);
            ink.box.top = std::min<LONG>(ink.box.top, y);
            ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
        }
        if (row && !previousRow)
            ++ink.lines;
        previousRow = row;
    }
    return ink;
}

std::string Describe(const Ink& ink)
{
    return std::to_string(ink.lines) + " line(s) in (" + std::to_string(ink.box.left) + "," +
           std::to_string(ink.box.top) + ")-(" + std::to_string(ink.box.right) + "," +
           std::to_string(ink.box.bottom) + ")";
}

// The text drawn by DrawText in the font, black on white, in a box of the width.
Ink ReferenceInk(const std::wstring& text, HFONT font, int width, int height, UINT format)
{
    Canvas canvas(width, height, 0xFFFFFF);
    HGDIOBJ old = ::SelectObject(canvas.Dc(), font);
    ::SetBkMode(canvas.Dc(), TRANSPARENT);
    ::SetTextColor(canvas.Dc(), RGB(0, 0, 0));
    RECT r{0, 0, width, height};
    ::DrawTextW(canvas.Dc(), text.c_str(), static_cast<int>(text.size()), &r, format);
    ::SelectObject(canvas.Dc(), old);
    return InkOf(canvas.Take());
}

struct FontDeleter {
    void operator()(HFONT font) const { ::DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The height of the dialogs' font, "MS Shell Dlg" at 8 points, at the DPI.
LONG DialogFontHeight(UINT dpi)
{
    return -::MulDiv(8, static_cast<int>(dpi), 72);
}

// The dialogs' font as the dialog manager makes it.
Font DialogFont(UINT dpi)
{
    return Font(::CreateFontW(DialogFontHeight(dpi), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_DONTCARE, L"MS Shell Dlg"));
}

// The link labels' font: the default GUI font at the size of the dialog's.
Font LabelFont(UINT dpi)
{
    LOGFONTW lf{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfHeight = DialogFontHeight(dpi);
    lf.lfWidth = 0;
    return Font(::CreateFontIndirectW(&lf));
}

int TextWidth(const std::wstring& text, HFONT font)
{
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size.cx;
}

// A text control shows the whole text: the lines that the text needs in its font at the
// control's width, from the same top to the same bottom, and as wide; and the control has
// room for all of them. (Under Wine, a string drawn as a whole may be a little wider or
// narrower than its measured width, and the link labels place their pieces at the widths
// that the drawing gives: widths are compared within a few per cent, and a text broken into
// lines may break a word earlier or later than the measured width would, its last line
// ending in other letters.)
void ExpectWhole(HWND control, const std::wstring& text, HFONT font, UINT format, int lines)
{
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    ASSERT_TRUE(control);
    const RECT client = ClientOnScreen(control);
    const int width = client.right - client.left, height = client.bottom - client.top;
    const Ink shown = InkOf(Grab(client));
    const Ink needed = ReferenceInk(text, font, width, height * 4, format);
    const std::string both = "shown: " + Describe(shown) + "; needed: " + Describe(needed);
    EXPECT_EQ(needed.lines, lines) << "the text needs other lines at this width: " << Describe(needed);
    EXPECT_LE(needed.box.bottom, height) << "the control is too low for its text: " << Describe(needed);
    EXPECT_EQ(shown.lines, needed.lines) << both;
    EXPECT_NEAR(shown.box.top, needed.box.top, 1) << both;
    const int slack = 2 + (needed.box.right - needed.box.left) / 25;
    EXPECT_NEAR(shown.box.left, needed.box.left, slack) << both;
    if (lines == 1) {
        EXPECT_NEAR(shown.box.bottom, needed.box.bottom, 1) << both;
        EXPECT_NEAR(shown.box.right, needed.box.right, slack) << both;
    } else {
        // Down to the last line's baseline at least, and no lower than its descenders.
        TEXTMETRICW tm{};
        HDC dc = ::GetDC(nullptr);
        const HGDIOBJ old = ::SelectObject(dc, font);
        ::GetTextMetricsW(dc, &tm);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        EXPECT_NEAR(shown.box.bottom, needed.box.bottom, tm.tmDescent + 1) << both;
        EXPECT_GE(shown.box.right - shown.box.left, width / 2) << "the first line is not filled: " << both;
    }
    if (!(format & DT_RIGHT)) {
        EXPECT_LT(shown.box.right, width) << "the text runs into the control's right edge: " << both;
    }
}

// A one-line edit box shows the whole text: from its left margin on, as wide as the text
// measures in its font, as high as it is drawn, and short of the box's right margin (a
// longer text would scroll).
void ExpectWholeInEdit(HWND edit, const std::wstring& text, HFONT font)
{
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    ASSERT_TRUE(edit);
    const RECT client = ClientOnScreen(edit);
    const int width = client.right - client.left, height = client.bottom - client.top;
    const Ink shown = InkOf(Grab(client));
    const Ink needed = ReferenceInk(text, font, width * 4, height * 4, DT_SINGLELINE | DT_NOPREFIX);
    const int measured = TextWidth(text, font);
    const LRESULT margins = ::SendMessageW(edit, EM_GETMARGINS, 0, 0);
    const std::string both = "shown: " + Describe(shown) + "; measured width " + std::to_string(measured);
    EXPECT_EQ(shown.lines, 1) << both;
    EXPECT_NEAR(shown.box.left, LOWORD(margins), 2) << both;
    EXPECT_NEAR(shown.box.right, LOWORD(margins) + measured, 3) << both;
    EXPECT_LE(shown.box.right, width - HIWORD(margins)) << "the text reaches the box's right margin: " << both;
    EXPECT_NEAR(shown.box.bottom - shown.box.top, needed.box.bottom - needed.box.top, 1) << both;
}

// A box that wraps its digest shows it whole on two lines: both inside the box, the longer one
// within its margins.
void ExpectWholeOnTwoLines(HWND edit)
{
    ASSERT_TRUE(edit);
    const RECT client = ClientOnScreen(edit);
    const int width = client.right - client.left, height = client.bottom - client.top;
    const Ink shown = InkOf(Grab(client));
    const LRESULT margins = ::SendMessageW(edit, EM_GETMARGINS, 0, 0);
    EXPECT_EQ(shown.lines, 2) << Describe(shown);
    EXPECT_EQ(::SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessageW(edit, EM_LINEINDEX, 1, 0), 64) << "the lines break after 64 digits";
    EXPECT_LE(shown.box.right, width - HIWORD(margins)) << Describe(shown);
    EXPECT_LT(shown.box.bottom, height) << "the second line is cut off: " << Describe(shown);
}

// The icon drawn at its size: the colour of each pixel that it covers fully, and which
// pixels those are (the same on black as on white).
struct IconImage {
    int size = 0;
    std::vector<DWORD> colour;
    std::vector<bool> solid;
};

IconImage Draw(HICON icon, int size)
{
    auto on = [&](DWORD fill) {
        Canvas canvas(size, size, fill);
        ::DrawIconEx(canvas.Dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        return canvas.Take();
    };
    const Pixels black = on(0x000000), white = on(0xFFFFFF);
    IconImage image{size, black.data, std::vector<bool>(black.data.size())};
    for (size_t i = 0; i < black.data.size(); ++i)
        image.solid[i] = black.data[i] == white.data[i];
    return image;
}

// The largest share of the icon's solid pixels that the screen area shows unchanged, over
// every place of the icon in the area: 1 when the area shows exactly this image.
double BestMatch(const Pixels& area, const IconImage& icon)
{
    size_t solid = 0;
    for (bool s : icon.solid)
        solid += s;
    double best = 0;
    for (int top = 0; top + icon.size <= area.height; ++top)
        for (int left = 0; left + icon.size <= area.width; ++left) {
            size_t same = 0;
            for (int y = 0; y < icon.size; ++y)
                for (int x = 0; x < icon.size; ++x) {
                    const size_t i = static_cast<size_t>(y) * icon.size + x;
                    if (icon.solid[i] && Difference(area.At(left + x, top + y), icon.colour[i]) <= 6)
                        ++same;
                }
            best = std::max(best, solid ? double(same) / double(solid) : 0.0);
        }
    return best;
}

// The program's icon at a size, as its own resources give it.
IconImage ProgramIcon(int size)
{
    HMODULE exe =
        ::LoadLibraryExW(MorvaneExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!exe)
        return {};
    HICON icon = static_cast<HICON>(::LoadImageW(exe, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
    IconImage image = icon ? Draw(icon, size) : IconImage{};
    if (icon)
        ::DestroyIcon(icon);
    ::FreeLibrary(exe);
    return image;
}

// The sizes of the images in the program's icon, from its resource directory.
std::set<int> IconSizes()
{
    std::set<int> sizes;
    HMODULE exe =
        ::LoadLibraryExW(MorvaneExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!exe)
        return sizes;
    if (HRSRC found = ::FindResourceW(exe, MAKEINTRESOURCEW(IDR_MAINFRAME), RT_GROUP_ICON)) {
        const auto* bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(exe, found)));
        const DWORD size = ::SizeofResource(exe, found);
        // A 6-byte header (reserved, type, count), then 14-byte entries that begin with the
        // width and height (0 for 256).
        if (bytes && size >= 6) {
            const WORD count = static_cast<WORD>(bytes[4] | bytes[5] << 8);
            for (WORD i = 0; i < count && 6u + 14u * (i + 1u) <= size; ++i) {
                const BYTE width = bytes[6 + 14 * i];
                sizes.insert(width ? width : 256);
            }
        }
    }
    ::FreeLibrary(exe);
    return sizes;
}

std::wstring Shot(const wchar_t* what, UINT dpi)
{
    return TestBinaryFolder() + L"\\dpi-" + std::to_wstring(dpi) + L"-" + what + L".bmp";
}

// The pointer where it touches no window of the program: a link under it would be drawn
// underlined, in another colour.
void PointerAway()
{
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 2, ::GetSystemMetrics(SM_CYSCREEN) - 2);
    Settle(500);
}

class HighDpi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClipboardEmpty();
        ::CreateDirectoryW((m_dir / kFolder).c_str(), nullptr);
        m_path = m_dir.Write(std::wstring(kFolder) + L"\\" + kLongName, "abc");
        m_morvane = std::make_unique<MorvaneProcess>(Quote(m_path));
        m_dialog = m_morvane->WaitForDialog(kCaption);
        ASSERT_TRUE(m_dialog);
        m_dpi = WindowDpi(m_dialog);
        if (SessionDpi()) {
            ASSERT_EQ(m_dpi, SessionDpi()) << "the dialog is not at the DPI this session was given";
        }
        Activate(m_dialog);
        PointerAway();
    }
    void TearDown() override
    {
        if (!m_dialog)
            return;
        if (HasFailure()) {
            for (HWND window : m_morvane->Windows())
                SaveScreenshot(window, TestBinaryFolder() + L"\\dpi-" + std::to_wstring(m_dpi) + L"-failure-" +
                                           std::to_wstring(reinterpret_cast<UINT_PTR>(window)) + L".bmp");
        }
        if (HWND about = ::FindWindowW(L"#32770", kAboutCaption))
            ::PostMessageW(about, WM_COMMAND, IDCANCEL, 0);
        ::PostMessageW(m_dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(m_morvane->WaitForExit());
    }


    TempDir m_dir;
    std::wstring m_path;
    std::unique_ptr<MorvaneProcess> m_morvane;
    HWND m_dialog = nullptr;
    UINT m_dpi = 0;
};

} // namespace

TEST_F(HighDpi, TheResultsDialogShowsEveryTextWhole)
{
    SaveScreenshot(m_dialog, Shot(L"results", m_dpi));
    const Font dialogFont = DialogFont(m_dpi);
    const std::wstring headline =
        std::wstring(L"Below are the hashes for '") + kLongName + L"', in folder '" + kFolder + L"'.";
    const Font labelFont = LabelFont(m_dpi);
    const UINT labelFormat = DT_WORDBREAK | DT_NOPREFIX;
    ExpectWhole(::GetDlgItem(m_dialog, IDC_HEADLINE), headline, labelFont.get(), labelFormat, 2);
    ExpectWhole(::GetDlgItem(m_dialog, IDC_MD5_LINK), L"MD5", labelFont.get(), labelFormat | DT_RIGHT, 1);
    ExpectWhole(::GetDlgItem(m_dialog, IDC_SHA_LINK), L"SHA", labelFont.get(), labelFormat | DT_RIGHT, 1);
    ExpectWhole(::GetDlgItem(m_dialog, IDC_SHA256_LINK), L"SHA-256", labelFont.get(), labelFormat | DT_RIGHT, 1);
    // The help text is the only control of its kind without an id of its own.
    HWND help = nullptr;
    for (HWND child = ::GetWindow(m_dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgCtrlID(child) == IDC_STATIC)
            help = child;
    ExpectWhole(help, WindowText(help), dialogFont.get(), DT_WORDBREAK | DT_EXPANDTABS, 2);
    ExpectWholeInEdit(::GetDlgItem(m_dialog, IDC_MD5_EDIT), std::wstring(kAbcMD5, kAbcMD5 + 32), dialogFont.get());
    ExpectWholeInEdit(::GetDlgItem(m_dialog, IDC_SHA_EDIT), kAbcSHA, dialogFont.get());
    ExpectWholeInEdit(::GetDlgItem(m_dialog, IDC_SHA256_EDIT), kAbcSHA256, dialogFont.get());
    ExpectWhole(::GetDlgItem(m_dialog, IDC_SHA512_LINK), L"SHA-512", labelFont.get(), labelFormat | DT_RIGHT, 1);
    EXPECT_EQ(WindowText(::GetDlgItem(m_dialog, IDC_SHA512_EDIT)), kAbcSHA512);
    ExpectWholeOnTwoLines(::GetDlgItem(m_dialog, IDC_SHA512_EDIT));
}

TEST_F(HighDpi, TheCaptionIconIsDrawnFromAnImageOfItsSize)
{
    const int size = MetricForDpi(SM_CXSMICON, m_dpi);
    ASSERT_TRUE(IconSizes().count(size)) << "the icon has no image of " << size << " px";
    const IconImage icon = ProgramIcon(size);
    ASSERT_EQ(icon.size, size) << "the program has no icon";
    // The caption's left end, where the small icon stands.
    RECT window{};
    ::GetWindowRect(m_dialog, &window);
    const RECT client = ClientOnScreen(m_dialog);
    const RECT caption{window.left, window.top, window.left + 4 * size, client.top};
    const double match = BestMatch(Grab(caption), icon);
    EXPECT_GE(match, 0.97) << "the caption shows another picture than the " << size << " px image";
}

TEST_F(HighDpi, AClickOnMD5CopiesAndJustBesideTheWordDoesNot)
{
    // The word stands at the label's right end, as wide as it measures in the label's font;
    // its letters are drawn there.
    const RECT label = ClientOnScreen(::GetDlgItem(m_dialog, IDC_MD5_LINK));
    const Ink ink = InkOf(Grab(label));
    ASSERT_EQ(ink.lines, 1) << "the label shows no word";
    const Font labelFont = LabelFont(m_dpi);
    const RECT word{label.right - TextWidth(L"MD5", labelFont.get()), label.top + ink.box.top, label.right,
                    label.top + ink.box.bottom};
    const LONG letters = label.left + ink.box.left, lettersEnd = label.left + ink.box.right;
    EXPECT_GE(letters, word.left - 1) << "letters drawn before the word's place";
    const int gap = ::MulDiv(3, static_cast<int>(m_dpi), 96);
    const LONG middle = (word.top + word.bottom) / 2;
    struct Case {
        const char* where;
        POINT point;
        bool copies;
    };
    const Case cases[] = {
        {"just beyond the word's end", POINT{word.right - 1 + gap, middle}, false},
        {"just before the word's start", POINT{word.left - gap, middle}, false},
        {"on the word", POINT{(letters + lettersEnd) / 2, middle}, true},
        {"on its first letter", POINT{letters + 1, middle}, true},
        {"on its last letter", POINT{lettersEnd - 2, middle}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ClipboardPutAnsi("something else");
        Settle(500);
        ClickAt(c.point);
        PointerAway();
        if (c.copies)
            EXPECT_TRUE(WaitUntil([] { return ClipboardAnsi() == kAbcMD5; })) << ClipboardAnsi();
        else
            EXPECT_EQ(ClipboardAnsi(), "something else");
    }
}

TEST_F(HighDpi, TheAboutBoxShowsEveryLineWholeAndItsIconAtItsSize)
{
    ::PostMessageW(m_dialog, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = m_morvane->WaitForDialog(kAboutCaption, 15000);
    ASSERT_TRUE(about);
    PointerAway();
    SaveScreenshot(about, Shot(L"about", m_dpi));
    const Font dialogFont = DialogFont(m_dpi);
    std::vector<HWND> statics;
    HWND picture = nullptr;
    for (HWND child = ::GetWindow(about, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) != IDC_STATIC)
            continue;
        if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            picture = child;
        else
            statics.push_back(child);
    }
    ASSERT_EQ(statics.size(), 1u);
    HWND version = ::GetDlgItem(about, IDC_VERSION);
    EXPECT_GT(WindowText(version).size(), wcslen(L"Morvane Version ")) << "no version after the words";
    ExpectWhole(version, WindowText(version), dialogFont.get(), DT_WORDBREAK | DT_NOPREFIX, 1);
    ExpectWhole(statics[0], WindowText(statics[0]), dialogFont.get(), DT_WORDBREAK, 1);
    const Font labelFont = LabelFont(m_dpi);
    ExpectWhole(::GetDlgItem(about, IDC_DONATE_LINK), L"Like this code? Buy me a beer!", labelFont.get(),
                DT_WORDBREAK | DT_NOPREFIX, 1);
    ExpectWhole(::GetDlgItem(about, IDC_TOOLS_LINK), std::wstring(L"More free tools at ") + kWebSiteHostName + L".",
                labelFont.get(), DT_WORDBREAK | DT_NOPREFIX, 1);

    // The icon at the large icon size of the DPI, drawn from the image of that size.
    ASSERT_TRUE(picture);
    const int size = MetricForDpi(SM_CXICON, m_dpi);
    ASSERT_TRUE(IconSizes().count(size)) << "the icon has no image of " << size << " px";
    RECT r{};
    ::GetClientRect(picture, &r);
    EXPECT_EQ(r.right, size);
    EXPECT_EQ(r.bottom, size);
    const IconImage icon = ProgramIcon(size);
    ASSERT_EQ(icon.size, size) << "the program has no icon";
    EXPECT_GE(BestMatch(Grab(ClientOnScreen(picture)), icon), 0.97)
        << "the About box shows another picture than the " << size << " px image";
}

// What the system reads from the manifest of Morvane.exe to decide how the program meets a
// display's DPI: per-monitor (version 2) where the system offers it, system-aware before.
TEST(Executable, DeclaresPerMonitorAwarenessAndSystemAwarenessBeforeIt)
{
    const std::wstring exe = MorvaneExe();
    ACTCTXW actctx{};
    actctx.cbSize = sizeof(actctx);
    actctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    actctx.lpSource = exe.c_str();
    actctx.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = ::CreateActCtxW(&actctx);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "no manifest";
    auto setting = [context](const wchar_t* ns, const wchar_t* name) {
        wchar_t value[128] = {};
        SIZE_T written = 0;
        if (!::QueryActCtxSettingsW(0, context, ns, name, value, 128, &written))
            return std::wstring(L"(none)");
        return std::wstring(value);
    };
    const std::wstring awareness = setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness");
    const std::wstring aware = setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware");
    ::ReleaseActCtx(context);
    EXPECT_EQ(awareness, L"PerMonitorV2, System");
    EXPECT_EQ(aware, L"true");
}

// The icon sizes that the system picks at the usual display scales: 16, 20, 24 and 32 pixels
// for small icons, 32, 40, 48 and 64 for large ones, and 256 for the shell's largest views.
TEST(Executable, TheIconOffersAnImageForEveryDisplayScale)
{
    EXPECT_EQ(IconSizes(), (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

TEST_F(HighDpi, TheChecksumLineShowsItsMarkAndWholeTextUnderTheBoxes)
{
    // A file of its own, with checksum files beside it: the fixture's dialog is not needed.
    ::PostMessageW(m_dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(m_morvane->WaitForExit());
    TempDir dir;
    ::CreateDirectoryW((dir / kFolder).c_str(), nullptr);
    const std::wstring folder = std::wstring(kFolder) + L"\\";
    // The digests of "abc" from the published vectors: SHA-256 with its last digit changed.
    dir.Write(folder + L"tool.zip.sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae\n");
    dir.Write(folder + L"SHA256SUMS", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  tool.zip\n");
    MorvaneProcess morvane(Quote(dir.Write(folder + L"tool.zip", "abc")));
    HWND dialog = morvane.WaitForDialog(kCaption);
    ASSERT_TRUE(dialog);
    const UINT dpi = WindowDpi(dialog);
    Activate(dialog);
    PointerAway();
    SaveScreenshot(dialog, Shot(L"checksum", dpi));

    HWND line = ::GetDlgItem(dialog, IDC_CHECKSUM_LINE);
    ASSERT_TRUE(line);
    const std::wstring text =
        L"tool.zip.sha256 lists a different SHA-256. SHA256SUMS lists this file: SHA-256 matches.";
    EXPECT_EQ(WindowText(line), text);
    // The mark, a little smaller than a line of the dialog's font is high, then the text
    // after a character's width, wrapped to the rest of the line's width.
    const Font font = DialogFont(dpi);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font.get());
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    const int mark = std::max<int>(5, tm.tmHeight - 2);
    const int textLeft = mark + std::max<int>(2, tm.tmAveCharWidth);
    RECT client = ClientOnScreen(line);
    const Ink markInk = InkOf(Grab(RECT{client.left, client.top, client.left + textLeft - 1, client.top + tm.tmHeight}));
    EXPECT_NEAR(markInk.box.right - markInk.box.left, mark, 2) << "mark " << Describe(markInk);
    EXPECT_NEAR(markInk.box.bottom - markInk.box.top, mark, 2) << "mark " << Describe(markInk);

    RECT textArea = client;
    textArea.left += textLeft;
    const int width = textArea.right - textArea.left, height = textArea.bottom - textArea.top;
    const Ink shown = InkOf(Grab(textArea));
    const Ink needed =
        ReferenceInk(text, font.get(), width, height * 4, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    const std::string both = "shown: " + Describe(shown) + "; needed: " + Describe(needed);
    EXPECT_LE(needed.box.bottom, height) << "the line is too low for its text: " << both;
    EXPECT_EQ(shown.lines, needed.lines) << both;
    EXPECT_NEAR(shown.box.top, needed.box.top, 1) << both;
    EXPECT_NEAR(shown.box.bottom, needed.box.bottom, 1) << both;

    // Between the last box and the help text, which moved down, with the buttons still inside.
    RECT box{}, ok{}, at{}, dialogClient = ClientOnScreen(dialog);
    ::GetWindowRect(::GetDlgItem(dialog, IDC_SHA256_EDIT), &box);
    ::GetWindowRect(::GetDlgItem(dialog, IDOK), &ok);
    ::GetWindowRect(line, &at);
    EXPECT_GT(at.top, box.bottom);
    EXPECT_LT(at.bottom, ok.top);
    EXPECT_LE(ok.bottom, dialogClient.bottom);

    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(morvane.WaitForExit());
}
