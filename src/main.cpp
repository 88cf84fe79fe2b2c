// The gvxx executable: everything happens in WinMain.
#include "app/application.h"

int main() { return WinMain(); }
