#pragma once
// Drives the real Morvane.exe from outside: starts it, finds its windows, reads controls,
// and acts with real mouse and keyboard input.
#include <windows.h>

#include <string>
#include <vector>

// Path of Morvane.exe of the same build as this test program.
std::wstring MorvaneExe();
// Command-line quoting of one argument for the runtime's splitter.
std::wstring Quote(const std::wstring& argument);

class MorvaneProcess {
public:
    // Starts Morvane.exe with the command-line tail (already quoted as needed).
    explicit MorvaneProcess(const std::wstring& arguments);
    ~MorvaneProcess();
    MorvaneProcess(const MorvaneProcess&) = delete;
    MorvaneProcess& operator=(const MorvaneProcess&) = delete;

    DWORD Id() const { return m_pi.dwProcessId; }
    // A visible top-level dialog of the process with this caption, waited for; null on timeout.
    HWND WaitForDialog(const std::wstring& caption, DWORD timeoutMs = 30000) const;
    // All visible top-level windows of the process.
    std::vector<HWND> Windows() const;
    // True when the process ended within the time; its exit code in *code.
    bool WaitForExit(DWORD timeoutMs = 15000, DWORD* code = nullptr) const;

private:
    PROCESS_INFORMATION m_pi{};
};

std::wstring WindowText(HWND hwnd);
std::wstring ItemText(HWND dialog, int id);
// Centre of a window in screen coordinates.
POINT Centre(HWND hwnd);
// The middle of a window's close box, in screen coordinates.
POINT CloseBox(HWND hwnd);
void ClickAt(POINT screen);
void PressKey(WORD virtualKey);
// Brings the window to the front so that keyboard input reaches it.
void Activate(HWND hwnd);
// Lets both processes handle what is queued.
void Settle(DWORD ms = 300);
// Saves the screen rectangle of the window (frame included) as a 24-bit BMP.
bool SaveScreenshot(HWND hwnd, const std::wstring& path);
// The folder of this test program: artefacts go there.
std::wstring TestBinaryFolder();

// The colour in which the window's text is drawn, read from the screen: of the candidates,
// the one that best explains the pixels that differ from the background; CLR_INVALID when
// nothing is drawn.
COLORREF InkColour(HWND hwnd, const std::vector<COLORREF>& candidates);
