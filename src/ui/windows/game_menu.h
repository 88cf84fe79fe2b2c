// The game menu ("game"), the information window ("info") and the level meter ("lvmt").
#pragma once

#include "ui/windows/window_with_system_buttons.h"

class CGameMenu : public IWindowWithSystemButtons {};
class CInformationWindow : public IWindowWithSystemButtons {};
class CLevelMeterWindow : public IWindowWithSystemButtons {};
