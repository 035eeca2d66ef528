#pragma once
// What the About box says about the maker: the copyright notice and the maker's web
// presence. Change them here; nothing else in the program repeats them.
//
// The resource script includes this file too: the copyright notice is the text of both the
// About box's notice and the version record's LegalCopyright. The About box gives it one
// line of 119 dialog units.

#define MORVANE_COPYRIGHT "Copyright (C) 2026 Quillfen"

#ifndef RC_INVOKED

// The page that takes donations (the first link's target).
constexpr const wchar_t kDonatePageAddress[] = L"https://www.quillfen.example/donate";
// The maker's web site (the second link's target).
constexpr const wchar_t kWebSiteAddress[] = L"https://www.quillfen.example/";
// The web site's host name, shown as the second link's text.
constexpr const wchar_t kWebSiteHostName[] = L"www.quillfen.example";

#endif
