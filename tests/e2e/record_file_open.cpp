// Stands for the program that a file type is opened with: appends its arguments, joined by
// '|', as one UTF-8 line to the file that the environment variable MORVANE_TEST_RECORD names.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    wchar_t record[MAX_PATH] = {};
    if (!::GetEnvironmentVariableW(L"MORVANE_TEST_RECORD", record, MAX_PATH))
        return 2;
    std::wstring line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? L"|" : L"") + std::wstring(argv[i]);
    line += L"\n";
    const int length = static_cast<int>(line.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), length, &utf8[0], bytes, nullptr, nullptr);
    HANDLE file = ::CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok ? 0 : 4;
}
