#include "platform/gui/CVSTGUITimer.h"

// No system timer of ours here: every timer runs on the manual clock.
bool CVSTGUITimer::startSystemTimer() { return false; }
void CVSTGUITimer::stopSystemTimer() {}
