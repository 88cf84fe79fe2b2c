// The message window ("mesg"), where the story's text is typed out.
#pragma once

#include "ui/windows/window_with_system_buttons.h"

class CMessageWindow : public IWindowWithSystemButtons {};
