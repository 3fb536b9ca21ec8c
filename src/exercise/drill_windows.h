#pragma once

#include "drills/drill_window.h"
#include "exercise/function_config.h"

namespace quillmoor {

class Clock;
class Prompter;
class Random;
class SkinCatalogue;
struct PageContext;

// What the drill windows of an exercise are made from. All of it must
// outlive the window.
struct DrillWindowSetup {
  DrillPage& page;
  Prompter& prompter;
  Clock& clock;
  Random& random;
  const PageContext& context;  // program folder, settings blocks, current function
  const FunctionConfig& config;
  const SkinCatalogue& skin;
  QWidget* area;  // the input area: the parent, in which the drill is centred
};

// The bill, voucher or word drill window `config.drill` asks for, a child of
// the input area placed as its skin says, shown and with the focus; null for
// none. The bill drill's buttons come from the current function's group.
DrillWindow* CreateDrillWindow(const DrillWindowSetup& setup);

}  // namespace quillmoor
