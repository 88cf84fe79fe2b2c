// The gvxx executable: everything happens in WinMain.
#include "app/application.h"
#include "app/main_window.h"

int main() {
  EndOnTerminationSignals();
  return WinMain(kShowNormal);
}
