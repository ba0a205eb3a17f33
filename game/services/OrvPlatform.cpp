#include "services/OrvPlatform.h"

#include <cstdlib>
#include <ctime>

#include "Config.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/UrlOpener.h"

using engine::JniHelper;

OrvPlatform::OrvPlatform() { std::srand(unsigned(std::time(nullptr))); }

OrvPlatform* OrvPlatform::getInstance() {
    static OrvPlatform* instance = new OrvPlatform();
    return instance;
}

bool OrvPlatform::isRewardAdReady() {
    return JniHelper::callStaticBooleanMethod(UTILS_CLASS, "isRewardAdReady", "()Z");
}

void OrvPlatform::showNotification(const std::string& message, int delay, int id) {
    JniHelper::callStaticVoidMethod(NOTIFICATION_CLASS, "showNotification", "(Ljava/lang/String;II)V", message, delay,
                                    id);
}

void OrvPlatform::fbremote_fetchAndActive() {
    JniHelper::callStaticVoidMethod(FIREBASE_CLASS, "fetchAndActivate", "()V");
}

bool OrvPlatform::fbremote_isLoadedSuccess() {
    return JniHelper::callStaticBooleanMethod(FIREBASE_CLASS, "isLoadedSuccess", "()Z");
}

double OrvPlatform::fbremote_getDouble(const std::string& key) {
    return JniHelper::callStaticDoubleMethod(FIREBASE_CLASS, "getDouble", "(Ljava/lang/String;)D", key);
}

std::string OrvPlatform::storeUrl() {
    // The package id is put in place of "%s" by hand: the format is a setting, never a printf format.
    std::string url = Config::STORE_URL_FORMAT;
    auto at = url.find("%s");
    if (at != std::string::npos) url.replace(at, 2, Config::APP_PACKAGE_ID);
    return url;
}

void OrvPlatform::rate() { engine::UrlOpener::openURL(storeUrl()); }
