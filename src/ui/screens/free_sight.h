// UFreeSight, the free-sight screen: the live scene under a frame picture with the free-sight
// control, on which the player moves the zoom of the standing pictures and watches them move. Ok
// keeps the new zoom; cancel puts back the view and the position found at the opening.
#pragma once

#include <cstdint>

#include "graphics/dib.h"
#include "ui/screens/free_sight_control.h"
#include "ui/screens/system_screen.h"

class UFreeSight : public ISystemScreen {
 public:
  // Hit ids: 0 to 3 the control (base id 0), then these.
  enum : int32_t { kOkButton = 4 };

  bool Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) override;
  bool Update(UDIB& frame) override;
  bool Act() override;
  void Scroll(double amount) override;
  virtual bool LoadLayout();

  const CFreeSightControl& Control() const { return control; }
  float SavedPosition() const { return savedPosition; }
  int SavedView() const { return savedView; }

 private:
  UDIB basePicture, okButton, cancelButton;
  float savedPosition = 0.0f;
  int savedView = 0;
  CFreeSightControl control;
};
