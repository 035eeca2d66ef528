// Resource ids of Morvane.
#pragma once

#define IDD_ABOUTBOX        100
#define IDS_ABOUTBOX        101
#define IDD_MORVANE_DIALOG  102
#define IDD_PROGRESS        110
#define IDR_MAINFRAME       128

#define IDC_HEADLINE        1000
#define IDC_MD5_EDIT        1001
#define IDC_SHA_EDIT        1002
#define IDC_SHA256_EDIT     1003
#define IDC_MD5_LINK        1004
#define IDC_SHA_LINK        1005
#define IDC_SHA256_LINK     1006
#define IDC_DONATE_LINK     1007
#define IDC_TOOLS_LINK      1008
#define IDC_SAVE            1009
// The About box's "Morvane Version ..." line, completed at run time from the version record.
#define IDC_VERSION         1010
#define IDC_SHA512_EDIT     1011
#define IDC_SHA512_LINK     1012
#define IDC_PROGRESS_NAME   1020
#define IDC_PROGRESS_BAR    1021
// Made at run time, only when a checksum file beside the file lists it.
#define IDC_CHECKSUM_LINE   1030
// Made at run time: what the clipboard's text says beyond the colours.
#define IDC_CLIPBOARD_NOTE  1031
// Made at run time for a file of a type that carries a signature: who signed it.
#define IDC_SIGNATURE_LINE  1032

#ifndef IDC_STATIC
#define IDC_STATIC          (-1)
#endif

// System-menu command of the About entry: low four bits zero, below 0xF000.
#define IDM_ABOUTBOX        0x0010
