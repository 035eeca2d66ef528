/*
 * Turns bytes into hex by running each one through the same wide formatter that callers use, so
 * the bytes 0A FF become "0AFF".
 */
#include "crypto/TextFormat.h"

#include "framework/String.h"

std::wstring FormatText(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text = AfxFormatV(format, args);
    va_end(args);
    return text;
}

std::wstring BytesToHex(const BYTE* bytes, unsigned count)
{
    std::wstring hex;
    hex.reserve(static_cast<size_t>(count) * 2);
    for (unsigned i = 0; i < count; ++i)
        hex += FormatText(L"%.02X", static_cast<unsigned>(bytes[i]));
    return hex;
}
