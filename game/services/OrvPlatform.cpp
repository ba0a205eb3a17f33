/*
 * Forwards platform calls straight to static Java methods, which lets them return a value, unlike
 * the bridge's JSON requests; only the store page goes through UrlOpener.
 */
#include "services/OrvPlatform.h"

#include <cstdlib>
#include <ctime>

#include "Config.h"
#include "platform/Jni.h"
#include "platform/UrlOpener.h"

using engine::Jni;

// Seeds std::rand for the whole process from a clock in whole seconds.
OrvPlatform::OrvPlatform() { std::srand(unsigned(std::time(nullptr))); }

OrvPlatform* OrvPlatform::getInstance() {
    static OrvPlatform* instance = new OrvPlatform();
    return instance;
}

bool OrvPlatform::isRewardAdReady() { return Jni::callBool(UTILS_CLASS, "isRewardAdReady", "()Z"); }

void OrvPlatform::showNotification(const std::string& message, int delay, int id) {
    // The signature must match the arguments in order: a string, two ints, and no result.
    Jni::callVoid(NOTIFICATION_CLASS, "showNotification", "(Ljava/lang/String;II)V", message, delay, id);
}

void OrvPlatform::fbremote_fetchAndActive() { Jni::callVoid(FIREBASE_CLASS, "fetchAndActivate", "()V"); }

bool OrvPlatform::fbremote_isLoadedSuccess() { return Jni::callBool(FIREBASE_CLASS, "isLoadedSuccess", "()Z"); }

double OrvPlatform::fbremote_getDouble(const std::string& key) {
    return Jni::callDouble(FIREBASE_CLASS, "getDouble", "(Ljava/lang/String;)D", key);
}

std::string OrvPlatform::storeUrl() {
    // The package id is put in place of "%s" by hand: the format is a setting, never a printf format.
    std::string url = Config::STORE_URL_FORMAT;
    // Only the first "%s" is replaced: "app?id=%s" with package "a.b" gives "app?id=a.b". A
    // setting without it is returned unchanged.
    auto at = url.find("%s");
    if (at != std::string::npos) url.replace(at, 2, Config::APP_PACKAGE_ID);
    return url;
}

void OrvPlatform::rate() { engine::UrlOpener::open(storeUrl()); }
