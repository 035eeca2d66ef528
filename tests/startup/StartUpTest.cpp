// What the framework's entry does before the application runs. A program of its own, since
// it changes how this whole process loads libraries.
#include <gtest/gtest.h>

#include <objbase.h>

#include "TestFiles.h"
#include "framework/SystemCalls.h"
#include "framework/SystemLibrary.h"
#include "framework/WinApp.h"

namespace {

// Looks at the thread and the library search from inside InitInstance, as the program's own
// start-up code would meet them.
class ProbeApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        // No apartment yet: the results need no COM. The first shell or COM call makes the
        // thread a single-threaded one.
        m_multithreadedAtStart = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(m_multithreadedAtStart))
            ::CoUninitialize();
        m_ensured = AfxEnsureComApartment();
        m_multithreaded = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(m_multithreaded))
            ::CoUninitialize();
        m_besideTheProgram = Loads(L"planted.dll");
        m_inTheCurrentFolder = Loads(L"planted-here.dll");
        m_fromTheSystem = Loads(L"version.dll");
        return FALSE;
    }

    static bool Loads(const wchar_t* name)
    {
        HMODULE module = ::LoadLibraryW(name);
        if (module)
            ::FreeLibrary(module);
        return module != nullptr;
    }

    HRESULT m_multithreadedAtStart = E_FAIL;
    bool m_ensured = false;
    HRESULT m_multithreaded = S_OK;
    bool m_besideTheProgram = true;
    bool m_inTheCurrentFolder = true;
    bool m_fromTheSystem = false;
};

} // namespace

TEST(StartUp, LibrariesComeOnlyFromTheSystemFolderAndTheThreadIsASingleThreadedApartmentWhenFirstAsked)
{
    // A library beside the program (put there by the build) and one in the current folder.
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring planted(self);
    planted = planted.substr(0, planted.find_last_of(L'\\')) + L"\\planted.dll";
    TempDir here;
    ASSERT_TRUE(::CopyFileW(planted.c_str(), (here / L"planted-here.dll").c_str(), FALSE));
    ASSERT_TRUE(::SetCurrentDirectoryW(here.Path().c_str()));
    // Without the framework's entry both would load: the check below can tell.
    ASSERT_TRUE(ProbeApp::Loads(L"planted.dll"));
    ASSERT_TRUE(ProbeApp::Loads(L"planted-here.dll"));

    ProbeApp app;
    AfxWinMain(::GetModuleHandleW(nullptr));
    ::SetCurrentDirectoryW(L"C:\\");
    EXPECT_FALSE(app.m_besideTheProgram);
    EXPECT_FALSE(app.m_inTheCurrentFolder);
    EXPECT_TRUE(app.m_fromTheSystem);
    EXPECT_EQ(app.m_multithreadedAtStart, S_OK) << "an apartment before anything needed one";
    EXPECT_TRUE(app.m_ensured);
    EXPECT_EQ(app.m_multithreaded, RPC_E_CHANGED_MODE) << "not a single-threaded apartment";
    // The entry left the apartment it made when the application ended.
    const HRESULT after = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(after, S_OK) << "the apartment outlived the application";
    if (SUCCEEDED(after))
        ::CoUninitialize();
}

TEST(SystemLibrary, ComesFromTheSystemFolderOnlyEitherWay)
{
    wchar_t system[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::wstring folder = std::wstring(system, length) + L"\\";
    // planted.dll lies beside this program (put there by the build), and nowhere else.
    ASSERT_EQ(::GetModuleHandleW(L"planted.dll"), nullptr);
    for (SystemLibrarySearch search : {SystemLibrarySearch::SearchFlag, SystemLibrarySearch::FullPath}) {
        SCOPED_TRACE(search == SystemLibrarySearch::SearchFlag ? "search flag" : "full path");
        if (search == SystemLibrarySearch::SearchFlag && !AfxSystemFolderSearchFlagSupported())
            continue;
        EXPECT_EQ(AfxLoadSystemLibrary(L"planted.dll", search), nullptr);
        HMODULE module = AfxLoadSystemLibrary(L"oleacc.dll", search);
        ASSERT_NE(module, nullptr);
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(module, path, MAX_PATH);
        EXPECT_EQ(::CompareStringOrdinal(path, static_cast<int>(folder.size()), folder.c_str(),
                                         static_cast<int>(folder.size()), TRUE),
                  CSTR_EQUAL)
            << "loaded from elsewhere";
        EXPECT_NE(::GetProcAddress(module, "LresultFromObject"), nullptr);
        ::FreeLibrary(module);
        // A path is no library name.
        EXPECT_EQ(AfxLoadSystemLibrary((folder + L"oleacc.dll").c_str(), search), nullptr);
    }
}
