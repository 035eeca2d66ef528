#include "framework/String.h"

#include <cstdio>
#include <cwchar>
#include <vector>

std::wstring AfxFormatV(const wchar_t* format, va_list args)
{
    if (!format)
        return {};
    // Measure first, so a text of any length comes back whole instead of being cut or
    // tripping the runtime's invalid-parameter handler.
    va_list measure;
    va_copy(measure, args);
    const int needed = _vscwprintf(format, measure);
    va_end(measure);
    if (needed <= 0)
        return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(needed) + 1);
    const int written = _vsnwprintf(buffer.data(), buffer.size(), format, args);
    if (written < 0)
        return {};
    return std::wstring(buffer.data(), static_cast<size_t>(written));
}

void CString::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    m_str = AfxFormatV(format, args);
    va_end(args);
}
