#include "framework/VersionInfo.h"

#include <cstring>

namespace {

// One node of the resource: its length, the length of its value, its type (1: text), a key,
// then its value and its children, each starting on a 32-bit boundary of the resource.
struct VersionNode {
    std::wstring key;
    const BYTE* value = nullptr;
    size_t valueBytes = 0;
    bool text = false;
    const BYTE* children = nullptr;
    const BYTE* end = nullptr;
};

WORD ReadWord(const BYTE* p)
{
    WORD w;
    std::memcpy(&w, p, sizeof(w));
    return w;
}

const BYTE* AlignFrom(const BYTE* base, const BYTE* p)
{
    return base + ((static_cast<size_t>(p - base) + 3) & ~static_cast<size_t>(3));
}

// The node at P, which must end by LIMIT; false when it does not fit.
bool ReadNode(const BYTE* base, const BYTE* p, const BYTE* limit, VersionNode* node)
{
    if (p >= limit || static_cast<size_t>(limit - p) < 6)
        return false;
    const WORD length = ReadWord(p);
    const WORD valueLength = ReadWord(p + 2);
    const WORD type = ReadWord(p + 4);
    if (length < 6 || length > static_cast<size_t>(limit - p))
        return false;
    node->end = p + length;
    node->key.clear();
    const BYTE* q = p + 6;
    for (;; q += 2) {
        if (node->end - q < 2)
            return false;
        const wchar_t c = static_cast<wchar_t>(ReadWord(q));
        if (!c)
            break;
        node->key += c;
    }
    node->value = AlignFrom(base, q + 2);
    if (node->value > node->end)
        node->value = node->end;
    node->text = type == 1;
    // A text value's length counts characters; a binary one's counts bytes. Some resource
    // compilers count otherwise, so the value never runs past its node.
    node->valueBytes = node->text ? valueLength * size_t{2} : valueLength;
    if (node->valueBytes > static_cast<size_t>(node->end - node->value))
        node->valueBytes = static_cast<size_t>(node->end - node->value);
    node->children = AlignFrom(base, node->value + node->valueBytes);
    if (node->children > node->end)
        node->children = node->end;
    return true;
}

// The child of PARENT with KEY, or the first child when KEY is null.
bool FindChild(const BYTE* base, const VersionNode& parent, const wchar_t* key, VersionNode* child)
{
    for (const BYTE* p = parent.children; p < parent.end;) {
        if (!ReadNode(base, p, parent.end, child))
            return false;
        if (!key || child->key == key)
            return true;
        p = AlignFrom(base, child->end);
    }
    return false;
}

} // namespace

std::wstring VersionResourceString(const void* resource, size_t size, const wchar_t* key)
{
    const BYTE* base = static_cast<const BYTE*>(resource);
    if (!base || !key)
        return {};
    VersionNode root, strings, table, value;
    if (!ReadNode(base, base, base + size, &root) || root.key != L"VS_VERSION_INFO" ||
        !FindChild(base, root, L"StringFileInfo", &strings) || !FindChild(base, strings, nullptr, &table) ||
        !FindChild(base, table, key, &value) || !value.text)
        return {};
    std::wstring text;
    for (size_t i = 0; i + 1 < value.valueBytes; i += 2) {
        const wchar_t c = static_cast<wchar_t>(ReadWord(value.value + i));
        if (!c)
            break;
        text += c;
    }
    return text;
}

std::wstring AfxGetModuleVersionString(HMODULE module, const wchar_t* key)
{
    if (!module)
        module = ::GetModuleHandleW(nullptr);
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    if (!found)
        return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    return data ? VersionResourceString(data, ::SizeofResource(module, found), key) : std::wstring();
}
