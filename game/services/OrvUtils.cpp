/*
 * Seeds the C random generator when its singleton is first made and hands store rating to
 * OrvPlatform.
 */
#include "services/OrvUtils.h"

#include <cstdlib>
#include <ctime>

#include "services/OrvPlatform.h"

OrvUtils::OrvUtils() { std::srand(unsigned(std::time(nullptr))); }

OrvUtils* OrvUtils::getInstance() {
    static OrvUtils* instance = new OrvUtils();
    return instance;
}

void OrvUtils::rateGame() { OrvPlatform::getInstance()->rate(); }
