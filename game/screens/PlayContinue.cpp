#include "screens/PlayContinue.h"

bool PlayContinue::_canWatch = true;
bool PlayContinue::_canInvited = true;
