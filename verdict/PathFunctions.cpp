/*
 * Splits a path at its last separator and builds the headline's link markup from the parts.
 */
#include "verdict/PathFunctions.h"

#include "framework/String.h"

namespace {
size_t LastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}
} // namespace

std::wstring GetFileNameFromPath(const std::wstring& path)
{
    const size_t at = LastSeparator(path);
    // With a separator at the very end, at + 1 equals the size, which substr accepts and answers
    // with an empty string.
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

std::wstring GetFolderFromPath(const std::wstring& path)
{
    const size_t at = LastSeparator(path);
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at);
}

std::wstring HeadlineMarkup(const std::wstring& path)
{
    const std::wstring name = GetFileNameFromPath(path);
    const std::wstring folder = GetFolderFromPath(path);
    // The folder is split once more: "C:\dir\tool.zip" gives "C:\dir", then "dir". Without a
    // separator, both are empty.
    const std::wstring folderName = GetFileNameFromPath(folder);
    // Path and names are arguments, never part of the format.
    CString markup;
    markup.Format(L"Below are the hashes for '<a href=\"file:\\%s\">%s</a>', in folder '<a href=\"file:\\%s\">%s</a>'.",
                  path.c_str(), name.c_str(), folder.c_str(), folderName.c_str());
    return markup.str();
}
