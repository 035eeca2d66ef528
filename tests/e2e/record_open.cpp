// Stands in for the web browser in tests of links: the shell runs it as the handler of web
// addresses with
//   record_open OUTFILE ARGUMENT...
// and it writes each argument on a line of its own (UTF-8) to OUTFILE. The file appears
// whole: it is written under another name first and then renamed.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    std::string text;
    for (int i = 2; i < argc; ++i) {
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        if (size > 1) {
            std::string bytes(static_cast<size_t>(size), '\0');
            ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, &bytes[0], size, nullptr, nullptr);
            text += bytes.c_str();
        }
        text += '\n';
    }
    const std::wstring partial = std::wstring(argv[1]) + L".partial";
    FILE* f = _wfopen(partial.c_str(), L"wb");
    if (!f)
        return 1;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    std::fclose(f);
    if (!written || !::MoveFileExW(partial.c_str(), argv[1], MOVEFILE_REPLACE_EXISTING))
        return 1;
    return 0;
}
