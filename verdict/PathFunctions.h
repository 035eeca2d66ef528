#pragma once
// Name and folder parts of a path; '/' counts as '\'.
#include <string>

// The text after the last separator (empty when the path ends in one), or the whole path.
std::wstring GetFileNameFromPath(const std::wstring& path);
// The text before the last separator, separators inside it unchanged, or empty.
std::wstring GetFolderFromPath(const std::wstring& path);
// The results dialog's headline: the file and its folder as links to open with the shell.
std::wstring HeadlineMarkup(const std::wstring& path);
