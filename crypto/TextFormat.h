#pragma once
// Text helpers of the digest engine.
#include <windows.h>

#include <string>

// printf-style formatting with the runtime's wide rules. Pass strings as const wchar_t*.
// A text of any length comes back whole.
std::wstring FormatText(const wchar_t* format, ...);

// Digest bytes as text: each byte as two uppercase hexadecimal digits, no separators.
std::wstring BytesToHex(const BYTE* bytes, unsigned count);
