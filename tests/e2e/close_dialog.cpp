// For unattended runs of tools/run:
//   close_dialog          closes every results dialog on the display with OK
//   close_dialog --rect   prints the results dialog's screen rectangle as WxH+X+Y
//   close_dialog --texts  prints what the results dialog shows, in UTF-8: its headline, then
//                         "MD5: ...", "SHA-1: ...", "SHA-256: ..." and "SHA-512: ..." as the boxes
//                         hold them
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "res/resource.h"

namespace {

HWND FindResultsDialog()
{
    return ::FindWindowW(L"#32770", L"Quillfen Morvane");
}

// A control of another process: GetWindowText would give only its caption, not an edit's text.
std::wstring ControlText(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    DWORD_PTR length = 0;
    if (!control || !::SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!::SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                               5000, &copied))
        return {};
    text.resize(static_cast<size_t>(copied));
    return text;
}

// The headline's text as it reads on the screen: its link markup left out.
std::wstring WithoutMarkup(const std::wstring& markup)
{
    std::wstring text;
    bool inTag = false;
    for (wchar_t c : markup) {
        if (c == L'<')
            inTag = true;
        else if (c == L'>' && inTag)
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

void PrintLine(const std::wstring& line)
{
    std::string bytes;
    if (!line.empty()) {
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                               nullptr, nullptr);
        bytes.resize(static_cast<size_t>(size > 0 ? size : 0));
        if (size > 0)
            ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &bytes[0], size, nullptr,
                                  nullptr);
    }
    bytes += '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wcscmp(argv[1], L"--rect") == 0) {
        RECT r{};
        HWND dialog = FindResultsDialog();
        if (!dialog || !::GetWindowRect(dialog, &r))
            return 1;
        std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        return 0;
    }
    if (argc > 1 && std::wcscmp(argv[1], L"--texts") == 0) {
        HWND dialog = FindResultsDialog();
        if (!dialog)
            return 1;
        PrintLine(WithoutMarkup(ControlText(dialog, IDC_HEADLINE)));
        PrintLine(L"MD5: " + ControlText(dialog, IDC_MD5_EDIT));
        PrintLine(L"SHA-1: " + ControlText(dialog, IDC_SHA_EDIT));
        PrintLine(L"SHA-256: " + ControlText(dialog, IDC_SHA256_EDIT));
        PrintLine(L"SHA-512: " + ControlText(dialog, IDC_SHA512_EDIT));
        return 0;
    }
    HWND dialog;
    while ((dialog = FindResultsDialog()) != nullptr) {
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 100 && ::IsWindow(dialog); ++i)
            ::Sleep(50);
        if (::IsWindow(dialog))
            return 1;
    }
    return 0;
}
