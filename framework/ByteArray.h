/*
 * Wraps a vector of bytes behind signed sizes and indexes; a negative size empties the array, and
 * bytes gained by growing it are zero. A pointer from GetData holds only until the array is
 * resized or added to.
 */
#pragma once
// CByteArray: a growable array of bytes.
#include <windows.h>

#include <vector>

class CByteArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_bytes.size()); }
    bool IsEmpty() const { return m_bytes.empty(); }
    void SetSize(INT_PTR size) { m_bytes.resize(size > 0 ? static_cast<size_t>(size) : 0); }
    void RemoveAll() { m_bytes.clear(); }
    BYTE* GetData() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    const BYTE* GetData() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    BYTE& operator[](INT_PTR index) { return m_bytes[static_cast<size_t>(index)]; }
    BYTE operator[](INT_PTR index) const { return m_bytes[static_cast<size_t>(index)]; }
    INT_PTR Add(BYTE value) { m_bytes.push_back(value); return GetSize() - 1; }

private:
    std::vector<BYTE> m_bytes;
};
