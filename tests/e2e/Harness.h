#pragma once
// Drives the real Morvane.exe from outside: starts it, finds its windows, reads controls,
// and acts with real mouse and keyboard input.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Path of Morvane.exe of the same build as this test program.
std::wstring MorvaneExe();
// Command-line quoting of one argument for the runtime's splitter.
std::wstring Quote(const std::wstring& argument);

// A whole command line, program included, as the shell hands it to CreateProcess.
struct FullCommandLine {
    std::wstring text;
};

class MorvaneProcess {
public:
    // Starts Morvane.exe (of this build, or the one given) with the command-line tail
    // (already quoted as needed).
    explicit MorvaneProcess(const std::wstring& arguments, const std::wstring& exe = MorvaneExe());
    // Starts whatever program the command line names, as the shell does.
    explicit MorvaneProcess(const FullCommandLine& commandLine);
    ~MorvaneProcess();
    MorvaneProcess(const MorvaneProcess&) = delete;
    MorvaneProcess& operator=(const MorvaneProcess&) = delete;

    bool Started() const { return m_pi.hProcess != nullptr; }
    DWORD Id() const { return m_pi.dwProcessId; }
    // Full path of the executable the process runs; empty when it did not start.
    std::wstring ImagePath() const;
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
// Moves the pointer there, arriving from just below, and leaves it resting.
void PointAt(POINT screen);
void PressKey(WORD virtualKey);
// Presses the key with Shift held.
void PressShifted(WORD virtualKey);
// Presses the key with the modifier (VK_SHIFT, VK_CONTROL, VK_MENU) held.
void PressHolding(WORD modifier, WORD virtualKey);
// Brings the window to the front so that keyboard input reaches it.
void Activate(HWND hwnd);
// The window with the keyboard focus in the thread of the given window (of any process).
HWND FocusIn(HWND hwnd);
// Lets both processes handle what is queued.
void Settle(DWORD ms = 300);
// Saves the screen rectangle of the window (frame included) as a 24-bit BMP.
bool SaveScreenshot(HWND hwnd, const std::wstring& path);

// Types a path into the file name box of an Explorer-style Open dialog once it has settled
// and presses its Open button directly (the system's dialog is not under test). False when
// the dialog has no file name box.
bool ChooseInOpenDialog(HWND open, const std::wstring& typed);
// The folder of this test program: artefacts go there.
std::wstring TestBinaryFolder();

// The colour in which the window's text is drawn, read from the screen: of the candidates,
// the one that best explains the pixels that differ from the background; CLR_INVALID when
// nothing is drawn.
COLORREF InkColour(HWND hwnd, const std::vector<COLORREF>& candidates);

// A verdict line as the user sees it: its text in the colour, among the verdict colours and the
// system's text colours, once its paint has reached the screen; and at its left end, in its
// first 10 pixels, a mark of that colour when marked, none when not.
void ExpectInkAndMark(HWND line, COLORREF colour, const std::vector<COLORREF>& verdictColours, bool marked);

// Which pixels of a rectangle of the window's client area show the colour (within a small
// tolerance), row by row, read from the screen.
std::vector<bool> PixelsOfColour(HWND hwnd, const RECT& client, COLORREF colour);

// Lets both processes run until the condition holds; false when it did not within the time.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);
// A string of an executable's version record (US English, code page 1252), read the way the
// shell's property page does, or a text in parentheses that says what is missing.
std::wstring VersionString(const std::wstring& exe, const wchar_t* name);

// Holds a task of every Morvane started while it lives, through the program's test hook: the
// variable names an event that the task waits for. Release lets the tasks go on, as does the
// end of the object.
class TaskHold {
public:
    explicit TaskHold(const wchar_t* variable);
    ~TaskHold();
    TaskHold(const TaskHold&) = delete;
    TaskHold& operator=(const TaskHold&) = delete;
    void Release();

private:
    const wchar_t* m_variable;
    HANDLE m_event;
};
// The reading of the checksum files.
class ChecksumFilesHold : public TaskHold {
public:
    ChecksumFilesHold() : TaskHold(L"MORVANE_TEST_HOLD_CHECKSUM_FILES") {}
};
// The check of the signature, once the file's kind is known.
class SignatureHold : public TaskHold {
public:
    SignatureHold() : TaskHold(L"MORVANE_TEST_HOLD_SIGNATURE") {}
};
