#pragma once
// Build settings: values fixed when the game is built. Each may be given to the compiler instead
// (-DTARBO_CONFIG_...) so that a release build carries its own ids without a source change.

#include <cstdint>

namespace Config {

// Ad unit ids handed to the Java side. The AdMob defaults are AdMob's public sample units, which
// serve test ads only; a release build passes its own. MoPub is unused (empty ids).
#ifndef TARBO_CONFIG_ADMOB_BANNER_ID
#define TARBO_CONFIG_ADMOB_BANNER_ID "ca-app-pub-3940256099942544/6300978111"
#endif
#ifndef TARBO_CONFIG_ADMOB_INTERSTITIAL_ID
#define TARBO_CONFIG_ADMOB_INTERSTITIAL_ID "ca-app-pub-3940256099942544/1033173712"
#endif
#ifndef TARBO_CONFIG_ADMOB_REWARD_AD_ID
#define TARBO_CONFIG_ADMOB_REWARD_AD_ID "ca-app-pub-3940256099942544/5224354917"
#endif
#ifndef TARBO_CONFIG_ADMOB_NATIVE_ID
#define TARBO_CONFIG_ADMOB_NATIVE_ID "ca-app-pub-3940256099942544/2247696110"
#endif
inline constexpr const char* ADMOB_BANNER_ID = TARBO_CONFIG_ADMOB_BANNER_ID;
inline constexpr const char* ADMOB_INTERSTITIAL_ID = TARBO_CONFIG_ADMOB_INTERSTITIAL_ID;
inline constexpr const char* ADMOB_REWARD_AD_ID = TARBO_CONFIG_ADMOB_REWARD_AD_ID;
inline constexpr const char* ADMOB_NATIVE_ID = TARBO_CONFIG_ADMOB_NATIVE_ID;
inline constexpr const char* MOPUB_BANNER_ID = "";
inline constexpr const char* MOPUB_INTERSTITIAL_ID = "";
inline constexpr const char* MOPUB_REWARD_AD_ID = "";
/// Where the Java side places the banner.
inline constexpr const char* ADS_BANNER_POSITION = "Bottom";

/// Whether Orvlog forwards log lines to the Java side.
inline constexpr bool SHOW_LOG = true;

/// The application id under which the app is published, and the store page it opens to be rated.
#ifndef TARBO_CONFIG_APP_PACKAGE_ID
#define TARBO_CONFIG_APP_PACKAGE_ID "com.orvik.tarbo"
#endif
inline constexpr const char* APP_PACKAGE_ID = TARBO_CONFIG_APP_PACKAGE_ID;
/// The store URL; "%s" stands for the package id.
inline constexpr const char* STORE_URL_FORMAT = "market://details?id=%s";

// The 128-bit key of the encrypted compressed textures, in four 32-bit parts (part 0 first). It
// must match the key the texture assets were encrypted with.
#ifndef TARBO_CONFIG_TEXTURE_KEY_PART_0
#define TARBO_CONFIG_TEXTURE_KEY_PART_0 0x7a3c91e5u
#define TARBO_CONFIG_TEXTURE_KEY_PART_1 0x0d6b24f8u
#define TARBO_CONFIG_TEXTURE_KEY_PART_2 0xc41e7b93u
#define TARBO_CONFIG_TEXTURE_KEY_PART_3 0x58a0f26du
#endif
inline constexpr uint32_t TEXTURE_KEY_PART_0 = TARBO_CONFIG_TEXTURE_KEY_PART_0;
inline constexpr uint32_t TEXTURE_KEY_PART_1 = TARBO_CONFIG_TEXTURE_KEY_PART_1;
inline constexpr uint32_t TEXTURE_KEY_PART_2 = TARBO_CONFIG_TEXTURE_KEY_PART_2;
inline constexpr uint32_t TEXTURE_KEY_PART_3 = TARBO_CONFIG_TEXTURE_KEY_PART_3;
inline constexpr uint32_t TEXTURE_KEY[4] = {TEXTURE_KEY_PART_0, TEXTURE_KEY_PART_1, TEXTURE_KEY_PART_2,
                                            TEXTURE_KEY_PART_3};

} // namespace Config
