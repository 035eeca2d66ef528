#include "framework/FileDialog.h"

#include "framework/SystemCalls.h"
#include "framework/Wnd.h"

#include <algorithm>

namespace {
// 32767 characters of a path and its terminator.
constexpr size_t kLongestPath = 32768;
} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension, const wchar_t* fileName,
                         DWORD flags, const wchar_t* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_fileName(kLongestPath, L'\0')
{
    if (filter) {
        m_filter = filter;
        for (wchar_t& c : m_filter)
            if (c == L'|')
                c = L'\0';
        m_filter += L'\0';
    }
    if (defaultExtension)
        m_defaultExtension = defaultExtension;
    if (fileName) {
        // A name longer than the buffer is cut short: the dialog shows what fits.
        const std::wstring name(fileName);
        name.copy(m_fileName.data(), m_fileName.size() - 1);
    }
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_fileName.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileName.size());
    m_ofn.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal()
{
    if (!m_bOpenFileDialog) {
        const INT_PTR shown = DoModalItemDialog();
        if (shown != -1)
            return shown;
    }
    // The older dialog opens in the folder asked for only while the name holds no folder.
    m_ofn.lpstrInitialDir = m_initialFolder.empty() ? nullptr : m_initialFolder.c_str();
    const BOOL ok = m_bOpenFileDialog ? AfxGetOpenFileName(&m_ofn) : AfxGetSaveFileName(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

bool CFileDialog::StorePathName(const std::wstring& path)
{
    if (path.size() >= m_fileName.size())
        return false;
    std::fill(m_fileName.begin(), m_fileName.end(), L'\0');
    path.copy(m_fileName.data(), path.size());
    return true;
}
