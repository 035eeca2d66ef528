// What the framework's entry does before the application runs. A program of its own, since
// it changes how this whole process loads libraries.
#include <gtest/gtest.h>

#include <objbase.h>

#include "TestFiles.h"
#include "framework/WinApp.h"

namespace {

// Looks at the thread and the library search from inside InitInstance, as the program's own
// start-up code would meet them.
class ProbeApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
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

    HRESULT m_multithreaded = S_OK;
    bool m_besideTheProgram = true;
    bool m_inTheCurrentFolder = true;
    bool m_fromTheSystem = false;
};

} // namespace

TEST(StartUp, LibrariesComeOnlyFromTheSystemFolderAndTheThreadIsASingleThreadedApartment)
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
    EXPECT_EQ(app.m_multithreaded, RPC_E_CHANGED_MODE) << "not a single-threaded apartment";
}
