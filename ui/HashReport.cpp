/*
 * Builds a short text report of a file's two digests, saves it, and words the message for a failed
 * save. ToAnsi converts each text, HashReportLines sets them into lines, and SaveHashReport joins
 * these and hands the bytes to WriteFileWhole. A failed conversion travels up as an empty optional
 * with its reason in the thread's last error, so no call in between may overwrite that value.
 */
#include "ui/HashReport.h"

#include "ui/WholeFileWrite.h"
#include "verdict/PathFunctions.h"

namespace {

// The text in the thread's ANSI code page; characters outside it as the system renders them.
std::optional<std::string> ToAnsi(const std::wstring& text)
{
    // WideCharToMultiByte fails on a length of 0, so an empty text would otherwise count as a
    // failed conversion.
    if (text.empty())
        return std::string();
    // The length must fit an int below; no system call fails here, so the error is set by hand for
    // the caller.
    if (text.size() > 0x7FFFFFFF) {
        ::SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return std::nullopt;
    }
    const int length = static_cast<int>(text.size());
    // The first call only measures; with an explicit length, no terminating NUL is counted or
    // written.
    const int bytes = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::nullopt;
    std::string ansi(static_cast<size_t>(bytes), '\0');
    if (::WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, &ansi[0], bytes, nullptr, nullptr) != bytes)
        return std::nullopt;
    return ansi;
}

} // namespace

std::wstring HashReportFileName(const std::wstring& path)
{
    return GetFileNameFromPath(path) + L" Hashes.txt";
}

std::optional<std::vector<std::string>> HashReportLines(const std::wstring& path, const std::wstring& md5,
                                                        const std::wstring& sha)
{
    const std::optional<std::string> ansiPath = ToAnsi(path);
    if (!ansiPath)
        return std::nullopt;
    const std::optional<std::string> ansiMD5 = ToAnsi(md5);
    if (!ansiMD5)
        return std::nullopt;
    const std::optional<std::string> ansiSHA = ToAnsi(sha);
    if (!ansiSHA)
        return std::nullopt;
    return std::vector<std::string>{
        "Hashes for '" + *ansiPath + "'.\r\n",
        "\r\n",
        "MD5: " + *ansiMD5 + "\r\n",
        "SHA: " + *ansiSHA + "\r\n",
    };
}

DWORD SaveHashReport(const std::wstring& file, const std::wstring& path, const std::wstring& md5,
                     const std::wstring& sha)
{
    // All text is converted before the file is touched: a report that cannot be made
    // leaves an existing file as it was.
    const std::optional<std::vector<std::string>> lines = HashReportLines(path, md5, sha);
    if (!lines) {
        const DWORD error = ::GetLastError();
        // Returning ERROR_SUCCESS here would tell the caller that the report was saved.
        return error != ERROR_SUCCESS ? error : ERROR_NO_UNICODE_TRANSLATION;
    }
    std::string bytes;
    for (const std::string& line : *lines)
        bytes += line;
    return WriteFileWhole(file, path, bytes);
}

std::wstring HashReportFailureText(const std::wstring& file, DWORD error)
{
    wchar_t reason[1024] = {};
    // System messages may hold inserts such as %1; none are supplied, so they must stay
    // unexpanded.
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                    reason, 1024, nullptr);
    while (length > 0 && (reason[length - 1] == L'\r' || reason[length - 1] == L'\n' || reason[length - 1] == L' '))
        --length;
    std::wstring text = L"The hashes could not be saved to\n" + file + L"\n\n";
    // A refusal's own text goes before the system's message; the bare number is the last resort.
    const std::wstring refusal = WholeFileRefusalText(error);
    if (!refusal.empty())
        text += refusal;
    else if (length > 0)
        text.append(reason, length);
    else
        text += L"System error " + std::to_wstring(error) + L".";
    return text;
}
