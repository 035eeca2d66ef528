// The link label at display scales other than 100%: its font follows the font that its dialog
// gives it, so it lays out, hit-tests and draws in step with the dialog at any DPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Dpi.h"
#include "linklabel/Markup.h"
#include "linklabel/PPHtmlStatic.h"
#include "linklabel/TextAdvances.h"

using Codeproject::CPPHtmlStatic;
using Codeproject::LinkLabelLogFont;
using Codeproject::ParseMarkup;

namespace {

const UINT kDpis[] = {96, 120, 144, 192};

struct FontDeleter {
    void operator()(HFONT font) const { ::DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The dialogs' font, "MS Shell Dlg" at 8 points, as the dialog manager makes it for the DPI.
Font DialogFont(UINT dpi)
{
    return Font(::CreateFontW(-::MulDiv(8, static_cast<int>(dpi), 72), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_DONTCARE,
                              L"MS Shell Dlg"));
}

Font LabelFont(HFONT dialogFont)
{
    const LOGFONTW lf = LinkLabelLogFont(dialogFont, 0);
    return Font(::CreateFontIndirectW(&lf));
}

// A screen context with a font selected, for measuring.
class Measuring {
public:
    explicit Measuring(HFONT font) : m_dc(::GetDC(nullptr)), m_old(::SelectObject(m_dc, font)) {}
    ~Measuring()
    {
        ::SelectObject(m_dc, m_old);
        ::ReleaseDC(nullptr, m_dc);
    }
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;

    int Width(const std::wstring& text) const
    {
        SIZE size{};
        ::GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    // The width as the label draws it (see TextAdvances.h).
    int DrawnWidth(const std::wstring& text) const { return Codeproject::CTextAdvances().Width(m_dc, text); }
    TEXTMETRICW Metrics() const
    {
        TEXTMETRICW tm{};
        ::GetTextMetricsW(m_dc, &tm);
        return tm;
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Dialog units in pixels for a dialog in the font, as the dialog manager counts them: a
// horizontal unit is a quarter of the font's average letter width, a vertical one an
// eighth of its height.
struct DialogUnits {
    explicit DialogUnits(HFONT font)
    {
        const Measuring m(font);
        const std::wstring letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        baseX = (m.Width(letters) / 26 + 1) / 2;
        baseY = m.Metrics().tmHeight;
    }
    int X(int units) const { return ::MulDiv(units, baseX, 4); }
    int Y(int units) const { return ::MulDiv(units, baseY, 8); }
    int baseX = 0;
    int baseY = 0;
};

std::vector<std::wstring> Lines(const std::vector<CPPHtmlStatic::Fragment>& fragments)
{
    std::vector<std::wstring> lines;
    LONG top = -1;
    for (const auto& f : fragments) {
        if (f.rect.top != top) {
            lines.emplace_back();
            top = f.rect.top;
        }
        lines.back() += f.text;
    }
    return lines;
}

// The labels of the two dialogs, with their places in dialog units.
struct Label {
    const wchar_t* markup;
    int width;
    int height;
    int alignment;
};
const Label kLabels[] = {
    {L"Below are the hashes for '<a href=\"file:\\C:\\Data\\report.pdf\">report.pdf</a>', in folder "
     L"'<a href=\"file:\\C:\\Data\">Data</a>'.",
     234, 18, SS_LEFT},
    {L"Below are the hashes for '<a href=\"file:\\C:\\Users\\Ann\\Downloads\\installer for the new release.exe\">"
     L"installer for the new release.exe</a>', in folder '<a href=\"file:\\C:\\Users\\Ann\\Downloads\">Downloads</a>'.",
     234, 18, SS_LEFT},
    {L"<a msg=\"MD5\">MD5</a>", 36, 8, SS_RIGHT},
    {L"<a msg=\"SHA\">SHA</a>", 36, 8, SS_RIGHT},
    {L"Like this code? <a href=\"https://www.quillfen.example/donate\">Buy me a beer!</a>", 188, 8, SS_LEFT},
    {L"More free tools at <a href=\"https://www.quillfen.example/\">www.quillfen.example</a>.", 188, 8, SS_LEFT},
};

} // namespace

TEST(LinkLabelDpi, TheLayoutGivesTheSameLinesAtEveryDpiScaled)
{
    // The labels' places at 96 DPI, in pixels.
    const Font font96 = DialogFont(96);
    const DialogUnits units96(font96.get());
    for (const Label& label : kLabels) {
        SCOPED_TRACE(std::string(label.markup, label.markup + wcslen(label.markup)));
        const auto runs = ParseMarkup(label.markup);
        std::map<UINT, std::vector<CPPHtmlStatic::Fragment>> laid;
        std::map<UINT, int> width, fontHeight;
        for (UINT dpi : kDpis) {
            const Font font = LabelFont(DialogFont(dpi).get());
            const Measuring m(font.get());
            const int lineHeight = m.Metrics().tmHeight;
            width[dpi] = ::MulDiv(units96.X(label.width), static_cast<int>(dpi), 96);
            const int height = ::MulDiv(units96.Y(label.height), static_cast<int>(dpi), 96);
            fontHeight[dpi] = -LinkLabelLogFont(DialogFont(dpi).get(), 0).lfHeight;
            laid[dpi] = Codeproject::LayoutRuns(runs, width[dpi], lineHeight, height / lineHeight, label.alignment,
                                                [&m](const std::wstring& text) { return m.Width(text); });
        }
        const std::vector<std::wstring> lines96 = Lines(laid[96]);
        for (const std::wstring& line : lines96)
            EXPECT_EQ(line.find(L"..."), std::wstring::npos) << "the text does not fit at 96 DPI";
        for (UINT dpi : kDpis) {
            SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
            EXPECT_EQ(Lines(laid[dpi]), lines96);
            // Each piece where the one at 96 DPI is, scaled as the text is, from the label's
            // left edge or, for right-aligned text, from its right edge.
            const auto& at96 = laid[96];
            const auto& here = laid[dpi];
            ASSERT_EQ(here.size(), at96.size());
            auto scaled = [&](LONG x) { return ::MulDiv(x, fontHeight[dpi], fontHeight[96]); };
            const bool right = label.alignment == SS_RIGHT;
            for (size_t i = 0; i < here.size(); ++i) {
                const LONG left = right ? width[dpi] - here[i].rect.left : here[i].rect.left;
                const LONG end = right ? width[dpi] - here[i].rect.right : here[i].rect.right;
                const LONG left96 = right ? width[96] - at96[i].rect.left : at96[i].rect.left;
                const LONG end96 = right ? width[96] - at96[i].rect.right : at96[i].rect.right;
                EXPECT_EQ(here[i].run, at96[i].run);
                EXPECT_NEAR(left, scaled(left96), 2 + scaled(left96) / 20);
                EXPECT_NEAR(end, scaled(end96), 2 + scaled(end96) / 20);
                EXPECT_EQ(here[i].rect.top == 0, at96[i].rect.top == 0);
            }
        }
    }
}

namespace {

// Records the msg texts that a label reports.
std::vector<std::wstring> g_reported;
constexpr UINT kReport = WM_APP + 7;

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kReport) {
        g_reported.push_back(reinterpret_cast<const wchar_t*>(wParam));
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

struct WindowDeleter {
    void operator()(HWND hwnd) const { ::DestroyWindow(hwnd); }
};
using Window = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

} // namespace

TEST(LinkLabelDpi, ANewDialogFontForAnotherDpiMovesWhereAClickHits)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecorderProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MorvaneTestRecorder";
    ::RegisterClassW(&wc);
    Window recorder(::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      wc.hInstance, nullptr));
    Window parent(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, wc.hInstance,
                                    nullptr));
    ASSERT_TRUE(recorder && parent);

    // As a dialog makes it: a right-aligned static of 36 x 8 dialog units in the dialog's font.
    Font font = DialogFont(96);
    DialogUnits units(font.get());
    HWND hwnd = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_RIGHT, units.X(6), units.Y(32),
                                  units.X(36), units.Y(8), parent.get(), nullptr, wc.hInstance, nullptr);
    ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    CPPHtmlStatic label;
    ASSERT_TRUE(label.SubclassWindow(hwnd));
    label.SetWindowText(L"<a msg=\"MD5\">MD5</a>");
    label.SetNotifyTarget(recorder.get(), kReport, 0);

    auto clickAt = [&](int x) {
        g_reported.clear();
        ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, units.Y(8) / 2));
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, units.Y(8) / 2));
        return g_reported == std::vector<std::wstring>{L"MD5"};
    };
    int previousStart = 0;
    for (UINT dpi : {96u, 144u, 192u, 120u}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
        if (dpi != 96) {
            // What the dialog manager does when the dialog moves to a monitor of this DPI.
            Font next = DialogFont(dpi);
            units = DialogUnits(next.get());
            ::SetWindowPos(hwnd, nullptr, units.X(6), units.Y(32), units.X(36), units.Y(8), SWP_NOZORDER);
            ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(next.get()), TRUE);
            ::SendMessageW(hwnd, WM_DPICHANGED_AFTERPARENT, 0, 0);
            font = std::move(next);
        }
        // The word stands at the right end, as wide as it is in the label's font for this DPI.
        const Font labelFont = LabelFont(font.get());
        const int start = units.X(36) - Measuring(labelFont.get()).DrawnWidth(L"MD5");
        EXPECT_TRUE(clickAt(start + 1)) << "its first letter";
        EXPECT_TRUE(clickAt(units.X(36) - 1)) << "its last letter";
        EXPECT_FALSE(clickAt(start - 2)) << "just before it";
        if (dpi != 96 && previousStart != start) {
            // Where the word began before the change is now another place of the label.
            EXPECT_EQ(clickAt(previousStart + 1), previousStart + 1 >= start);
        }
        previousStart = start;
    }
    label.UnsubclassWindow();
}

namespace {

// What the label draws, column by column: which of the text's and the links' inks each
// column of its client area holds.
struct Inks {
    std::vector<bool> text, link;
};

Inks DrawnInks(HWND label, COLORREF textColour, COLORREF linkColour)
{
    RECT client{};
    ::GetClientRect(label, &client);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    ::GdiFlush();
    const auto* px = static_cast<const DWORD*>(bits);
    const DWORD face = px[0]; // the label's corner holds no text
    // How far a pixel is from a blend of the face and the ink (smoothed edges are such
    // blends), and how much ink the blend holds.
    auto blend = [face](DWORD p, COLORREF ink, double* amount) {
        const double f[3] = {double((face >> 16) & 255), double((face >> 8) & 255), double(face & 255)};
        const double v[3] = {GetRValue(ink) - f[0], GetGValue(ink) - f[1], GetBValue(ink) - f[2]};
        const double w[3] = {((p >> 16) & 255) - f[0], ((p >> 8) & 255) - f[1], (p & 255) - f[2]};
        const double t = std::clamp((w[0] * v[0] + w[1] * v[1] + w[2] * v[2]) /
                                        std::max(1.0, v[0] * v[0] + v[1] * v[1] + v[2] * v[2]),
                                    0.0, 1.0);
        *amount = t;
        double off = 0;
        for (int i = 0; i < 3; ++i)
            off += (w[i] - t * v[i]) * (w[i] - t * v[i]);
        return off;
    };
    Inks inks{std::vector<bool>(static_cast<size_t>(client.right)), std::vector<bool>(static_cast<size_t>(client.right))};
    for (LONG y = 0; y < client.bottom; ++y)
        for (LONG x = 0; x < client.right; ++x) {
            const DWORD p = px[y * client.right + x];
            double inText = 0, inLink = 0;
            const double offText = blend(p, textColour, &inText), offLink = blend(p, linkColour, &inLink);
            // Faint edges say little of whose they are.
            if (offText <= offLink ? inText >= 0.3 : inLink >= 0.3)
                (offText <= offLink ? inks.text : inks.link)[static_cast<size_t>(x)] = true;
        }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return inks;
}

} // namespace

TEST(LinkLabelDpi, EachPieceIsDrawnInItsOwnPlaceWithNoLetterOverAnother)
{
    // A quotation mark is one of the narrowest characters: drawn a pixel too far it stands
    // under the first letter of the link after it, or the last letter of the link before it.
    struct Names {
        const wchar_t* file;
        const wchar_t* folder;
    };
    const Names names[] = {
        {L"tool-2.1.zip", L"swap"},
        {L"a", L"b"},
        {L"installer for the new release of the program, with its tools.exe", L"Downloads from the web site"},
        {L"\x041F\x0440\x043E\x0433\x0440\x0430\x043C\x043C\x0430.txt",
         L"\x0417\x0430\x0433\x0440\x0443\x0437\x043A\x0438"},
        {L"\x03B1\x03C1\x03C7\x03B5\x03AF\x03BF.zip", L"\x03BB\x03AE\x03C8\x03B5\x03B9\x03C2"},
    };
    Window parent(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 2400, 200, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(parent);
    for (const Names& n : names) {
        const std::wstring markup = std::wstring(L"Below are the hashes for '<a href=\"file:\\C:\\f\">") + n.file +
                                    L"</a>', in folder '<a href=\"file:\\C:\\\">" + n.folder + L"</a>'.";
        SCOPED_TRACE(std::string(markup.begin(), markup.end()));
        for (UINT dpi : kDpis) {
            SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
            const Font font = DialogFont(dpi);
            const DialogUnits units(font.get());
            // Wide enough for the whole text on one line: the pieces follow one another
            // along it.
            HWND hwnd = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, units.X(600),
                                          units.Y(8), parent.get(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
            ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
            CPPHtmlStatic label;
            ASSERT_TRUE(label.SubclassWindow(hwnd));
            label.SetWindowText(markup.c_str());
            const Inks inks = DrawnInks(hwnd, ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_HIGHLIGHT));
            // Along the line: text, link, text, link, text, each in columns of its own.
            std::vector<char> order;
            std::vector<size_t> mixed;
            for (size_t x = 0; x < inks.text.size(); ++x) {
                if (inks.text[x] && inks.link[x])
                    mixed.push_back(x);
                const char kind = inks.link[x] ? 'L' : inks.text[x] ? 'T' : 0;
                if (kind && (order.empty() || order.back() != kind))
                    order.push_back(kind);
            }
            EXPECT_EQ(mixed, std::vector<size_t>()) << "columns with both inks";
            EXPECT_EQ(std::string(order.begin(), order.end()), "TLTLT");
            label.UnsubclassWindow();
            ::DestroyWindow(hwnd);
        }
    }
}
