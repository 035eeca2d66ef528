// The Windows Installer package as an administrator and a user meet it: msiexec installs it
// silently, Explorer's verb starts the installed Morvane.exe on the selected file, the Start
// menu and the list of installed programs show it, a newer package replaces an older one in
// place, and msiexec removes every trace of it again.
//
// The tests install into the test run's own prefix and leave it as they found it: each test
// removes whatever it installed, also when it fails, and the install_cleanup test removes
// what a run that was stopped short left behind.
//
// The package managers find an installed product by its entry in the list of installed
// programs: the entry must be the one the winget manifest of the package names.
//
//   install_tests PACKAGE NEWER-PACKAGE WINGET-INSTALLER-MANIFEST
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "Harness.h"
#include "TestFiles.h"
#include "crypto/DigestAlgorithms.h"
#include "res/resource.h"

namespace {

const wchar_t kCaption[] = L"Quillfen Morvane";
// The verb on every file, as Explorer looks it up.
const wchar_t kVerbKey[] = L"*\\shell\\Morvane";
const wchar_t kVerbTitle[] = L"Hash with Morvane";
// RFC 1321's "message digest"; md5sum and sha1sum agree.
const char kContent[] = "message digest";
const wchar_t kContentMD5[] = L"F96B697D7CB7938D525A2F31AAF161D0";
const wchar_t kContentSHA[] = L"C12252CEDA8BE8994D5FA0290A47231C1D16AAE3";

// The packages under test (full paths), from the command line.
std::wstring g_packagePath;
std::wstring g_newerPackagePath;
// The winget installer manifest of the package (full path), from the command line.
std::wstring g_manifestPath;

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::string Utf8(const std::wstring& text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

std::wstring FromUtf8(const std::string& bytes)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], size);
    return text;
}

// ---- The winget manifest ------------------------------------------------------------------

// What the installer manifest says of the installer of one architecture: its product code and
// the entry it expects in the list of installed programs.
struct ManifestEntry {
    bool found = false;
    std::wstring productCode, displayName, publisher, displayVersion, upgradeCode;
};

// Reads the manifest as the release writes it: one "Key: "value"" a line, double-quoted, with
// an installer's keys after its "- Architecture:" line.
ManifestEntry ReadManifestEntry(const std::wstring& path, const std::wstring& architecture)
{
    ManifestEntry entry;
    const std::wstring text = FromUtf8(ReadBytes(path));
    std::wstring current;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        const size_t key = line.find_first_not_of(L" -");
        const size_t colon = line.find(L": \"");
        if (key == std::wstring::npos || colon == std::wstring::npos || line.back() != L'"' || line[0] == L'#')
            continue;
        const std::wstring name = line.substr(key, colon - key);
        std::wstring value;
        for (size_t i = colon + 3; i + 1 < line.size(); ++i) {
            if (line[i] == L'\\' && i + 2 < line.size())
                ++i;
            value += line[i];
        }
        if (name == L"Architecture") {
            current = value;
            continue;
        }
        if (current != architecture)
            continue;
        entry.found = true;
        if (name == L"ProductCode")
            entry.productCode = value;
        else if (name == L"DisplayName")
            entry.displayName = value;
        else if (name == L"Publisher")
            entry.publisher = value;
        else if (name == L"DisplayVersion")
            entry.displayVersion = value;
        else if (name == L"UpgradeCode")
            entry.upgradeCode = value;
    }
    return entry;
}

// ---- The package --------------------------------------------------------------------------

struct Package {
    std::wstring path, productCode, upgradeCode, version, name, manufacturer;
};

std::wstring PackageProperty(MSIHANDLE database, const std::wstring& name)
{
    const std::wstring query = L"SELECT `Value` FROM `Property` WHERE `Property` = '" + name + L"'";
    std::wstring value;
    MSIHANDLE view = 0, record = 0;
    if (::MsiDatabaseOpenViewW(database, query.c_str(), &view) == ERROR_SUCCESS &&
        ::MsiViewExecute(view, 0) == ERROR_SUCCESS && ::MsiViewFetch(view, &record) == ERROR_SUCCESS) {
        wchar_t buffer[256] = {};
        DWORD length = 256;
        if (::MsiRecordGetStringW(record, 1, buffer, &length) == ERROR_SUCCESS)
            value = buffer;
    }
    if (record)
        ::MsiCloseHandle(record);
    if (view)
        ::MsiCloseHandle(view);
    return value;
}

// What the package says of itself, read from its Property table.
Package ReadPackage(const std::wstring& path)
{
    Package package{path, L"", L"", L"", L"", L""};
    MSIHANDLE database = 0;
    if (::MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_READONLY, &database) != ERROR_SUCCESS)
        return package;
    package.productCode = PackageProperty(database, L"ProductCode");
    package.upgradeCode = PackageProperty(database, L"UpgradeCode");
    package.version = PackageProperty(database, L"ProductVersion");
    package.name = PackageProperty(database, L"ProductName");
    package.manufacturer = PackageProperty(database, L"Manufacturer");
    ::MsiCloseHandle(database);
    return package;
}

// ---- msiexec and what it installed ----------------------------------------------------------

// msiexec with the arguments and /qn (no user interface at all); its exit code, or -1 when it
// did not start or did not end within three minutes.
long Msiexec(const std::wstring& arguments)
{
    std::wstring commandLine = L"msiexec.exe " + arguments + L" /qn";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    long result = -1;
    if (::WaitForSingleObject(pi.hProcess, 180000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        ::GetExitCodeProcess(pi.hProcess, &code);
        result = static_cast<long>(code);
    } else {
        ::TerminateProcess(pi.hProcess, 99);
        ::WaitForSingleObject(pi.hProcess, 10000);
    }
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return result;
}

// The installed products of the upgrade code: Morvane in any version and architecture.
std::vector<std::wstring> InstalledProducts(const std::wstring& upgradeCode)
{
    std::vector<std::wstring> products;
    wchar_t code[39];
    for (DWORD i = 0; ::MsiEnumRelatedProductsW(upgradeCode.c_str(), 0, i, code) == ERROR_SUCCESS; ++i)
        products.push_back(code);
    return products;
}

std::wstring InstalledVersion(const std::wstring& productCode)
{
    wchar_t version[64] = {};
    DWORD length = 64;
    if (::MsiGetProductInfoW(productCode.c_str(), INSTALLPROPERTY_VERSIONSTRING, version, &length) != ERROR_SUCCESS)
        return L"(not installed)";
    return version;
}

// Removes every installed Morvane product; true when none is left.
bool RemoveAllProducts(const std::wstring& upgradeCode)
{
    for (const std::wstring& code : InstalledProducts(upgradeCode))
        Msiexec(L"/x " + code);
    return InstalledProducts(upgradeCode).empty();
}

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    wchar_t* path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path)))
        folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

// Where the package installs: the program files folder of its own architecture, which for the
// x86 package on 64-bit Windows is "Program Files (x86)". This test program is built for the
// package's architecture, and FOLDERID_ProgramFilesX86 is "Program Files" on 32-bit Windows.
std::wstring MakerFolder()
{
    return KnownFolder(sizeof(void*) == 4 ? FOLDERID_ProgramFilesX86 : FOLDERID_ProgramFiles) + L"\\Quillfen";
}

std::wstring InstallFolder()
{
    return MakerFolder() + L"\\Morvane";
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The product's Start-menu shortcuts. A per-machine package puts it in the common Programs
// folder; Wine's installer puts it in the user's Programs folder instead, so both count.
std::vector<std::wstring> StartMenuShortcuts(const std::wstring& productName)
{
    std::vector<std::wstring> found;
    for (const KNOWNFOLDERID* folder : {&FOLDERID_CommonPrograms, &FOLDERID_Programs}) {
        const std::wstring path = KnownFolder(*folder) + L"\\" + productName + L".lnk";
        if (Exists(path))
            found.push_back(path);
    }
    return found;
}

// The program a shortcut starts, as the shell reads it.
std::wstring ShortcutTarget(const std::wstring& shortcut)
{
    std::wstring target = L"(unreadable shortcut)";
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
            target = path;
        file->Release();
    }
    link->Release();
    return target;
}

// The description a shortcut carries, which the Start menu shows as its tip.
std::wstring ShortcutDescription(const std::wstring& shortcut)
{
    std::wstring description = L"(unreadable shortcut)";
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return description;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t text[INFOTIPSIZE] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) && SUCCEEDED(link->GetDescription(text, INFOTIPSIZE)))
            description = text;
        file->Release();
    }
    link->Release();
    return description;
}

struct RegistryString {
    bool found;
    DWORD type;
    std::wstring text;
};

// A string value (the key's default value for a null name).
RegistryString ReadString(HKEY root, const std::wstring& key, const wchar_t* name)
{
    RegistryString value{false, REG_NONE, L""};
    DWORD size = 0;
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    if (::RegGetValueW(root, key.c_str(), name, flags, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return value;
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegGetValueW(root, key.c_str(), name, flags, &value.type, text.data(), &size) != ERROR_SUCCESS)
        return value;
    value.found = true;
    value.text = text.data();
    return value;
}

// In the registry view of the package's architecture (the x86 package writes its entries in the
// 32-bit view of 64-bit Windows), which is this test program's own view.
bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(opened);
    return true;
}

std::wstring UninstallKey(const std::wstring& productCode)
{
    return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + productCode;
}

// ---- Explorer's verb ---------------------------------------------------------------------------

// The command line Explorer runs for a verb's command on one selected file: a REG_EXPAND_SZ
// command has its environment variables expanded first; then %1 and %L become the file's
// full path and %% a single percent sign, in one pass, so a '%' in the path stays as it is.
std::wstring ExpandVerbCommand(const RegistryString& command, const std::wstring& file)
{
    std::wstring text = command.text;
    if (command.type == REG_EXPAND_SZ) {
        wchar_t expanded[4096];
        const DWORD length = ::ExpandEnvironmentStringsW(text.c_str(), expanded, 4096);
        if (length > 0 && length <= 4096)
            text = expanded;
    }
    std::wstring result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size()) {
            const wchar_t next = text[i + 1];
            if (next == L'1' || next == L'l' || next == L'L') {
                result += file;
                ++i;
                continue;
            }
            if (next == L'%') {
                result += L'%';
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// ---- Traces left behind ----------------------------------------------------------------------

// A GUID as the installer writes it into its own registry keys:
// {12345678-9ABC-DEF0-1234-56789ABCDEF0} becomes 87654321CBA90FED21436587A9CBED0F.
std::wstring PackedGuid(const std::wstring& guid)
{
    std::wstring hex;
    for (wchar_t c : guid)
        if (std::iswxdigit(c))
            hex += static_cast<wchar_t>(std::towupper(c));
    if (hex.size() != 32)
        return L"(not a GUID)";
    std::wstring packed(hex.rend() - 8, hex.rend());
    packed.append(hex.rend() - 12, hex.rend() - 8);
    packed.append(hex.rend() - 16, hex.rend() - 12);
    for (size_t i = 16; i < 32; i += 2) {
        packed += hex[i + 1];
        packed += hex[i];
    }
    return packed;
}

std::wstring Upper(std::wstring text)
{
    if (!text.empty())
        ::CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

bool Mentions(const std::wstring& text, const std::vector<std::wstring>& needles)
{
    const std::wstring upper = Upper(text);
    return std::any_of(needles.begin(), needles.end(),
                       [&](const std::wstring& needle) { return upper.find(needle) != std::wstring::npos; });
}

void CollectTraces(HKEY parent, const std::wstring& path, const std::wstring& name,
                   const std::vector<std::wstring>& needles, int depth, std::set<std::wstring>& traces)
{
    HKEY key = nullptr;
    if (depth > 40 ||
        ::RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return;
    if (Mentions(name, needles))
        traces.insert(path);
    DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, longestData = 0;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr, &values, &longestName,
                       &longestData, nullptr, nullptr);
    std::vector<wchar_t> valueName(longestName + 2);
    std::vector<BYTE> data(longestData + 4);
    for (DWORD i = 0; i < values; ++i) {
        DWORD nameLength = static_cast<DWORD>(valueName.size()), dataSize = static_cast<DWORD>(data.size() - 4),
              type = 0;
        if (::RegEnumValueW(key, i, valueName.data(), &nameLength, nullptr, &type, data.data(), &dataSize) !=
            ERROR_SUCCESS)
            continue;
        std::wstring text;
        if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
            text.assign(reinterpret_cast<const wchar_t*>(data.data()), dataSize / sizeof(wchar_t));
            std::replace(text.begin(), text.end(), L'\0', L'|');
        }
        const std::wstring value(valueName.data(), nameLength);
        if (Mentions(value, needles) || Mentions(text, needles))
            traces.insert(path + L" [" + value + L"] " + text);
    }
    std::vector<std::wstring> children;
    std::vector<wchar_t> child(longestSubkey + 2);
    for (DWORD i = 0; i < subkeys; ++i) {
        DWORD length = static_cast<DWORD>(child.size());
        if (::RegEnumKeyExW(key, i, child.data(), &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            children.emplace_back(child.data(), length);
    }
    for (const std::wstring& c : children)
        CollectTraces(key, path + L"\\" + c, c, needles, depth + 1, traces);
    ::RegCloseKey(key);
}

// Everything in the machine's and the users' registry that names the product or one of the
// packages: key names, value names and string values.
std::set<std::wstring> RegistryTraces(const std::vector<Package>& packages)
{
    std::vector<std::wstring> needles{L"MORVANE", L"QUILLFEN"};
    for (const Package& p : packages) {
        if (p.productCode.size() != 38)
            continue; // an unreadable package; SetUp says so
        needles.push_back(Upper(p.productCode.substr(1, 36)));
        needles.push_back(PackedGuid(p.productCode));
        needles.push_back(PackedGuid(p.upgradeCode));
    }
    std::set<std::wstring> traces;
    CollectTraces(HKEY_LOCAL_MACHINE, L"HKLM", L"", needles, 0, traces);
    CollectTraces(HKEY_USERS, L"HKU", L"", needles, 0, traces);
    return traces;
}

// The installer's cache of packages and product icons.
std::set<std::wstring> InstallerCache()
{
    std::set<std::wstring> names;
    std::vector<std::wstring> folders{KnownFolder(FOLDERID_Windows) + L"\\Installer"};
    while (!folders.empty()) {
        const std::wstring folder = folders.back();
        folders.pop_back();
        WIN32_FIND_DATAW found;
        HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            names.insert(folder + L"\\" + name);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                folders.push_back(folder + L"\\" + name);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    return names;
}

// The lines of `after` that `before` lacks, one per line.
std::string Added(const std::set<std::wstring>& before, const std::set<std::wstring>& after)
{
    std::string lines;
    for (const std::wstring& line : after)
        if (!before.count(line))
            lines += "  " + Utf8(line) + "\n";
    return lines;
}

// ---- The tests ---------------------------------------------------------------------------------

class Installer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_package = ReadPackage(g_packagePath);
        s_newer = ReadPackage(g_newerPackagePath);
        s_registryBefore = RegistryTraces({s_package, s_newer});
        s_cacheBefore = InstallerCache();
    }

    void SetUp() override
    {
        ASSERT_FALSE(s_package.productCode.empty()) << "cannot read " << Utf8(s_package.path);
        ASSERT_FALSE(s_newer.productCode.empty()) << "cannot read " << Utf8(s_newer.path);
        ASSERT_TRUE(InstalledProducts(s_package.upgradeCode).empty())
            << "Morvane is already installed in this prefix; the install_cleanup test removes it";
    }

    // Whatever a test installed goes, also when it failed half-way.
    void TearDown() override { EXPECT_TRUE(RemoveAllProducts(s_package.upgradeCode)); }

    static std::wstring InstalledExe() { return InstallFolder() + L"\\Morvane.exe"; }

    // The installed product is the package's, with its files, verb, shortcut and entry in
    // the list of installed programs.
    static void ExpectInstalled(const Package& package)
    {
        EXPECT_EQ(InstalledProducts(package.upgradeCode), std::vector<std::wstring>{package.productCode});
        EXPECT_EQ(InstalledVersion(package.productCode), package.version);
        EXPECT_TRUE(Exists(InstalledExe()));
        EXPECT_TRUE(Exists(InstallFolder() + L"\\License.txt"));
        const std::wstring uninstall = UninstallKey(package.productCode);
        EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, uninstall, L"DisplayName").text, package.name);
        EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, uninstall, L"Publisher").text, package.manufacturer);
        EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, uninstall, L"DisplayVersion").text, package.version);
        EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, kVerbKey, nullptr).text, kVerbTitle);
        EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, std::wstring(kVerbKey) + L"\\command", nullptr).text,
                  Quote(InstalledExe()) + L" \"%1\"");
        const std::vector<std::wstring> shortcuts = StartMenuShortcuts(package.name);
        ASSERT_EQ(shortcuts.size(), 1u) << "Start-menu shortcuts";
        EXPECT_TRUE(SameText(ShortcutTarget(shortcuts[0]), InstalledExe())) << Utf8(ShortcutTarget(shortcuts[0]));
        // Its description names each digest the dialog shows.
        const std::wstring description = ShortcutDescription(shortcuts[0]);
        for (const MFC::Cryptography::DigestAlgorithm& digest : MFC::Cryptography::kDigestAlgorithms)
            EXPECT_NE(description.find(digest.name), std::wstring::npos)
                << Utf8(description) << " does not name " << Utf8(digest.name);
    }

    // The entry in the list of installed programs is the one the winget manifest names for
    // this build's architecture, and the manifest's upgrade code finds the installed product.
    static void ExpectManifestEntry(const Package& package)
    {
        const ManifestEntry entry = ReadManifestEntry(g_manifestPath, sizeof(void*) == 8 ? L"x64" : L"x86");
        ASSERT_TRUE(entry.found) << "no installer for this architecture in " << Utf8(g_manifestPath);
        EXPECT_EQ(entry.productCode, package.productCode);
        const std::wstring uninstall = UninstallKey(package.productCode);
        EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, uninstall, L"DisplayName").text, entry.displayName);
        EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, uninstall, L"Publisher").text, entry.publisher);
        EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, uninstall, L"DisplayVersion").text, entry.displayVersion);
        EXPECT_EQ(InstalledProducts(entry.upgradeCode), std::vector<std::wstring>{package.productCode})
            << "the manifest's upgrade code " << Utf8(entry.upgradeCode);
    }

    // Nothing of the product is left: no product, files, shortcut, verb, cached package or
    // registry entry that was not there before the tests began.
    static void ExpectNothingLeft()
    {
        EXPECT_TRUE(InstalledProducts(s_package.upgradeCode).empty());
        EXPECT_FALSE(Exists(InstallFolder()));
        EXPECT_FALSE(Exists(MakerFolder())) << "the maker's folder is left behind";
        EXPECT_TRUE(StartMenuShortcuts(s_package.name).empty());
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kVerbKey));
        const std::set<std::wstring> cache = InstallerCache();
        EXPECT_EQ(cache, s_cacheBefore) << "left in the installer's cache:\n" << Added(s_cacheBefore, cache);
        const std::set<std::wstring> registry = RegistryTraces({s_package, s_newer});
        EXPECT_EQ(registry, s_registryBefore) << "left in the registry:\n" << Added(s_registryBefore, registry);
    }

    static Package s_package, s_newer;
    static std::set<std::wstring> s_registryBefore, s_cacheBefore;
};

Package Installer::s_package, Installer::s_newer;
std::set<std::wstring> Installer::s_registryBefore, Installer::s_cacheBefore;

TEST_F(Installer, InstallsSilentlyTheVerbHashesTheSelectedFileAndUninstallLeavesNothing)
{
    ASSERT_EQ(Msiexec(L"/i " + Quote(s_package.path)), 0);
    ExpectInstalled(s_package);
    ExpectManifestEntry(s_package);
    // The package is what the executable says it is, and its license carries the executable's
    // copyright notice.
    EXPECT_EQ(VersionString(InstalledExe(), L"ProductName"), s_package.name);
    EXPECT_EQ(VersionString(InstalledExe(), L"CompanyName"), s_package.manufacturer);
    EXPECT_EQ(VersionString(InstalledExe(), L"ProductVersion"), s_package.version);
    const std::string license = ReadBytes(InstallFolder() + L"\\License.txt");
    EXPECT_NE(license.find("\r\n" + Utf8(VersionString(InstalledExe(), L"LegalCopyright")) + "\r\n"), std::string::npos)
        << license;

    // The search for traces sees the installed product (so that it would see leftovers).
    EXPECT_GT(RegistryTraces({s_package, s_newer}).size(), s_registryBefore.size() + 5);

    // The user picks "Hash with Morvane" on a file whose folder and name have blanks and
    // non-Latin letters.
    TempDir dir;
    const std::wstring folder = L"Pr\u00FCfung \u0414\u0430\u043D\u043D\u044B\u0435";
    ASSERT_TRUE(::CreateDirectoryW((dir / folder).c_str(), nullptr));
    const std::wstring name = L"\u0444\u0430\u0439\u043B \u6587\u4EF6 (copy 2).txt";
    const std::wstring file = dir.Write(folder + L"\\" + name, kContent);
    const RegistryString command = ReadString(HKEY_CLASSES_ROOT, std::wstring(kVerbKey) + L"\\command", nullptr);
    ASSERT_TRUE(command.found);
    MorvaneProcess morvane(FullCommandLine{ExpandVerbCommand(command, file)});
    HWND dialog = morvane.WaitForDialog(kCaption);
    ASSERT_TRUE(dialog) << "the verb started no results dialog: " << Utf8(ExpandVerbCommand(command, file));
    EXPECT_TRUE(SameText(morvane.ImagePath(), InstalledExe())) << Utf8(morvane.ImagePath());
    EXPECT_EQ(ItemText(dialog, IDC_MD5_EDIT), kContentMD5);
    EXPECT_EQ(ItemText(dialog, IDC_SHA_EDIT), kContentSHA);
    EXPECT_NE(ItemText(dialog, IDC_HEADLINE).find(L"\">" + name + L"</a>"), std::wstring::npos)
        << Utf8(ItemText(dialog, IDC_HEADLINE));
    if (::testing::Test::HasFailure())
        SaveScreenshot(dialog, TestBinaryFolder() + L"\\install-verb-failure.bmp");
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(morvane.WaitForExit());

    ASSERT_EQ(Msiexec(L"/x " + Quote(s_package.path)), 0);
    ExpectNothingLeft();
}

TEST_F(Installer, TheSamePackageTwiceIsOneProduct)
{
    ASSERT_EQ(Msiexec(L"/i " + Quote(s_package.path)), 0);
    EXPECT_EQ(Msiexec(L"/i " + Quote(s_package.path)), 0);
    ExpectInstalled(s_package);
    ASSERT_EQ(Msiexec(L"/x " + Quote(s_package.path)), 0);
    ExpectNothingLeft();
}

TEST_F(Installer, ANewerVersionReplacesTheOlderInPlaceAndAnOlderOneIsRefused)
{
    ASSERT_NE(s_newer.productCode, s_package.productCode);
    ASSERT_EQ(Msiexec(L"/i " + Quote(s_package.path)), 0);
    ASSERT_EQ(Msiexec(L"/i " + Quote(s_newer.path)), 0);
    ExpectInstalled(s_newer);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, UninstallKey(s_package.productCode)));

    // The older package over the newer one stops and changes nothing.
    EXPECT_NE(Msiexec(L"/i " + Quote(s_package.path)), 0);
    ExpectInstalled(s_newer);

    ASSERT_EQ(Msiexec(L"/x " + Quote(s_newer.path)), 0);
    ExpectNothingLeft();
}

// Run as a test of its own after the others: removes what a run stopped short left installed.
TEST(Cleanup, NoMorvaneProductIsLeftInstalled)
{
    const Package package = ReadPackage(g_packagePath);
    ASSERT_FALSE(package.upgradeCode.empty()) << "cannot read " << Utf8(g_packagePath);
    EXPECT_TRUE(RemoveAllProducts(package.upgradeCode));
}

// Under Wine, a shortcut saved into the Start menu is also copied into the Linux desktop's
// menus, outside the prefix. The tests switch that copying off for their run and restore the
// setting afterwards.
class HostMenusOff {
public:
    HostMenusOff()
    {
        if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
            return;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", 0, nullptr, 0,
                              KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_key, nullptr) != ERROR_SUCCESS) {
            m_key = nullptr;
            return;
        }
        m_previous = ReadString(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", kValue);
        ::RegSetValueExW(m_key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
    }
    ~HostMenusOff()
    {
        if (!m_key)
            return;
        if (m_previous.found)
            ::RegSetValueExW(m_key, kValue, 0, m_previous.type, reinterpret_cast<const BYTE*>(m_previous.text.c_str()),
                             static_cast<DWORD>((m_previous.text.size() + 1) * sizeof(wchar_t)));
        else
            ::RegDeleteValueW(m_key, kValue);
        ::RegCloseKey(m_key);
    }
    HostMenusOff(const HostMenusOff&) = delete;
    HostMenusOff& operator=(const HostMenusOff&) = delete;

private:
    static constexpr const wchar_t* kValue = L"winemenubuilder.exe";
    HKEY m_key = nullptr;
    RegistryString m_previous{false, REG_NONE, L""};
};

std::wstring FullPath(const wchar_t* path)
{
    wchar_t full[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::wstring(full, length) : std::wstring(path);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: install_tests PACKAGE NEWER-PACKAGE WINGET-INSTALLER-MANIFEST\n");
        return 2;
    }
    g_packagePath = FullPath(argv[1]);
    g_newerPackagePath = FullPath(argv[2]);
    g_manifestPath = FullPath(argv[3]);
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int result = 0;
    {
        HostMenusOff menusOff;
        result = RUN_ALL_TESTS();
    }
    ::CoUninitialize();
    return result;
}
