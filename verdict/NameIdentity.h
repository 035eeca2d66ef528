#pragma once
// The identity of file names, for both judges: when a name that a text gives is the name of a
// file. Windows compares names code unit by code unit, letters of any script without regard to
// case. A name in a text is first cleaned of what stands around it, then taken by its last
// component.
#include <cstddef>
#include <string>

// A name as the text gives it, without what stands around it: blanks, quotes, backticks,
// Markdown's emphasis, and invisible marks.
std::wstring CleanName(const std::wstring& name);
// The last path component of a name.
std::wstring LastComponent(const std::wstring& name);
// The longest name of a file, in UTF-16 code units, that Windows' file systems allow.
constexpr size_t kLongestFileName = 255;
// A file's name as the clipboard's names are compared: its last component, clean, composed
// (Unicode's NFC). A last component longer than kLongestFileName is no file's name: it is left
// as it is, and so names no file of this folder.
std::wstring ComparableName(const std::wstring& name);

// How a name that a text gives names the file: not at all; by the file's own name; or by the
// name the file had before a browser marked it as a duplicate ("tool.zip" for the download
// "tool (1).zip"). The marker is taken from the file's name only, never from the text's: the
// text's "firmware(12).bin" is another file than "firmware(13).bin". A text that names the
// file by its own name anywhere is taken by that name alone (DigestReader.h).
enum class NameMatch { None, Own, Unmarked };
// The match of a name as the text gives it with the file's name; both as ComparableName gives
// them, and unmarkedFileName the file's name without its duplicate marker.
NameMatch MatchFileName(const std::wstring& name, const std::wstring& fileName, const std::wstring& unmarkedFileName);
// The name without a browser's duplicate marker: "tool (1).zip", "tool(2).zip" and "tool (1)"
// are "tool.zip", "tool.zip" and "tool".
std::wstring WithoutDuplicateMarker(const std::wstring& name);
// Whether Windows takes the two as the same file name: code unit by code unit, letters of any
// script without regard to case, as the file system compares names.
bool SameFileName(const std::wstring& a, const std::wstring& b);
// Marks that change how a text is shown or joined but hold no letter of it: the directional
// marks, embeddings, overrides and isolates, and the zero-width characters.
bool IsInvisibleMark(wchar_t c);
