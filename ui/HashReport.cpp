#include "ui/HashReport.h"

#include "framework/Handle.h"
#include "verdict/PathFunctions.h"

namespace {

// The text in the thread's ANSI code page; characters outside it as the system renders them.
std::optional<std::string> ToAnsi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    if (text.size() > 0x7FFFFFFF) {
        ::SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return std::nullopt;
    }
    const int length = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::nullopt;
    std::string ansi(static_cast<size_t>(bytes), '\0');
    if (::WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, &ansi[0], bytes, nullptr, nullptr) != bytes)
        return std::nullopt;
    return ansi;
}

// Writes all the bytes; false with the system's error set when that fails.
bool WriteAll(HANDLE file, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // A line is far shorter than a DWORD counts; the cap only keeps the cast honest.
        const size_t rest = bytes.size() - done;
        const DWORD chunk = rest > 0x40000000 ? 0x40000000 : static_cast<DWORD>(rest);
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return true;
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

DWORD WriteHashReport(const std::wstring& file, const std::vector<std::string>& lines)
{
    CHandle handle(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return ::GetLastError();
    // Each line goes to the system in one piece and, on a disk, is flushed to the disk before
    // the next, so a failure that the system reports late (a full or lost network drive) is
    // seen here. A device or pipe has nothing to flush.
    const bool onDisk = ::GetFileType(handle.Get()) == FILE_TYPE_DISK;
    DWORD error = ERROR_SUCCESS;
    for (const std::string& line : lines) {
        if (!WriteAll(handle.Get(), line) || (onDisk && !::FlushFileBuffers(handle.Get()))) {
            error = ::GetLastError();
            break;
        }
    }
    if (!handle.Close() && error == ERROR_SUCCESS)
        error = ::GetLastError();
    return error;
}

DWORD SaveHashReport(const std::wstring& file, const std::wstring& path, const std::wstring& md5,
                     const std::wstring& sha)
{
    // All text is converted before the file is touched: a report that cannot be made
    // leaves an existing file as it was.
    const std::optional<std::vector<std::string>> lines = HashReportLines(path, md5, sha);
    if (!lines) {
        const DWORD error = ::GetLastError();
        return error != ERROR_SUCCESS ? error : ERROR_NO_UNICODE_TRANSLATION;
    }
    return WriteHashReport(file, *lines);
}

std::wstring HashReportFailureText(const std::wstring& file, DWORD error)
{
    wchar_t reason[1024] = {};
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                    reason, 1024, nullptr);
    while (length > 0 && (reason[length - 1] == L'\r' || reason[length - 1] == L'\n' || reason[length - 1] == L' '))
        --length;
    std::wstring text = L"The hashes could not be saved to\n" + file + L"\n\n";
    if (length > 0)
        text.append(reason, length);
    else
        text += L"System error " + std::to_wstring(error) + L".";
    return text;
}
