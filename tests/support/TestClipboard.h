#pragma once
// The clipboard, set and read the way other programs do. Each waits a moment for a
// clipboard that someone else holds open; the setters tell whether they could set it.
#include <windows.h>

#include <string>

bool ClipboardPutUnicode(const std::wstring& text);
// The bytes, with a NUL after them, as CF_TEXT.
bool ClipboardPutAnsi(const std::string& bytes);
bool ClipboardPutImage();
bool ClipboardEmpty();
// CF_TEXT up to its NUL, or "(none)".
std::string ClipboardAnsi();
