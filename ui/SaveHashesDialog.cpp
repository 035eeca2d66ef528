/*
 * Ties the Save dialog's filter text, its type index and the proposed file name together through
 * one table, kSaveTypes: the filter is built by walking it, and a chosen index is looked up in it.
 */
#include "ui/SaveHashesDialog.h"

#include <iterator>

#include "ui/HashReport.h"
#include "verdict/ChecksumFile.h"
#include "verdict/PathFunctions.h"

namespace {

// The dialog's types in their order: the report, then the checksum files, SHA-256 (the one
// publishers give most) first.
constexpr size_t kSaveTypes[] = {kNoChecksumDigest, kChecksumSHA256, MFC::Cryptography::kSHA512, kChecksumSHA1,
                                 kChecksumMD5};

// "Hash report (*.*)|*.*|SHA-256 checksum file (*.sha256)|*.sha256|...||"
std::wstring SaveTypesFilter()
{
    std::wstring filter = L"Hash report (*.*)|*.*|";
    for (size_t digest : kSaveTypes) {
        // The report's pair already opens the filter, so its entry must stay first in the table,
        // or the indexes would name the wrong digests.
        if (digest == kNoChecksumDigest)
            continue;
        const std::wstring pattern = std::wstring(L"*") + ChecksumFileExtension(digest);
        filter += ChecksumDigestName(digest) + std::wstring(L" checksum file (") + pattern + L")|" + pattern + L"|";
    }
    return filter + L"|";
}

} // namespace

size_t SaveTypeDigest(UINT type)
{
    // Index 2 gives kSaveTypes[1], SHA-256; 0 or anything above 5 falls back to the report.
    return type >= 1 && type <= std::size(kSaveTypes) ? kSaveTypes[type - 1] : kNoChecksumDigest;
}

CSaveHashesDialog::CSaveHashesDialog(const std::wstring& path, CWnd* parent)
    : CFileDialog(FALSE, L"txt", HashReportFileName(path).c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  SaveTypesFilter().c_str(), parent),
      m_path(path)
{
}

void CSaveHashesDialog::OnTypeChange()
{
    const size_t digest = ChosenDigest();
    if (digest == kNoChecksumDigest) {
        SetFileName(HashReportFileName(m_path));
        return;
    }
    SetFileName(GetFileNameFromPath(m_path) + ChecksumFileExtension(digest));
    SetFolder(GetFolderFromPath(m_path));
}
