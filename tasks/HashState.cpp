#include "tasks/HashState.h"

#include "framework/WinApp.h"

const CHashState* AfxGetHashState()
{
    return dynamic_cast<const CHashState*>(AfxGetApp());
}
