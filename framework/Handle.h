#pragma once
// CHandle: owns a kernel handle; both NULL and INVALID_HANDLE_VALUE count as empty.
#include <windows.h>

class CHandle {
public:
    CHandle() = default;
    explicit CHandle(HANDLE handle) : m_h(handle) {}
    ~CHandle() { Close(); }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;

    bool IsValid() const { return m_h != nullptr && m_h != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return IsValid(); }
    HANDLE Get() const { return m_h; }
    // False when the system reports a failure to close (GetLastError tells which).
    bool Close()
    {
        const bool closed = !IsValid() || ::CloseHandle(m_h) != FALSE;
        m_h = nullptr;
        return closed;
    }

private:
    HANDLE m_h = nullptr;
};
