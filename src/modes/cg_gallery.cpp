// The CG gallery model.
#include "modes/cg_gallery.h"

void CCGGallery::UnlockAll() {}
