/*
 * Names the remote values in pairs, a normal key and a debug key; FirebaseManager uses them both
 * to set defaults and to read.
 */
#pragma once
// The keys of the remote configuration document.

namespace services::FirebaseConstant {

// The debug suffix is lower case for the two intervals but "_Debug" for the two prices, so one
// cannot be derived from the other.
inline constexpr const char* RemoteConfigRewardInterval = "reward_interval_hour";
inline constexpr const char* RemoteConfigRewardIntervalDebug = "reward_interval_hour_debug";
inline constexpr const char* InterstitialIntervalTimes = "Interstitial_Interval_Times";
inline constexpr const char* InterstitialIntervalTimesDebug = "Interstitial_Interval_Times_debug";
inline constexpr const char* PropBallPrice = "Prop_Ball_Price";
inline constexpr const char* PropBallPriceDebug = "Prop_Ball_Price_Debug";
inline constexpr const char* FiveBallPrice = "Five_Ball_Price";
inline constexpr const char* FiveBallPriceDebug = "Five_Ball_Price_Debug";

}  // namespace services::FirebaseConstant
