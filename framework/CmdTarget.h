#pragma once
// Message maps: a static table of {message, notification code, control id, handler} per
// class, chained to the base class's table and searched by CCmdTarget::OnWndMsg.
#include <windows.h>

class CCmdTarget;

// Calls the member function of the entry and gives its result.
using AfxHandler = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT message;   // window message, or WM_COMMAND with code and id below
    UINT code;      // notification code of WM_COMMAND entries
    UINT id;        // control or command id of WM_COMMAND entries
    AfxHandler handler;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* entries; // ends with an entry whose handler is null
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Runs the first matching entry of this class's map or of its bases' maps.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// What a parent hands back to the child control that sent it: every WM_CTLCOLOR*
// notification arrives as this one message, with the CTLCOLOR_* kind as lParam.
constexpr UINT WM_REFLECT_CTLCOLOR = 0xBC00 + WM_CTLCOLORSTATIC;

#define DECLARE_MESSAGE_MAP()                                \
protected:                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }     \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                       \
    {                                                                                     \
        using ThisClass [[maybe_unused]] = theClass;                                      \
        using TheBaseClass = baseClass;                                                   \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                 \
            {0, 0, 0, nullptr}};                                                          \
        static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries};        \
        return &map;                                                                      \
    }

#define AFX_SELF static_cast<ThisClass*>(target)

#define ON_MESSAGE(message, memberFn)                                                     \
    {message, 0, 0, [](CCmdTarget* target, WPARAM w, LPARAM l) -> LRESULT {               \
         return AFX_SELF->memberFn(w, l); }},
#define ON_COMMAND(id, memberFn)                                                          \
    {WM_COMMAND, 0, id, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {               \
         AFX_SELF->memberFn(); return 0; }},
#define ON_WM_SYSCOMMAND()                                                                \
    {WM_SYSCOMMAND, 0, 0, [](CCmdTarget* target, WPARAM w, LPARAM l) -> LRESULT {         \
         AFX_SELF->OnSysCommand(static_cast<UINT>(w), l); return 0; }},
#define ON_BN_CLICKED(id, memberFn)                                                        \
    {WM_COMMAND, BN_CLICKED, id, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {      \
         AFX_SELF->memberFn(); return 0; }},
#define ON_WM_PAINT()                                                                     \
    {WM_PAINT, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {                  \
         AFX_SELF->OnPaint(); return 0; }},
#define ON_WM_QUERYDRAGICON()                                                             \
    {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {          \
         return reinterpret_cast<LRESULT>(AFX_SELF->OnQueryDragIcon()); }},
#define ON_WM_TIMER()                                                                     \
    {WM_TIMER, 0, 0, [](CCmdTarget* target, WPARAM w, LPARAM) -> LRESULT {                \
         AFX_SELF->OnTimer(static_cast<UINT_PTR>(w)); return 0; }},
#define ON_WM_ACTIVATE()                                                                  \
    {WM_ACTIVATE, 0, 0, [](CCmdTarget* target, WPARAM w, LPARAM l) -> LRESULT {           \
         AFX_SELF->OnActivate(LOWORD(w), CWnd::FromHandle(reinterpret_cast<HWND>(l)),    \
                              HIWORD(w) != 0);                                            \
         return 0; }},
// The handler's brush answers the notification; a null brush leaves it to the default.
#define ON_WM_CTLCOLOR_REFLECT()                                                          \
    {WM_REFLECT_CTLCOLOR, 0, 0, [](CCmdTarget* target, WPARAM w, LPARAM l) -> LRESULT {   \
         CDC dc(reinterpret_cast<HDC>(w));                                                \
         return reinterpret_cast<LRESULT>(AFX_SELF->CtlColor(&dc, static_cast<UINT>(l))); }},
