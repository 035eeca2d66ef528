#pragma once
// CString: the program's UTF-16 string, a thin value type over std::wstring.
#include <cstdarg>
#include <string>

// printf-style formatting with the runtime's wide rules (%s takes a wide string). The result
// has whatever length the text needs; on a formatting error it is empty.
std::wstring AfxFormatV(const wchar_t* format, va_list args);

class CString {
public:
    CString() = default;
    CString(const wchar_t* text) : m_str(text ? text : L"") {}
    CString(const wchar_t* text, int length) : m_str(text, static_cast<size_t>(length)) {}
    CString(std::wstring text) : m_str(std::move(text)) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const wchar_t* GetString() const { return m_str.c_str(); }
    operator const wchar_t*() const { return m_str.c_str(); }
    const std::wstring& str() const { return m_str; }

    // Replaces the text with the formatted arguments. Pass strings as const wchar_t*.
    void Format(const wchar_t* format, ...);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_str == (b ? b : L""); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }

private:
    std::wstring m_str;
};
