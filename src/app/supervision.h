#pragma once

namespace quillmoor {

class AppState;

// The main window's supervision timer (number 8) and its period.
inline constexpr int kSupervisionTimer = 8;
inline constexpr int kSupervisionPeriodMs = 5000;

// One supervision tick: counts the classroom socket's silence counter down and
// either sends a heartbeat or, once it has run out, asks the connect
// operation; then, with the connection lost while the server drove practice,
// ends the restrictions of kServerDriven as soon as the home page or a menu
// page is shown.
void SupervisionStep(AppState& app);

}  // namespace quillmoor
