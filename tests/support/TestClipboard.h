#pragma once
// The clipboard, set and read the way other programs do. Each waits a moment for a
// clipboard that someone else holds open.
#include <windows.h>

#include <string>

void ClipboardPutUnicode(const std::wstring& text);
// The bytes, with a NUL after them, as CF_TEXT.
void ClipboardPutAnsi(const std::string& bytes);
void ClipboardPutImage();
void ClipboardEmpty();
// CF_TEXT up to its NUL, or "(none)".
std::string ClipboardAnsi();
