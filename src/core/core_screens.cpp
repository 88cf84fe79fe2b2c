// The system screens seen from the core: opening one by its SystemScreenId and carrying out the
// result it returns. The screens' own pages come later; until then nothing opens.
#include "core/gvxx_core_basic.h"

bool CGVXXCoreBasic::OpenSystemScreen(int32_t /*id*/) { return false; }

void CGVXXCoreBasic::OnSystemScreenResult(int32_t /*result*/) {}
