/*
 * Starts a program as a child process, finds its windows by process id, feeds it synthetic mouse
 * and keyboard input, and reads back what its windows hold and what the screen shows. A test
 * usually builds a MorvaneProcess, waits for a dialog, activates it, then clicks or types; these
 * helpers end in Settle so that the other process can react before the next step. Results come
 * back as control text through WindowText or as screen pixels through InkColour and
 * PixelsOfColour, so a window must be uncovered when its pixels are read. A TaskHold has to exist
 * before the process starts, because a child receives its environment at creation.
 */
#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::wstring TestBinaryFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Cuts at the last backslash, dropping it too: C:\b\e2e_tests.exe gives C:\b, so callers add
    // their own separator.
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring MorvaneExe()
{
    // build/<preset>/tests/e2e/e2e_tests.exe -> build/<preset>/Morvane.exe
    std::wstring folder = TestBinaryFolder();
    // Each round removes one folder: the first e2e, the second tests.
    for (int i = 0; i < 2; ++i)
        folder = folder.substr(0, folder.find_last_of(L'\\'));
    return folder + L"\\Morvane.exe";
}

std::wstring Quote(const std::wstring& argument)
{
    // Adds the quotes and escapes nothing. The argument must hold no quote and must not end in a
    // backslash, since the runtime's splitter reads a backslash before a quote as a literal quote.
    return L"\"" + argument + L"\"";
}

MorvaneProcess::MorvaneProcess(const std::wstring& arguments, const std::wstring& exe)
{
    // The program's path is repeated as the first word because the child takes its argv[0] from
    // the command line, not from the application name.
    std::wstring commandLine = Quote(exe) + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    // CreateProcessW may write into the command line, so it gets a modifiable buffer. On failure
    // m_pi is zeroed, and the null hProcess is what Started and the waiting methods test.
    if (!::CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                          &m_pi))
        m_pi = PROCESS_INFORMATION{};
}

MorvaneProcess::MorvaneProcess(const FullCommandLine& commandLine)
{
    std::wstring text = commandLine.text;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    // Without an application name, CreateProcessW takes the program from the first word of the
    // text, so the quoting in the command line itself is put to use.
    if (!::CreateProcessW(nullptr, &text[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi))
        m_pi = PROCESS_INFORMATION{};
}

std::wstring MorvaneProcess::ImagePath() const
{
    wchar_t path[MAX_PATH];
    // Goes in as the buffer's capacity and comes back as the number of characters written, without
    // the terminator.
    DWORD length = MAX_PATH;
    if (!m_pi.hProcess || !::QueryFullProcessImageNameW(m_pi.hProcess, 0, path, &length))
        return L"";
    return std::wstring(path, length);
}

MorvaneProcess::~MorvaneProcess()
{
    if (m_pi.hProcess) {
        // A wait of 0 ms only asks whether the process still runs. TerminateProcess returns before
        // the process is gone, hence the second wait, limited to 5 seconds. Both handles belong to
        // this object; copying is deleted, so they are closed once.
        if (::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(m_pi.hProcess, 99);
            ::WaitForSingleObject(m_pi.hProcess, 5000);
        }
        ::CloseHandle(m_pi.hProcess);
        ::CloseHandle(m_pi.hThread);
    }
}

namespace {
// Travels through EnumWindows as its LPARAM: the process id goes in, the matching windows come
// out.
struct WindowSearch {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lp)
{
    auto* search = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid == search->pid && ::IsWindowVisible(hwnd))
        search->found.push_back(hwnd);
    // FALSE would end the enumeration at this window.
    return TRUE;
}
} // namespace

std::vector<HWND> MorvaneProcess::Windows() const
{
    WindowSearch search{m_pi.dwProcessId, {}};
    ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND MorvaneProcess::WaitForDialog(const std::wstring& caption, DWORD timeoutMs) const
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (m_pi.hProcess && ::GetTickCount64() < end) {
        // The windows are listed afresh in each round, as the dialog may appear at any time.
        for (HWND hwnd : Windows()) {
            wchar_t cls[64] = {};
            ::GetClassNameW(hwnd, cls, 64);
            // #32770 is the system's window class for dialogs; with it, another kind of window
            // with the same caption does not match.
            if (std::wstring(cls) == L"#32770" && WindowText(hwnd) == caption) {
                // A dialog can be visible before its controls are filled and painted.
                Settle(200);
                return hwnd;
            }
        }
        // Serves both as the 50 ms pause between rounds and as an early way out: a process that
        // has ended will show no dialog.
        if (::WaitForSingleObject(m_pi.hProcess, 50) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

bool MorvaneProcess::WaitForExit(DWORD timeoutMs, DWORD* code) const
{
    // On false, *code is left untouched.
    if (!m_pi.hProcess || ::WaitForSingleObject(m_pi.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return false;
    if (code)
        ::GetExitCodeProcess(m_pi.hProcess, code);
    return true;
}

std::wstring WindowText(HWND hwnd)
{
    // GetWindowText does not fetch the text of a control in another process, but WM_GETTEXT does.
    // The time limit keeps a hung program from blocking the test; the zeroed buffer then gives an
    // empty string. Text beyond 4095 characters is cut.
    wchar_t text[4096] = {};
    ::SendMessageTimeoutW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::wstring ItemText(HWND dialog, int id)
{
    return WindowText(::GetDlgItem(dialog, id));
}

POINT Centre(HWND hwnd)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT CloseBox(HWND hwnd)
{
    // At the right end of the caption.
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    // Half a caption button in from the frame: with a right edge of 500, a frame of 4 and a button
    // width of 18, x is 500 - 4 - 9 = 487.
    return POINT{r.right - ::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXSIZE) / 2,
                 r.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2};
}

namespace {

// A mouse event at a point of the screen: its position travels with it, in the normalised
// coordinates of the primary screen (0 to 65535 across it), chosen so that both Windows'
// and Wine's mapping back to pixels land on the point itself.
INPUT MouseAt(POINT screen, DWORD flags)
{
    // Rounds up, because the mapping back rounds down. Pixel 100 of 1920 gives 3414, and 3414 *
    // 1920 / 65536 is 100.02, so pixel 100; rounding down would give 3413, which maps to 99.99 and
    // lands on pixel 99.
    auto normalised = [](LONG pixel, int extent) {
        extent = std::max(extent, 1);
        return static_cast<LONG>((static_cast<LONGLONG>(pixel) * 65536 + extent - 1) / extent);
    };
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = normalised(screen.x, ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = normalised(screen.y, ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    return input;
}

} // namespace

void ClickAt(POINT screen)
{
    // Arrive from elsewhere, so the window under the pointer sees it come: from just below, in
    // the same column, so that a click meant just beside a word never arrives from the word.
    INPUT approach = MouseAt(POINT{screen.x, screen.y + 3}, 0);
    ::SendInput(1, &approach, sizeof(INPUT));
    // Lets the approach be handled as a move of its own; moves still waiting in a queue are merged
    // into one.
    Settle(50);
    // The press and the release carry the point themselves. A click that takes its place from
    // where the pointer is can land elsewhere on a loaded machine: under Wine, a late report
    // of an earlier move (the X server's, handled by whichever process owns the window under
    // it) can put the pointer back there between the move and the press.
    INPUT click[3] = {MouseAt(screen, 0), MouseAt(screen, MOUSEEVENTF_LEFTDOWN), MouseAt(screen, MOUSEEVENTF_LEFTUP)};
    ::SendInput(3, click, sizeof(INPUT));
    Settle();
}

void PointAt(POINT screen)
{
    // Sent one at a time with a pause between them, so that the window sees the pointer move even
    // if it already rested on the point.
    INPUT moves[2] = {MouseAt(POINT{screen.x, screen.y + 3}, 0), MouseAt(screen, 0)};
    ::SendInput(1, &moves[0], sizeof(INPUT));
    Settle(50);
    ::SendInput(1, &moves[1], sizeof(INPUT));
    Settle(50);
}

void PressKey(WORD virtualKey)
{
    // Zeroed flags mean a key press, so only the release needs a flag. The input goes to whichever
    // window has the focus, so call Activate first.
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = virtualKey;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
    Settle();
}

void PressShifted(WORD virtualKey)
{
    PressHolding(VK_SHIFT, virtualKey);
}

void PressHolding(WORD modifier, WORD virtualKey)
{
    INPUT input[4] = {};
    for (INPUT& i : input)
        i.type = INPUT_KEYBOARD;
    // The modifier goes down first and up last, enclosing the key's own press and release. Sending
    // all four in one call keeps other input from slipping in between.
    input[0].ki.wVk = input[3].ki.wVk = modifier;
    input[1].ki.wVk = input[2].ki.wVk = virtualKey;
    input[2].ki.dwFlags = input[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(4, input, sizeof(INPUT));
    Settle();
}

HWND FocusIn(HWND hwnd)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    // GetFocus sees only the calling thread's windows; GetGUIThreadInfo also answers for a thread
    // of another process.
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(hwnd, nullptr), &info) ? info.hwndFocus : nullptr;
}

void Activate(HWND hwnd)
{
    ::SetForegroundWindow(hwnd);
    Settle();
}

void Settle(DWORD ms)
{
    const ULONGLONG end = ::GetTickCount64() + ms;
    // Waits for at least the given time while serving this thread's own message queue, so that
    // windows it owns stay responsive; the short sleep leaves the processor to the program under
    // test.
    while (::GetTickCount64() < end) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        ::Sleep(10);
    }
}

bool SaveScreenshot(HWND hwnd, const std::wstring& path)
{
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return false;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    // A positive height stores the rows bottom first, the order of a BMP file, so the bits can be
    // written out as they are.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    // Rows are padded to a multiple of 4 bytes: 101 pixels take 303 bytes, and (303 + 3) & ~3 is
    // 304.
    const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    const DWORD size = stride * static_cast<DWORD>(h);
    // The pixels begin after both headers, at 14 + 40 = 54 bytes. With a stride of 304 and 10 rows
    // the file has 3040 + 54 = 3094 bytes.
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof(fh) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                       static_cast<DWORD>(sizeof(fh) + sizeof(BITMAPINFOHEADER))};
    bool ok = false;
    if (FILE* f = _wfopen(path.c_str(), L"wb")) {
        ok = fwrite(&fh, sizeof(fh), 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f) == 1 &&
             fwrite(bits, size, 1, f) == 1;
        fclose(f);
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return ok;
}

COLORREF InkColour(HWND hwnd, const std::vector<COLORREF>& candidates)
{
    RECT r{};
    ::GetClientRect(hwnd, &r);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    const int w = r.right, h = r.bottom;
    if (w <= 0 || h <= 0)
        return CLR_INVALID;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    // The negative height puts the top row first, and 32-bit pixels need no row padding, so pixel
    // (x, y) is at index y * w + x.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    // GDI may batch its drawing, so the flush has to come before the bits are read directly.
    const auto* px = static_cast<const DWORD*>(bits);
    // The background is the most common colour.
    std::vector<std::pair<DWORD, int>> counts;
    for (int i = 0; i < w * h; ++i) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == px[i]; });
        if (it == counts.end())
            counts.push_back({px[i], 1});
        else
            ++it->second;
        // Bounds the linear search through the colours; the background is then the most common
        // colour among the pixels counted so far.
        if (counts.size() > 4096)
            break;
    }
    const DWORD background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    // A pixel here is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so the candidates go through
    // GetRValue and its siblings instead.
    auto rgb = [](DWORD p) { return std::array<double, 3>{double((p >> 16) & 255), double((p >> 8) & 255), double(p & 255)}; };
    const auto b = rgb(background);
    std::vector<int> votes(candidates.size(), 0);
    for (int i = 0; i < w * h; ++i) {
        const auto p = rgb(px[i]);
        const double v[3] = {p[0] - b[0], p[1] - b[1], p[2] - b[2]};
        // On white, a grey of 230 differs by 75 in total and is skipped; one of 220 differs by 105
        // and votes.
        if (std::abs(v[0]) + std::abs(v[1]) + std::abs(v[2]) < 90)
            continue; // background or faint edge
        size_t best = 0;
        double bestResidual = 1e30;
        for (size_t k = 0; k < candidates.size(); ++k) {
            const COLORREF c = candidates[k];
            const double d[3] = {GetRValue(c) - b[0], GetGValue(c) - b[1], GetBValue(c) - b[2]};
            const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            // A smoothed text pixel is a blend of background and ink, so this finds the share a of
            // the candidate that comes closest to it. On white, pixel (255,128,128) is about 0.5
            // of the way to red with residual 0, while black leaves about 10753, so red gets the
            // vote. A candidate equal to the background takes a = 0.
            double a = dd > 0 ? (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd : 0;
            // Keeps the blend between background and candidate; otherwise a colour on the opposite
            // side of the background could also fit.
            a = std::min(1.0, std::max(0.0, a));
            const double e[3] = {v[0] - a * d[0], v[1] - a * d[1], v[2] - a * d[2]};
            const double residual = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
            if (residual < bestResidual) {
                bestResidual = residual;
                best = k;
            }
        }
        // Needs at least one candidate, as votes has one element for each.
        ++votes[best];
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    const auto top = std::max_element(votes.begin(), votes.end());
    // No votes means that no pixel stood out from the background.
    return *top > 0 ? candidates[static_cast<size_t>(top - votes.begin())] : CLR_INVALID;
}

std::vector<bool> PixelsOfColour(HWND hwnd, const RECT& client, COLORREF colour)
{
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (w <= 0 || h <= 0)
        return {};
    // The rectangle is in client coordinates, but the copy is taken from the screen.
    POINT origin{client.left, client.top};
    ::ClientToScreen(hwnd, &origin);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    const auto* px = static_cast<const DWORD*>(bits);
    std::vector<bool> mask(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < mask.size(); ++i) {
        const int r = static_cast<int>((px[i] >> 16) & 255), g = static_cast<int>((px[i] >> 8) & 255),
                  b = static_cast<int>(px[i] & 255);
        const int distance =
            std::abs(r - GetRValue(colour)) + std::abs(g - GetGValue(colour)) + std::abs(b - GetBValue(colour));
        // The tolerance is on the sum of the three channels: for (200,0,0), a pixel of (210,5,5)
        // is 20 away and counts, one of (210,10,10) is 30 away and does not.
        mask[i] = distance < 24;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return mask;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    // The condition is tried before the clock, so it runs at least once even with a timeout of 0,
    // and once more after the last pause.
    while (!condition()) {
        if (::GetTickCount64() > end)
            return false;
        Settle(50);
    }
    return true;
}

std::wstring VersionString(const std::wstring& exe, const wchar_t* name)
{
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &handle);
    std::vector<BYTE> data(size);
    if (!size || !::GetFileVersionInfoW(exe.c_str(), 0, size, data.data()))
        return L"(no version record)";
    void* value = nullptr;
    UINT length = 0;
    // The hexadecimal language 0409 and code page 04e4 (1252) name the string table to read.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    if (!::VerQueryValueW(data.data(), key.c_str(), &value, &length) || !value)
        return L"(no " + std::wstring(name) + L")";
    // The value points into data, so it is copied into the returned string before data is freed.
    return static_cast<const wchar_t*>(value);
}

bool ChooseInOpenDialog(HWND open, const std::wstring& typed)
{
    HWND name = ::GetDlgItem(open, 0x47C /* cmb13 */);
    if (!name)
        name = ::GetDlgItem(open, 0x480 /* edt1 */);
    if (!name)
        return false;
    // The dialog fills its folder view after it shows: type once it has settled.
    Settle(1000);
    // Sets the text again until it reads back the same, in up to 50 tries about 100 ms apart. The
    // button is pressed in either case, so true tells only that a name box was found.
    for (int i = 0; i < 50 && WindowText(name) != typed; ++i) {
        ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        Settle(100);
    }
    ::PostMessageW(::GetDlgItem(open, IDOK), BM_CLICK, 0, 0);
    return true;
}

// Keeps the pointer, not a copy, so the variable's name must outlive the object; the derived
// classes pass literals.
TaskHold::TaskHold(const wchar_t* variable) : m_variable(variable)
{
    static int count = 0;
    // The process id and the counter keep holds apart, both within this program and between test
    // programs running at once.
    const std::wstring name = L"Local\\morvane-test-hold-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++count);
    // Manual reset and initially unset: once set it stays set, letting through all the waiting
    // tasks and those that come to wait later.
    m_event = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (m_event)
        ::SetEnvironmentVariableW(m_variable, name.c_str());
}

TaskHold::~TaskHold()
{
    // Frees waiting tasks before the handle goes; removing the variable then keeps processes
    // started later from being held.
    Release();
    ::SetEnvironmentVariableW(m_variable, nullptr);
    if (m_event)
        ::CloseHandle(m_event);
}

void TaskHold::Release()
{
    if (m_event)
        ::SetEvent(m_event);
}

void ExpectInkAndMark(HWND line, COLORREF colour, const std::vector<COLORREF>& verdictColours, bool marked)
{
    // The line's text may be set a moment before its paint reaches the screen: the colour is
    // what the user sees once it has.
    std::vector<COLORREF> candidates = verdictColours;
    // The system's text colours compete too; without them InkColour would have to assign neutral
    // text to one of the verdict colours.
    candidates.push_back(::GetSysColor(COLOR_WINDOWTEXT));
    candidates.push_back(::GetSysColor(COLOR_BTNTEXT));
    COLORREF ink = CLR_INVALID;
    WaitUntil([&] {
        // Captured by reference, so after a timeout the last colour read is the one reported
        // below.
        ink = InkColour(line, candidates);
        return ink == colour;
    });
    EXPECT_EQ(ink, colour);
    RECT client{};
    ::GetClientRect(line, &client);
    size_t inked = 0;
    for (bool on : PixelsOfColour(line, RECT{0, 0, 10, client.bottom}, colour))
        inked += on;
    // A mark needs at least 6 pixels of the colour, so a few stray ones do not pass for it;
    // without a mark not even one is accepted.
    if (marked)
        EXPECT_GT(inked, 5u) << "no mark before the text";
    else
        EXPECT_EQ(inked, 0u) << "a mark before a neutral text";
}
